/*
 * Drives the front end's input routing against FakeFlow, which logs each call the routing makes as
 * text, and Runs, whose stubs log what would be launched and return a set result. Each test builds
 * a FrontEndRun pointing at those stubs, and sometimes at a Printed temporary file, then calls one
 * routing function. It checks the return value (whether the front end goes on), the launch log,
 * the printed line and the fake's call list. The pointer tests add the window-to-canvas mapping
 * and ClickEdge, which turns each poll's button state and press events into clicks.
 */
#include "app/shell/fe_input.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace vd26::app {
namespace {

// A front end that records what the routing asks of it; its answers are set
// by each case.
struct FakeFlow {
    // Each call the routing makes, as text such as "move -1" or "cheats 0". The tests compare it
    // joined with spaces or as a vector.
    std::vector<std::string> calls;
    bool enterAnswer = false;
    bool quitOnEnter = false;
    bool quitRequested = false;
    bool hubShown = false;
    // In the accept cases, cursor 4 leads to entry 0, 3 to entry 2, 2 to entry 3, and 5 to no
    // entry.
    int hubCursor = 4;
    int startRow = 0;
    // Passed on to the tournament run: with 12 set, the stub logs "tournament 12".
    int pickedTeam = -1;
    int pointerAnswer = -1;
    bool cheatsAnswer = true;
    std::string loadError;
    bool setupOpen = false;
    bool optionsOpen = false;
    bool setup07Open = false;
    bool stadOpen = false;
    TeamPair teams{3, 5};
    int pointerX = 0;
    int pointerY = 0;
    bool leftHeld = false;
    std::vector<std::pair<int, int>> activatedAt; // the canvas pointer at each activation

    // Gives an empty name for any index outside 0 to 5, so the routing finds no known button
    // there.
    static std::string_view hubButtonName(int index)
    {
        static constexpr std::string_view names[] = {"fe33", "fe90", "fe32", "fe11", "fe07", "fe04"};
        return index >= 0 && index < 6 ? names[index] : "";
    }
    bool hubShowing() const { return hubShown; }
    TeamPair exhibitionTeams() const { return teams; }
    // With quitOnEnter set, this marks a quit request before answering, which is how the quit
    // confirmation is modelled.
    bool enter()
    {
        calls.push_back("enter");
        if (quitOnEnter)
            quitRequested = true;
        return enterAnswer;
    }
    // Records the canvas pointer at each activation, so the tests can check where a click acted.
    // The default answer of -1 is treated as a miss.
    int pointerActivate()
    {
        calls.push_back("pointer");
        activatedAt.emplace_back(pointerX, pointerY);
        return pointerAnswer;
    }
    void back() { calls.push_back("back"); }
    void resetCursor() { calls.push_back("reset"); }
    void cycleTab(int s) { calls.push_back("tab " + std::to_string(s)); }
    void move(int s) { calls.push_back("move " + std::to_string(s)); }
    void adjustValue(int s) { calls.push_back("adjust " + std::to_string(s)); }
    // When this returns false, the routing prints loadError to the error file with a "cheats: "
    // prefix.
    bool openCheats(int m)
    {
        calls.push_back("cheats " + std::to_string(m));
        return cheatsAnswer;
    }
};

// Stubs for every run the routing can launch. Each logs its arguments and returns result, except
// the load check, which only returns it.
struct Runs {
    std::vector<std::string> log;
    int result = 0;
    EntryRuns runs;

    Runs()
    {
        // Logs the prefix and the teams; with outPrefix "/p" and teams 3/5 it logs "live
        // /p_fe_live 3/5".
        runs.liveLoop = [this](const std::filesystem::path&, const std::string& p, platform::Window*,
                               render::Renderer*, bool, TeamPair teams) {
            log.push_back("live " + p + " " + std::to_string(teams.home) + "/" + std::to_string(teams.away));
            return result;
        };
        // Reads args[1], so the routing must pass at least two arguments with the prefix second.
        runs.matchDemo = [this](const std::vector<std::string>& args) {
            log.push_back("demo " + args[1]);
            return result;
        };
        runs.tournamentDemo = [this](int pick) {
            log.push_back("tournament " + std::to_string(pick));
            return result;
        };
        runs.tournamentLoadVerify = [this](int) { return result; };
    }
};

// Captures what the routing prints.
struct Printed {
    // A temporary file stands in for the output, so the routing can write to a FILE*.
    std::FILE* file = std::tmpfile();
    ~Printed() { std::fclose(file); }
    std::string text() const
    {
        // Flushes and rewinds first, so everything written so far is read back from the start.
        std::fflush(file);
        std::rewind(file);
        std::string s;
        for (int c; (c = std::fgetc(file)) != EOF;)
            s += static_cast<char>(c);
        return s;
    }
};

// Under navigation, the league run returning 1 stops the front end after "enter" alone, with no
// back or reset. Practise returning 77 under navigation goes on. A frame budget turns the hub
// exhibition into the demo under the exhibition prefix.
TEST(FrontEndInput, AcceptLaunchesWhatTheStateChoseAndCountsUnderNavigation)
{
    struct Case {
        const char* what;
        bool hub;
        int hubCursor;
        int startRow;
        int budget;
        bool nav;
        int result;
        const char* run;     // the stub run called
        const char* printed; // the entry line
        bool goesOn;
        const char* calls;   // the front end's calls, joined
    };
    const Case cases[] = {
        {"hub exhibition, a person playing", true, 4, 0, 0, false, 0, "live /p_fe_live 3/5",
         "fe: entry 0 returned 0\n", true, "enter back reset"},
        {"hub exhibition under a budget is the demo", true, 4, 0, 3, false, 1, "demo /p_fe_exhibition",
         "fe: entry 0 returned 1\n", true, "enter back reset"},
        {"hub tournament", true, 3, 0, 0, false, 0, "tournament 12", "fe: entry 2 returned 0\n", true,
         "enter back reset"},
        {"hub practise", true, 2, 0, 0, true, 77, "demo /p_fe_practise", "fe: entry 3 returned 77\n", true,
         "enter back reset"},
        {"an unknown hub button gives entry -1 and 1", true, 5, 0, 0, false, 0, "",
         "fe: entry -1 returned 1\n", true, "enter back reset"},
        {"a failure under navigation stops", false, 4, 1, 0, true, 1, "demo /p_fe_league",
         "fe: entry 1 returned 1\n", false, "enter"},
        {"a failure without navigation goes on", false, 4, 1, 0, false, 1, "demo /p_fe_league",
         "fe: entry 1 returned 1\n", true, "enter back reset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlow fe;
        fe.enterAnswer = true;
        fe.hubShown = c.hub;
        fe.hubCursor = c.hubCursor;
        fe.startRow = c.startRow;
        fe.pickedTeam = 12;
        Runs runs;
        runs.result = c.result;
        Printed out;
        FrontEndRun run;
        run.tree = "/t";
        run.outPrefix = "/p";
        run.frameBudget = c.budget;
        run.navGiven = c.nav;
        alignas(64) static char standIn[64];
        run.window = reinterpret_cast<platform::Window*>(standIn);
        run.renderer = reinterpret_cast<render::Renderer*>(standIn);
        run.runs = &runs.runs;
        run.out = out.file;
        EXPECT_EQ(acceptEntry(fe, run), c.goesOn);
        if (*c.run) {
            ASSERT_EQ(runs.log.size(), 1u);
            EXPECT_EQ(runs.log[0], c.run);
        } else {
            EXPECT_TRUE(runs.log.empty());
        }
        EXPECT_EQ(out.text(), c.printed);
        std::string calls;
        for (const auto& s : fe.calls)
            calls += (calls.empty() ? "" : " ") + s;
        EXPECT_EQ(calls, c.calls);
        // The stored result is the run's own when one was called. An unknown hub button gives 1
        // without running anything.
        EXPECT_EQ(run.entryResult, *c.run ? c.result : 1);
    }
}

// If enter answers false, the routing goes on with entryResult -1. A quit request raised inside
// enter stops the routing with 0 and launches nothing.
TEST(FrontEndInput, AcceptWithNothingChosenOrOnTheQuitConfirmation)
{
    Runs runs;
    FrontEndRun run;
    run.runs = &runs.runs;

    FakeFlow idle;
    EXPECT_TRUE(acceptEntry(idle, run));
    EXPECT_EQ(run.entryResult, -1);

    FakeFlow quitting;
    quitting.quitOnEnter = true;
    EXPECT_FALSE(acceptEntry(quitting, run));
    EXPECT_EQ(run.entryResult, 0);
    EXPECT_TRUE(runs.log.empty());
}

// A click hitting entry 0 launches the exhibition demo directly. Unlike accept, it never calls
// back or reset, and with result 1 it stops only under navigation. The miss leaves pointerAnswer
// at -1, so nothing runs and routing goes on.
TEST(FrontEndInput, ClicksLaunchWithoutGoingBack)
{
    for (const bool nav : {false, true}) {
        SCOPED_TRACE(nav);
        FakeFlow fe;
        fe.pointerAnswer = 0;
        Runs runs;
        runs.result = 1;
        Printed out;
        FrontEndRun run;
        run.outPrefix = "/p";
        run.navGiven = nav;
        run.runs = &runs.runs;
        run.out = out.file;
        EXPECT_EQ(pointerPress(fe, run), !nav);
        EXPECT_EQ(runs.log, std::vector<std::string>{"demo /p_fe_exhibition"});
        EXPECT_EQ(fe.calls, std::vector<std::string>{"pointer"});
        EXPECT_EQ(out.text(), "fe: entry 0 returned 1\n");
    }
    FakeFlow miss;
    Runs runs;
    FrontEndRun run;
    run.runs = &runs.runs;
    EXPECT_TRUE(pointerPress(miss, run));
    EXPECT_TRUE(runs.log.empty());
}

// Left and right adjust a value when the set-up, options, two-team or stadium screen is open, and
// move otherwise. Up and down always move, even on the options screen. Every key returns true, and
// a letter calls nothing.
TEST(FrontEndInput, KeysFollowTheScreenTheLastKeyLeft)
{
    struct Case {
        const char* what;
        int scancode;
        bool setup, options, setup07, stad;
        const char* call;
    };
    const Case cases[] = {
        {"escape", scancode::Escape, false, false, false, false, "back"},
        {"tab", scancode::Tab, false, false, false, false, "tab 1"},
        {"right on a list", scancode::Right, false, false, false, false, "move 1"},
        {"left on a list", scancode::Left, false, false, false, false, "move -1"},
        {"right on the pre-match screen", scancode::Right, true, false, false, false, "adjust 1"},
        {"left on the options", scancode::Left, false, true, false, false, "adjust -1"},
        {"right on the two-team set-up", scancode::Right, false, false, true, false, "adjust 1"},
        {"left on the stadium", scancode::Left, false, false, false, true, "adjust -1"},
        {"down", scancode::Down, false, true, false, false, "move 1"},
        {"up", scancode::Up, false, false, false, false, "move -1"},
        {"F9", scancode::F9, false, false, false, false, "cheats 0"},
        {"a letter does nothing", scancode::B, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlow fe;
        fe.setupOpen = c.setup;
        fe.optionsOpen = c.options;
        fe.setup07Open = c.setup07;
        fe.stadOpen = c.stad;
        Runs runs;
        FrontEndRun run;
        run.runs = &runs.runs;
        EXPECT_TRUE(frontEndKey(fe, c.scancode, run));
        EXPECT_EQ(fe.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }

    // When the cheats fail to open, the fake's load error is printed after "cheats: ".
    FakeFlow noCheats;
    noCheats.cheatsAnswer = false;
    noCheats.loadError = "FE/PACK/FEFLOW95 missing";
    Printed err;
    Runs runs;
    FrontEndRun run;
    run.runs = &runs.runs;
    run.err = err.file;
    frontEndKey(noCheats, scancode::F9, run);
    EXPECT_EQ(err.text(), "cheats: FE/PACK/FEFLOW95 missing\n");
}

// Directions 1 and 3 move back and 2 and 4 move forward, while 0 and 5 do nothing. Pad buttons 1
// and 4 go back, 2 and 3 enter, and 0, 5 and 6 do nothing.
TEST(FrontEndInput, PadDirectionsAndButtons)
{
    FakeFlow fe;
    Runs runs;
    FrontEndRun run;
    run.runs = &runs.runs;
    for (int d : {1, 2, 3, 4, 0, 5})
        frontEndDirection(fe, d, run);
    for (int b : {1, 4, 2, 3, 5, 0, 6})
        frontEndPadButton(fe, b, run);
    EXPECT_EQ(fe.calls, (std::vector<std::string>{"move -1", "move 1", "move -1", "move 1", "back", "back",
                                                  "enter", "enter"}));
}

// The window maps onto a 640×480 canvas with truncation and clamping. For example, (100, 100) in
// 800×600 gives 100·640/800 = 80 and 100·480/600 = 80. (1279, 959) in 1280×960 gives 639.5,
// truncated to 639. (2000, -5) clamps to (639, 0), and a zero width or height gives no point.
TEST(FrontEndInput, PointerMapsIntoTheCanvas)
{
    struct Case {
        int x, y, w, h;
        int cx, cy;
    };
    const Case cases[] = {
        {0, 0, 1280, 960, 0, 0},
        {640, 480, 1280, 960, 320, 240},
        {1279, 959, 1280, 960, 639, 479},
        {2000, -5, 1280, 960, 639, 0},
        {100, 100, 800, 600, 80, 80},
    };
    for (const auto& c : cases) {
        const auto p = canvasPointer(c.x, c.y, c.w, c.h);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->first, c.cx);
        EXPECT_EQ(p->second, c.cy);
    }
    EXPECT_FALSE(canvasPointer(10, 10, 0, 0));
    EXPECT_FALSE(canvasPointer(10, 10, 640, 0));
}

// Each press event counts as a click. A button seen down with no press event, after being up,
// counts as one more. In the held case the first poll's press is one click, the held polls add
// none, and the later press makes two.
TEST(FrontEndInput, EachPressOfTheLeftButtonClicksOnce)
{
    // Each poll: the button held after the events, and the presses among them.
    struct Poll {
        bool down;
        int presses;
    };
    struct Case {
        const char* what;
        std::vector<Poll> polls;
        size_t clicks;
    };
    const Case cases[] = {
        {"held over five polls, let go, pressed again", {{true, 1}, {true, 0}, {true, 0}, {true, 0}, {true, 0},
                                                         {false, 0}, {true, 1}}, 2},
        {"a press the state shows before its event is drained", {{true, 0}, {true, 0}}, 1},
        {"a tap between two polls", {{false, 0}, {false, 1}, {false, 0}}, 1},
        {"a tap, then a press still held", {{false, 1}, {true, 1}, {true, 0}}, 2},
        {"let go and pressed again within one poll", {{true, 1}, {true, 1}}, 2},
        {"two taps within one poll", {{false, 2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickEdge edge;
        size_t clicks = 0;
        for (const Poll& p : c.polls)
            clicks += edge.clicks(p.down, std::vector<std::pair<int, int>>(size_t(p.presses), {0, 0}), {0, 0}).size();
        EXPECT_EQ(clicks, c.clicks);
    }
}

// A press acts where its button went down, whatever the pointer did before
// the poll; the pointer then rests where it is now.
TEST(FrontEndInput, EachClickActsWhereItsButtonWentDown)
{
    using Points = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        bool heldBefore, heldNow;
        Points downs;              // in the window's points, twice the canvas
        std::pair<int, int> now;   // the pointer after the poll
        Points activated;          // in the canvas
    };
    // With no press event but the button newly down, the click acts at the current pointer: (600,
    // 500) halves to (300, 250). A button already held from the previous poll acts nowhere.
    const Case cases[] = {
        {"down on one button, moved onto another before the poll", false, true, {{200, 100}}, {600, 500},
         {{100, 50}}},
        {"a tap on one button, released on another", false, false, {{200, 100}}, {600, 500}, {{100, 50}}},
        {"two taps within one poll, each where it was made", false, false, {{200, 100}, {1000, 800}}, {0, 0},
         {{100, 50}, {500, 400}}},
        {"a press the button state shows before its event", false, true, {}, {600, 500}, {{300, 250}}},
        {"held from an earlier poll, moved", true, true, {}, {600, 500}, {}},
        {"no press, moved", false, false, {}, {600, 500}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlow fe;
        Runs runs;
        FrontEndRun run;
        run.runs = &runs.runs;
        ClickEdge click;
        click.wasDown = c.heldBefore;
        platform::Window::Events events;
        events.leftPresses = c.downs;
        events.leftButton = c.heldNow;
        events.mouseX = c.now.first;
        events.mouseY = c.now.second;
        // 1280×960 points over the 640×480 canvas halves every coordinate, so a press at (1000,
        // 800) acts at (500, 400).
        events.pointWidth = 1280;
        events.pointHeight = 960;
        // Every activation answers -1 here, so nothing launches and each poll goes on.
        EXPECT_TRUE(pointerPoll(fe, click, events, run));
        EXPECT_EQ(fe.activatedAt, c.activated);
        // However the presses were placed, the pointer is left at the current position, halved.
        EXPECT_EQ(std::pair(fe.pointerX, fe.pointerY), std::pair(c.now.first / 2, c.now.second / 2));
        EXPECT_EQ(fe.leftHeld, c.heldNow);
    }
}

} // namespace
} // namespace vd26::app
