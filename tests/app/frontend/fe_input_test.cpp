// Keys, accept, openers and clicks: what each does to the front end's state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/frontend/fe_fixture.hpp"
#include "audio/mixer.hpp"
#include "config/settings.hpp"
#include "core/files.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/slot.hpp"
#include "tournament/state.hpp"

namespace vd26::app {
namespace {

using namespace fetest;
using presentation::testkit::RecordingRenderer;

// Case-insensitive match of a generated screen's member name, for building SmallTree keep
// predicates.
bool isMember(const synthtree::FrontendScreen& s, std::string_view member)
{
    return formats::iequals(s.member, member);
}

// Each test starts from a flow on the shared tree with nothing open and the hub active; renderer
// is declared first because the flow's initializer uses it.
class FeInput : public testing::Test {
protected:
    RecordingRenderer renderer;
    std::unique_ptr<FeFlow> fe = makeFlow(renderer, fixtures::sharedTree());

    // Points at the middle of a named object of a layout.
    void pointAt(const formats::ScreenLayout& layout, std::string_view name)
    {
        const formats::LayoutObject* o = layout.object(name);
        ASSERT_NE(o, nullptr) << name;
        // Integer halves: for an odd width the point lands one pixel left of the centre, still
        // inside the object.
        fe->pointerX = o->x + o->width / 2;
        fe->pointerY = o->y + o->height / 2;
    }
};

// --- Navigation ---------------------------------------------------------------

TEST_F(FeInput, CursorsWrapOrStopAtTheirEnds)
{
    // value reads whichever field the row moves, so one table covers cursors held in different
    // members.
    struct Case {
        const char* what;
        std::function<void(FeFlow&)> setUp;
        int step;
        std::function<int(const FeFlow&)> value;
        int expected;
    };
    // Ends as listed: start menu 0..3, hub 0..12, stadium 0..9, cheats 0..7 and family 23 over two
    // entries wrap; history stops at 8, family 18 at 31, family 35 at 3, configuration 79 at 8, 76
    // at 15, the slot screen at 5 and the two-team side at 1.
    const std::vector<Case> cases = {
        {"start menu up from 0", [](FeFlow& f) { f.hubActive = false; }, -1, [](auto& f) { return f.startRow; }, 3},
        {"start menu down from 3", [](FeFlow& f) { f.hubActive = false; f.startRow = 3; }, +1,
         [](auto& f) { return f.startRow; }, 0},
        {"hub down from 12", [](FeFlow& f) { f.hubCursor = 12; }, +1, [](auto& f) { return f.hubCursor; }, 0},
        {"hub up from 0", [](FeFlow& f) { f.hubCursor = 0; }, -1, [](auto& f) { return f.hubCursor; }, 12},
        {"stadium wraps", [](FeFlow& f) { f.openStad08(); f.stadium = 9; }, +1, [](auto& f) { return f.stadium; }, 0},
        {"two-team side is clamped", [](FeFlow& f) { f.openSetup07(); f.side = 1; }, +1,
         [](auto& f) { return f.side; }, 1},
        {"manager without slots stays on 0", [](FeFlow& f) { f.openLoadGame(); }, -1,
         [](auto& f) { return f.slotCursor; }, 0},
        {"family 18 stops at 31", [](FeFlow& f) { f.openVdCfg(18); f.familyCursor = 31; }, +1,
         [](auto& f) { return f.familyCursor; }, 31},
        {"family 23 wraps over 2", [](FeFlow& f) { f.openVdCfg(23); f.familyCursor = 1; }, +1,
         [](auto& f) { return f.familyCursor; }, 0},
        {"family 35 stops at 3", [](FeFlow& f) { f.openVdCfg(35); f.familyCursor = 3; }, +1,
         [](auto& f) { return f.familyCursor; }, 3},
        {"history stops at 8", [](FeFlow& f) { f.openHistory(8); }, +1, [](auto& f) { return f.historyRow; }, 8},
        {"cheats wrap", [](FeFlow& f) { f.openCheats(0); }, -1, [](auto& f) { return f.cheatCursor; }, 7},
        {"configuration 72 has nothing to move", [](FeFlow& f) { f.openLeagueCfg(72); f.cfgValue78 = 4; }, +1,
         [](auto& f) { return f.cfgValue78 * 100 + f.cfgTeamRow; }, 400},
        {"configuration 79 stops at 8", [](FeFlow& f) { f.openLeagueCfg(79); f.cfgValue78 = 8; }, +1,
         [](auto& f) { return f.cfgValue78; }, 8},
        {"configuration 76 stops at 15", [](FeFlow& f) { f.openLeagueCfg(76); f.cfgValue76 = 15; }, +1,
         [](auto& f) { return f.cfgValue76; }, 15},
        {"slot screen stops at 5", [](FeFlow& f) { f.openSaveLoad(); f.saveLoadSlot = 5; }, +1,
         [](auto& f) { return f.saveLoadSlot; }, 5},
        {"pop-up choice wraps", [](FeFlow& f) { f.openPopup("ok", false); f.popupChoice = 1; }, +1,
         [](auto& f) { return f.popupChoice; }, 0},
        {"in-game page wraps over its rows", [](FeFlow& f) { f.openIgOptns(1); f.igRows.resize(3); }, -1,
         [](auto& f) { return f.igCursor; }, 2},
        {"credits move nothing", [](FeFlow& f) { f.openCredits(); }, +1, [](auto& f) { return f.hubCursor; }, 4},
        {"options row without rows stays 0", [](FeFlow& f) { f.openOptions(); f.optRows[0].clear(); }, +1,
         [](auto& f) { return f.optRow; }, 0},
        {"set-up row wraps", [](FeFlow& f) { f.hubActive = false; f.setupOpen = true; }, -1,
         [](auto& f) { return f.setupRow; }, 3},
        {"league row wraps", [](FeFlow& f) { f.hubActive = false; f.leagueOpen = true; }, -1,
         [](auto& f) { return f.leagueRow; }, 8},
    };
    // A fresh flow per row so one row's setUp cannot leak into the next; configuration 72's value
    // packs cfgValue78 times 100 plus cfgTeamRow, so 400 shows both untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto flow = makeFlow(renderer, fixtures::sharedTree());
        c.setUp(*flow);
        flow->move(c.step);
        EXPECT_EQ(c.value(*flow), c.expected);
    }
}

// Screens opened from the hub move their own cursor and leave hubCursor on fe11, index 3.
TEST_F(FeInput, ScreensOverTheHubMoveTheirOwnCursors)
{
    givePool(*fe, 3);
    fe->hubCursor = FeFlow::hubButtonIndex("fe11");
    // enter only opens the team pick, which is not a choice, so it returns false.
    ASSERT_FALSE(fe->enter());
    ASSERT_TRUE(fe->teamsOpen);
    fe->move(+1);
    EXPECT_EQ(fe->teamCursor, 1);
    EXPECT_EQ(fe->hubCursor, 3);
    fe->back();

    // Entry 1 opens the league screen over the hub.
    fe->selectNav(1);
    ASSERT_TRUE(fe->leagueOpen);
    fe->move(+1);
    EXPECT_EQ(fe->leagueRow, 1);
    EXPECT_EQ(fe->hubCursor, 3);
}

// On FEFLOW07, adjustValue skips the other side's team and wraps within the pool.
TEST_F(FeInput, TheTwoTeamScreenNeverShowsOneTeamTwice)
{
    givePool(*fe, 4);
    ASSERT_TRUE(fe->openSetup07());
    // Home 0 stepping down in a pool of 4 wraps to 3, which the away team (1) does not hold.
    fe->adjustValue(-1);
    EXPECT_EQ(fe->homeTeam, 3);
    fe->homeTeam = 0;
    fe->adjustValue(+1); // 1 is the away team
    // 0 plus 1 is the away team, so the step skips on to 2.
    EXPECT_EQ(fe->homeTeam, 2);
    fe->side = 1;
    // Away 1 plus 1 is now the home team, 2, so it skips to 3.
    fe->adjustValue(+1);
    EXPECT_EQ(fe->awayTeam, 3);

    // With a single team both sides share team 0 and no step can move either.
    givePool(*fe, 1);
    fe->homeTeam = fe->awayTeam = 0;
    for (int side : {0, 1}) {
        fe->side = side;
        fe->adjustValue(+1);
        EXPECT_EQ(fe->homeTeam, 0);
        EXPECT_EQ(fe->awayTeam, 0);
    }
}

TEST_F(FeInput, LeftAndRightChangeTheValueUnderTheCursor)
{
    // Flags set directly to reach the start-menu set-up; one step left on row 2 lands on 7.
    fe->hubActive = false;
    fe->setupOpen = true;
    fe->setupRow = 2;
    fe->adjustValue(-1);
    EXPECT_EQ(fe->setupValues[2], 7);
    fe->setupOpen = false;

    givePool(*fe, 5);
    // Pool of 5 opened on team 4: one step right wraps gridTeam to 0 and resets gridRow from 2 to
    // 0.
    ASSERT_TRUE(fe->openMgmtGrid(4));
    fe->gridRow = 2;
    fe->adjustValue(+1);
    EXPECT_EQ(fe->gridTeam, 0);
    EXPECT_EQ(fe->gridRow, 0);
    fe->back();

    ASSERT_TRUE(fe->openVdCfg(35));
    fe->adjustValue(-1);
    EXPECT_EQ(fe->familyValue35, 7);
    fe->back();

    ASSERT_TRUE(fe->openIgOptns(2));
    // Row 0 has three choices and row 1 none; -1 from choice 0 wraps to index 2, and +1 on the
    // empty row leaves 0.
    fe->igRows = {{1, 0, {5, 6, 7}}, {2, 0, {}}};
    fe->igChoices = {0, 0};
    fe->adjustValue(-1);
    EXPECT_EQ(fe->igChoices[0], 2u);
    fe->igCursor = 1;
    fe->adjustValue(+1);
    EXPECT_EQ(fe->igChoices[1], 0u);
}

// Volume is checked through the mixer's output as well as the setting, so the row must also drive
// the master gain.
TEST_F(FeInput, TheVolumeRowChangesTheMusicAndTheGain)
{
    audio::Mixer mixer(48000);
    config::Settings settings;
    fe->settings = &settings;
    fe->mixer = &mixer;
    fe->openOptions();
    fe->optRows[0] = {{1186, 0, {}}, {300, 0, {301, 302}}};
    fe->optChoices[0] = {0, 0};

    // A constant at full gain, then read off the device after each step,
    // against what it gives at full volume.
    formats::Pcm tone{48000, 1, std::vector<int16_t>(4800, 10000)};
    // Looped so the tone does not run out across the repeated renders.
    mixer.play(tone, 1.0f, true);
    const auto level = [&] {
        // Long enough for the gain change to have settled.
        std::vector<int16_t> out(2 * 4800);
        mixer.render(out);
        // A sample from the end of the rendered buffer, where the level is read.
        return out[out.size() - 2];
    };

    // The reference level at the starting master gain, before it is lowered below.
    const double full = level();
    ASSERT_GT(full, 1000);
    // Master gain is lowered to 0.2 first, so getting back to full shows adjustValue set the gain
    // from the music value; music 100 at the top stays 100.
    mixer.setMasterGain(0.2f);
    settings.music = 100;
    fe->adjustValue(+1);
    EXPECT_EQ(settings.music, 100);
    EXPECT_TRUE(fe->settingsDirty);
    EXPECT_NEAR(level(), full, full * 0.01);

    // Steps of 5: 50 minus 5 gives 45, and the level drops to 45% of full within 1%.
    settings.music = 50;
    fe->adjustValue(-1);
    EXPECT_EQ(settings.music, 45);
    EXPECT_NEAR(level(), full * 0.45, full * 0.01);

    // 3 minus 5 clamps to 0, which silences the tone to within 2 of zero.
    settings.music = 3;
    fe->adjustValue(-1);
    EXPECT_EQ(settings.music, 0);
    EXPECT_NEAR(level(), 0, 2);

    // A row with choices cycles them and leaves the music alone.
    fe->optRow = 1;
    // Row 1 holds choices 301 and 302; +1 moves its index from 0 to 1 without touching music.
    fe->adjustValue(+1);
    EXPECT_EQ(fe->optChoices[0][1], 1);
    EXPECT_EQ(settings.music, 0);

    // A volume row in a tab without choice indices still works; without
    // settings nothing happens.
    fe->optRows[1] = {{1186, 0, {}}};
    // Tab 1's only row is the volume row and optChoices[1] was never filled; 0 plus 5 gives 5.
    fe->cycleTab(+1);
    fe->adjustValue(+1);
    EXPECT_EQ(settings.music, 5);
    // With settings null the same step leaves music at 5.
    fe->settings = nullptr;
    fe->adjustValue(+1);
    EXPECT_EQ(settings.music, 5);
}

TEST_F(FeInput, TabsAndPagesStepAsWholes)
{
    fe->cycleTab(+1); // options not open: nothing
    EXPECT_EQ(fe->optTab, 0);
    fe->openOptions();
    fe->optRow = 3;
    // Tab 0 stepping back wraps to 3, so there are four tabs, and the row resets to 0.
    fe->cycleTab(-1);
    EXPECT_EQ(fe->optTab, 3);
    EXPECT_EQ(fe->optRow, 0);

    // The test relies on defaultSlotDir following XDG_DATA_HOME, so the 25 one-byte slot files
    // land in the temp dir.
    fixtures::TempDir home;
    fixtures::ScopedEnv env({{"XDG_DATA_HOME", home.path().string()}});
    const fs::path slots = defaultSlotDir();
    for (int slot = 0; slot < 25; ++slot)
        writeFile(slots / formats::slotFileName(slot), std::vector<uint8_t>{0});
    ASSERT_EQ(fe->slotFiles().size(), 25u);
    ASSERT_TRUE(fe->openLoadGame());
    // The load manager does not wrap: -1 at slot 0 stays at 0.
    fe->move(-1);
    EXPECT_EQ(fe->slotCursor, 0);
    // Pages of 10 over 25 slots, landing on a page's first slot: 7 goes to 10, 23 stays on the
    // last page at 20, 15 goes back to 0.
    for (const auto& [from, step, to] : std::vector<std::tuple<int, int, int>>{{7, 1, 10}, {23, 1, 20}, {15, -1, 0}}) {
        fe->slotCursor = from;
        fe->lstbPage(step);
        EXPECT_EQ(fe->slotCursor, to) << from;
    }
    fe->slotCursor = 3;
    fe->adjustValue(+1); // right on a manager is a page
    // Right from 3 takes the same page step, to 10.
    EXPECT_EQ(fe->slotCursor, 10);
}

// Hub entries map to cursors: entry 2 to 3, 3 to 2, 0 to 4; entry 1 opens the league and leaves
// the cursor at 4.
TEST_F(FeInput, SelectNavPlacesTheSelectionForAnEntry)
{
    fe->selectNav(2);
    EXPECT_EQ(fe->hubCursor, 3);
    fe->selectNav(3);
    EXPECT_EQ(fe->hubCursor, 2);
    fe->selectNav(0);
    EXPECT_EQ(fe->hubCursor, 4);
    fe->selectNav(1);
    EXPECT_TRUE(fe->leagueOpen);
    EXPECT_EQ(fe->hubCursor, 4);

    fe->hubActive = false;
    // With the hub off, selectNav sets startRow clamped to 0..3: 7 gives 3, -2 gives 0.
    fe->selectNav(7);
    EXPECT_EQ(fe->startRow, 3);
    fe->selectNav(-2);
    EXPECT_EQ(fe->startRow, 0);

    fe->hubActive = true;
    fe->hubCursor = 9;
    fe->startRow = 2;
    // resetCursor returns both cursors to their starting values, hub 4 and row 0.
    fe->resetCursor();
    EXPECT_EQ(fe->hubCursor, 4);
    EXPECT_EQ(fe->startRow, 0);
}

TEST_F(FeInput, SingleScreenStepsActOnlyOnTheirScreens)
{
    // With nothing open none of these steps changes anything, and moveHistory returns 0.
    fe->moveCheat(1);
    fe->toggleCheat(0);
    fe->movePopup(1);
    fe->moveIgOption(1);
    EXPECT_EQ(fe->moveHistory(3), 0);
    EXPECT_EQ(fe->cheatCursor + fe->popupChoice + fe->igCursor + fe->historyRow, 0);
    EXPECT_FALSE(fe->cheats[0]);

    fe->openCheats(0);
    // 8 is past the last of the eight cheats and is ignored; 7 toggles on.
    fe->toggleCheat(8);
    fe->toggleCheat(7);
    EXPECT_TRUE(fe->cheats[7]);
    fe->moveCheat(0);
    EXPECT_EQ(fe->cheatCursor, 0);
    fe->openHistory(7);
    // From row 7, three down clamps at the last row, 8, which moveHistory returns.
    EXPECT_EQ(fe->moveHistory(3), 8);
}

// --- Accept, hub buttons, pop-ups ---------------------------------------------

TEST_F(FeInput, EachWayToAnEntryEndsInAChoice)
{
    // From the hub: the cup team pick stores a team id and chooses; the shell
    // then reads the tournament off the hub cursor.
    givePool(*fe, 3);
    fe->hubCursor = FeFlow::hubButtonIndex("fe11");
    // The first enter only opens the team pick.
    EXPECT_FALSE(fe->enter());
    fe->move(+1);
    EXPECT_TRUE(fe->enter());
    // The cursor moved to index 1, so the stored id is 101 from givePool's 100, 101, ...
    EXPECT_EQ(fe->pickedTeam, 101);
    EXPECT_TRUE(fe->hubShowing());
    EXPECT_EQ(FeFlow::hubButtonName(fe->hubCursor), "fe11");
    fe->back();
    // Puts the hub cursor back to 4 before the next entry.
    fe->resetCursor();

    // Practise from the hub.
    fe->hubCursor = FeFlow::hubButtonIndex("fe32");
    // The first enter opens FEFLOW50, the second chooses, and the hub cursor stays on fe32 for the
    // shell to read.
    EXPECT_FALSE(fe->enter());
    EXPECT_STREQ(fe->screenName(), "FEFLOW50");
    EXPECT_TRUE(fe->enter());
    EXPECT_EQ(FeFlow::hubButtonName(fe->hubCursor), "fe32");
    fe->back();

    // The exhibition from the hub: two teams, set-up, stadium.
    fe->hubCursor = FeFlow::hubButtonIndex("fe07");
    // Each enter opens the next screen, FEFLOW07, then FEFLOW09, then FEFLOW08; only the last one
    // chooses.
    EXPECT_FALSE(fe->enter());
    EXPECT_STREQ(fe->screenName(), "FEFLOW07");
    EXPECT_FALSE(fe->enter());
    EXPECT_STREQ(fe->screenName(), "FEFLOW09");
    EXPECT_FALSE(fe->enter());
    EXPECT_STREQ(fe->screenName(), "FEFLOW08");
    EXPECT_TRUE(fe->enter());
    EXPECT_FALSE(fe->hubShowing()); // so the shell takes the start-menu row: 0
    EXPECT_EQ(fe->startRow, 0);
}

TEST_F(FeInput, TheStartMenuLeadsToEachScreen)
{
    givePool(*fe, 0);
    fe->hubActive = false;
    // A start-menu row, whether enter already chooses there, and the screen named afterwards.
    struct Case {
        int row;
        bool chosen;
        const char* screen;
    };
    // Rows 0, 1 and 3 open FEFLOW09, FEFLOW73 and FEFLOW50; back() after each returns to the start
    // menu.
    for (const Case& c : {Case{0, false, "FEFLOW09"}, Case{1, false, "FEFLOW73"}, Case{2, true, "FEFLOW05"},
                          Case{3, false, "FEFLOW50"}}) {
        SCOPED_TRACE(c.row);
        fe->startRow = c.row;
        EXPECT_EQ(fe->enter(), c.chosen); // row 2: no pool, the tournament is chosen at once
        EXPECT_STREQ(fe->screenName(), c.screen);
        fe->back();
    }
    // With two teams, row 2 opens FEFLOW11 instead and the team cursor restarts at 0 from 5.
    givePool(*fe, 2);
    fe->teamCursor = 5;
    fe->startRow = 2;
    EXPECT_FALSE(fe->enter());
    EXPECT_STREQ(fe->screenName(), "FEFLOW11");
    EXPECT_EQ(fe->teamCursor, 0);
    fe->back();

    // Missing layouts choose the entry at the step they would open.
    RecordingRenderer r;
    SmallTree tree({[](auto& s) {
        return !isMember(s, "FEFLOW09.LAY") && !isMember(s, "FEFLOW50.LAY") && !isMember(s, "FEFLOW73.LAY") &&
               !isMember(s, "Feflow06.lay");
    }});
    // Set-up, practise, league and hub layouts are all missing here, so each of these rows chooses
    // on the first enter.
    const auto bare = makeFlow(r, tree.root);
    for (int row : {0, 1, 3, 4}) {
        bare->startRow = row;
        EXPECT_TRUE(bare->enter()) << row;
    }
}

TEST_F(FeInput, AcceptActsOnTheCurrentScreen)
{
    // Accept on FEFLOW90 switches to 91; on 91 it stays.
    ASSERT_TRUE(fe->openHistory(0));
    fe->enter();
    EXPECT_EQ(fe->historyScreen, 91);
    fe->enter();
    EXPECT_EQ(fe->historyScreen, 91);
    fe->back();

    ASSERT_TRUE(fe->openVdCfg(18));
    // Each enter adds one to the counter, which stops at 99: 97, 98, 99, 99.
    fe->familyCounter18 = 97;
    for (int i = 0; i < 4; ++i)
        fe->enter();
    EXPECT_EQ(fe->familyCounter18, 99);
    fe->back();

    givePool(*fe, 2);
    ASSERT_TRUE(fe->openMgmtGrid(0));
    // Accept on the grid resets the row from 3 to 0 and keeps the grid open without choosing.
    fe->gridRow = 3;
    EXPECT_FALSE(fe->enter());
    EXPECT_EQ(fe->gridRow, 0);
    EXPECT_TRUE(fe->gridOpen);
    fe->back();

    ASSERT_TRUE(fe->openCheats(0));
    // Accept toggles the cheat under the cursor.
    fe->cheatCursor = 4;
    fe->enter();
    EXPECT_TRUE(fe->cheats[4]);
    fe->back();
    EXPECT_STREQ(fe->screenName(), "FEFLOW06"); // F9 over the hub can be left

    // Accept on the credits closes them and returns false.
    fe->openCredits();
    EXPECT_FALSE(fe->enter());
    EXPECT_FALSE(fe->creditsOpen);

    // A configuration screen opens from the league; without one the league
    // itself is the choice.
    fe->selectNav(1);
    EXPECT_FALSE(fe->enter());
    EXPECT_STREQ(fe->screenName(), "FEFLOW72");
}

// One saved slot and one empty slot in a temp data dir; accept reports each on stdout.
TEST_F(FeInput, AcceptOnAnEmptySlotSaysSo)
{
    fixtures::TempDir home;
    fixtures::ScopedEnv env({{"XDG_DATA_HOME", home.path().string()}});
    TournamentState state;
    // Only the champion of these two values appears in the printed line.
    state.scheduleSeed = 5;
    state.champion = 9;
    saveTournament(defaultSlotDir() / formats::slotFileName(1), state);

    fe->openSaveLoad();
    fe->saveLoadSlot = 3;
    testing::internal::CaptureStdout();
    // An empty slot returns false and also closes the slot screen.
    EXPECT_FALSE(fe->enter());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fe: slot 3 empty\n");
    EXPECT_FALSE(fe->saveLoadOpen);

    fe->openSaveLoad();
    fe->saveLoadSlot = 1;
    testing::internal::CaptureStdout();
    fe->enter();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fe: slot 1 loaded (mode=1 champion=9)\n");
}

TEST_F(FeInput, HubButtonsByNameAndIndex)
{
    // Names match regardless of case; fe0 is no button.
    EXPECT_EQ(FeFlow::hubButtonIndex("FE07"), 4);
    EXPECT_EQ(FeFlow::hubButtonIndex("fe0"), -1);
    // Index 12 is the last button; indices outside 0..12 give an empty name.
    EXPECT_EQ(FeFlow::hubButtonName(12), "cred");
    EXPECT_EQ(FeFlow::hubButtonName(-1), "");
    EXPECT_EQ(FeFlow::hubButtonName(13), "");

    const std::string before = fe->screenName();
    // Out-of-range indices return -1 and leave the screen and the quit flag untouched.
    for (int bad : {13, -1}) {
        EXPECT_EQ(fe->hubActivate(bad), -1);
        EXPECT_EQ(fe->screenName(), before);
        EXPECT_FALSE(fe->quitRequested);
    }
    // Buttons that lead nowhere yet.
    for (const char* name : {"fe90", "fe04", "fe02", "fe89", "repl"}) {
        EXPECT_EQ(fe->hubActivate(FeFlow::hubButtonIndex(name)), -1);
        EXPECT_STREQ(fe->screenName(), "FEFLOW06") << name;
    }
    struct Opens {
        const char* button;
        const char* screen;
    };
    // These buttons open a screen and return -1 rather than an entry; back() returns to the hub
    // each time.
    for (const Opens& o : {Opens{"fe33", "FEFLOW90"}, Opens{"fe15", "FEFLOW15"}, Opens{"fe41", "FEFLOW89"},
                           Opens{"cred", "FEFLOW19"}}) {
        EXPECT_EQ(fe->hubActivate(FeFlow::hubButtonIndex(o.button)), -1);
        EXPECT_STREQ(fe->screenName(), o.screen);
        fe->back();
    }
}

TEST_F(FeInput, HubButtonsWithoutTheirScreensChooseOrSayWhy)
{
    RecordingRenderer r;
    // A tree without the set-up, practise and both history layouts.
    SmallTree tree({[](auto& s) {
        return !isMember(s, "FEFLOW09.LAY") && !isMember(s, "FEFLOW50.LAY") && !isMember(s, "Feflow90.lay") &&
               !isMember(s, "Feflow91.lay");
    }});
    const auto bare = makeFlow(r, tree.root);
    // With their screens missing, fe32 and fe11 return their entries at once instead of opening
    // anything.
    EXPECT_EQ(bare->hubActivate(FeFlow::hubButtonIndex("fe32")), int(FeEntry::Practise));
    EXPECT_EQ(bare->hubActivate(FeFlow::hubButtonIndex("fe11")), int(FeEntry::Tournament)); // empty pool
    // fe33 has no entry to fall back on, so it returns -1 and records the missing history layout.
    EXPECT_EQ(bare->hubActivate(FeFlow::hubButtonIndex("fe33")), -1);
    EXPECT_EQ(bare->loadError, "Feflow90.lay is absent from this tree");
    // Flag cleared by hand so fe07 finds neither FEFLOW07 nor the set-up and returns the
    // exhibition entry, naming FEFLOW07 as missing.
    bare->setup07Loaded = false;
    EXPECT_EQ(bare->hubActivate(FeFlow::hubButtonIndex("fe07")), int(FeEntry::Exhibition));
    EXPECT_EQ(bare->loadError, "FEFLOW07.LAY is absent from this tree");

    // With the set-up there, fe07 without its screen opens the set-up.
    fe->setup07Loaded = false;
    EXPECT_EQ(fe->hubActivate(4), -1);
    EXPECT_STREQ(fe->screenName(), "FEFLOW09");
    // The hub stays active because the set-up was opened from it.
    EXPECT_TRUE(fe->hubActive);
}

TEST_F(FeInput, QuitAsksFirstWhenItCan)
{
    // Quit opens the FEFLOW37 question with confirmsQuit set instead of quitting.
    fe->hubActivate(FeFlow::hubButtonIndex("quit"));
    EXPECT_STREQ(fe->screenName(), "FEFLOW37");
    EXPECT_TRUE(fe->confirmsQuit);
    EXPECT_FALSE(fe->quitRequested);
    fe->enter(); // choice 0: no
    EXPECT_FALSE(fe->quitRequested);
    // The "no" answer closes the pop-up.
    EXPECT_EQ(fe->popupId, 0);
    // Index 7 reopens the same question; one step down selects yes, and accepting it quits.
    fe->hubActivate(7);
    fe->move(+1);
    EXPECT_STREQ(fe->popupButtonName(true), "yes");
    EXPECT_STREQ(fe->popupButtonName(false), "no");
    fe->enter();
    EXPECT_TRUE(fe->quitRequested);

    // Without FEFLOW37 the quit question falls back to FEFLOW10, and activatePopup reports 10.
    const auto only10 = makeFlow(renderer, fixtures::sharedTree());
    only10->popup37Loaded = false;
    only10->hubActivate(7);
    EXPECT_STREQ(only10->screenName(), "FEFLOW10");
    EXPECT_EQ(only10->activatePopup(), 10);

    // With neither pop-up loaded, quit takes effect at once.
    const auto none = makeFlow(renderer, fixtures::sharedTree());
    none->popup37Loaded = none->popup10Loaded = false;
    none->hubActivate(7);
    EXPECT_TRUE(none->quitRequested);
}

TEST_F(FeInput, PopupsOpenByNameFromEachPlace)
{
    // "OK" resolves in any case to FEFLOW10, whose draw list is shown here.
    EXPECT_TRUE(fe->openPopup("OK", false));
    EXPECT_STREQ(fe->screenName(), "FEFLOW10");
    EXPECT_EQ(fe->popupDraw, (std::vector<std::string>{"blur", "popp", "canc", "ok_1", "help"}));

    fe->popupChoice = 1;
    // A failed open reports the name, resets popupChoice to 0, takes confirmsQuit from its
    // argument and leaves pop-up 10 open.
    EXPECT_FALSE(fe->openPopup("feflow99", true));
    EXPECT_EQ(fe->loadError, "unknown popup screen 'feflow99'");
    EXPECT_EQ(fe->popupChoice, 0);
    EXPECT_TRUE(fe->confirmsQuit);
    EXPECT_EQ(fe->popupId, 10); // the open one stays
    EXPECT_FALSE(fe->openPopup("", false));
    EXPECT_EQ(fe->loadError, "unknown popup screen ''");

    struct Case {
        const char* name;
        int id;
        const char* reported;
        const char* object; // one of its layout's objects
    };
    // These four get negative ids, while yesno gets 37 and uses layout37 instead of popupLayout;
    // screenName reports each name in the case shown.
    for (const Case& c : {Case{"IgConsel", -42, "igconsel", "okay"}, Case{"mesg", -43, "mesg", "txt0"},
                          Case{"FEFLOW86", -86, "FEFLOW86", "txt0"}, Case{"control1", -44, "CONTROL1", "nplr"},
                          Case{"yesno", 37, "FEFLOW37", "yes"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fe->openPopup(c.name, false)) << fe->loadError;
        EXPECT_EQ(fe->popupId, c.id);
        EXPECT_STREQ(fe->screenName(), c.reported);
        const formats::ScreenLayout& layout = c.id == 37 ? fe->layout37 : fe->popupLayout;
        EXPECT_NE(layout.object(c.object), nullptr);
        // activatePopup returns the open pop-up's id and closes it, so with none open it returns 0
        // below.
        EXPECT_EQ(fe->activatePopup(), c.id);
    }
    EXPECT_EQ(fe->activatePopup(), 0);

    // CONTROL1's button follows the choice.
    fe->openPopup("control1", false);
    // With choice 0 the button is npll; after one step it is nplr.
    EXPECT_STREQ(fe->popupButtonName(true), "npll");
    fe->movePopup(1);
    EXPECT_STREQ(fe->popupButtonName(false), "nplr");

    // A tree with neither archive nor loose file.
    RecordingRenderer r;
    // The default SmallTree holds only the archive, so mesg, found neither in it nor as a loose
    // file, fails.
    SmallTree tree;
    const auto bare = makeFlow(r, tree.root);
    EXPECT_FALSE(bare->openPopup("mesg", false));
    EXPECT_EQ(bare->loadError, "mesg: mesg.LAY: no such layout member/file");
    EXPECT_EQ(bare->popupId, 0);
    // With FEFLOW10 flagged absent, opening "ok" reports that layout as absent.
    bare->popup10Loaded = false;
    EXPECT_FALSE(bare->openPopup("ok", false));
    EXPECT_EQ(bare->loadError, "FEFLOW10.LAY is absent from this tree");
}

// --- Openers --------------------------------------------------------------------

TEST_F(FeInput, OpenersClampWhatTheyAreGiven)
{
    // 20 clamps to the last history row, 8, and -3 to 0.
    EXPECT_TRUE(fe->openHistory(20));
    EXPECT_EQ(fe->historyRow, 8);
    EXPECT_TRUE(fe->openHistory(-3));
    EXPECT_EQ(fe->historyRow, 0);

    // The argument is a bit mask: 0x5 sets cheats 0 and 2; of 0x3FF only the low eight bits map to
    // cheats.
    fe->openCheats(0x5);
    EXPECT_EQ(fe->cheats, (std::array<bool, 8>{true, false, true, false, false, false, false, false}));
    fe->openCheats(0x3FF);
    EXPECT_EQ(fe->cheats, (std::array<bool, 8>{true, true, true, true, true, true, true, true}));
    fe->openCheats(0);
    EXPECT_EQ(fe->cheats, (std::array<bool, 8>{}));

    givePool(*fe, 40);
    // 99 clamps to team 39 of 40, and opening the grid turns the hub off.
    EXPECT_TRUE(fe->openMgmtGrid(99));
    EXPECT_EQ(fe->gridTeam, 39);
    EXPECT_FALSE(fe->hubActive);
    givePool(*fe, 0);
    // With an empty pool the grid team is 0.
    fe->openMgmtGrid(99);
    EXPECT_EQ(fe->gridTeam, 0);

    struct Case {
        int home, away, pool, home2, away2;
    };
    // (5,5) in a pool of 6: the clash moves away to 0. (7,2) in a pool of 4: home clamps to 3 and
    // away 2 stays. An empty pool gives 0 and 0.
    for (const Case& c : {Case{5, 5, 6, 5, 0}, Case{7, 2, 4, 3, 2}, Case{0, 0, 0, 0, 0}}) {
        givePool(*fe, c.pool);
        fe->homeTeam = c.home;
        fe->awayTeam = c.away;
        EXPECT_TRUE(fe->openSetup07());
        EXPECT_EQ(fe->homeTeam, c.home2);
        EXPECT_EQ(fe->awayTeam, c.away2);
    }

    // 14 clamps to the last stadium, 9.
    fe->stadium = 14;
    EXPECT_TRUE(fe->openStad08());
    EXPECT_EQ(fe->stadium, 9);
}

TEST_F(FeInput, LeagueAndFamilyScreensNeedTheirProbes)
{
    // A marker error that must survive the refused openers below.
    fe->loadError = "before";
    // 77 and 18 are not configuration screens and 72 is no family screen; refusal opens nothing
    // and writes no error.
    EXPECT_FALSE(fe->openLeagueCfg(77));
    EXPECT_FALSE(fe->openLeagueCfg(18));
    EXPECT_FALSE(fe->openVdCfg(72));
    EXPECT_EQ(fe->loadError, "before");
    EXPECT_EQ(fe->cfgScreen + fe->familyScreen, 0);

    // Each of these seven opens, names itself FEFLOW<n>, resets the team row to 0 and sets
    // leagueOpen.
    for (int screen : {72, 74, 75, 76, 78, 79, 80}) {
        fe->cfgTeamRow = 3;
        EXPECT_TRUE(fe->openLeagueCfg(screen)) << screen;
        EXPECT_EQ(fe->cfgName, "FEFLOW" + std::to_string(screen));
        EXPECT_EQ(fe->cfgTeamRow, 0);
        EXPECT_TRUE(fe->leagueOpen);
    }
    fe->familyCounter18 = 4;
    fe->familyValue35 = 6;
    // Family screens reset only their cursor; the 18 counter and the 35 value keep their values
    // across opens.
    for (int screen : {18, 23, 24, 35}) {
        fe->familyCursor = 1;
        EXPECT_TRUE(fe->openVdCfg(screen)) << screen;
        EXPECT_EQ(fe->cfgName, "FEFLOW" + std::to_string(screen));
        EXPECT_EQ(fe->familyCursor, 0);
    }
    EXPECT_EQ(fe->familyCounter18, 4);
    EXPECT_EQ(fe->familyValue35, 6);

    RecordingRenderer r;
    // FEFLOW80 replaced by a layout whose only object is "back": 80 is refused while 79 still
    // opens.
    SmallTree tree({nullptr, {{"FEFLOW80.LAY", "[screen]\nnumobjects=1\n[object 0]\nobjectname=back\n"}}});
    const auto noProbe = makeFlow(r, tree.root);
    EXPECT_FALSE(noProbe->openLeagueCfg(80));
    EXPECT_TRUE(noProbe->openLeagueCfg(79));
}

TEST_F(FeInput, OpenersOfMissingScreensSayWhich)
{
    RecordingRenderer r;
    // Only the two members construction requires are kept, and their flags are then cleared.
    SmallTree tree({[](auto& s) { return isMember(s, "FEFLOW07.LAY") || isMember(s, "FEFLOW08.LAY"); }});
    const auto bare = makeFlow(r, tree.root);
    bare->stadLoaded = bare->setup07Loaded = false; // as if their builds had failed
    struct Case {
        const char* what;
        std::function<bool(FeFlow&)> open;
        const char* error;
    };
    // Each opener refuses with a message naming its missing layout.
    const std::vector<Case> cases = {
        {"load", [](FeFlow& f) { return f.openLoadGame(); }, "FEFLOW41.LAY is absent from this tree"},
        {"save", [](FeFlow& f) { return f.openSaveGame(); }, "FEFLOW42.LAY is absent from this tree"},
        {"stadium", [](FeFlow& f) { return f.openStad08(); }, "FEFLOW08.LAY is absent from this tree"},
        {"history", [](FeFlow& f) { return f.openHistory(0); }, "Feflow90.lay is absent from this tree"},
        {"cheats", [](FeFlow& f) { return f.openCheats(1); }, "FEFLOW95.LAY is absent from this tree"},
        {"grid", [](FeFlow& f) { return f.openMgmtGrid(0); }, "FEFLOW43.LAY is absent from this tree"},
        {"two teams", [](FeFlow& f) { return f.openSetup07(); }, "FEFLOW07.LAY is absent from this tree"},
        {"in-game", [](FeFlow& f) { return f.openIgOptns(1); }, "igoptns popup layout is absent from this tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bare->loadError.clear();
        EXPECT_FALSE(c.open(*bare));
        EXPECT_EQ(bare->loadError, c.error);
        // With no hub layout the start menu is the screen after each refusal, and hubActive is
        // left as it was.
        EXPECT_STREQ(bare->screenName(), "FEFLOW05");
        EXPECT_TRUE(bare->hubActive);
    }
    bare->loadError.clear();
    // These three refuse silently: nothing opens and no error is written.
    bare->openOptions();
    bare->openSaveLoad();
    bare->openCredits();
    EXPECT_STREQ(bare->screenName(), "FEFLOW05");
    EXPECT_EQ(bare->loadError, "");

    // Of the pages tried, 1 to 3 open; 4 reports the layout as absent even on the full tree, and 0
    // is refused too.
    EXPECT_FALSE(fe->openIgOptns(4));
    EXPECT_EQ(fe->loadError, "igoptns popup layout is absent from this tree");
    EXPECT_FALSE(fe->openIgOptns(0));
}

TEST_F(FeInput, CaptureScreensLoadFromEachPlace)
{
    std::string error;
    // SYNMENU is only a loose file under FE/INGAME, spelt in mixed case.
    for (const char* name : {"SYNMENU", "igconsel", "FEFLOW80"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fe->loadCaptureScreen(name, error)) << error;
        EXPECT_STREQ(fe->screenName(), name);
        EXPECT_EQ(fe->captureLayout.name, name);
        EXPECT_FALSE(fe->captureLayout.objects.empty());
    }
    // A failed load reports the missing member or file and keeps the last capture screen.
    EXPECT_FALSE(fe->loadCaptureScreen("NoSuchScreen", error));
    EXPECT_EQ(error, "NoSuchScreen.LAY: no such layout member/file");
    EXPECT_STREQ(fe->screenName(), "FEFLOW80"); // the last one stays
}

// --- Pointer --------------------------------------------------------------------

TEST_F(FeInput, ClicksOnTheTwoTeamScreen)
{
    givePool(*fe, 4);
    ASSERT_TRUE(fe->openSetup07());
    fe->awayTeam = 2;
    // rtlb selects the away side and steps it down from 2 to 1, which home (0) does not hold.
    pointAt(fe->layout07, "rtlb");
    EXPECT_EQ(fe->pointerActivate(), -1);
    EXPECT_EQ(fe->side, 1);
    EXPECT_EQ(fe->awayTeam, 1);
    fe->awayTeam = 2;
    // rtrb steps away up from 2 to 3.
    pointAt(fe->layout07, "rtrb");
    fe->pointerActivate();
    EXPECT_EQ(fe->awayTeam, 3);
    // ltrb selects home and steps it from 0 to 1; away is 3, so nothing is skipped.
    pointAt(fe->layout07, "ltrb");
    fe->pointerActivate();
    EXPECT_EQ(fe->side, 0);
    EXPECT_EQ(fe->homeTeam, 1);

    // Closing by click leaves the hub off, so the start menu shows.
    pointAt(fe->layout07, "fe06");
    fe->pointerActivate();
    EXPECT_FALSE(fe->setup07Open);
    EXPECT_FALSE(fe->hubActive);
    EXPECT_STREQ(fe->screenName(), "FEFLOW05");
}

TEST_F(FeInput, ClicksOnTheStadiumAndHistoryScreens)
{
    ASSERT_TRUE(fe->openStad08());
    // mp07 picks stadium 7 directly and leaves the screen open; nsrt steps to 8; quit closes.
    pointAt(fe->layout08, "mp07");
    fe->pointerActivate();
    EXPECT_EQ(fe->stadium, 7);
    EXPECT_TRUE(fe->stadOpen);
    pointAt(fe->layout08, "nsrt");
    fe->pointerActivate();
    EXPECT_EQ(fe->stadium, 8);
    pointAt(fe->layout08, "quit");
    fe->pointerActivate();
    EXPECT_FALSE(fe->stadOpen);

    ASSERT_TRUE(fe->openHistory(0));
    // yslb at row 0 cannot go lower; ysrb steps to 1.
    pointAt(fe->layout90, "yslb");
    fe->pointerActivate();
    EXPECT_EQ(fe->historyRow, 0);
    pointAt(fe->layout90, "ysrb");
    fe->pointerActivate();
    EXPECT_EQ(fe->historyRow, 1);
    // fe91 switches to the second history screen, fe07 there goes back to 90, and fe06 on 90
    // closes it (historyScreen 0).
    pointAt(fe->layout90, "fe91");
    fe->pointerActivate();
    EXPECT_EQ(fe->historyScreen, 91);
    pointAt(fe->layout91, "fe07");
    fe->pointerActivate();
    EXPECT_EQ(fe->historyScreen, 90);
    pointAt(fe->layout90, "fe06");
    fe->pointerActivate();
    EXPECT_EQ(fe->historyScreen, 0);
}

TEST_F(FeInput, ClicksOnConfigurationSlidersAndRows)
{
    ASSERT_TRUE(fe->openLeagueCfg(76));
    // The coordinates of 76's slider s001 are reused below on other screens.
    const formats::LayoutObject& slider = *fe->layout76.object("s001");
    fe->pointerY = slider.y + 1;
    // The left edge gives 0, the last pixel 15, and three quarters across 11.
    for (const auto& [x, value] : std::vector<std::pair<int, int>>{
             {slider.x, 0}, {slider.x + slider.width - 1, 15}, {slider.x + slider.width * 3 / 4, 11}}) {
        fe->pointerX = x;
        fe->pointerActivate();
        EXPECT_EQ(fe->cfgValue76, value) << x;
    }
    // Clicking where 76's slider sits leaves cfgValue75 and cfgValue78 at their starting 2 and 4.
    ASSERT_TRUE(fe->openLeagueCfg(75));
    fe->pointerX = slider.x + slider.width / 2;
    fe->pointerActivate();
    EXPECT_EQ(fe->cfgValue75, 2);
    ASSERT_TRUE(fe->openLeagueCfg(79));
    fe->pointerActivate();
    EXPECT_EQ(fe->cfgValue78, 4);

    ASSERT_TRUE(fe->openLeagueCfg(80));
    // pn03 from row 17 gives 15; pr04 below, from row 7, gives 9.
    fe->cfgTeamRow = 17;
    pointAt(fe->layout80, "pn03");
    fe->pointerActivate();
    EXPECT_EQ(fe->cfgTeamRow, 15);
    ASSERT_TRUE(fe->openLeagueCfg(74));
    fe->cfgTeamRow = 7;
    pointAt(fe->layout74, "pr04");
    fe->pointerActivate();
    EXPECT_EQ(fe->cfgTeamRow, 9);

    // alok closes the configuration screen.
    pointAt(fe->layout74, "alok");
    fe->pointerActivate();
    EXPECT_EQ(fe->cfgScreen, 0);
}

TEST_F(FeInput, ClicksOnInGamePagesCheatsOptionsAndSlots)
{
    ASSERT_TRUE(fe->openIgOptns(1));
    const formats::LayoutObject& list = *fe->igLayouts[0].object("list");
    // ROWHEIGHT is 36, so 80 pixels down falls in row 2 (80 / 36 rounded down).
    ASSERT_EQ(list.intProp("ROWHEIGHT", 0), 36);
    fe->pointerX = list.x + 10;
    fe->pointerY = list.y + 80;
    fe->igRows.resize(3);
    fe->pointerActivate();
    EXPECT_EQ(fe->igCursor, 2);
    // With only two rows the same point clamps to the last row, 1.
    fe->igRows.resize(2);
    fe->pointerActivate();
    EXPECT_EQ(fe->igCursor, 1);
    // go_c switches to kind 3, and defa on the third layout switches back to 0.
    pointAt(fe->igLayouts[0], "go_c");
    fe->pointerActivate();
    EXPECT_EQ(fe->igKind, 3);
    pointAt(fe->igLayouts[2], "defa");
    fe->pointerActivate();
    EXPECT_EQ(fe->igKind, 0);

    ASSERT_TRUE(fe->openCheats(0));
    // A cheat button both moves the cursor to itself and toggles that cheat.
    pointAt(fe->layout95, "btn6");
    fe->pointerActivate();
    EXPECT_EQ(fe->cheatCursor, 6);
    EXPECT_TRUE(fe->cheats[6]);
    fe->back();

    fe->openOptions();
    // tbb3 selects tab index 2, so tab buttons count from 1.
    pointAt(fe->layout15, "tbb3");
    fe->pointerActivate();
    EXPECT_EQ(fe->optTab, 2);
    fe->back();

    fixtures::TempDir home;
    fixtures::ScopedEnv env({{"XDG_DATA_HOME", home.path().string()}});
    fe->openSaveLoad();
    // b004 is slot 4, empty in this fresh data dir; the click reports it and closes the slot
    // screen.
    pointAt(fe->layout89, "b004");
    testing::internal::CaptureStdout();
    EXPECT_EQ(fe->pointerActivate(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fe: slot 4 empty\n");
    EXPECT_FALSE(fe->saveLoadOpen);
}

TEST_F(FeInput, ClicksOnPopups)
{
    ASSERT_TRUE(fe->openPopup("feflow37", true));
    // "no" closes the question without quitting.
    pointAt(fe->layout37, "no");
    fe->pointerActivate();
    EXPECT_EQ(fe->popupId, 0);
    EXPECT_FALSE(fe->quitRequested);

    ASSERT_TRUE(fe->openPopup("mesg", true));
    // Clicks just inside each object's corner all leave mesg open.
    for (const auto& o : fe->popupLayout.objects) {
        fe->pointerX = o.x + 1;
        fe->pointerY = o.y + 1;
        fe->pointerActivate();
    }
    EXPECT_EQ(fe->popupId, kPopupMesg); // only keys close it
    fe->back();

    // Opened with confirmsQuit true, so clicking ok_1 selects choice 1 and quits.
    ASSERT_TRUE(fe->openPopup("feflow10", true));
    pointAt(fe->layout10, "ok_1");
    fe->pointerActivate();
    EXPECT_EQ(fe->popupChoice, 1);
    EXPECT_TRUE(fe->quitRequested);
}

TEST_F(FeInput, ClicksOnTheHub)
{
    givePool(*fe, 0);
    // The hub hit-test and the click agree; with an empty pool fe11 returns the tournament entry
    // and moves the cursor to 3.
    pointAt(fe->layout06, "fe11");
    EXPECT_EQ(fe->pointerHitHub(), fe->layout06.object("fe11"));
    EXPECT_EQ(fe->pointerActivate(), int(FeEntry::Tournament)); // empty pool
    EXPECT_EQ(fe->hubCursor, 3);

    // fe07 is a diamond: its box's corner is not on it.
    const formats::LayoutObject& fe07 = *fe->layout06.object("fe07");
    // One pixel inside the bounding box's corner misses the button, so the click does nothing and
    // the cursor stays 3.
    fe->pointerX = fe07.x + 1;
    fe->pointerY = fe07.y + 1;
    EXPECT_EQ(fe->pointerHitHub(), nullptr);
    EXPECT_EQ(fe->pointerActivate(), -1);
    EXPECT_EQ(fe->hubCursor, 3);
    // At the centre the click hits and opens FEFLOW07.
    pointAt(fe->layout06, "fe07");
    EXPECT_EQ(fe->pointerActivate(), -1);
    EXPECT_STREQ(fe->screenName(), "FEFLOW07");

    // With the options over the hub its buttons are not there to click.
    const auto other = makeFlow(renderer, fixtures::sharedTree());
    // The pointer is copied from fe07's centre, over which the options screen now lies.
    other->openOptions();
    other->pointerX = fe->pointerX;
    other->pointerY = fe->pointerY;
    other->optionsOpen = true;
    other->optionsLoaded = false; // so no options branch takes the click either
    EXPECT_EQ(other->pointerActivate(), -1);
    EXPECT_FALSE(other->setup07Open);
}

// For each of these screens drawn over an active hub, a click on the hub's quit or fe07 button is
// not passed to the hub.
TEST_F(FeInput, ClicksOnScreensOverTheHubNeverReachIt)
{
    struct Case {
        const char* what;
        std::function<void(FeFlow&)> open;
        const char* screen;
    };
    const std::vector<Case> cases = {
        {"cup team pick", [](FeFlow& f) { givePool(f, 3); f.hubActivate(FeFlow::hubButtonIndex("fe11")); },
         "FEFLOW11"},
        {"practise set-up", [](FeFlow& f) { f.hubActivate(FeFlow::hubButtonIndex("fe32")); }, "FEFLOW50"},
        {"exhibition set-up without the two-team screen",
         [](FeFlow& f) { f.setup07Loaded = false; f.hubActivate(FeFlow::hubButtonIndex("fe07")); }, "FEFLOW09"},
        {"league", [](FeFlow& f) { f.selectNav(1); }, "FEFLOW73"},
        {"group draw", [](FeFlow& f) { f.openVdCfg(18); }, "FEFLOW18"},
        {"last 16", [](FeFlow& f) { f.openVdCfg(23); }, "FEFLOW23"},
        {"last 16, second screen", [](FeFlow& f) { f.openVdCfg(24); }, "FEFLOW24"},
        {"group table", [](FeFlow& f) { f.openVdCfg(35); }, "FEFLOW35"},
    };
    for (const Case& c : cases)
        for (const char* button : {"quit", "fe07"}) {
            SCOPED_TRACE(std::string(c.what) + ", click on the hub's " + button);
            const auto flow = makeFlow(renderer, fixtures::sharedTree());
            c.open(*flow);
            ASSERT_STREQ(flow->screenName(), c.screen);
            ASSERT_TRUE(flow->hubActive);
            // Saved to show the click leaves the hub cursor alone.
            const int cursor = flow->hubCursor;
            const formats::LayoutObject& o = *flow->layout06.object(button);
            flow->pointerX = o.x + o.width / 2;
            flow->pointerY = o.y + o.height / 2;
            ASSERT_EQ(flow->pointerHitHub(), &o); // where the hub would take it
            // The click returns -1: no pop-up, no quit and no FEFLOW07, with cursor and screen
            // unchanged.
            EXPECT_EQ(flow->pointerActivate(), -1);
            EXPECT_EQ(flow->popupId, kPopupNone);
            EXPECT_FALSE(flow->quitRequested);
            EXPECT_FALSE(flow->setup07Open);
            EXPECT_EQ(flow->hubCursor, cursor);
            EXPECT_STREQ(flow->screenName(), c.screen);
        }
}

} // namespace
} // namespace vd26::app
