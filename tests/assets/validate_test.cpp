/*
 * Tests validate and classify against generated and synthetic manifests. Each damage case copies a
 * reference tree, harms the copy and validates it against the manifest built from the reference.
 * It then compares the files that are not ok, playability, the variant text and the per-feature
 * counts. classify is fed observation maps directly, to check per-feature counts on a manifest
 * shaped like the CD and the order in which size, digest and reader verdicts decide a status.
 * Further tests cover inputs that are no game tree, readers refusing garbage in the shared
 * synthetic tree, and permission errors, which must end validation with an exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "assets/manifest_builder.hpp"
#include "assets/paths.hpp"
#include "assets/unprivileged.hpp"
#include "assets/validate.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"

namespace fs = std::filesystem;
using namespace vd26::assets;
using vd26::fixtures::TempDir;
using vd26::synthtree::TreeBuilder;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// A small game tree with files of every feature, names mixed case on disk.
void writeGameTree(const fs::path& root)
{
    // ZARNVD.EXE, README.TXT and USER/SAVE.DAT stay outside the manifest folders, so the generated
    // manifest holds exactly the 15 listed paths.
    TreeBuilder tree(root);
    tree.text("ZARNVD.EXE", "placeholder");
    for (const char* p : {"FE/A.BIN", "FE/B.BIN", "FE/PACK/C.BIN", "FE2/VER.DAT", "FEPACK/VER.DAT",
                          "INGAME/MISC/TURF.PAK", "COMMON/X.DBI", "AUDIO/PHRS/P.PBK", "AUDIO/PBP/Q.BNK",
                          "AUDIO/MUSC/M.BNK", "AUDIO/CHNT/C.BNK", "AUDIO/SFXS/S.BNK", "AUDIO/VER.DAT",
                          "VIDEO/A.MAD", "VIDEO/B.MAD"})
        tree.text(p, std::string("content of ") + p);
    tree.text("README.TXT", "not in any top folder");
    tree.text("USER/SAVE.DAT", "not a manifest folder");
}

fs::path onDisk(const fs::path& root, std::string_view canonical)
{
    // Canonical names are upper case while the spelling on disk may differ, so the path is
    // resolved case-insensitively below root.
    return vd26::findCaseInsensitive(root, std::string(canonical));
}

std::map<std::string, std::string> statuses(const Report& r)
{
    // Only files that are not ok are kept, each as its status name plus the observed size; for
    // example "missing 0" for a file never found.
    std::map<std::string, std::string> out;
    for (const FileResult& f : r.files)
        if (f.status != FileStatus::ok)
            out[f.path] = std::string(statusName(f.status)) + " " + std::to_string(f.size);
    return out;
}


void lowerCaseAll(const fs::path& root)
{
    // Paths are collected first because renaming entries during the recursive walk would disturb
    // it.
    std::vector<fs::path> all;
    for (const auto& e : fs::recursive_directory_iterator(root))
        all.push_back(e.path());
    // Deepest first, so a folder is renamed after everything in it.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        std::string name = it->filename().native();
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (name != it->filename().native())
            fs::rename(*it, it->parent_path() / name);
    }
}

} // namespace

TEST(Validate, DamagedCopiesOfAGeneratedManifestsTree)
{
    TempDir t;
    writeGameTree(t / "ref");
    const GeneratedManifest made = manifestOfTree(t / "ref");
    const auto manifest = made.entries();
    ASSERT_EQ(manifest.size(), 15u);

    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        std::map<std::string, std::string> bad;  // path -> "status size"
        bool playable;
        std::string variant;
    };
    const auto removeFolder = [](std::string_view name) {
        return [name](const fs::path& root) { fs::remove_all(onDisk(root, name)); };
    };
    const std::string fe1 = "content of FE/A.BIN";
    // Missing optional folders keep the tree playable but name the absent features, while any bad
    // file under the required FE makes it unplayable. A size change reports unknown-variant with
    // the new size; for example FE/A.BIN holds 19 bytes, and appending "++" gives "unknown-variant
    // 21".
    const Case cases[] = {
        {"intact", [](const fs::path&) {}, {}, true, "Vendaro (Win95 CD)"},
        {"lower-case copy", lowerCaseAll, {}, true, "Vendaro (Win95 CD)"},
        {"extra files", [](const fs::path& r) {
             std::ofstream(onDisk(r, "FE") / "EXTRA.BIN") << "x";
             std::ofstream(onDisk(r, "AUDIO") / "new.bnk") << "x";
         }, {}, true, "Vendaro (Win95 CD)"},
        {"no VIDEO", removeFolder("VIDEO"), {{"VIDEO/A.MAD", "missing 0"}, {"VIDEO/B.MAD", "missing 0"}}, true,
         "Vendaro (Win95 CD, incomplete: video)"},
        {"no AUDIO", removeFolder("AUDIO"),
         {{"AUDIO/CHNT/C.BNK", "missing 0"}, {"AUDIO/MUSC/M.BNK", "missing 0"}, {"AUDIO/PBP/Q.BNK", "missing 0"},
          {"AUDIO/PHRS/P.PBK", "missing 0"}, {"AUDIO/SFXS/S.BNK", "missing 0"}, {"AUDIO/VER.DAT", "missing 0"}},
         true, "Vendaro (Win95 CD, incomplete: speech, music, crowd, sound-effects, other)"},
        {"wrong size", [](const fs::path& r) { std::ofstream(onDisk(r, "FE/A.BIN"), std::ios::app) << "++"; },
         {{"FE/A.BIN", "unknown-variant " + std::to_string(fe1.size() + 2)}}, false,
         "unknown or incomplete (required data missing)"},
        {"flipped byte", [](const fs::path& r) {
             std::fstream f(onDisk(r, "FE/A.BIN"), std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(3);
             // Overwriting one byte at offset 3 keeps the size at 19, so only the digest catches
             // it, as a mismatch.
             f.put('X');
         }, {{"FE/A.BIN", "mismatch " + std::to_string(fe1.size())}}, false,
         "unknown or incomplete (required data missing)"},
        {"two missing, one mismatch", [](const fs::path& r) {
             fs::remove(onDisk(r, "FE/A.BIN"));
             fs::remove(onDisk(r, "FE2/VER.DAT"));
             std::fstream f(onDisk(r, "FE/PACK/C.BIN"), std::ios::in | std::ios::out | std::ios::binary);
             // The first byte is overwritten and the size stays 24 (the length of "content of
             // FE/PACK/C.BIN"), giving a mismatch.
             f.put('X');
         }, {{"FE/A.BIN", "missing 0"}, {"FE2/VER.DAT", "missing 0"}, {"FE/PACK/C.BIN", "mismatch 24"}}, false,
         "unknown or incomplete (required data missing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path copy = t / "copy";
        fs::remove_all(copy);
        // Each case starts from a fresh copy so no damage carries over to the next.
        fs::copy(t / "ref", copy, fs::copy_options::recursive);
        c.damage(copy);
        const Report r = validate(copy, manifest);
        EXPECT_EQ(r.layout, Layout::gameTree);
        EXPECT_EQ(r.root, copy);
        EXPECT_THAT(r.note, testing::StartsWith("ZARNVD.EXE + "));
        // Results follow the manifest's row order one to one, whatever is on disk.
        ASSERT_EQ(r.files.size(), manifest.size());
        for (size_t i = 0; i < manifest.size(); ++i)
            EXPECT_EQ(r.files[i].path, manifest[i].path);
        EXPECT_EQ(statuses(r), c.bad);
        EXPECT_EQ(r.playable, c.playable);
        EXPECT_EQ(r.variant(), c.variant);
        // Expected bad counts per feature are derived from the bad paths. ok plus bad must equal
        // the feature's row count, so every row is counted exactly once.
        std::map<std::string_view, uint32_t> badPerFeature;
        for (const auto& [path, status] : c.bad)
            ++badPerFeature[featureFor(path).name];
        for (const FeatureResult& f : r.features) {
            EXPECT_EQ(f.bad, badPerFeature[f.name]) << f.name;
            EXPECT_EQ(f.ok + f.bad, static_cast<uint32_t>(std::count_if(manifest.begin(), manifest.end(),
                [&](const ManifestEntry& e) { return featureFor(e.path).name == f.name; }))) << f.name;
        }
    }
}

TEST(Validate, RefusesWhatIsNoGameTree)
{
    TempDir t;
    // The second, truncating open writes the signature at 32769 after a hole; the first write only
    // creates the file.
    std::ofstream(t / "cd.iso", std::ios::binary).write("x", 1);
    {
        std::ofstream f(t / "cd.iso", std::ios::binary);
        f.seekp(32769);
        f << "CD001";
    }
    std::ofstream(t / "game.zip") << "PK\x03\x04";
    fs::create_directories(t / "noexe/AUDIO");
    struct Case { fs::path path; std::string note; };
    // Images and archives are refused with a hint on how to unpack them. A folder without
    // ZARNVD.EXE at its own level is refused even when it holds game folders.
    const Case cases[] = {
        {t / "cd.iso", "ISO9660 image; extract it with a standard tool and add the folder"},
        {t / "game.zip", "ZIP archive; unpack it and add the extracted Vendaro folder"},
        {t / "missing", "does not exist"},
        {t / "noexe", "no ZARNVD.EXE at this level (add the Vendaro folder itself)"},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { validate(c.path); },
                    ThrowsMessage<std::runtime_error>(
                        StrEq("not a Vendaro game tree: " + c.path.string() + " (" + c.note + ")")));
}

namespace {

// A manifest with the CD's row counts per folder, every row of size 1.
struct CdShapedManifest {
    std::vector<std::string> paths;
    std::vector<ManifestEntry> rows;
    CdShapedManifest()
    {
        // The counts with AUDIO/VER.DAT total 3596 rows; for example frontend is FE 1161 + FE2 1 +
        // FEPACK 1 = 1163, and speech is 41 + 756 + 4 + 1020 + 95 = 1916.
        const std::pair<std::string, int> folders[] = {
            {"AUDIO/ANTH/", 41}, {"AUDIO/CHNT/", 113}, {"AUDIO/CRWD/", 8}, {"AUDIO/MUSC/", 8},
            {"AUDIO/PBP/", 756}, {"AUDIO/PHRS/", 4}, {"AUDIO/PLRS/", 1020}, {"AUDIO/SFXS/", 4},
            {"AUDIO/TEAM/", 95}, {"COMMON/", 130}, {"FE/", 1161}, {"FE2/", 1}, {"FEPACK/", 1},
            {"INGAME/", 223}, {"VIDEO/", 30},
        };
        for (const auto& [folder, count] : folders)
            for (int i = 0; i < count; ++i)
                paths.push_back(folder + "F" + std::to_string(10000 + i));
        paths.push_back("AUDIO/VER.DAT");
        // Sorting before the rows are built gives the ascending order a manifest keeps, with
        // AUDIO/VER.DAT placed among the AUDIO/ rows.
        std::sort(paths.begin(), paths.end());
        for (const std::string& p : paths)
            rows.push_back({p, 1, std::string_view("0000000000000000000000000000000000000000000000000000000000000000"),
                            Kind::opaque});
    }
};

} // namespace

TEST(Classify, CountsPerFeatureOnACdShapedManifest)
{
    const CdShapedManifest cd;
    ASSERT_EQ(cd.rows.size(), 3596u);
    std::map<std::string, Observed> all;
    for (const auto& row : cd.rows)
        all[std::string(row.path)] = {1, std::string(row.sha256), true};

    const Report intact = classify(all, cd.rows);
    // Features come in this fixed order; index 3 is speech and index 5 is crowd, as the checks
    // further down rely on.
    const std::pair<std::string_view, uint32_t> expected[] = {
        {"frontend", 1163}, {"match", 223}, {"engine-data", 130}, {"speech", 1916}, {"music", 8},
        {"crowd", 121}, {"sound-effects", 4}, {"video", 30}, {"other", 1},
    };
    ASSERT_EQ(intact.features.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(intact.features[i].name, expected[i].first);
        EXPECT_EQ(intact.features[i].ok, expected[i].second);
        EXPECT_EQ(intact.features[i].bad, 0u);
    }
    EXPECT_EQ(intact.variant(), "Vendaro (Win95 CD)");
    // classify alone sets no layout, root or note; those are filled only by validate.
    EXPECT_EQ(intact.layout, Layout::unknown);
    EXPECT_TRUE(intact.root.empty());
    EXPECT_TRUE(intact.note.empty());

    // An empty observation map marks every row missing with size 0 and every feature wholly bad.
    const Report empty = classify({}, cd.rows);
    ASSERT_EQ(empty.files.size(), 3596u);
    for (const FileResult& f : empty.files)
        EXPECT_TRUE(f.status == FileStatus::missing && f.size == 0);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(empty.features[i].bad, expected[i].second);
    EXPECT_FALSE(empty.playable);

    std::map<std::string, Observed> noAudio;
    for (const auto& [path, seen] : all)
        if (!path.starts_with("AUDIO/")) noAudio[path] = seen;
    // Observed keys must match canonical paths exactly, so the lower-case spelling and the
    // unlisted path are both ignored.
    noAudio["audio/ver.dat"] = {1, all["AUDIO/VER.DAT"].sha256, true};  // another spelling counts for nothing
    noAudio["NOT/LISTED"] = {5, "", false};
    const Report r = classify(noAudio, cd.rows);
    // Without AUDIO the tree stays playable, but speech and crowd count every one of their rows
    // bad.
    EXPECT_TRUE(r.playable);
    EXPECT_EQ(r.variant(), "Vendaro (Win95 CD, incomplete: speech, music, crowd, sound-effects, other)");
    EXPECT_EQ(r.features[3].bad, 1916u);
    EXPECT_EQ(r.features[5].bad, 121u);
}

TEST(Classify, RulesInOrder)
{
    const std::string digest(64, 'a');
    const ManifestEntry rows[] = {
        {"FE/DIGEST", 10, digest, Kind::big},
        {"FE/NODIGEST", 10, "", Kind::big},
        {"FE/NOSIZE", std::nullopt, "", Kind::big},
    };
    struct Case { const char* what; std::string path; Observed seen; FileStatus status; };
    // A differing size gives unknown-variant first. A row with a digest is then ok only when the
    // digest matches, whatever the reader said, and an empty observed digest is a mismatch.
    // Without a digest the reader's verdict decides, and a row with no size accepts any size.
    const Case cases[] = {
        {"digest matches", "FE/DIGEST", {10, digest, false}, FileStatus::ok},  // a digest outranks the reader
        {"digest differs", "FE/DIGEST", {10, std::string(64, 'b'), true}, FileStatus::mismatch},
        {"not hashed", "FE/DIGEST", {10, "", true}, FileStatus::mismatch},
        {"size differs", "FE/DIGEST", {11, digest, true}, FileStatus::unknownVariant},
        {"reader accepts", "FE/NODIGEST", {10, "", true}, FileStatus::ok},
        {"reader refuses", "FE/NODIGEST", {10, "", false}, FileStatus::mismatch},
        {"size differs first", "FE/NODIGEST", {9, "", false}, FileStatus::unknownVariant},
        {"any size", "FE/NOSIZE", {12345, "", true}, FileStatus::ok},
        {"any size, refused", "FE/NOSIZE", {0, "", false}, FileStatus::mismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only one file is observed, so every other row must come out missing.
        const Report r = classify({{c.path, c.seen}}, rows);
        for (const FileResult& f : r.files) {
            if (f.path == c.path) {
                EXPECT_EQ(f.status, c.status);
                EXPECT_EQ(f.size, c.seen.size);
            } else {
                EXPECT_EQ(f.status, FileStatus::missing);
            }
        }
    }
}

TEST(Validate, TheSyntheticTreePassesItsReadersAndDamageIsCaught)
{
    TempDir t;
    // The shared tree is copied so the damage done below never reaches the fixture.
    fs::copy(vd26::fixtures::sharedTree(), t / "tree", fs::copy_options::recursive);
    const Report r = validate(t / "tree");
    std::map<std::string, FileStatus> seen;
    std::map<std::string, uint64_t> sizes;
    for (const FileResult& f : r.files)
        if (f.status != FileStatus::missing) {
            seen[f.path] = f.status;
            sizes[f.path] = f.size;
        }
    std::vector<std::string> checked;
    for (const ManifestEntry& row : vd26Manifest()) {
        if (!seen.contains(std::string(row.path)))
            continue;
        SCOPED_TRACE(std::string(row.path));
        // Where the CD's size is known the synthetic file differs from it
        // (an unknown variant), unless it was generated at exactly that size
        // (the head-to-head resource of 40 teams).
        const bool sizeDiffers = row.size && row.size != sizes[std::string(row.path)];
        EXPECT_EQ(seen[std::string(row.path)], sizeDiffers ? FileStatus::unknownVariant : FileStatus::ok);
        // A layout is text whose reader takes anything, warning at most:
        // garbage in its place is no mismatch.
        if (!row.size && row.kind != Kind::opaque && row.kind != Kind::layout)
            checked.push_back(std::string(row.path));
    }
    // At least five reader-checked rows are required, or the garbage loop below would prove
    // little.
    ASSERT_GE(checked.size(), 5u);
    // The files reported as unknown-variant keep the synthetic tree from being playable.
    EXPECT_FALSE(r.playable);

    // Garbage of any length in place of each checked file is refused by its reader.
    for (const std::string& path : checked) {
        const fs::path file = onDisk(t / "tree", path);
        const auto original = vd26::readFile(file);
        // These rows carry no size, so the 7-byte "garbage" can only be caught by the file's
        // reader.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "garbage";
        const Report damaged = validate(t / "tree");
        for (const FileResult& f : damaged.files) {
            if (f.path == path) {
                EXPECT_EQ(f.status, FileStatus::mismatch) << path;
            }
        }
        // Restoring each file means every later validation sees only one damaged file.
        vd26::writeFile(file, original);
    }
}

TEST(Validate, UnreadableFoldersAndFilesEndTheValidation)
{
    TempDir t;
    // Others get read and search on the temp folder so that uid 65534 can reach the three trees.
    fs::permissions(t.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    writeGameTree(t / "a");
    writeGameTree(t / "b");
    fs::copy(vd26::fixtures::sharedTree(), t / "c", fs::copy_options::recursive);
    const GeneratedManifest made = manifestOfTree(t / "a");
    // The three failures are a folder only the owner may enter, a hashed file only the owner may
    // read, and a synthetic file that its reader must open.
    fs::permissions(onDisk(t / "a", "AUDIO/MUSC"), fs::perms::owner_all);
    fs::permissions(onDisk(t / "b", "FE/B.BIN"), fs::perms::owner_read);
    fs::permissions(onDisk(t / "c", "FE/MAUS.FSH"), fs::perms::owner_read);  // checked by its reader
    std::string why;
    const auto got = vd26::testing::runUnprivileged([&] {
        std::string out;
        for (const char* tree : {"a", "b", "c"}) {
            try {
                if (tree[0] == 'c')
                    validate(t / tree);
                else
                    validate(t / tree, made.entries());
                // Each tree's outcome is appended as one line, since the child can only report a
                // string.
                out += "validated\n";
            } catch (const fs::filesystem_error& e) {
                out += "fs " + e.path1().string() + "\n";
            } catch (const std::exception& e) {
                out += std::string(e.what()) + "\n";
            }
        }
        return out;
    }, why);
    if (!got)
        GTEST_SKIP() << why;
    // An unreadable folder surfaces as a filesystem_error naming it, and an unreadable file as
    // "cannot open <path>", whether it is hashed or read by its reader. In both cases validation
    // stops instead of calling the file missing.
    EXPECT_EQ(*got, "fs " + onDisk(t / "a", "AUDIO/MUSC").string() + "\ncannot open " +
                        onDisk(t / "b", "FE/B.BIN").string() + "\ncannot open " +
                        onDisk(t / "c", "FE/MAUS.FSH").string() + "\n");
}
