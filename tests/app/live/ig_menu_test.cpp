// The in-game menu as a state machine: scancodes in, menu state, rows, the
// open board and the printed lines out, on a small tree of loose layouts.
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/live/ig_menu.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_ingame.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "render/batches.hpp"
#include "sim/world/records_input.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;
namespace sc = scancode;

// The match side: records what the menu asked of it.
class FakePort : public IgMatchPort {
public:
    IgMgmtData buildMgmt() override
    {
        // This counter lets BuildsTheSquadsOnlyWhenEnteredFromTheMenu tell a rebuild from a reuse.
        // The port's squads are returned by value, so each build starts from them again.
        ++builds;
        return squads;
    }
    // The mode is stored as an int. The field starts at -1 so a port that was never told a camera
    // is distinct from mode 0.
    void setCamera(presentation::CameraMode mode) override { camera = static_cast<int>(mode); }
    formats::RplyFile recording() override
    {
        // A one-tick recording of a default controller state. It is only there so the save board
        // has something to write.
        ReplayRecorder r;
        r.append(0, sim::ControllerState{});
        return r.build(kLiveSeed, 0x1234);
    }
    ReplayCheck replay(const fs::path& file) override
    {
        // Only the file name is kept, and it is pushed before any throw. A failed play therefore
        // still shows up in `played`, as the third entry in HighlightsPlayAndSave does.
        played.push_back(file.filename().string());
        // The menu is expected to print this message inside "FAILED (...)".
        if (failReplay)
            throw FormatError("rply: short tick record");
        // HighlightsPlayAndSave expects the menu to print these as "ticks=90 match=1".
        return {1, 1, 90, true};
    }

    IgMgmtData squads;
    int builds = 0;
    int camera = -1;
    bool failReplay = false;
    std::vector<std::string> played;
};

IgSquadRow squadRow(int shirt, std::string name)
{
    return {shirt, std::move(name), 100};
}

// Team 0 with `starters` starters (shirts 1..) and three substitutes (12..14).
IgMgmtData squads(int starters)
{
    IgMgmtData d;
    // Starters take shirts 1 to `starters` and are named "Start<n>". For example, squads(11) gives
    // Start1 to Start11 and Sub12 to Sub14, which is where the swap case's "#13 Sub13 off #11
    // Start11" comes from.
    for (int i = 0; i < starters; ++i)
        d.teams[0].starters.push_back(squadRow(i + 1, "Start" + std::to_string(i + 1)));
    for (int i = 0; i < 3; ++i)
        d.teams[0].substitutes.push_back(squadRow(12 + i, "Sub" + std::to_string(12 + i)));
    return d;
}

// Menu layouts and the boards as loose files, leaving out the named ones.
fs::path writeTree(const fs::path& root, const std::set<std::string>& missing)
{
    // A file is written unless its name is in `missing`. The two fixed layouts use the keys
    // "igmenu" and "igqueshn", and the boards use board.name exactly as ingameBoardLayouts gives
    // it. The two fixed layouts have no objects.
    synthtree::TreeBuilder tree(root);
    if (!missing.count("igmenu"))
        tree.text("FE/INGAME/IGMENU.LAY", "[screen]\nnumobjects=0\n");
    if (!missing.count("igqueshn"))
        tree.text("FE/INGAME/IGQUESHN.LAY", "[screen]\nnumobjects=0\n");
    for (const auto& board : synthtree::ingameBoardLayouts())
        if (!missing.count(board.name))
            tree.text("FE/INGAME/" + board.name + ".LAY", board.text);
    return root;
}

// Cases list these fields by position, so trailing fields can be left out and fall back to 0 or
// empty. `out` and `err` hold everything the streams received, not just output from the last key.
struct Outcome {
    int menuState = 0;
    int menuRow = 0;
    int camRow = 0;
    int kind = 0;
    bool quit = false;
    bool toGame = false; // the last key went on to the game
    std::string out = {};
    std::string err = {};
    int page = 0; // of the open board

    // The defaulted == compares every field, in declaration order.
    bool operator==(const Outcome&) const = default;
};

// gtest finds this printer by argument-dependent lookup, so a failed EXPECT_EQ shows the whole
// outcome instead of raw bytes.
void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "{state " << o.menuState << ", row " << o.menuRow << ", cam " << o.camRow << ", kind " << o.kind
        << ", quit " << o.quit << ", toGame " << o.toGame << ", out \"" << o.out << "\", err \"" << o.err << "\", page " << o.page << "}";
}

struct MenuRun {
    // Members are destroyed in reverse order, so `menu`, declared last, goes before the renderer,
    // port and streams it was built from.
    fixtures::TempDir dir;
    presentation::testkit::RecordingRenderer renderer;
    FakePort port;
    std::ostringstream out, err;
    std::unique_ptr<IgMenu> menu;

    explicit MenuRun(const std::set<std::string>& missing = {})
    {
        // The tree goes under dir/tree and the menu's user folder is dir/user. Recordings saved
        // from the highlights board land in that user folder.
        const fs::path tree = writeTree(dir / "tree", missing);
        menu = std::make_unique<IgMenu>(renderer, tree, dir / "user", port, out, err);
        // Boards are still read from the tree when they are opened. TeamPagesStopAfterSixFailures
        // relies on this by deleting files after this point.
        menu->loadLayouts();
    }
    Outcome press(const std::vector<int>& keys)
    {
        bool toGame = false;
        // Only the last key's result survives as toGame, so a case's expected toGame is about its
        // final key.
        for (int k : keys)
            toGame = menu->key(k);
        return {menu->menuState, menu->menuRow, menu->camRow, menu->boardKind(), menu->quit, toGame, out.str(),
                err.str(), menu->boards ? menu->boards->page : 0};
    }
};

// Opens a board directly, as the loop or an earlier key would have, and
// forgets what that printed.
std::function<void(MenuRun&)> atBoard(const char* name, int mode, std::function<void(MenuRun&)> more = {})
{
    return [=](MenuRun& r) {
        // `name` is captured as a pointer to a string literal, which lives for the whole program.
        // `more` runs after the open, for example to replace the squads. The streams are then
        // cleared so a case's expected text covers only its keys.
        r.menu->openBoard(name, mode);
        if (more)
            more(r);
        r.out.str("");
        r.err.str("");
    };
}

TEST(IgMenu, KeysMoveTheMenuAndTheBoards)
{
    struct Case {
        const char* what;
        std::function<void(MenuRun&)> start;
        std::vector<int> keys;
        Outcome expected;
        // Names a case needs left out of the tree. Each case builds its own tree, so these never
        // leak into other cases.
        std::set<std::string> missing = {};
    };
    // These lines are printed when the camera or practice board is reached by key. Starts made
    // with atBoard clear them.
    const std::string camOpen = "live: camera options from the in-game chain\n";
    const std::string pracOpen = "live: practise page from the practice pause path\n";
    // Row example: Escape opens the menu at row 0, Up wraps to 4, Up goes to 3, Down goes back to
    // 4. The camera case "wrap at seven" starts at row 0, goes Up to 6, then Up to 5.
    const Case cases[] = {
        {"Escape twice: the second Escape reaches the game", {}, {sc::Escape, sc::Escape}, {0, 0, 0, 0, false, true}},
        {"one Escape opens the menu and stays there", {}, {sc::Escape}, {1, 0, 0, 0, false, false}},
        {"play passes every other key on", {}, {sc::Down}, {0, 0, 0, 0, false, true}},
        {"without a menu layout Escape ends the match", {}, {sc::Escape}, {0, 0, 0, 0, true, true}, {"igmenu"}},
        {"menu rows wrap both ways", {}, {sc::Escape, sc::Up, sc::Up, sc::Down}, {1, 4, 0, 0, false, false}},
        {"a key the menu has no use for is dropped", {}, {sc::Escape, sc::M}, {1, 0, 0, 0, false, false}},
        {"row 0 resumes and the key goes on", {}, {sc::Escape, sc::Return}, {0, 0, 0, 0, false, true}},
        {"row 4 asks, Return in the question resumes",
         {},
         {sc::Escape, sc::Up, sc::Return, sc::Down, sc::Return},
         {0, 0, 0, 0, false, true}},
        {"Escape in the question returns to the menu",
         {},
         {sc::Escape, sc::Up, sc::Space, sc::Escape},
         {1, 4, 0, 0, false, false}},
        {"row 4 without a question ends the match",
         {},
         {sc::Escape, sc::Up, sc::KeypadEnter},
         {1, 4, 0, 0, true, false},
         {"igqueshn"}},
        {"row 1 opens the statistics, Down flips its page, Up moves the menu row",
         {},
         {sc::Escape, sc::Down, sc::Return, sc::Down, sc::Up},
         {3, 0, 0, 1, false, false, "", "", 1}},
        {"statistics closes back into the menu", {}, {sc::Escape, sc::Down, sc::Return, sc::Return},
         {1, 1, 0, 1, false, false}},
        {"C opens the camera, Right the selection, Down and Return set the camera",
         {},
         {sc::Escape, sc::C, sc::Right, sc::Down, sc::Return},
         {3, 0, 1, 16, false, false, camOpen + "igcam: camera ball\n"}},
        {"Escape on the selection goes back to the camera board, Left to the menu",
         {},
         {sc::Escape, sc::C, sc::Return, sc::Escape, sc::Left},
         {1, 0, 0, 16, false, false, camOpen}},
        {"the camera rows wrap at seven", atBoard("igcamsel", kModeCamera), {sc::Up, sc::Up},
         {3, 0, 5, 17, false, false}},
        {"P opens practice, row 1 toggles the user keeper",
         {},
         {sc::Escape, sc::P, sc::Down, sc::Return},
         {3, 0, 0, 18, false, false, pracOpen + "igprac: user keeper ON\n"}},
        {"practice row 2 toggles the cpu keeper, row 0 reports it",
         atBoard("igpract1", kModePractice),
         {sc::Up, sc::Return, sc::Down, sc::Return},
         {3, 0, 0, 18, false, false, "igprac: cpu keeper OFF\nigprac: cpu keeper OFF\n"}},
        {"practice pages: Right then Left then Left", atBoard("igpract1", kModePractice),
         {sc::Right, sc::Left, sc::Left}, {3, 0, 0, 20, false, false}},
        {"P on a practice board opens its first page again", atBoard("igprac1", kModePractice), {sc::P},
         {3, 0, 0, 18, false, false, pracOpen}},
        {"B from the menu rebuilds the squads and opens the hub", {}, {sc::Escape, sc::B},
         {3, 0, 0, 14, false, false}},
        {"hub row 2 opens the attitude page of eight", atBoard("igteam89", kModeTeam),
         {sc::Down, sc::Down, sc::Return}, {3, 0, 0, 12, false, false}},
        {"B on the camera board opens the hub", atBoard("igcamera", kModeCamera), {sc::B},
         {3, 0, 0, 14, false, false}},
        {"M on a team page opens the marking list", atBoard("igteam75", kModeTeam), {sc::M},
         {3, 0, 0, 15, false, false}},
        {"Right on the last team page opens the first", atBoard("igteam80", kModeTeam), {sc::Right},
         {3, 0, 0, 8, false, false}},
        {"Left on the first team page opens the last", atBoard("igteam72", kModeTeam), {sc::Left},
         {3, 0, 0, 13, false, false}},
        {"a page that cannot be opened is passed over",
         atBoard("igteam72", kModeTeam),
         {sc::Right},
         {3, 0, 0, 10, false, false, "", "live: igboard open failed: igteam73\n"},
         {"igteam73"}},
        {"row 3 opens the formation page and Escape goes back to the menu",
         {},
         {sc::Escape, sc::Down, sc::Down, sc::Down, sc::Return, sc::Escape},
         {1, 3, 0, 8, false, false}},
        {"swap with eleven starters", atBoard("igteam73", kModeTeam, [](MenuRun& r) { r.menu->mgmt = squads(11); }),
         {sc::Down, sc::Return},
         {3, 0, 0, 9, false, false, "igmgmt: swap pair ab01 on #13 Sub13 off #11 Start11\n"}},
        {"a swap with nine starters does nothing",
         atBoard("igteam73", kModeTeam, [](MenuRun& r) { r.menu->mgmt = squads(9); }),
         {sc::Return},
         {3, 0, 0, 9, false, false}},
        {"the half-time board closes into play", atBoard("ighalf", kModeHalfTime), {sc::Escape},
         {0, 0, 0, 2, false, true}},
        {"IGSCSUM, then IGFLSUM, then the end", atBoard("igscsum", kModeFullTime), {sc::Return, sc::Escape},
         {3, 0, 0, 3, true, false}},
        {"Escape on IGSCSUM also opens the final summary", atBoard("igscsum", kModeFullTime), {sc::Escape},
         {3, 0, 0, 3, false, false}},
        {"no highlights: Down, Up and Return change nothing", atBoard("ighilite", kModeHighlights),
         {sc::Down, sc::Up, sc::Return}, {3, 0, 0, 5, false, false}},
        {"S on the highlights opens the save board, Escape goes back", atBoard("ighilite", kModeHighlights),
         {sc::S, sc::Escape}, {3, 0, 0, 5, false, false}},
        {"failed open of the statistics returns to the menu",
         {},
         {sc::Escape, sc::Down, sc::Return},
         {1, 1, 0, 0, false, false, "", "live: igboard open failed: igstats\n"},
         {"igstats"}},
        {"failed open of the camera returns to the menu",
         {},
         {sc::Escape, sc::C},
         {1, 0, 0, 0, false, false, camOpen, "live: igboard open failed: igcamera\n"},
         {"igcamera"}},
        {"failed open of practice returns to the menu",
         {},
         {sc::Escape, sc::P},
         {1, 0, 0, 0, false, false, pracOpen, "live: igboard open failed: igpract1\n"},
         {"igpract1"}},
        {"failed open of the highlights resumes play",
         {},
         {sc::Escape, sc::Down, sc::Down, sc::Return},
         {0, 2, 0, 0, false, true, "", "live: igboard open failed: ighilite\n"},
         {"ighilite"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run per case keeps the menu state, the tree and the stream text separate between
        // cases.
        MenuRun run(c.missing);
        // This is set before the start hook, so B and row 3 rebuild from eleven starters. A hook
        // that replaces menu->mgmt afterwards overrides it for the swap cases.
        run.port.squads = squads(11);
        if (c.start)
            c.start(run);
        Outcome expected = c.expected;
        EXPECT_EQ(run.press(c.keys), expected);
    }
}

// When a board is missing, the mode decides where the menu lands. Statistics, team, camera and
// practice go back to the menu (state 1). Half-time and the highlight boards resume play (0).
// Full-time stays on state 3 and ends the match.
TEST(IgMenu, FailedOpensByMode)
{
    struct Case {
        int mode;
        int state;
        bool quit;
    };
    for (const Case c : {Case{kModeStats, 1, false}, Case{kModeHalfTime, 0, false}, Case{kModeFullTime, 3, true},
                         Case{kModeHighlights, 0, false}, Case{kModeHighlightSave, 0, false},
                         Case{kModeTeam, 1, false}, Case{kModeCamera, 1, false}, Case{kModePractice, 1, false}}) {
        SCOPED_TRACE(c.mode);
        // No file named "nosuch" is ever written, so the open fails whatever the set holds.
        MenuRun run({"nosuch"});
        EXPECT_FALSE(run.menu->openBoard("nosuch", c.mode));
        EXPECT_EQ(run.menu->menuState, c.state);
        EXPECT_EQ(run.menu->quit, c.quit);
        EXPECT_EQ(run.err.str(), "live: igboard open failed: nosuch\n");
    }
}

TEST(IgMenu, TeamPagesStopAfterSixFailures)
{
    MenuRun run;
    // The open succeeds here because this happens before any file is removed.
    ASSERT_TRUE(run.menu->openBoard("igteam75", kModeTeam));
    // Every page goes, the open one included: the board keeps its screen.
    for (const auto& board : synthtree::ingameBoardLayouts())
        fs::remove(findCaseInsensitive(run.dir / "tree", "FE/INGAME/" + board.name + ".LAY"));
    // One Right tries pages in turn from igteam79 round to igteam75, six in all. The expected
    // stream below shows it giving up after those six failures and keeping the open board (kind
    // 11) with state kBoard.
    run.menu->key(sc::Right);
    EXPECT_EQ(run.menu->boardKind(), 11);
    EXPECT_EQ(run.menu->menuState, kBoard);
    EXPECT_EQ(run.err.str(), "live: igboard open failed: igteam79\nlive: igboard open failed: igteam80\n"
                             "live: igboard open failed: igteam72\nlive: igboard open failed: igteam73\n"
                             "live: igboard open failed: igteam74\nlive: igboard open failed: igteam75\n");
}

TEST(IgMenu, BuildsTheSquadsOnlyWhenEnteredFromTheMenu)
{
    MenuRun run;
    run.port.squads = squads(11);
    // Row 3 is reached from the menu, so this is the first build.
    run.press({sc::Escape, sc::Down, sc::Down, sc::Down, sc::Return}); // row 3
    EXPECT_EQ(run.port.builds, 1);
    run.menu->mgmt.teams[0].attitude = 90;
    // The first B is pressed on a board and does not build. Escape returns to the menu, and the
    // second B builds again. That rebuild replaces the hand-set attitude of 90 with the 50 the
    // port's squads carry.
    run.press({sc::Right, sc::Right, sc::Right, sc::Down, sc::Down, sc::B, sc::Escape, sc::B});
    EXPECT_EQ(run.menu->boardKind(), 14);
    EXPECT_EQ(run.port.builds, 2); // the second B came from the menu
    EXPECT_EQ(run.menu->mgmt.teams[0].attitude, 50);

    run.menu->openBoard("igteam75", kModeTeam);
    run.menu->mgmt.teams[0].attitude = 90;
    // Two Downs take the attitude from 90 to 100.
    run.press({sc::Down, sc::Down});
    EXPECT_EQ(run.menu->mgmt.teams[0].attitude, 100);
    run.press({sc::Up});
    EXPECT_EQ(run.menu->mgmt.teams[0].attitude, 90);
    // The Up was used by the attitude page and left the menu row untouched.
    EXPECT_EQ(run.menu->menuRow, 3); // the attitude page keeps Up for itself

    run.menu->openBoard("manmarks", kModeTeam); // 14 rows: 11 starters and 3 substitutes
    run.press({sc::Up});
    // Fourteen rows, so Up from row 0 wraps to row 13.
    EXPECT_EQ(run.menu->boards->row, 13);
}

TEST(IgMenu, HighlightsPlayAndSave)
{
    MenuRun run;
    const fs::path user = run.dir / "user";
    run.menu->openBoard("ighilsav", kModeHighlightSave);
    // Each Return saves into the user folder with the next number and slot, giving rply0001.dat in
    // slot 1, then rply0002.dat in slot 2.
    run.press({sc::Return, sc::Return});
    EXPECT_EQ(run.out.str(), "hilsav: saved rply0001.dat slot=1\nhilsav: saved rply0002.dat slot=2\n");
    EXPECT_TRUE(fs::exists(user / "rply0002.dat"));

    // Back on the chooser: Down moves among the two, Return plays the chosen one.
    run.out.str("");
    run.press({sc::Escape});
    ASSERT_EQ(run.menu->boardKind(), 5);
    // Down picks the second file, then Up picks the first. Each Return plays the current choice,
    // so the order is rply0002 and then rply0001.
    run.press({sc::Down, sc::Return, sc::Up, sc::Return});
    run.port.failReplay = true;
    // The failing play still logs its file and prints FAILED with the exception's message. The
    // board stays where it was.
    run.press({sc::Return});
    EXPECT_EQ(run.port.played, (std::vector<std::string>{"rply0002.dat", "rply0001.dat", "rply0001.dat"}));
    EXPECT_EQ(run.out.str(), "rply-play: rply0002.dat ticks=90 match=1\nrply-play: rply0001.dat ticks=90 match=1\n"
                             "rply-play: rply0001.dat FAILED (rply: short tick record)\n");

    // A folder that cannot take the file: reported, and the board stays up.
    run.err.str("");
    run.menu->openBoard("ighilsav", kModeHighlightSave);
    // The user folder now points at the file saved above, so writing into it fails. The error is
    // reported and the save board (kind 6) stays open.
    run.menu->userFolder = run.dir / "user" / "rply0001.dat";
    run.press({sc::Return});
    EXPECT_THAT(run.err.str(), ::testing::StartsWith("hilsav: not saved ("));
    EXPECT_EQ(run.menu->boardKind(), 6);
    EXPECT_EQ(run.menu->menuState, kBoard);
}

TEST(IgMenu, EachKindIsLoggedAndNamedForCaptureOnce)
{
    MenuRun run;
    IgMatchData m;
    render::SpriteBatch batch;
    run.menu->openBoard("igstats", kModeStats);
    // The first overlay of a kind reports it and stores that frame. The frame after it reports 0,
    // and boardFirstFrame stays 7.
    EXPECT_EQ(run.menu->overlayWith(batch, 7, &m).firstKind, 1);
    EXPECT_EQ(run.menu->boardFirstFrame, 7);
    EXPECT_EQ(run.menu->overlayWith(batch, 8, &m).firstKind, 0);
    EXPECT_EQ(run.menu->boardFirstFrame, 7);

    // Shown again later: no second line, and the first frame stays unknown.
    run.press({sc::Escape, sc::Escape, sc::Escape, sc::Down, sc::Return});
    ASSERT_EQ(run.menu->boardKind(), 1);
    // A kind already logged gets -1 for its first frame when it is reopened, and drawing does not
    // set it.
    EXPECT_EQ(run.menu->boardFirstFrame, -1);
    EXPECT_EQ(run.menu->overlayWith(batch, 30, &m).firstKind, 0);
    EXPECT_EQ(run.menu->boardFirstFrame, -1);

    // menuState is set directly so the menu and question overlays can be checked without keys.
    run.menu->menuState = kMenu;
    EXPECT_TRUE(run.menu->overlayWith(batch, 31, &m).firstMenu);
    EXPECT_FALSE(run.menu->overlayWith(batch, 32, &m).firstMenu);
    run.menu->menuState = kQuitQuestion;
    EXPECT_TRUE(run.menu->overlayWith(batch, 33, &m).firstQuit);
    // Each kind is printed once, in the order first shown. IGMENU and IGQUESHN count nothing
    // because their layouts have no objects.
    EXPECT_EQ(run.out.str(), "IGSTATS: shapes=0 texts=0\nIGMENU: shapes=0 texts=0\nIGQUESHN: shapes=0 texts=0\n");
}

} // namespace
} // namespace vd26::app
