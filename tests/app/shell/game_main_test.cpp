// The game program's entry in process: what it prints and returns for the
// lines that end before any window opens.
#include "app/shell/game_shell.hpp"
#include "app/shell/run_args.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "fixtures/virtual_pads.hpp"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vd26::app {
namespace {

// What one in-process call of gameMain leaves behind: its return value and everything it wrote to
// stdout and stderr, each captured apart.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

Result runMain(std::initializer_list<const char*> line)
{
    // The program name goes first, as on a real command line, so gameMain finds the test's
    // arguments from index 1 and argc counts the name too.
    std::vector<std::string> args{"vd26-native"};
    args.insert(args.end(), line.begin(), line.end());
    // argv points into the strings held by args, which live until runMain returns, and ends with a
    // null entry as a C main's argv does.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Both streams are captured before the call, so even output written while the line is parsed
    // lands in the Result; each GetCaptured call ends its capture.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Result r;
    r.status = gameMain(static_cast<int>(args.size()), argv.data());
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// While a Home lives, VD26_CONFIG names a settings file inside a fresh temporary folder and
// VD26_TREE is unset, so runs do not pick up the machine's own settings or game tree.
struct Home {
    fixtures::TempDir dir;
    fixtures::ScopedEnv env{{"VD26_CONFIG", (dir / "settings.ini").string()}, {"VD26_TREE", std::nullopt}};
};

TEST(GameMain, VersionHelpAndBadLines)
{
    Home home;
    const std::string version = std::string(kVersionLine) + "\n";
    const std::string usage = std::string(usageText()) + "\n";
    struct Case {
        std::initializer_list<const char*> line;
        int status;
        std::string out;
        std::string err;
    };
    // Whichever of --version and --help comes first answers, even ahead of arguments that would
    // otherwise fail: "--bogus --version" prints the version with status 0, while "--bogus" alone
    // gives status 1. Faults go to stderr as "[error] " plus the message, so a failed number shows
    // the standard conversion's "stoi" or "stoul".
    const Case cases[] = {
        {{"--version"}, 0, version, ""},
        {{"--bogus", "--version"}, 0, version, ""},
        {{"--tree", "--version"}, 0, version, ""},
        {{"--help", "--version"}, 0, usage, ""},
        {{"--version", "--help"}, 0, version, ""},
        {{"--tree"}, 1, "", "[error] --tree needs a value\n"},
        {{"--smoke", "abc"}, 1, "", "[error] stoi\n"},
        {{"--width", "x"}, 1, "", "[error] stoul\n"},
        {{"--bogus"}, 1, "", "[error] unknown argument '--bogus'\n"},
        {{"--fe-igoptns", "z"}, 1, "", "[error] --fe-igoptns needs a|g|m\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.line.begin());
        const Result r = runMain(c.line);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // rfind from position 0 is a starts-with check: the usage must open with this synopsis.
    EXPECT_EQ(usage.rfind("usage: vd26-native [--width N] [--height N]", 0), 0u);
    EXPECT_NE(usage.find("[--self-test FILE]\n"), std::string::npos);
}

TEST(GameMain, UnreadableSettingsStopTheRun)
{
    fixtures::TempDir dir;
    // A folder where the settings file should be cannot be read as one.
    std::filesystem::create_directories(dir / "settings.ini");
    fixtures::ScopedEnv env({{"VD26_CONFIG", (dir / "settings.ini").string()}});
    const Result r = runMain({"--smoke", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("[error] cannot read ", 0), 0u) << r.err;
}

TEST(GameMain, PadCheckCountsConnectedPads)
{
    Home home;
    // The pad check prints how many pads it finds; none are connected before the virtual pad
    // exists.
    Result r = runMain({"--pad-smoke"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "gamepads=0\n");

    fixtures::VirtualPad pad("test pad");
    // ASSERT stops the test here if the virtual pad could not be made, so a count of one is only
    // checked with a pad present.
    ASSERT_TRUE(pad.ok());
    r = runMain({"--pad-smoke"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "gamepads=1\n");
}

} // namespace
} // namespace vd26::app
