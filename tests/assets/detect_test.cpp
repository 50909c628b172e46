/*
 * Tests detect, which sorts a path into a game tree, an ISO image, a zipped ISO or unknown, and
 * returns the path it was given with a note explaining the verdict. The fixtures are built in
 * temporary folders: files carrying signatures at fixed offsets, game folders whose executable and
 * data folders are spelled in mixed case, symlinks, a pipe, and folders with restricted
 * permissions. The permission cases run through runUnprivileged and are skipped when it cannot run
 * them. Further tests cover layoutName for values inside and outside the enum, and hasMagic's
 * bounds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "assets/disk.hpp"
#include "assets/detect.hpp"
#include "assets/paths.hpp"
#include "assets/unprivileged.hpp"
#include "fixtures/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace vd26::assets;
using vd26::fixtures::TempDir;
using vd26::testing::put;

namespace {

// Expected notes, compared in full with each Detection's note.
const std::string kNoExe = "no ZARNVD.EXE at this level (add the Vendaro folder itself)";
const std::string kNoData = "ZARNVD.EXE without AUDIO/, FE/, INGAME/ or COMMON/";
const std::string kNeither = "regular file that is neither an ISO9660 image nor a ZIP";
const std::string kIso = "ISO9660 image; extract it with a standard tool and add the folder";
const std::string kZip = "ZIP archive; unpack it and add the extracted Vendaro folder";


// The four-byte ZIP local-file signature, with its length given explicitly.
const std::string_view kPk("PK\x03\x04", 4);

// A folder with the executable and the given data folders, names as spelled.
fs::path gameFolder(const fs::path& at, std::string_view exe, std::initializer_list<std::string_view> dirs)
{
    put(at / exe, "MZ placeholder");
    for (auto d : dirs)
        fs::create_directories(at / d);
    return at;
}

} // namespace

TEST(Detect, ClassifiesEveryKindOfLocation)
{
    TempDir t;
    const fs::path d = t.path();

    // "CD001" at byte 32769, where ISO9660 keeps its volume identifier. The rest of the file is
    // left sparse.
    put(d / "sparse.iso", "CD001", 32769);
    put(d / "both.iso", "CD001", 32769);
    // both.iso also gets the ZIP signature, and the table still expects isoImage for it.
    put(d / "both.iso", kPk);
    put(d / "short.zip", kPk);
    put(d / "Game.ZIP", std::string(kPk) + "rest of an archive");
    put(d / "almost.iso", "CD00", 32769);  // ends before the identifier's last byte
    put(d / "text.txt", "hello");
    put(d / "empty", "");
    ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0644), 0);
    fs::create_symlink(d / "short.zip", d / "link-to-zip");
    fs::create_symlink(d / "nowhere", d / "dangling");
    // A link to itself never resolves, so it counts as not existing.
    fs::create_symlink(d / "self", d / "self");

    // Lower-case names still count. The note spells the folder as AUDIO/, and "Other" is ignored.
    gameFolder(d / "lower", "zarnvd.exe", {"audio", "Other"});
    // The note names one data folder. In the cases below, AUDIO comes before FE and FE before
    // COMMON, whatever the spelling or the order they were made in.
    gameFolder(d / "fecommon", "ZARNVD.EXE", {"Fe", "COMMON"});
    gameFolder(d / "all", "ZarnVD.exe", {"COMMON", "INGAME", "FE", "Audio"});
    gameFolder(d / "audiofile", "ZARNVD.EXE", {"INGAME"});
    // A file named AUDIO is no data folder, so the INGAME folder decides the note.
    put(d / "audiofile/AUDIO", "not a folder");
    // An executable name that is a folder gives kNoExe, even with AUDIO beside it.
    fs::create_directories(d / "exefolder/ZARNVD.EXE/AUDIO");
    fs::create_directories(d / "exefolder/AUDIO");
    // DATA, SETUP and a file called AUDIO.TXT are not data folders.
    gameFolder(d / "nodata", "ZARNVD.EXE", {"DATA", "SETUP"});
    put(d / "nodata/AUDIO.TXT", "");
    fs::create_directories(d / "linked");
    // Symlinks to the executable and to COMMON both count.
    fs::create_symlink(d / "lower/zarnvd.exe", d / "linked/ZARNVD.EXE");
    fs::create_symlink(d / "fecommon/COMMON", d / "linked/COMMON");
    fs::create_directories(d / "brokenexe/AUDIO");
    // An executable link that leads nowhere counts as no executable.
    fs::create_symlink(d / "nowhere", d / "brokenexe/ZARNVD.EXE");
    fs::create_directories(d / "parent");
    // The game one level down does not make the parent a tree.
    gameFolder(d / "parent/Vendaro", "ZARNVD.EXE", {"AUDIO"});
    fs::create_directory_symlink(d / "all", d / "link-to-tree");

    struct Case { fs::path path; Layout layout; std::string note; };
    const Case cases[] = {
        {d / "missing", Layout::unknown, "does not exist"},
        {"", Layout::unknown, "does not exist"},
        {d / "dangling", Layout::unknown, "does not exist"},
        {d / "self", Layout::unknown, "does not exist"},
        {d / "text.txt/below", Layout::unknown, "does not exist"},
        {d / "sparse.iso", Layout::isoImage, kIso},
        {d / "both.iso", Layout::isoImage, kIso},
        {d / "short.zip", Layout::zippedIso, kZip},
        {d / "Game.ZIP", Layout::zippedIso, kZip},
        {d / "link-to-zip", Layout::zippedIso, kZip},
        {d / "almost.iso", Layout::unknown, kNeither},
        {d / "text.txt", Layout::unknown, kNeither},
        {d / "empty", Layout::unknown, kNeither},
        {d / "pipe", Layout::unknown, "not a file or directory"},
        {"/dev/null", Layout::unknown, "not a file or directory"},
        {d / "lower", Layout::gameTree, "ZARNVD.EXE + AUDIO/"},
        {d / "fecommon", Layout::gameTree, "ZARNVD.EXE + FE/"},
        {d / "all", Layout::gameTree, "ZARNVD.EXE + AUDIO/"},
        {d / "link-to-tree", Layout::gameTree, "ZARNVD.EXE + AUDIO/"},
        {d / "audiofile", Layout::gameTree, "ZARNVD.EXE + INGAME/"},
        {d / "linked", Layout::gameTree, "ZARNVD.EXE + COMMON/"},
        {d / "exefolder", Layout::unknown, kNoExe},
        {d / "brokenexe", Layout::unknown, kNoExe},
        {d / "parent", Layout::unknown, kNoExe},
        {d / "nodata", Layout::unknown, kNoData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.native());
        const Detection got = detect(c.path);
        EXPECT_EQ(got.layout, c.layout);
        EXPECT_EQ(got.note, c.note);
        // The path comes back exactly as given, unresolved.
        EXPECT_EQ(got.path, c.path);
    }
}

TEST(Detect, OnlyTheFirstListedExecutableCounts)
{
    // Two spellings of the executable on a case-sensitive disk: one a folder,
    // one a file. The listing's first decides, whichever that is.
    TempDir t;
    const fs::path d = gameFolder(t / "g", "zarnvd.exe", {"AUDIO"});
    fs::create_directories(d / "ZARNVD.EXE");
    fs::path first;
    // Finds the first entry, in listing order, whose upper-cased name is ZARNVD.EXE.
    for (const auto& e : fs::directory_iterator(d))
        if (upper(e.path().filename().native()) == "ZARNVD.EXE") {
            first = e.path();
            break;
        }
    const bool fileFirst = fs::is_regular_file(first);
    EXPECT_EQ(detect(d).layout, fileFirst ? Layout::gameTree : Layout::unknown);
}

TEST(Detect, TheSyntheticTreeIsAGameTree)
{
    EXPECT_EQ(detect(vd26::fixtures::sharedTree()).layout, Layout::gameTree);
}

TEST(Detect, LayoutNames)
{
    struct Case { int value; std::string_view name; };
    // Values outside 0 to 3 are named "unknown".
    const Case cases[] = {{0, "unknown"}, {1, "game-tree"}, {2, "iso-image"}, {3, "zipped-iso"}, {4, "unknown"}, {-1, "unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(layoutName(static_cast<Layout>(c.value)), c.name) << c.value;
}

TEST(Detect, HasMagicNeedsTheWholeSignature)
{
    TempDir t;
    put(t / "f", "abcdef");
    // "cdef" starts at offset 2, so it matches. At offset 3 only "def" remains, and at offset 6
    // the file has ended, so both fail.
    EXPECT_TRUE(hasMagic(t / "f", 2, "cdef"));
    EXPECT_FALSE(hasMagic(t / "f", 3, "cdef"));
    EXPECT_FALSE(hasMagic(t / "f", 6, "x"));
    // Offset plus 2 would wrap past the largest value to 0, yet the result is still false.
    EXPECT_FALSE(hasMagic(t / "f", ~uint64_t{0} - 1, "ab"));
    // A folder never has the signature.
    EXPECT_FALSE(hasMagic(t.path(), 0, "x"));
    // A pipe that took a file's name after its type was checked: no wait.
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0644), 0);
    EXPECT_FALSE(hasMagic(t / "pipe", 0, "x"));
}

TEST(Detect, PermissionProblemsAreVerdicts)
{
    TempDir t;
    const fs::path d = t.path();
    // The parent stays readable and searchable for others.
    fs::permissions(d, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    put(d / "noread.iso", "CD001", 32769);
    fs::permissions(d / "noread.iso", fs::perms::none);
    gameFolder(d / "nolist", "ZARNVD.EXE", {"AUDIO"});
    fs::permissions(d / "nolist", fs::perms::owner_all | fs::perms::others_exec);
    gameFolder(d / "nosearch/inner", "ZARNVD.EXE", {"AUDIO"});
    // nolist can be searched but not listed, and nosearch can be listed but not searched.
    fs::permissions(d / "nosearch", fs::perms::owner_all | fs::perms::others_read);

    std::string why;
    const auto got = vd26::testing::runUnprivileged([&] {
        std::string out;
        for (const char* name : {"noread.iso", "nolist", "nosearch/inner"})
            out += detect(d / name).note + "\n";
        return out;
    }, why);
    // An empty result means the unprivileged run was not possible, and why says why.
    if (!got)
        GTEST_SKIP() << why;
    // In the checked order: an unreadable image gets kNeither, a folder that cannot be listed gets
    // kNoExe, and a path below an unsearchable folder "does not exist".
    EXPECT_EQ(*got, kNeither + "\n" + kNoExe + "\n" + "does not exist\n");
}
