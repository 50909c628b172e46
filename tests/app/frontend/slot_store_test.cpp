// The slot folder as the save and load screens see it: which names are slot
// files, the example saves, where a save goes and what a row says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/frontend/fe_slot_store.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/slot.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26::app;
using vd26::fixtures::TempDir;
using testing::ElementsAre;

// Writes content, by default a single x, as the file's bytes; enough to make a name exist.
void touch(const fs::path& p, std::string_view content = "x")
{
    vd26::writeFile(p, std::vector<uint8_t>(content.begin(), content.end()));
}

TEST(SlotFiles, OnlyExactUpperCaseNamesOfRegularFilesAreListed)
{
    TempDir dir;
    // Of the files, only SLOT07, SLOT12 and SLOT99 qualify; a lower-case extension, one or three
    // digits, letters, a lower-case name or a trailing .tmp keeps a name out.
    for (const char* name : {"SLOT00.sav", "SLOT1.SAV", "SLOT007.SAV", "slot04.sav", "SLOTAB.SAV", "SLOT07.SAV",
                             "SLOT12.SAV", "SLOT99.SAV", "SLOT08.SAV.tmp"})
        touch(dir / name);
    // A directory with a valid name is not a regular file, so 03 is not listed.
    fs::create_directory(dir / "SLOT03.SAV");
    // A link counts when it leads to a regular file, not when it dangles.
    fs::create_symlink(dir / "SLOT12.SAV", dir / "SLOT40.SAV");
    fs::create_symlink(dir / "nothing", dir / "SLOT41.SAV");
    fs::create_symlink(dir / "SLOT03.SAV", dir / "SLOT42.SAV");
    // The numbers come back in ascending order.
    EXPECT_THAT(listSlotFiles(dir.path()), ElementsAre(7, 12, 40, 99));
}

TEST(SlotFiles, AMissingFolderOrNoFolderListsNothing)
{
    TempDir dir;
    // A missing folder and a path that is a file both give an empty list.
    EXPECT_TRUE(listSlotFiles(dir / "absent").empty());
    touch(dir / "file");
    EXPECT_TRUE(listSlotFiles(dir / "file").empty());
    // No user data folder at all must not list the working directory.
    EXPECT_TRUE(listSlotFiles({}).empty());
    std::error_code ec;
    // With an empty folder path no slot is present either.
    EXPECT_FALSE(slotPresent({}, 0, ec));
}

TEST(SlotFiles, TheExampleSavesSummariseAsTheLoadManagerShowsThem)
{
    TempDir dir;
    vd26::app::saveTournament(dir / "SLOT00.SAV", fixtureSlotState(0));
    vd26::app::saveTournament(dir / "SLOT01.SAV", fixtureSlotState(1));
    // Both examples summarise the same way; they differ in seed and champion, checked below.
    EXPECT_EQ(slotRowText(dir.path(), 0), "SLOT00  m1 g16 k16");
    EXPECT_EQ(slotRowText(dir.path(), 1), "SLOT01  m1 g16 k16");

    const auto first = loadTournament(dir / "SLOT00.SAV");
    EXPECT_EQ(first.teams.front(), 4);
    EXPECT_EQ(first.teams.back(), 66);
    EXPECT_EQ(first.scheduleSeed, 160242088u);
    EXPECT_EQ(first.champion, vd26::tournament::kNoTeam);
    ASSERT_EQ(first.groupResults.size(), 16u);
    // Result r: teams r and r + 1, goals r mod 3 and (r / 3) mod 4.
    EXPECT_EQ(first.groupResults[14], (vd26::tournament::MatchResult{32, 34, 2, 0}));
    EXPECT_EQ(first.groupResults[11], (vd26::tournament::MatchResult{26, 28, 2, 3}));
    const auto second = loadTournament(dir / "SLOT01.SAV");
    EXPECT_EQ(second.scheduleSeed, 0x5EED21u);
    EXPECT_EQ(second.champion, 4u);
    EXPECT_EQ(second.groupResults, first.groupResults);

    // The summary fields of fixedSaveState in order; the first three are the m, g and k numbers a
    // row shows, as in "m1 g0 k16" on the load manager.
    const auto fixed = summaryFields(fixedSaveState());
    EXPECT_THAT(fixed, ElementsAre(1, 0, 16, vd26::tournament::kNoTeam, 160242088u, vd26::tournament::kNoTeam));
}

TEST(SlotFiles, ARowOfADamagedFileIsItsNumberAlone)
{
    TempDir dir;
    touch(dir / "SLOT05.SAV", "not a save");
    // A file that does not parse and no file at all both give the number alone.
    EXPECT_EQ(slotRowText(dir.path(), 5), "SLOT05");
    EXPECT_EQ(slotRowText(dir.path(), 6), "SLOT06"); // missing altogether
}

TEST(SlotFiles, ASaveGoesUnderTheCursorOrOnePastTheLargest)
{
    struct Case {
        std::vector<int> slots;
        int cursor;
        int slot;
    };
    // A cursor inside the list picks that slot: 1 over {0, 3} is 3. Any other cursor, -1 and past
    // the end included, picks one more than the largest slot, or 0 when there is none. Nothing
    // caps the result here: after 99 comes 100, which the save itself then refuses.
    const Case cases[] = {
        {{}, 0, 0},       {{}, 3, 0},      {{0, 3}, 1, 3},  {{0, 3}, 2, 4},
        {{0, 3}, -1, 4},  {{5}, 0, 5},     {{99}, 1, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slotForSave(c.slots, c.cursor), c.slot) << "cursor " << c.cursor;
}

TEST(SlotFiles, PresenceCountsAnyKindOfFile)
{
    TempDir dir;
    touch(dir / "SLOT00.SAV", "damaged");
    fs::create_directory(dir / "SLOT02.SAV");
    std::error_code ec;
    // Presence only asks whether the name exists: a damaged file and a directory both count,
    // unlike in the listing.
    EXPECT_TRUE(slotPresent(dir.path(), 0, ec));
    EXPECT_TRUE(slotPresent(dir.path(), 2, ec));
    EXPECT_FALSE(slotPresent(dir.path(), 1, ec));
    // None of the checks reports an error.
    EXPECT_FALSE(ec);
}

} // namespace
