/*
 * Exercises the virtual file system. Trees mounted at layers are indexed under case-insensitive
 * canonical names, and resolve and exists map a caller's spelling onto a real file. read returns
 * shared byte buffers, follows colon-separated member paths into nested archives, and can unpack
 * refpack data on request. Each test builds its tree in a fresh TempDir with put, BigWriter and
 * refpackCompress, and mounts it before any lookup. The Vfs constructor argument is the cache
 * budget in bytes. The cache tests check buffer identity, byte totals and least-recently-used
 * eviction. The thread test checks that concurrent readers never see wrong bytes or a total over
 * the budget.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "assets/disk.hpp"
#include "assets/unprivileged.hpp"
#include "assets/vfs.hpp"
#include "core/format_error.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"

namespace fs = std::filesystem;
using namespace vd26::assets;
using vd26::synthtree::BigWriter;
using vd26::fixtures::TempDir;
using vd26::testing::put;
using vd26::synthtree::refpackCompress;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {



// Builds a buffer of n copies of v, so a file's size in bytes is known exactly when cache totals
// are added up.
std::vector<uint8_t> filled(size_t n, uint8_t v)
{
    return std::vector<uint8_t>(n, v);
}

// Copies a shared buffer into a string so results can be compared with string literals.
std::string text(const SharedBytes& b)
{
    return std::string(b->begin(), b->end());
}

} // namespace

// A path that does not exist and a regular file are refused the same way, and the message quotes
// the path as given.
TEST(Vfs, MountRefusesWhatIsNoFolder)
{
    TempDir t;
    put(t / "file", "x");
    for (const fs::path& p : {t / "missing", t / "file"}) {
        Vfs vfs(0);
        EXPECT_THAT([&] { vfs.mountTree(p, Layer::base); },
                    ThrowsMessage<std::runtime_error>(StrEq("not a directory: " + p.string())));
    }
}

TEST(Vfs, ResolvesCanonicalPathsWhateverTheCaseOnDisk)
{
    TempDir t;
    put(t / "tree/fe/pack/pal.pak", "pal");
    put(t / "tree/Odd:Name", "colon");
    Vfs vfs(0);
    vfs.mountTree(t / "tree", Layer::base);
    const fs::path real = t / "tree/fe/pack/pal.pak";
    struct Case { std::string_view name; bool found; };
    // Backslashes, lower case and a leading ./ all reach the same file. Doubled slashes, an empty
    // name, a drive prefix and .. segments are not normalised, so they find nothing. The on-disk
    // Odd:Name is left out of the listing, so ODD:NAME finds nothing.
    const Case cases[] = {
        {"FE\\PACK\\PAL.PAK", true}, {"fe/pack/pal.pak", true}, {"./FE/PACK/PAL.PAK", true},
        {"FE//PACK/PAL.PAK", false}, {"", false}, {"C:/FE/PACK/PAL.PAK", false},
        {"FE/PACK/../PACK/PAL.PAK", false}, {"ODD:NAME", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const auto r = vfs.resolve(c.name);
        ASSERT_EQ(r.has_value(), c.found);
        if (r) {
            EXPECT_EQ(r->file, real);
            EXPECT_EQ(r->layer, Layer::base);
        }
    }
    // files() lists the canonical spelling, upper case with forward slashes, whatever the case on
    // disk.
    EXPECT_EQ(vfs.files(), std::vector<std::string>{"FE/PACK/PAL.PAK"});
}

TEST(Vfs, LayersAndMountOrderDecideWhichTreeWins)
{
    TempDir t;
    put(t / "a/COMMON/X.DAT", "a");
    put(t / "a/ONLY_A", "a");
    put(t / "b/common/x.dat", "b");
    {
        Vfs vfs(0);
        vfs.mountTree(t / "a", Layer::base);
        vfs.mountTree(t / "b", Layer::base);
        // At equal layers the later mount wins for a shared name, while each name from either tree
        // is listed once.
        EXPECT_EQ(vfs.resolve("COMMON/X.DAT")->file, t / "b/common/x.dat");
        EXPECT_EQ(vfs.files(), (std::vector<std::string>{"COMMON/X.DAT", "ONLY_A"}));
    }
    {
        Vfs vfs(0);
        vfs.mountTree(t / "a", Layer{1});
        vfs.mountTree(t / "b", Layer::base);
        const auto r = vfs.resolve("common/x.dat");
        // A higher layer wins whatever the mount order, and the later mount at layer -1 below does
        // not displace it.
        EXPECT_EQ(r->file, t / "a/COMMON/X.DAT");
        EXPECT_EQ(r->layer, Layer{1});
        vfs.mountTree(t / "b", Layer{-1});
        EXPECT_EQ(vfs.resolve("common/x.dat")->layer, Layer{1});
    }
}

// Links to files inside and outside the tree, a dangling link, a self-loop and two folder cycles
// are built here. Mounting still finishes, and only DATA/REAL.BIN is listed; the in-tree alias is
// left out too.
TEST(Vfs, LinksAddOnlyFilesInsideTheTree)
{
    TempDir t;
    put(t / "tree/DATA/REAL.BIN", "real");
    put(t / "outside.bin", "secret");
    fs::create_directories(t / "tree/LINKS");
    fs::create_symlink(t / "tree/DATA/REAL.BIN", t / "tree/LINKS/ALIAS.BIN");
    fs::create_symlink(t / "outside.bin", t / "tree/LINKS/OUT.BIN");
    fs::create_symlink(t / "nowhere", t / "tree/LINKS/DANGLING.BIN");
    fs::create_symlink(t / "tree/LINKS/LOOP.BIN", t / "tree/LINKS/LOOP.BIN");
    fs::create_directory_symlink(t / "tree", t / "tree/LINKS/UP");  // a folder cycle
    fs::create_directory_symlink(t.path(), t / "tree/LINKS/PARENT");
    Vfs vfs(0);
    vfs.mountTree(t / "tree", Layer::base);
    EXPECT_EQ(vfs.files(), std::vector<std::string>{"DATA/REAL.BIN"});
    EXPECT_FALSE(vfs.exists("LINKS/OUT.BIN"));
    EXPECT_FALSE(vfs.exists("../outside.bin"));
}

TEST(Vfs, MountErrorsPropagateAndLeaveTheMountsAlone)
{
    TempDir t;
    // The temp folder is opened to others so the lambda below can reach into it, while LOCKED is
    // left to its owner alone.
    fs::permissions(t.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    put(t / "tree/A/FILE", "x");
    put(t / "tree/LOCKED/SECRET", "x");
    put(t / "good/G", "g");
    fs::permissions(t / "tree/LOCKED", fs::perms::owner_all);
    std::string why;
    const auto got = vd26::testing::runUnprivileged([&] {
        Vfs vfs(0);
        vfs.mountTree(t / "good", Layer::base);
        std::string out;
        try {
            vfs.mountTree(t / "tree", Layer::base);
            out = "mounted";
        } catch (const fs::filesystem_error& e) {
            out = e.path1().string();
        }
        return out + "|" + std::to_string(vfs.files().size());
    }, why);
    // When no result comes back, the test is skipped with the reason left in why.
    if (!got)
        GTEST_SKIP() << why;
    // The failed mount names the locked folder. The count of 1 shows that only the good tree's
    // file is mounted, so a failing mount adds nothing.
    EXPECT_EQ(*got, (t / "tree/LOCKED").string() + "|1");
}

TEST(Vfs, ReadsFilesAndNestedMembers)
{
    TempDir t;
    const std::string inner = "inner member text, inner member text, inner member text";
    const auto innerBig = BigWriter().add("deep\\leaf.txt", inner).build();
    const auto packedLeaf = refpackCompress(vd26::synthtree::bytesOf(inner));
    // The outer archive holds a plain member, a refpack-packed member, a packed nested archive and
    // a member whose name looks like a parent path.
    const auto outer = BigWriter()
                           .add("Plain.txt", "plain")
                           .add("packed.bin", packedLeaf)
                           .add("nested.big", refpackCompress(innerBig))
                           .add("../../x", "by name only")
                           .build();
    // The whole outer archive is itself packed on disk.
    put(t / "tree/fe/pack/outer.big", refpackCompress(outer));
    put(t / "tree/fe/notbig.dat", "not an archive at all");
    Vfs vfs(1 << 20);
    vfs.mountTree(t / "tree", Layer::base);

    // Member names match regardless of case, like file names.
    EXPECT_EQ(text(vfs.read("FE/PACK/OUTER.BIG:plain.TXT", false)), "plain");
    EXPECT_EQ(text(vfs.read("FE/PACK/OUTER.BIG:PACKED.BIN", false)), std::string(packedLeaf.begin(), packedLeaf.end()));
    // The unpack flag decides whether a packed member comes back as stored or unpacked.
    EXPECT_EQ(text(vfs.read("FE/PACK/OUTER.BIG:PACKED.BIN", true)), inner);
    // A packed archive member is unpacked before its own members are looked up, even with the flag
    // false.
    EXPECT_EQ(text(vfs.read("fe/pack/outer.big:nested.big:DEEP/LEAF.TXT", false)), inner);
    // Member names are taken literally, so ../../x is just a name inside the archive.
    EXPECT_EQ(text(vfs.read("FE/PACK/OUTER.BIG:../../x", false)), "by name only");
    // Reading the packed disk file with unpack true yields the outer archive's bytes.
    EXPECT_EQ(text(vfs.read("FE/PACK/OUTER.BIG", true)), std::string(outer.begin(), outer.end()));
    EXPECT_TRUE(vfs.exists("FE/PACK/OUTER.BIG:nested.big:deep/leaf.txt"));
    EXPECT_TRUE(vfs.exists("fe/notbig.dat"));

    const std::string name = "FE/PACK/OUTER.BIG:nested.big:missing";
    // A missing member's message names the member and the whole path given, while a missing file
    // names only the file part. A trailing colon asks for the empty member.
    EXPECT_THAT([&] { vfs.read(name, false); },
                ThrowsMessage<std::runtime_error>(StrEq("no member 'missing' in " + name)));
    EXPECT_THAT([&] { vfs.read("FE/NONE.BIG:member:x", false); },
                ThrowsMessage<std::runtime_error>(StrEq("not found: FE/NONE.BIG")));
    EXPECT_THAT([&] { vfs.read("FE/PACK/OUTER.BIG:", false); },
                ThrowsMessage<std::runtime_error>(StrEq("no member '' in FE/PACK/OUTER.BIG:")));
    // Treating a non-archive as one makes read throw FormatError, while exists just answers false.
    EXPECT_THROW(vfs.read("FE/NOTBIG.DAT:member", false), vd26::FormatError);
    EXPECT_FALSE(vfs.exists("FE/NOTBIG.DAT:member"));
    EXPECT_FALSE(vfs.exists("FE/PACK/OUTER.BIG:nested.big:missing"));
    EXPECT_FALSE(vfs.exists("NOPE"));
}

TEST(Vfs, CacheKeysAndSharing)
{
    TempDir t;
    const auto packed = refpackCompress(filled(40, 'z'));
    put(t / "tree/A.BIG", BigWriter().add("m", packed).build());
    put(t / "tree/B.DAT", packed);
    // A budget of 0 keeps nothing; 1 MiB keeps every buffer this test reads.
    for (size_t budget : {size_t{0}, size_t{1} << 20}) {
        SCOPED_TRACE(budget);
        Vfs vfs(budget);
        vfs.mountTree(t / "tree", Layer::base);
        const SharedBytes raw = vfs.read("B.DAT", false);
        const SharedBytes unpacked = vfs.read("b.dat", true);
        EXPECT_EQ(*raw, packed);
        EXPECT_EQ(*unpacked, filled(40, 'z'));
        // The same key twice: the very same buffer when it was kept.
        EXPECT_EQ(vfs.read("B.DAT", false) == raw, budget > 0);
        EXPECT_NE(vfs.read("A.BIG:m", true), vfs.read("A.BIG:M", true));  // keys keep the caller's spelling
        EXPECT_EQ(vfs.read("A.BIG:m", false) == vfs.read("A.BIG:m", false), budget > 0);
        const SharedBytes kept = vfs.read("A.BIG:m", true);
        EXPECT_EQ(*kept, filled(40, 'z'));
        if (budget > 0) {
            // raw file + unpacked file + outer archive + three member keys
            const size_t big = vfs.read("A.BIG", true)->size();
            // With packed as P, the total is P for B.DAT raw, 40 for b.dat unpacked, the archive
            // size, P for A.BIG:m raw, and 40 each for A.BIG:m and A.BIG:M unpacked.
            EXPECT_EQ(vfs.cachedBytes(), packed.size() + 40 + big + packed.size() + 40 + 40);
        } else {
            EXPECT_EQ(vfs.cachedBytes(), 0u);
        }
    }
}

TEST(Vfs, CacheEvictsLeastRecentlyUsedWithinTheBudget)
{
    TempDir t;
    put(t / "tree/A", filled(60, 'a'));
    put(t / "tree/B", filled(60, 'b'));
    put(t / "tree/C", filled(30, 'c'));
    put(t / "tree/D", filled(30, 'd'));
    put(t / "tree/E", filled(40, 'e'));
    put(t / "tree/BIG101", filled(101, 'x'));
    put(t / "tree/EXACT100", filled(100, 'y'));
    put(t / "tree/EMPTY", "");
    // With a 100-byte budget the entries total at most 100, and a buffer larger than the budget is
    // not kept.
    Vfs vfs(100);
    vfs.mountTree(t / "tree", Layer::base);

    const SharedBytes a = vfs.read("A", false);
    EXPECT_EQ(vfs.cachedBytes(), 60u);
    vfs.read("B", false);  // evicts A
    EXPECT_EQ(vfs.cachedBytes(), 60u);
    EXPECT_NE(vfs.read("A", false), a);  // A was read again, B evicted
    EXPECT_EQ(text(a), std::string(60, 'a'));  // a caller's buffer outlives its entry
    vfs.read("BIG101", false);  // never cached, evicts nothing
    EXPECT_EQ(vfs.cachedBytes(), 60u);
    vfs.read("EXACT100", false);  // fits exactly, evicts everything else
    EXPECT_EQ(vfs.cachedBytes(), 100u);
    // An empty file adds nothing to the total.
    vfs.read("EMPTY", false);
    EXPECT_EQ(vfs.cachedBytes(), 100u);

    // A hit on the oldest makes it the newest: the next eviction takes the other.
    Vfs lru(100);
    lru.mountTree(t / "tree", Layer::base);
    const SharedBytes c = lru.read("C", false);
    const SharedBytes d = lru.read("D", false);
    EXPECT_EQ(lru.read("C", false), c);
    lru.read("E", false);  // 30 + 30 + 40 = 100: no eviction yet
    EXPECT_EQ(lru.cachedBytes(), 100u);
    lru.read("C", false);
    // Eviction goes oldest first until the total fits: 160 - 30 = 130 still exceeds the budget,
    // and 130 - 40 = 90 fits, giving the 90 checked below.
    lru.read("A", false);  // 160 > 100: D then E leave, C (used last) stays
    EXPECT_EQ(lru.cachedBytes(), 90u);
    EXPECT_EQ(lru.read("C", false), c);
    EXPECT_NE(lru.read("D", false), d);
}

TEST(Vfs, ThreadsShareTheCacheUnderASmallBudget)
{
    TempDir t;
    const auto packed = refpackCompress(filled(50, 'q'));
    // One member is packed and read unpacked; the other is plain and read raw.
    put(t / "tree/ARCH.BIG", BigWriter().add("one", packed).add("two", "second member").build());
    for (int i = 0; i < 4; ++i)
        put(t / ("tree/F" + std::to_string(i)), filled(30 + i, static_cast<uint8_t>('0' + i)));
    // 64 bytes hold at most two of the 30 to 33 byte files, so entries keep being evicted while
    // other threads use them.
    Vfs vfs(64);
    vfs.mountTree(t / "tree", Layer::base);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int th = 0; th < 6; ++th)
        threads.emplace_back([&, th] {
            for (int i = 0; i < 200; ++i) {
                // Each thread starts at a different offset in the six-way rotation, so threads ask
                // for different keys at once. For k below 4 a plain file is read, with the unpack
                // flag alternating on i.
                const int k = (i + th) % 6;
                if (k < 4) {
                    const auto b = vfs.read("f" + std::to_string(k), (i & 1) != 0);
                    if (*b != filled(30 + k, static_cast<uint8_t>('0' + k))) ++wrong;
                } else if (k == 4) {
                    if (*vfs.read("ARCH.BIG:one", true) != filled(50, 'q')) ++wrong;
                } else if (text(vfs.read("ARCH.BIG:two", false)) != "second member") {
                    ++wrong;
                }
                // The budget must hold after every read, as seen from any thread.
                if (vfs.cachedBytes() > 64) ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}
