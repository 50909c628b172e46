#pragma once
// The game program's command line: every option read into one set of values
// before any mode starts, so a bad argument anywhere means nothing runs.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vd26::config {
struct Settings;
}

namespace vd26::app {

inline constexpr std::string_view kVersionLine = "vd26-native 0.1.0";

// The one-line usage printed by --help (some accepted options are not in it).
std::string_view usageText();

struct RunArgs {
    uint32_t width = 1280;
    uint32_t height = 960;
    bool fullscreen = false;
    int frameBudget = 0; // 0: until the window is closed
    bool feMode = false;
    std::string outPrefix = "/tmp/vd26port-out/fe";
    std::string tree;
    std::string language = "eng";
    bool navGiven = false;
    int navEntry = -1;
    int saveLoadSlot = -1;
    int pick = -1;
    bool present = false;

    // Screen jumps, applied in this order once the front end exists; -1 (or
    // empty, or false) means not given.
    bool jumpTeam = false;
    int jumpSetup = -1;
    bool jumpLeague = false;
    int jumpLeagueCfg = 0;
    int jumpVdCfg = 0;
    int jumpCheats = -1;
    int jumpHistory = -1;
    int jumpNavHistory = -1;
    int jumpSetup07 = -1;
    int jumpStadium08 = -1;
    int jumpMgmtGrid = -1;
    int jumpLoadGame = -1;
    int jumpSaveManager = -1;
    int jumpIgOptns = 0; // 1 a, 2 g, 3 m
    int jumpControl = -1;
    std::string jumpPopup;
    int popupKeys = 0;
    bool popupEnter = false;
    bool popupBack = false;
    std::string captureScreen;
    bool jumpOptions = false;
    bool jumpSaveLoad = false;
    bool jumpCredits = false;

    bool padCheck = false;
    int liveMatchCount = 0;
    std::string selfTestReport;
    bool recordReplay = false;
    std::string videoFile;
    bool noIntro = false;
};

// Defaults taken from the settings: the resolution (0, the desktop, becomes
// 1280 x 960) and full screen for any window mode but windowed.
RunArgs defaultRunArgs(const config::Settings& settings);

// args excludes the program name. Throws std::runtime_error with the text a
// player sees after "[error] ": "<option> needs a value", "unknown argument
// '<arg>'", "--fe-igoptns needs a|g|m"; bad numbers throw the standard
// conversion's own exception ("stoi", "stoul").
RunArgs parseRunArgs(std::span<const std::string> args, const config::Settings& settings);

// The mode a parsed line runs, in the order they are tried.
enum class RunMode { SaveLoadCheck, SelfTest, PadCheck, LiveMatch, Video, Windowed };
RunMode modeOf(const RunArgs& args);

// The slot VD26_SAVE_SLOT names, for every run that reads it: none when unset
// or empty; otherwise its leading decimal number (blanks and a sign before it
// allowed, text after it ignored), 0 for text that does not begin with one.
// A number beyond the range of int is no slot: it is refused with the line
// "VD26_SAVE_SLOT: not a slot number: <value>" on standard error and reads as
// none.
std::optional<int> saveSlotFrom(const char* value);

} // namespace vd26::app
