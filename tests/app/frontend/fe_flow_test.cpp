// The front end's construction from the layout archive, and the three orders
// that decide the current screen, the painted screen and what Escape closes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_fixture.hpp"
#include "app/frontend/paints_like.hpp"
#include "fixtures/temp_dir.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "render/batches.hpp"

namespace vd26::app {
namespace {

using namespace fetest;
using presentation::testkit::RecordingRenderer;

// Case-insensitive match on a generated screen's member name, so keep predicates can spell a
// member in any case.
bool isMember(const synthtree::FrontendScreen& s, std::string_view member)
{
    return formats::iequals(s.member, member);
}

// Each pair names a screen and the flag the constructor sets when that screen's layout loaded; a
// false flag is reported under its name.
TEST(FeConstruction, LoadsEveryScreenOfTheSyntheticTree)
{
    RecordingRenderer renderer;
    const auto fe = makeFlow(renderer, fixtures::sharedTree());

    EXPECT_EQ(fe->loadError, "");
    for (const auto& [what, loaded] : std::vector<std::pair<const char*, bool>>{
             {"05", fe->startLoaded},     {"06", fe->hubLoaded},      {"07", fe->setup07Loaded},
             {"08", fe->stadLoaded},      {"09/50", fe->setupLoaded}, {"11", fe->teamsLoaded},
             {"43", fe->gridLoaded},      {"41", fe->loadMgrLoaded},  {"42", fe->saveMgrLoaded},
             {"89", fe->saveLoadLoaded},  {"73", fe->leagueLoaded},   {"cfg", fe->cfgLoaded},
             {"family", fe->familyLoaded}, {"history", fe->historyLoaded}, {"95", fe->cheatsLoaded},
             {"15", fe->optionsLoaded},   {"19", fe->creditsLoaded},  {"10", fe->popup10Loaded},
             {"37", fe->popup37Loaded}})
        EXPECT_TRUE(loaded) << what;
    EXPECT_EQ(fe->igMask, 7u);
    EXPECT_EQ(fe->layout35.name, "FEFLOW35");
    // 18 objects, the same count as draw06, the hub's draw list in the next test.
    EXPECT_EQ(fe->layout06.objects.size(), 18u);

    // The cursor became a clamped texture under its own name.
    ASSERT_NE(fe->cursorTexture, 0u);
    // Looking the id up by name shows the texture was registered under that name and not only
    // created.
    EXPECT_EQ(renderer.textureId("fe/maus-curs"), fe->cursorTexture);
    EXPECT_EQ(renderer.texture(fe->cursorTexture).wrap, render::Wrap(1));
    EXPECT_EQ(renderer.texture(fe->cursorTexture).image.width, uint32_t(fe->cursor.width));

    // With the hub loaded and nothing open, the hub is the current screen.
    EXPECT_STREQ(fe->screenName(), "FEFLOW06");
}

TEST(FeConstruction, StartsWithNothingOpenOnTheHub)
{
    RecordingRenderer renderer;
    const auto fe = makeFlow(renderer, fixtures::sharedTree());
    EXPECT_EQ(fe->popupId, 0);
    EXPECT_FALSE(fe->setup07Open || fe->stadOpen || fe->setupOpen || fe->teamsOpen || fe->gridOpen ||
                 fe->saveLoadOpen || fe->leagueOpen || fe->cheatsOpen || fe->optionsOpen || fe->creditsOpen ||
                 fe->captureLoaded);
    // Five screen selectors checked in one sum; each is expected at 0, its closed value.
    EXPECT_EQ(fe->managerScreen + fe->cfgScreen + fe->familyScreen + fe->historyScreen + fe->igKind, 0);
    EXPECT_TRUE(fe->hubActive);
    // Cursor 4 is the fe07 button, as the next line confirms.
    EXPECT_EQ(fe->hubCursor, 4);
    EXPECT_EQ(FeFlow::hubButtonName(fe->hubCursor), "fe07");
    EXPECT_EQ(fe->startRow, 0);
    EXPECT_EQ(fe->homeTeam, 0);
    EXPECT_EQ(fe->awayTeam, 1);
    EXPECT_EQ(fe->cfgTeamRow, 0);
    EXPECT_EQ(fe->cfgValue75, 2);
    EXPECT_EQ(fe->cfgValue76, 7);
    EXPECT_EQ(fe->cfgValue78, 4);
    EXPECT_EQ(fe->pickedTeam, -1);
    EXPECT_FALSE(fe->quitRequested);
    EXPECT_FALSE(fe->settingsDirty);
}

// Each screen's draw list is filled at construction, in the order its painter walks it.
TEST(FeConstruction, FillsTheDrawListsOfTheLoadedScreens)
{
    RecordingRenderer renderer;
    const auto fe = makeFlow(renderer, fixtures::sharedTree());
    const std::vector<std::pair<const char*, const std::vector<std::string>*>> lists = {
        {"05", &fe->draw05}, {"09", &fe->draw09}, {"73", &fe->draw73}, {"06", &fe->draw06}, {"72", &fe->draw72},
        {"74", &fe->draw74}, {"75", &fe->draw75}, {"76", &fe->draw76}, {"78", &fe->draw78}, {"79", &fe->draw79},
        {"80", &fe->draw80}, {"90", &fe->draw90}, {"91", &fe->draw91}, {"07", &fe->draw07}, {"08", &fe->draw08},
        {"43", &fe->draw43}, {"41", &fe->draw41}, {"42", &fe->draw42}, {"ig", &fe->drawIg}, {"95", &fe->draw95},
        {"18", &fe->draw18}, {"23", &fe->draw23}, {"24", &fe->draw24}, {"35", &fe->draw35}};
    const std::vector<size_t> sizes = {3, 49, 23, 18, 25, 16, 20, 5, 5, 24, 64, 24, 23, 31, 17, 23, 5, 5, 10, 20,
                                       12, 13, 13, 15};
    // Sizes pair with the lists by position; this guard keeps the two vectors in step when a list
    // is added.
    ASSERT_EQ(lists.size(), sizes.size());
    for (size_t i = 0; i < lists.size(); ++i)
        EXPECT_EQ(lists[i].second->size(), sizes[i]) << lists[i].first;

    // Spot checks of the orders the painters rely on.
    EXPECT_EQ(fe->draw09[7], "ovr0");
    EXPECT_EQ(fe->draw09[13], "ctx0");
    EXPECT_EQ(fe->draw06[5], "fe33");
    EXPECT_EQ(fe->draw06.back(), "cred");
    // Indices 17 and 18 show the left and right entries of the first pair listed next to each
    // other.
    EXPECT_EQ(fe->draw80[17], "bl00");
    EXPECT_EQ(fe->draw80[18], "br00");
    EXPECT_EQ(fe->draw80[31], "al00");
    EXPECT_EQ(fe->draw80[56], "ar12");
    EXPECT_EQ(fe->draw73[8], "pn00");
    EXPECT_EQ(fe->draw90.back(), "lb05");
}

// Every variant is built twice: members and archive packed, and all plain.
class FeArchiveVariants : public testing::TestWithParam<bool> {};

// A missing or object-less member leaves its screen absent instead of failing construction; each
// block gets a fresh tree and flow over one renderer.
TEST_P(FeArchiveVariants, MissingOrEmptyMembersLeaveTheirScreensAbsent)
{
    const bool packed = GetParam();
    RecordingRenderer renderer;
    {
        SCOPED_TRACE("no hub: the start menu is the first screen");
        // Keeps every member except the hub's; the mixed-case spelling relies on isMember folding
        // case.
        SmallTree tree({[](auto& s) { return !isMember(s, "Feflow06.lay"); }, {}, packed});
        const auto fe = makeFlow(renderer, tree.root);
        EXPECT_FALSE(fe->hubLoaded);
        EXPECT_STREQ(fe->screenName(), "FEFLOW05");
        // Without the hub, the start menu is both named and painted as the current screen.
        EXPECT_TRUE(testkit::paintsLike(*fe, &FeFlow::drawStartMenu));
    }
    {
        SCOPED_TRACE("no start menu: construction goes on and keeps the reason");
        SmallTree tree({[](auto& s) { return !isMember(s, "FEFLOW05.LAY"); }, {}, packed});
        const auto fe = makeFlow(renderer, tree.root);
        EXPECT_FALSE(fe->startLoaded);
        // The reason holds the archive path, then '@', then the member, so the message is checked
        // at both ends.
        EXPECT_THAT(fe->loadError, testing::EndsWith("@FEFLOW05.LAY: no such archive member"));
        EXPECT_THAT(fe->loadError, testing::StartsWith(tree.root.string()));
    }
    {
        SCOPED_TRACE("a load manager without objects is absent although its member is there");
        // The member exists but declares zero objects; the save manager next to it still loads,
        // and only the opener reports the load manager as absent.
        SmallTree tree({nullptr, {{"FEFLOW41.LAY", "[screen]\nnumobjects=0\n"}}, packed});
        const auto fe = makeFlow(renderer, tree.root);
        EXPECT_FALSE(fe->loadMgrLoaded);
        EXPECT_TRUE(fe->saveMgrLoaded);
        EXPECT_FALSE(fe->openLoadGame());
        EXPECT_EQ(fe->loadError, "FEFLOW41.LAY is absent from this tree");
    }
    {
        SCOPED_TRACE("one configuration member loads all seven lists");
        // Keeps FEFLOW80 and everything outside 72..80, plus 73 and 77: of 72, 74, 75, 76, 78, 79
        // and 80 only 80 survives, yet all seven draw lists below fill.
        SmallTree tree({[](auto& s) {
                            return isMember(s, "FEFLOW80.LAY") ||
                                   !(s.id >= 72 && s.id <= 80 && s.id != 73 && s.id != 77);
                        },
                        {},
                        packed});
        const auto fe = makeFlow(renderer, tree.root);
        EXPECT_TRUE(fe->cfgLoaded);
        // layout72 itself stays empty, which is why opening 72 below is refused while 80 opens.
        EXPECT_TRUE(fe->layout72.objects.empty());
        for (const auto* list : {&fe->draw72, &fe->draw74, &fe->draw75, &fe->draw76, &fe->draw78, &fe->draw79,
                                 &fe->draw80})
            EXPECT_FALSE(list->empty());
        EXPECT_FALSE(fe->openLeagueCfg(72)); // loaded, but its own layout has no probe
        EXPECT_TRUE(fe->openLeagueCfg(80));
    }
}

// Unlike the start menu, whose absence is only recorded, losing either of these two members makes
// construction throw with the archive@member reason.
TEST_P(FeArchiveVariants, TheTwoTeamAndStadiumMembersAreRequired)
{
    const bool packed = GetParam();
    RecordingRenderer renderer;
    for (const char* member : {"FEFLOW07.LAY", "FEFLOW08.LAY"}) {
        SCOPED_TRACE(member);
        SmallTree tree({[&](auto& s) { return !isMember(s, member); }, {}, packed});
        EXPECT_THAT([&] { makeFlow(renderer, tree.root); },
                    testing::ThrowsMessage<std::runtime_error>(
                        testing::EndsWith(std::string("@") + member + ": no such archive member")));
    }
    // A tree with no archive at all also throws.
    fixtures::TempDir empty;
    EXPECT_THROW(makeFlow(renderer, empty.path()), std::runtime_error);
}

// Runs each parameterised test once with packed false and once with packed true.
INSTANTIATE_TEST_SUITE_P(PackedAndPlain, FeArchiveVariants, testing::Bool());

TEST(FeConstruction, FindsTheArchiveInAnyCaseAndUnderATreePathWithAnAt)
{
    RecordingRenderer renderer;
    fixtures::TempDir dir;
    // Both would defeat an "archive@member" reference: the case of the
    // folders, and an '@' in the tree's own path.
    const fs::path root = dir / "copy@cd";
    // Folders and the archive name are in mixed case here, against the upper-case default path.
    writeLayoutArchive(root, {}, "fe/Pack/layouts/Layouts.Big");
    const auto fe = makeFlow(renderer, root);
    EXPECT_EQ(fe->loadError, "");
    EXPECT_TRUE(fe->hubLoaded);
    EXPECT_TRUE(fe->setup07Loaded);
    // Members read after construction, for a pop-up and for a capture screen, also resolve under
    // the root that contains '@'.
    EXPECT_TRUE(fe->openPopup("feflow37", true));
    std::string error;
    EXPECT_TRUE(fe->loadCaptureScreen("FEFLOW19", error)) << error;
}

TEST(FeConstruction, LowerCasesTheLanguage)
{
    RecordingRenderer renderer;
    // Upper-case input is stored lower-cased on the flow and on its text tables, and the tables
    // hold more than one string.
    const auto fe = makeFlow(renderer, fixtures::sharedTree(), "ENG");
    EXPECT_EQ(fe->language, "eng");
    ASSERT_TRUE(fe->text);
    EXPECT_EQ(fe->text->language, "eng");
    EXPECT_GT(fe->text->strings.strings.size(), 1u);
}

// --- Precedence -------------------------------------------------------------

struct Precedence {
    const char* what;
    std::function<void(FeFlow&)> open;
    const char* name;         // screenName
    testkit::Painter painter; // what drawCurrent paints
    const char* afterBack;    // screenName after one back()
};

TEST(FePrecedence, NamePainterAndBackFollowTheirOwnOrders)
{
    // Most rows isolate one ordering; the last three open two screens at once to show that
    // screenName, drawCurrent and back() each keep their own order.
    const std::vector<Precedence> cases = {
        {"nothing open", [](FeFlow&) {}, "FEFLOW06", &FeFlow::drawHub, "FEFLOW06"},
        {"capture screen stays", [](FeFlow& f) { std::string e; f.loadCaptureScreen("FEFLOW18", e); }, "FEFLOW18",
         &FeFlow::drawCaptureScreen, "FEFLOW18"},
        {"pop-up over FEFLOW07", [](FeFlow& f) { f.openSetup07(); f.openPopup("OK", false); }, "FEFLOW10",
         &FeFlow::drawPopup, "FEFLOW07"},
        {"FEFLOW07 over a configuration screen", [](FeFlow& f) { f.openLeagueCfg(72); f.openSetup07(); }, "FEFLOW07",
         &FeFlow::drawSetup07, "FEFLOW72"},
        {"FEFLOW08 over FEFLOW09", [](FeFlow& f) { f.setupOpen = true; f.openStad08(); }, "FEFLOW08",
         &FeFlow::drawStad08, "FEFLOW09"},
        {"configuration", [](FeFlow& f) { f.openLeagueCfg(75); }, "FEFLOW75", &FeFlow::drawLeagueCfg, "FEFLOW73"},
        {"squad grid over the load manager", [](FeFlow& f) { f.openLoadGame(); f.openMgmtGrid(0); }, "FEFLOW43",
         &FeFlow::drawMgmtGrid, "FEFLOW41"},
        {"load manager (hub stays off)", [](FeFlow& f) { f.openLoadGame(); }, "FEFLOW41",
         &FeFlow::drawLoadSave, "FEFLOW05"},
        {"save manager", [](FeFlow& f) { f.openSaveGame(); }, "FEFLOW42", &FeFlow::drawLoadSave, "FEFLOW05"},
        {"family over the hub", [](FeFlow& f) { f.openVdCfg(23); }, "FEFLOW23", &FeFlow::drawVdFamily, "FEFLOW06"},
        {"cheats over the hub", [](FeFlow& f) { f.openCheats(0); }, "FEFLOW95", &FeFlow::drawCheats, "FEFLOW06"},
        {"history", [](FeFlow& f) { f.openHistory(0); }, "FEFLOW90", &FeFlow::drawHistory, "FEFLOW06"},
        {"history 91", [](FeFlow& f) { f.openHistory(0); f.historyScreen = 91; }, "FEFLOW91", &FeFlow::drawHistory,
         "FEFLOW06"},
        {"in-game page", [](FeFlow& f) { f.openIgOptns(2); }, "IGGOPTNS", &FeFlow::drawIgOptns, "FEFLOW06"},
        {"in-game page 3", [](FeFlow& f) { f.openIgOptns(3); }, "IGMOPTNS", &FeFlow::drawIgOptns, "FEFLOW06"},
        {"cup team pick over the hub", [](FeFlow& f) { f.teamsOpen = true; }, "FEFLOW11",
         &FeFlow::drawTeams, "FEFLOW06"},
        {"league over the hub", [](FeFlow& f) { f.selectNav(1); }, "FEFLOW73", &FeFlow::drawLeague, "FEFLOW06"},
        {"practise set-up over the hub", [](FeFlow& f) { f.hubActivate(2); }, "FEFLOW50",
         &FeFlow::drawSetup, "FEFLOW06"},
        {"options over the hub", [](FeFlow& f) { f.openOptions(); }, "FEFLOW15", &FeFlow::drawOptions, "FEFLOW06"},
        {"slots", [](FeFlow& f) { f.openSaveLoad(); }, "FEFLOW89", &FeFlow::drawSaveLoad, "FEFLOW06"},
        {"credits", [](FeFlow& f) { f.openCredits(); }, "FEFLOW19", &FeFlow::drawCredits, "FEFLOW06"},
        {"hub off, nothing open", [](FeFlow& f) { f.hubActive = false; }, "FEFLOW05",
         &FeFlow::drawStartMenu, "FEFLOW05"},
        // The two lists differ: the set-up is named before the league
        // configuration but painted after the cup team pick.
        {"set-up and cup team pick", [](FeFlow& f) { f.hubActive = false; f.setupOpen = true; f.teamsOpen = true; },
         "FEFLOW11", &FeFlow::drawTeams, "FEFLOW11"},
        {"configuration and manager", [](FeFlow& f) { f.openLeagueCfg(72); f.openSaveGame(); }, "FEFLOW72",
         &FeFlow::drawLoadSave, "FEFLOW72"},
        {"history and cheats", [](FeFlow& f) { f.openHistory(3); f.openCheats(0); }, "FEFLOW95", &FeFlow::drawHistory,
         "FEFLOW95"},
    };
    RecordingRenderer renderer;
    for (const Precedence& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh flow per row, so no row's open screens carry into the next.
        const auto fe = makeFlow(renderer, fixtures::sharedTree());
        c.open(*fe);
        EXPECT_STREQ(fe->screenName(), c.name);
        // Checked before back(), and painting can itself change state, as the credits timer below
        // shows.
        EXPECT_TRUE(testkit::paintsLike(*fe, c.painter));
        fe->back();
        EXPECT_STREQ(fe->screenName(), c.afterBack);
    }
}

// back() turns the hub on again only when leaving a screen reached from it; FEFLOW08 over the
// start-menu set-up goes back with the hub still off.
TEST(FePrecedence, BackActivatesTheHubOnlyWhereItShould)
{
    RecordingRenderer renderer;
    const auto fe = makeFlow(renderer, fixtures::sharedTree());

    ASSERT_TRUE(fe->openSetup07());
    EXPECT_FALSE(fe->hubActive);
    fe->back();
    EXPECT_TRUE(fe->hubActive);

    // FEFLOW08 over the exhibition set-up goes back to it with the hub off.
    fe->hubActive = false;
    fe->setupOpen = true;
    fe->openStad08();
    fe->back();
    EXPECT_FALSE(fe->hubActive);
    EXPECT_STREQ(fe->screenName(), "FEFLOW09");
    fe->back();
    // A second back() leaves the set-up for the start menu.
    EXPECT_STREQ(fe->screenName(), "FEFLOW05");

    // With the hub off and nothing open, back forgets the pick.
    fe->pickedTeam = 7;
    fe->back();
    EXPECT_EQ(fe->pickedTeam, -1);

    // Back keeps cursors and values.
    fe->openHistory(5);
    fe->back();
    EXPECT_EQ(fe->historyRow, 5);
    fe->openPopup("yesno", true);
    fe->movePopup(1);
    fe->back();
    EXPECT_EQ(fe->popupChoice, 1);
    EXPECT_FALSE(fe->quitRequested);
}

// Credits close through painting: each paint counts a frame, and the paint after kCreditsFrames of
// them paints the hub instead and clears creditsOpen.
TEST(FePrecedence, CreditsCloseThemselvesAfter540Frames)
{
    RecordingRenderer renderer;
    const auto fe = makeFlow(renderer, fixtures::sharedTree());
    fe->openCredits();
    for (int frame = 1; frame <= kCreditsFrames; ++frame)
        ASSERT_TRUE(testkit::paintsLike(*fe, &FeFlow::drawCredits)) << frame;
    // Still named FEFLOW19 after the last credits frame, because the close happens only on the
    // next paint.
    EXPECT_STREQ(fe->screenName(), "FEFLOW19");
    EXPECT_TRUE(testkit::paintsLike(*fe, &FeFlow::drawHub));
    EXPECT_FALSE(fe->creditsOpen);
    EXPECT_STREQ(fe->screenName(), "FEFLOW06");

    // Reopening starts the count again.
    fe->hubActive = false;
    fe->openCredits();
    // Opening again resets the frame count to 0.
    EXPECT_EQ(fe->creditsFrames, 0);
    EXPECT_TRUE(testkit::paintsLike(*fe, &FeFlow::drawCredits));
}

// With both layouts missing, the name still follows the flags while the painter passes over both
// screens.
TEST(FePrecedence, AScreenWhoseLayoutIsMissingIsPaintedPast)
{
    RecordingRenderer renderer;
    SmallTree tree({[](auto& s) { return !isMember(s, "feflow15.lay") && !isMember(s, "FEFLOW73.LAY"); }});
    const auto fe = makeFlow(renderer, tree.root);
    // Opened behind the openers' backs, as only the flags are tested.
    fe->optionsOpen = true;
    fe->leagueOpen = true;
    // League comes before options in the name order, even though neither layout loaded.
    EXPECT_STREQ(fe->screenName(), "FEFLOW73");
    // Options also stop the hub from showing.
    EXPECT_TRUE(testkit::paintsLike(*fe, &FeFlow::drawStartMenu));
}

} // namespace
} // namespace vd26::app
