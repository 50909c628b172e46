/*
 * Tests parseRunArgs, which turns the game's arguments and its loaded settings into a RunArgs, and
 * two helpers: modeOf picks the single run mode and saveSlotFrom reads a save slot from text.
 * Faults surface as exceptions whose message is compared word for word, so number faults show the
 * standard conversions' own "stoi" and "stoul". Settings give the defaults and options on the line
 * override them; where options overlap, as with fullscreen or the frame budget, the later one
 * decides.
 */
#include "app/shell/run_args.hpp"

#include "config/settings.hpp"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <optional>

#include <gtest/gtest.h>

namespace vd26::app {
namespace {

// Unlike gameMain, parseRunArgs gets only the arguments, with no program name; settings default to
// a default-constructed Settings.
RunArgs parse(std::initializer_list<const char*> line, const config::Settings& settings = {})
{
    const std::vector<std::string> args(line.begin(), line.end());
    return parseRunArgs(args, settings);
}

// Returns the message of any std::exception the parse throws, or "(no error)" so a line that
// parses shows up as a mismatch.
std::string errorOf(std::initializer_list<const char*> line)
{
    try {
        parse(line);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(RunArgs, BadLinesNameTheirFault)
{
    struct Case {
        std::initializer_list<const char*> line;
        const char* error;
    };
    // "99999999999" is out of range for int and an empty value is no number, both reported as
    // "stoi"; a stray word after a flag that takes no value is unknown; --fe-igoptns takes exactly
    // one of the letters a, g and m.
    const Case cases[] = {
        {{"--tree"}, "--tree needs a value"},
        {{"--fe", "--out-prefix"}, "--out-prefix needs a value"},
        {{"--smoke", "abc"}, "stoi"},
        {{"--smoke", "99999999999"}, "stoi"},
        {{"--fe-pick", ""}, "stoi"},
        {{"--width", "wide"}, "stoul"},
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--fe", "fe"}, "unknown argument 'fe'"},
        {{"--fe-igoptns", "x"}, "--fe-igoptns needs a|g|m"},
        {{"--fe-igoptns", "ag"}, "--fe-igoptns needs a|g|m"},
        // A fault late on the line stops everything before it too.
        {{"--tournament-saveload", "2", "--smoke", "x"}, "stoi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.line.begin());
        EXPECT_EQ(errorOf(c.line), c.error);
    }
}

TEST(RunArgs, NumbersReadAsTheStandardConversionsDo)
{
    // Numbers follow std::stoi: leading spaces and a sign are allowed and reading stops at the
    // first non-digit, so "3x" is 3.
    EXPECT_EQ(parse({"--smoke", "3x"}).frameBudget, 3);
    EXPECT_EQ(parse({"--smoke", "  -4"}).frameBudget, -4);
    EXPECT_EQ(parse({"--smoke", "+7"}).frameBudget, 7);
    EXPECT_EQ(parse({"--width", "800"}).width, 800u);
    // A minus wraps as the unsigned conversion does, kept to 32 bits.
    EXPECT_EQ(parse({"--height", "-1"}).height, 0xFFFFFFFFu);
}

TEST(RunArgs, DefaultsComeFromTheSettings)
{
    // A default Settings gives a 1280 by 960 window, English text and an output prefix under /tmp.
    config::Settings s;
    RunArgs a = parse({}, s);
    EXPECT_EQ(a.width, 1280u);
    EXPECT_EQ(a.height, 960u);
    EXPECT_FALSE(a.fullscreen);
    EXPECT_EQ(a.outPrefix, "/tmp/vd26port-out/fe");
    EXPECT_EQ(a.language, "eng");

    s.width = 1024;
    s.height = 768;
    // Borderless and fullscreen settings both start fullscreen; --windowed turns that off, and a
    // later --fullscreen turns it back on.
    for (auto mode : {config::WindowMode::Borderless, config::WindowMode::Fullscreen}) {
        s.windowMode = mode;
        a = parse({}, s);
        EXPECT_TRUE(a.fullscreen);
        EXPECT_EQ(a.width, 1024u);
        EXPECT_EQ(a.height, 768u);
    }
    EXPECT_FALSE(parse({"--windowed"}, s).fullscreen);
    EXPECT_TRUE(parse({"--windowed", "--fullscreen"}).fullscreen);
}

TEST(RunArgs, FrontEndAndBudgetFollowTheOptionsInOrder)
{
    struct Case {
        std::initializer_list<const char*> line;
        bool fe;
        int budget;
    };
    // Most front-end options switch the front end on, many of them with a frame budget of 1;
    // --fe-league after --fe-smoke 5 leaves a budget of 1, while --fe-smoke 5 after it leaves 5.
    // The popup key options alone neither start the front end nor set a budget.
    const Case cases[] = {
        {{"--fe-team"}, false, 0},
        {{"--fe"}, true, 0},
        {{"--smoke", "3"}, false, 3},
        {{"--fe-smoke", "5", "--fe-league"}, true, 1},
        {{"--fe-league", "--fe-smoke", "5"}, true, 5},
        {{"--fe-setup", "2"}, true, 0},
        {{"--fe-present"}, true, 0},
        {{"--fe-nav", "league"}, true, 0},
        {{"--fe-popup", "quit"}, true, 1},
        {{"--fe-popup-keys", "3", "--fe-popup-enter", "--fe-popup-back"}, false, 0},
        {{"--fe-screen", "FEFLOW07"}, true, 1},
        {{"--fe-igoptns", "m"}, true, 1},
        {{"--fe-credits"}, true, 1},
        {{"--fe-options"}, true, 1},
        {{"--fe-saveload"}, true, 1},
        {{"--fe-control", "2"}, true, 1},
        {{"--fe-history", "0"}, true, 1},
        {{"--fe-nav-history", "1"}, true, 1},
        {{"--fe-cheats", "5"}, true, 1},
        {{"--fe-vd-cfg", "2"}, true, 1},
        {{"--fe-league-cfg", "2"}, true, 1},
        {{"--fe-setup07", "0"}, true, 1},
        {{"--fe-stadium08", "0"}, true, 1},
        {{"--fe-mgmt-grid", "0"}, true, 1},
        {{"--fe-load-game", "0"}, true, 1},
        {{"--fe-save-manager", "0"}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.line.begin());
        const RunArgs a = parse(c.line);
        EXPECT_EQ(a.feMode, c.fe);
        EXPECT_EQ(a.frameBudget, c.budget);
    }
}

TEST(RunArgs, NavigationWordsAndJumpValues)
{
    struct Case {
        const char* word;
        int entry;
    };
    // Each navigation word maps to an entry number, tournament-load sharing 2 with tournament;
    // "practice" is no known word, giving -1 while navGiven is still set.
    for (const Case c : {Case{"exhibition", 0}, Case{"league", 1}, Case{"tournament", 2},
                         Case{"tournament-load", 2}, Case{"practise", 3}, Case{"practice", -1}}) {
        const RunArgs a = parse({"--fe-nav", c.word});
        EXPECT_TRUE(a.navGiven) << c.word;
        EXPECT_EQ(a.navEntry, c.entry) << c.word;
    }
    EXPECT_FALSE(parse({}).navGiven);
    // The igoptns letters a and g become jump values 1 and 2.
    EXPECT_EQ(parse({"--fe-igoptns", "a"}).jumpIgOptns, 1);
    EXPECT_EQ(parse({"--fe-igoptns", "g"}).jumpIgOptns, 2);
    const RunArgs a = parse({"--fe-popup", "quit", "--fe-popup-keys", "2", "--fe-popup-enter", "--lang", "ger",
                             "--tree", "/t", "--out-prefix", "/o/p", "--fe-pick", "4"});
    EXPECT_EQ(a.jumpPopup, "quit");
    EXPECT_EQ(a.popupKeys, 2);
    EXPECT_TRUE(a.popupEnter);
    EXPECT_EQ(a.language, "ger");
    EXPECT_EQ(a.tree, "/t");
    EXPECT_EQ(a.outPrefix, "/o/p");
    EXPECT_EQ(a.pick, 4);
}

TEST(RunArgs, ModesAreTriedInOrder)
{
    struct Case {
        std::initializer_list<const char*> line;
        RunMode mode;
    };
    // Modes follow a precedence: a save slot of 0 or more beats the self-test, the self-test beats
    // the pad check, the pad check beats a live match and a live match beats video. A negative
    // slot or a camera smoke of 0 does not count, leaving the default Windowed.
    const Case cases[] = {
        {{}, RunMode::Windowed},
        {{"--width", "800"}, RunMode::Windowed},
        {{"--tournament-saveload", "-1"}, RunMode::Windowed},
        {{"--tournament-saveload", "0"}, RunMode::SaveLoadCheck},
        {{"--self-test", "r.json", "--tournament-saveload", "2"}, RunMode::SaveLoadCheck},
        {{"--self-test", "r.json", "--pad-smoke"}, RunMode::SelfTest},
        {{"--pad-smoke", "--live-match-smoke", "1"}, RunMode::PadCheck},
        {{"--ig-camera-smoke", "2", "--video-play", "v.dct"}, RunMode::LiveMatch},
        {{"--ig-camera-smoke", "0"}, RunMode::Windowed},
        {{"--ig-manmarks-smoke", "1"}, RunMode::LiveMatch},
        {{"--video-play", "v.dct", "--fe"}, RunMode::Video},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.size() ? *c.line.begin() : "(none)");
        EXPECT_EQ(modeOf(parse(c.line)), c.mode);
    }
}

TEST(RunArgs, SaveSlotIsTheLeadingNumberAndNothingBeyondAnInt)
{
    struct Case {
        const char* value;
        std::optional<int> slot;
        bool refused;
    };
    // Unset or empty text gives no slot and no message; otherwise the leading number counts, "abc"
    // reading as 0, and a value outside int is refused with a message on stderr.
    const Case cases[] = {
        {nullptr, std::nullopt, false},
        {"", std::nullopt, false},
        {"abc", 0, false},
        {"3rd", 3, false},
        {" 12", 12, false},
        {"-1", -1, false},
        {"2147483647", 2147483647, false},
        {"-2147483648", -2147483647 - 1, false},
        // Cut to 32 bits these would name slot 7, or INT_MAX when clamped.
        {"4294967303", std::nullopt, true},
        {"2147483648", std::nullopt, true},
        {"-4294967289", std::nullopt, true},
        {"99999999999999999999999", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // stderr is captured per case so each refusal message is matched to its own value.
        testing::internal::CaptureStderr();
        EXPECT_EQ(saveSlotFrom(c.value), c.slot);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.refused ? std::string("VD26_SAVE_SLOT: not a slot number: ") + c.value + "\n" : "");
    }
}

} // namespace
} // namespace vd26::app
