/*
 * Checks the built-in manifest and its helpers: featureFor maps a canonical path to a feature by
 * its leading folders, and statusName names each FileStatus. vd26Manifest must yield rows that are
 * canonical, strictly sorted and under the listed top folders, each with no digest or a
 * 64-character one. The size test pins every row that carries a size to a fixed table, so a row
 * that gains or loses a size fails it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "assets/manifest.hpp"
#include "assets/paths.hpp"

using namespace vd26::assets;

TEST(Manifest, FeatureForFollowsThePrefixTable)
{
    struct Case { std::string_view path; std::string_view feature; };
    // Matching is case-sensitive and goes by whole folder names. Lower-case spellings, a bare "FE"
    // with no slash, "FE3", AUDIO folders not in the table and AUDIO/VER.DAT itself all fall to
    // "other".
    const Case cases[] = {
        {"FE/PACK/PAL.PAK", "frontend"}, {"FE2/VER.DAT", "frontend"}, {"FEPACK/VER.DAT", "frontend"},
        {"AUDIO/PHRS/PHRS.PBK", "speech"}, {"AUDIO/PBP/X", "speech"}, {"AUDIO/PLRS/X", "speech"},
        {"AUDIO/ANTH/X", "speech"}, {"AUDIO/TEAM/X", "speech"}, {"AUDIO/MUSC/X", "music"},
        {"AUDIO/CHNT/X", "crowd"}, {"AUDIO/CRWD/X", "crowd"}, {"AUDIO/SFXS/X", "sound-effects"},
        {"INGAME/PLAYER/MODELS/HIG_30.PC", "match"}, {"COMMON/FCDB.DBI", "engine-data"},
        {"VIDEO/VER.DAT", "video"}, {"AUDIO/VER.DAT", "other"}, {"AUDIO/NEW/X", "other"},
        {"SETUP/X", "other"}, {"", "other"}, {"fe/pack/pal.pak", "other"}, {"FE", "other"},
        {"FE3/X", "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(featureFor(c.path).name, c.feature);
    }
    EXPECT_TRUE(featureFor("FE/X").required);
    EXPECT_FALSE(featureFor("VIDEO/X").required);
    EXPECT_EQ(featureFor("AUDIO/MUSC/X").withoutIt, "no music");
}

TEST(Manifest, StatusNames)
{
    struct Case { int value; std::string_view name; };
    // Values outside the four enumerators, above as well as below, must both name as "?".
    const Case cases[] = {{0, "ok"}, {1, "missing"}, {2, "mismatch"}, {3, "unknown-variant"}, {4, "?"}, {-1, "?"}};
    for (const auto& c : cases)
        EXPECT_EQ(statusName(static_cast<FileStatus>(c.value)), c.name) << c.value;
}

TEST(Manifest, RowsAreCanonicalSortedUniqueAndUnderTheSevenFolders)
{
    const auto rows = vd26Manifest();
    ASSERT_FALSE(rows.empty());
    std::set<std::string_view> folders(kManifestFolders.begin(), kManifestFolders.end());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].path));
        EXPECT_EQ(normalizeGamePath(rows[i].path), rows[i].path);
        if (i > 0) {
            // Strict less-than catches duplicate paths as well as disorder.
            EXPECT_LT(rows[i - 1].path, rows[i].path);
        }
        const auto slash = rows[i].path.find('/');
        ASSERT_NE(slash, std::string_view::npos);
        EXPECT_TRUE(folders.contains(rows[i].path.substr(0, slash)));
        // An empty digest is allowed, since some rows carry no digest; any other length is
        // refused.
        EXPECT_TRUE(rows[i].sha256.empty() || rows[i].sha256.size() == 64);
        EXPECT_NE(kindName(rows[i].kind), "?");
    }
}

TEST(Manifest, KnownSizesAreTheCdsOwn)
{
    const std::map<std::string_view, uint64_t> known = {
        {"FE2/VER.DAT", 2}, {"FEPACK/VER.DAT", 2}, {"AUDIO/VER.DAT", 15}, {"VIDEO/VER.DAT", 15},
        {"FE/PACK/PAL.PAK", 110}, {"COMMON/AISEQS.TBI", 20696}, {"COMMON/FCDB.DBI", 39980},
        {"COMMON/GEN4TBLS.VIV", 40978}, {"INGAME/PLAYER/MODELS/HIG_30.PC", 66028},
        {"COMMON/ANIM.MO", 1046204}, {"AUDIO/PHRS/PHRS.PBK", 92811196}, {"FE/TEAMHIST.ENG/ZVDRO.RES", 2422},
    };
    size_t sized = 0;
    for (const ManifestEntry& row : vd26Manifest()) {
        if (!row.size)
            continue;
        ++sized;
        ASSERT_TRUE(known.contains(row.path)) << row.path;
        EXPECT_EQ(*row.size, known.at(row.path)) << row.path;
    }
    // Each sized row must appear in the table, and the counts must be equal, so the table and the
    // sized rows match one to one.
    EXPECT_EQ(sized, known.size());
}
