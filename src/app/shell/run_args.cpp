/*
 * Turns the game's argument list into one RunArgs and picks the mode that list runs. parseRunArgs
 * starts from defaultRunArgs and walks the list once with the private Reader. Each option
 * overwrites its own fields, so a later option wins over an earlier one that sets the same field.
 * A bad option throws out of the parse before any RunArgs exists. modeOf then chooses a mode from
 * the filled values by a fixed precedence, and saveSlotFrom reads the save-slot variable's text on
 * its own.
 */
#include "app/shell/run_args.hpp"

#include "config/settings.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vd26::app {

namespace {

// Adjacent literals join into one line. Options that parseRunArgs accepts but this text does not
// list include --fe-history, --fe-nav-history, --fe-igoptns, --pad-smoke, --video-play, --no-intro
// and most of the live-match options.
constexpr std::string_view kUsage =
    "usage: vd26-native [--width N] [--height N] [--fullscreen|--windowed] [--smoke N] [--fe] [--tree DIR] "
    "[--out-prefix P] [--fe-smoke N] [--tournament-saveload N] [--fe-pick N] [--fe-mgmt-grid N] "
    "[--fe-load-game N] [--fe-save-manager N] [--fe-nav exhibition|league|tournament|tournament-load|practise] "
    "[--fe-team] [--fe-setup N] [--fe-league] [--fe-league-cfg N] [--fe-setup07 N] [--fe-stadium08 N] "
    "[--fe-screen NAME] [--fe-vd-cfg N] [--fe-popup NAME] [--fe-popup-keys N] [--fe-popup-enter|--fe-popup-back] "
    "[--fe-control N] [--fe-cheats N] [--fe-options|--fe-saveload|--fe-credits] [--record-replay] "
    "[--lang eng|fre|ger|ita|spa|dut|dan|swe|jap] [--ig-camera-smoke N] [--ig-practise-smoke N] [--fe-present] "
    "[--self-test FILE]";

// Every in-game scripted run is a live match; the live match reads which one
// from the whole line itself.
constexpr std::array<std::string_view, 11> kLiveMatchOptions = {
    "--live-match-smoke", "--ig-pause-smoke", "--ig-stats-smoke", "--ig-half-smoke",
    "--ig-full-smoke",    "--ig-hlite-smoke", "--ig-hlsav-smoke", "--ig-mgmt-smoke",
    "--ig-camera-smoke",  "--ig-practise-smoke", "--ig-manmarks-smoke"};

// Maps a --fe-nav word to its entry number; tournament and tournament-load share 2. Any other word
// gives -1, which parseRunArgs stores while still setting navGiven.
int navEntryOf(std::string_view word)
{
    if (word == "exhibition")
        return 0;
    if (word == "league")
        return 1;
    if (word == "tournament" || word == "tournament-load")
        return 2;
    if (word == "practise")
        return 3;
    return -1;
}

// A cursor over the arguments. value() takes whatever argument comes next, even one that starts
// with --, so "--tree --fe" reads --fe as the tree; only the end of the list counts as a missing
// value.
class Reader {
public:
    explicit Reader(std::span<const std::string> args) : args_(args) {}

    bool done() const { return i_ >= args_.size(); }
    const std::string& next() { return args_[i_++]; }

    const std::string& value(std::string_view option)
    {
        if (done())
            throw std::runtime_error(std::string(option) + " needs a value");
        return next();
    }
    // std::stoi skips leading blanks and stops at the first non-digit, so "12x" reads as 12. Text
    // with no leading number throws std::invalid_argument, and a value outside int throws
    // std::out_of_range.
    int integer(std::string_view option) { return std::stoi(value(option)); }
    // Parsed as unsigned long, then narrowed to 32 bits by the cast, which keeps the low bits.
    uint32_t unsignedValue(std::string_view option)
    {
        return static_cast<uint32_t>(std::stoul(value(option)));
    }

private:
    std::span<const std::string> args_;
    size_t i_ = 0;
};

} // namespace

std::string_view usageText()
{
    return kUsage;
}

// Fields the settings do not cover keep the member defaults of RunArgs.
RunArgs defaultRunArgs(const config::Settings& settings)
{
    RunArgs a;
    a.width = settings.width == 0 ? 1280 : settings.width;
    a.height = settings.height == 0 ? 960 : settings.height;
    a.fullscreen = settings.windowMode != config::WindowMode::Windowed;
    return a;
}

// Exceptions from Reader, from the conversions or from an unknown option are not caught here, so
// the caller never receives a partly filled RunArgs.
RunArgs parseRunArgs(std::span<const std::string> args, const config::Settings& settings)
{
    RunArgs a = defaultRunArgs(settings);
    Reader in(args);
    // An option that opens a screen on its own: the front end starts and a
    // scripted run draws, captures and checks that one frame.
    auto jump = [&a] {
        a.feMode = true;
        // Order decides the budget: "--smoke 50 --fe-league" ends with frameBudget 1 because
        // jump() overwrites it, while "--fe-league --smoke 50" ends with 50.
        a.frameBudget = 1;
    };
    while (!in.done()) {
        const std::string& arg = in.next();
        const std::string_view o = arg;
        if (o == "--width")
            a.width = in.unsignedValue(o);
        else if (o == "--height")
            a.height = in.unsignedValue(o);
        else if (o == "--fullscreen")
            a.fullscreen = true;
        else if (o == "--windowed")
            a.fullscreen = false;
        else if (o == "--smoke")
            a.frameBudget = in.integer(o);
        else if (o == "--fe")
            a.feMode = true;
        else if (o == "--fe-smoke") {
            // Unlike --smoke, this also starts the front end.
            a.frameBudget = in.integer(o);
            a.feMode = true;
        } else if (o == "--out-prefix")
            a.outPrefix = in.value(o);
        else if (o == "--tree")
            a.tree = in.value(o);
        else if (o == "--lang")
            a.language = in.value(o);
        else if (o == "--fe-nav") {
            a.navEntry = navEntryOf(in.value(o));
            a.navGiven = true;
            a.feMode = true;
        } else if (o == "--tournament-saveload")
            a.saveLoadSlot = in.integer(o);
        else if (o == "--fe-pick")
            a.pick = in.integer(o);
        else if (o == "--fe-present") {
            a.present = true;
            a.feMode = true;
        } else if (o == "--fe-team")
            a.jumpTeam = true;
        else if (o == "--fe-setup") {
            // Starts the front end but, unlike the options that call jump(), leaves the frame
            // budget as it is.
            a.jumpSetup = in.integer(o);
            a.feMode = true;
        } else if (o == "--fe-league") {
            a.jumpLeague = true;
            jump();
        } else if (o == "--fe-league-cfg") {
            a.jumpLeagueCfg = in.integer(o);
            jump();
        } else if (o == "--fe-vd-cfg") {
            a.jumpVdCfg = in.integer(o);
            jump();
        } else if (o == "--fe-cheats") {
            a.jumpCheats = in.integer(o);
            jump();
        } else if (o == "--fe-history") {
            a.jumpHistory = in.integer(o);
            jump();
        } else if (o == "--fe-nav-history") {
            a.jumpNavHistory = in.integer(o);
            jump();
        } else if (o == "--fe-setup07") {
            a.jumpSetup07 = in.integer(o);
            jump();
        } else if (o == "--fe-stadium08") {
            a.jumpStadium08 = in.integer(o);
            jump();
        } else if (o == "--fe-mgmt-grid") {
            a.jumpMgmtGrid = in.integer(o);
            jump();
        } else if (o == "--fe-load-game") {
            a.jumpLoadGame = in.integer(o);
            jump();
        } else if (o == "--fe-control") {
            a.jumpControl = in.integer(o);
            jump();
        } else if (o == "--fe-save-manager") {
            a.jumpSaveManager = in.integer(o);
            jump();
        } else if (o == "--fe-igoptns") {
            // The page must be exactly one of the letters a, g or m; any other value, including a
            // longer word, throws.
            const std::string& page = in.value(o);
            if (page == "a")
                a.jumpIgOptns = 1;
            else if (page == "g")
                a.jumpIgOptns = 2;
            else if (page == "m")
                a.jumpIgOptns = 3;
            else
                throw std::runtime_error("--fe-igoptns needs a|g|m");
            jump();
        } else if (o == "--fe-popup") {
            a.jumpPopup = in.value(o);
            jump();
        } else if (o == "--fe-popup-keys")
            a.popupKeys = in.integer(o);
        else if (o == "--fe-popup-enter")
            a.popupEnter = true;
        else if (o == "--fe-popup-back")
            a.popupBack = true;
        else if (o == "--fe-screen") {
            a.captureScreen = in.value(o);
            jump();
        } else if (o == "--fe-options") {
            a.jumpOptions = true;
            jump();
        } else if (o == "--fe-saveload") {
            a.jumpSaveLoad = true;
            jump();
        } else if (o == "--fe-credits") {
            a.jumpCredits = true;
            jump();
        } else if (o == "--pad-smoke")
            a.padCheck = true;
        else if (std::find(kLiveMatchOptions.begin(), kLiveMatchOptions.end(), o) != kLiveMatchOptions.end())
            a.liveMatchCount = in.integer(o);
        else if (o == "--self-test")
            a.selfTestReport = in.value(o);
        else if (o == "--record-replay")
            a.recordReplay = true;
        else if (o == "--video-play")
            a.videoFile = in.value(o);
        else if (o == "--no-intro")
            a.noIntro = true;
        else
            throw std::runtime_error("unknown argument '" + arg + "'");
    }
    return a;
}

// The modes are tried in enum order and the first match wins. A line with both
// "--tournament-saveload 0" and --self-test runs SaveLoadCheck, since slot 0 passes the >= 0 test.
// A live-match count of 0 or below falls through to the later modes.
RunMode modeOf(const RunArgs& a)
{
    if (a.saveLoadSlot >= 0)
        return RunMode::SaveLoadCheck;
    if (!a.selfTestReport.empty())
        return RunMode::SelfTest;
    if (a.padCheck)
        return RunMode::PadCheck;
    if (a.liveMatchCount >= 1)
        return RunMode::LiveMatch;
    if (!a.videoFile.empty())
        return RunMode::Video;
    return RunMode::Windowed;
}

std::optional<int> saveSlotFrom(const char* value)
{
    if (!value || !*value)
        return std::nullopt;
    // Cleared first so that an ERANGE left by an earlier call is not taken for this call's
    // overflow.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    // No digits were consumed, so "abc" reads as slot 0, not as none.
    if (end == value)
        return 0;
    // ERANGE catches values beyond long. The int bounds catch values that fit in long but not in
    // int, such as 3000000000 where long is 64 bits.
    if (errno == ERANGE || n > INT_MAX || n < INT_MIN) {
        std::fprintf(stderr, "VD26_SAVE_SLOT: not a slot number: %s\n", value);
        std::fflush(stderr);
        return std::nullopt;
    }
    return static_cast<int>(n);
}

} // namespace vd26::app
