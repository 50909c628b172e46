// The load and save managers and the six-slot screen on the synthetic tree,
// over a slot folder in a temporary user data folder: what they list, what
// saving and loading write and report, and what the rows and labels read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "app/frontend/competition_kit.hpp"
#include "app/frontend/fe_slot_store.hpp"
#include "core/files.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/slot.hpp"
#include "presentation/compositor/widgets.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;
using namespace comptest;
using presentation::FeDrawStats;
using testing::HasSubstr;
using testing::StartsWith;

// Each test gets an empty temporary data folder named by XDG_DATA_HOME and a fresh Flow. Members
// are built in declaration order, so the folder exists before env points at it, and flow is
// constructed only after the variable is set.
class SlotScreens : public testing::Test {
protected:
    // Every test starts from these two facts: no slot file is listed yet, and the screens have
    // text to draw, which the caption and label checks below depend on.
    void SetUp() override
    {
        ASSERT_EQ(fe().slotFiles(), std::vector<int>{});
        ASSERT_TRUE(fe().textAvailable());
    }
    FeFlow& fe() { return *flow.fe; }
    fs::path file(int slot) const { return folder / formats::slotFileName(slot); }
    // Writes a complete saved tournament, fixedSaveState, into each slot, so the load manager can
    // summarise its row; tests that only need a file to exist write a single byte instead.
    void writeSlots(std::initializer_list<int> slots)
    {
        for (int s : slots)
            saveTournament(file(s), fixedSaveState());
    }
    // Draws whatever screen is current into a fresh batch and returns its decoded quads; the draw
    // counts are copied out only when stats is given.
    std::vector<Quad> paint(FeDrawStats* stats = nullptr)
    {
        render::SpriteBatch batch;
        const FeDrawStats s = fe().drawCurrent(batch);
        if (stats)
            *stats = s;
        return quadsOf(batch);
    }
    // The rows of the list box as drawn: one caption per row, in font slot 5.
    bool listShows(const std::vector<Quad>& quads, int row, const std::string& text)
    {
        // Row r of the list box starts 2 pixels right of the box and r row heights below its top;
        // a missing ROWHEIGHT gives 0, which would put every row on the first.
        const auto& list = objectOf(fe().layout41, "lstb");
        const int height = list.intProp("ROWHEIGHT", 0);
        // Font and texture are chosen by the same test, so the glyphs are matched against the
        // texture of the font that measured them: font slot 5 when it exists, otherwise the face
        // font and its texture.
        const formats::FfnFont* font = fe().text->face(5) ? fe().text->face(5) : &*fe().text->faceFont;
        const uint32_t texture = fe().text->face(5) ? fe().text->faceTexture(5) : fe().text->faceTextureId;
        // The colour expected is taken from the drawn quads themselves (the first one on that
        // texture), so this checks position and glyphs, not colour; with no quads at all it is 0.
        return drawsText(quads, *font, texture, text, float(list.x) + 2, float(list.y + row * height),
                         presentation::fontSize(*font), quads.empty() ? 0 : colorOfRows(quads, texture));
    }
    // Returns the colour of the first quad on the given texture, or 0 when no quad uses it.
    static uint32_t colorOfRows(const std::vector<Quad>& quads, uint32_t texture)
    {
        for (const Quad& q : quads)
            if (q.texture == texture)
                return q.color;
        return 0;
    }

    fixtures::TempDir data;
    fixtures::ScopedEnv env{{"XDG_DATA_HOME", data.path().string()}};
    fs::path folder = data / "vd26-native" / "user";
    Flow flow;
};

TEST_F(SlotScreens, AnEmptyFolderGetsTheTwoExamplesOnce)
{
    // With no slot file present, the two example saves, slots 0 and 1, are written.
    fe().ensureFixtureSlots();
    EXPECT_EQ(fe().slotFiles(), (std::vector<int>{0, 1}));
    // Slot 0 is still there, so the second call writes nothing and slot 1 stays removed.
    fs::remove(file(1));
    fe().ensureFixtureSlots();
    EXPECT_EQ(fe().slotFiles(), std::vector<int>{0});

    ASSERT_TRUE(fe().openLoadGame());
    // Row 0 names the slot in two digits, then the save's summary: m1 g16 k16 for the example.
    EXPECT_TRUE(listShows(paint(), 0, "SLOT00  m1 g16 k16"));
    testing::internal::CaptureStdout();
    // Loading reports on standard output with the summary and the save's seed; the capture has to
    // start before the call for the message to be compared.
    fe().loadSelectedSlot();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fe: slot 00 loaded (mode 1 group-matches 16 ko-nodes 16 seed 0x98D19A8)\n");
}

TEST_F(SlotScreens, TwentyThreeSlotsMakeThreePages)
{
    for (int s = 0; s < 23; ++s)
        writeSlots({s});
    ASSERT_TRUE(fe().openLoadGame());
    // Slots 0 to 22 at ten a page make three pages; cursor 21 is on the last, which starts at slot
    // 20, so rows 0 to 2 show slots 20 to 22 and row 3, with no slot 23, shows nothing.
    fe().slotCursor = 21;
    const auto quads = paint();
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(listShows(quads, row, vd26::format("SLOT{}  m1 g0 k16", 20 + row))) << row;
    EXPECT_FALSE(listShows(quads, 3, "SLOT23  m1 g0 k16"));
    // The thumb stands at the end of the track: page 2 of a maximum of 2.
    const auto& bar = objectOf(fe().layout41, "sbar");
    // The thumb is an eighth of the track high, at least 6 pixels: a track 200 high gets 25 and
    // the thumb fills its last 25 pixels.
    const float thumb = std::max(6.0f, float(bar.height) * 0.125f);
    const auto at = quadsAt(quads, float(bar.x), float(bar.y) + float(bar.height) - thumb, float(bar.width), thumb);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].color, presentation::kSliderThumbColor);
    // The selected row (21, second on its page) carries the highlight bar.
    const auto& list = objectOf(fe().layout41, "lstb");
    // Rows here are taken as 24 pixels high: row 1 of the page spans list.y + 24 to list.y + 48
    // and holds exactly one quad of the highlight colour.
    EXPECT_EQ(countColor(quadsAt(quads, float(list.x), float(list.y + 24), float(list.width), 24),
                         presentation::kHighlightBarColor),
              1u);
}

TEST_F(SlotScreens, ADamagedSlotIsListedByNumberAndFailsToLoad)
{
    // Three bytes that are no save: the file still counts as a slot.
    vd26::writeFile(file(5), std::vector<uint8_t>{'b', 'a', 'd'});
    ASSERT_TRUE(fe().openLoadGame());
    // A slot that cannot be read shows its number alone, without the summary.
    EXPECT_TRUE(listShows(paint(), 0, "SLOT05"));
    testing::internal::CaptureStderr();
    // The failure goes to standard error and is also kept in loadError, which starts with the slot
    // number.
    fe().loadSelectedSlot();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), StartsWith("fe: slot 05 load FAILED: "));
    EXPECT_THAT(fe().loadError, StartsWith("slot 05: "));
    // Past the list nothing is loaded and nothing said.
    fe().slotCursor = 1;
    // Cleared so the checks below see only what the second call sets.
    fe().loadError.clear();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    fe().loadSelectedSlot();
    // Both streams are joined so one comparison shows that neither got any output.
    EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fe().loadError, "");
}

TEST_F(SlotScreens, SavingWritesUnderTheCursorOrPastTheLargest)
{
    struct Case {
        const char* what;
        std::vector<int> present;
        int cursor;
        int written;
    };
    // Present slots are one-byte files: choosing where to save needs only their names. Cursor 1
    // over {2, 6} picks the second listed slot, 6; cursor 2 is past the list, so the save goes to
    // 6 + 1 = 7; an empty folder gets slot 0.
    const Case cases[] = {
        {"empty folder", {}, 0, 0},
        {"over a listed slot", {2, 6}, 1, 6},
        {"past the list", {2, 6}, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared each time so the slot an earlier case wrote does not change the list.
        fs::remove_all(folder);
        for (int s : c.present)
            vd26::writeFile(file(s), std::vector<uint8_t>{'x'});
        ASSERT_TRUE(fe().openSaveGame());
        fe().slotCursor = c.cursor;
        testing::internal::CaptureStdout();
        fe().saveSelectedSlot();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), vd26::format("fe: saved slot {:02d}\n", c.written));
        EXPECT_EQ(fe().saved, 1);
        // What was written reads back equal to fixedSaveState, the state this flow saves.
        EXPECT_EQ(loadTournament(file(c.written)), fixedSaveState());
    }
}

TEST_F(SlotScreens, NoSaveGoesPastSlotNinetyNine)
{
    // Slot 99 is the largest, so a save past the list asks for slot 100, which is refused.
    writeSlots({99});
    ASSERT_TRUE(fe().openSaveGame());
    // Cursor 1 is past the one-entry list.
    fe().slotCursor = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fe().saveSelectedSlot();
    // Nothing on stdout, the failure on stderr and in loadError, no save counted, no file written
    // and the list unchanged.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(testing::internal::GetCapturedStderr(), StartsWith("fe: slot 100 save FAILED: "));
    EXPECT_THAT(fe().loadError, StartsWith("slot 100: "));
    EXPECT_EQ(fe().saved, 0);
    EXPECT_FALSE(fs::exists(folder / "SLOT100.SAV"));
    EXPECT_EQ(fe().slotFiles(), std::vector<int>{99});
}

TEST_F(SlotScreens, ASaveThatCannotBeWrittenIsReported)
{
    // A folder where the slot file should be: the rename fails.
    fs::create_directories(file(0));
    // The directory is not a regular file, so the list is empty and the save goes to slot 0.
    fe().saveSelectedSlot();
    // A failed save is reported through loadError as well, and saved stays 0.
    EXPECT_THAT(fe().loadError, StartsWith("slot 00: "));
    EXPECT_EQ(fe().saved, 0);
}

TEST_F(SlotScreens, TheCrossShowsOnTheSaveManagerUntilASave)
{
    const auto& cros = objectOf(fe().layout42, "cros");
    // Texture of the cross art; 0 would mean the art is missing and every count below would
    // trivially be 0.
    const uint32_t cross = fe().art.shape("..\\global\\", "nvicons", "crs1", -1).texture;
    ASSERT_NE(cross, 0u);
    // Counts quads of the cross texture inside a 55 by 35 area at the cros object's corner.
    auto crossQuads = [&](const std::vector<Quad>& quads) {
        const auto at = quadsAt(quads, float(cros.x), float(cros.y), 55, 35);
        return std::count_if(at.begin(), at.end(), [&](const Quad& q) { return q.texture == cross; });
    };
    ASSERT_TRUE(fe().openSaveGame());
    EXPECT_EQ(crossQuads(paint()), 1);
    testing::internal::CaptureStdout();
    fe().saveSelectedSlot();
    // The save's message is read only to end the capture.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(crossQuads(paint()), 0);
    // Going back and opening it again shows it again; the load manager never.
    fe().back();
    ASSERT_TRUE(fe().openSaveGame());
    EXPECT_EQ(crossQuads(paint()), 1);
    fe().back();
    // Measured at the same spot, the load manager draws no cross.
    ASSERT_TRUE(fe().openLoadGame());
    EXPECT_EQ(crossQuads(paint()), 0);
}

// Checks the six labels of the six-slot screen, one for each button b000 to b005 of layout89.
class SixSlots : public SlotScreens {
protected:
    struct LabelFont {
        const formats::FfnFont* font;
        uint32_t texture;
    };
    LabelFont labelFont()
    {
        // Font slot 4 is used only when both its font and its texture exist; otherwise the face
        // font and its texture.
        if (fe().text->face(4) && fe().text->faceTexture(4))
            return {fe().text->face(4), fe().text->faceTexture(4)};
        return {&*fe().text->faceFont, fe().text->faceTextureId};
    }
    bool labelled(const std::vector<Quad>& quads, int slot, const std::string& text)
    {
        const auto& o = objectOf(fe().layout89, vd26::format("b00{}", slot));
        const auto f = labelFont();
        // Labels are expected 8 pixels right of and 5 below the button's corner, at size 13 in a
        // fixed light colour.
        return drawsText(quads, *f.font, f.texture, text, float(o.x + 8), float(o.y + 5), 13, 0xFFEBEBEB);
    }
};

TEST_F(SixSlots, LabelsSayWhichSlotsHoldASave)
{
    // Slot 0 holds a real save and slot 3 one byte; both read as saved games, the other four as
    // empty.
    writeSlots({0});
    vd26::writeFile(file(3), std::vector<uint8_t>{'x'}); // any file counts
    fe().openSaveLoad();
    // Selecting slot 2 draws an untextured bar around its button, 8 pixels wider on each side and
    // starting 2 pixels higher.
    fe().saveLoadSlot = 2;
    FeDrawStats stats;
    const auto quads = paint(&stats);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(labelled(quads, i, vd26::format("Slot {}  {}", i, i == 0 || i == 3 ? "(saved game)" : "(empty)")))
            << i;
    const auto& b002 = objectOf(fe().layout89, "b002");
    const auto bar = quadsAt(quads, float(b002.x - 8), float(b002.y - 2), float(b002.width + 16), float(b002.height));
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].color, 0x3060E0FFu);
    EXPECT_EQ(bar[0].texture, 0u);
}

TEST_F(SixSlots, AFolderThatCannotBeSearchedShowsEmptySlots)
{
    writeSlots({0, 1});
    fe().openSaveLoad();
    // Searching needs the execute right; root has every right, so the check
    // runs as nobody in a child process.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_write);
    // The unprivileged child must still pass through the two folders above, so they are opened to
    // everyone.
    fs::permissions(data.path(), fs::perms::all);
    fs::permissions(data / "vd26-native", fs::perms::all);
    // The block runs in a child process. The group is dropped before the user, since setgid is
    // refused once the process is no longer root; exit code 3 marks a failed drop and fails the
    // test. std::_Exit ends the child without running any of the fixture's destructors. The folder
    // can be read but not searched, so both slots must show as empty and nothing be listed.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                std::_Exit(3);
            const auto quads = paint();
            const bool ok = labelled(quads, 0, "Slot 0  (empty)") && labelled(quads, 1, "Slot 1  (empty)") &&
                            fe().slotFiles().empty();
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Search right restored, since removing the files inside the folder needs it.
    fs::permissions(folder, fs::perms::owner_all);
}

} // namespace
} // namespace vd26::app
