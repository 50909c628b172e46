/*
 * Tests for the live match's setup helpers. They cover how parseLiveArgs reads options, with later
 * options winning, counts read as strtol reads them, and the tree taken from VD26_TREE unless
 * given. They check how liveWindowPlan turns config::Settings into window size, fullscreen,
 * validation and render options, and that savePng writes only a 640 by 480 picture, making parent
 * folders on the way. The last test checks that runLiveMatch gives up on a missing tree before any
 * window opens. ScopedEnv sets or clears environment variables for one scope, and TempDir holds
 * the files.
 */
#include "app/live/live_match.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/png.hpp"
#include "kit/recording_renderer.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

// Puts a program name in front, so the options sit where they would in a real argv after argv[0].
// The vector stays alive through the call, so args.data() is valid.
LiveArgs parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "vd26-native");
    return parseLiveArgs(static_cast<int>(args.size()), args.data());
}

// Every field not named here keeps its default, so a case compares the whole LiveArgs, outPrefix
// and recordReplay included.
LiveArgs expected(int frames, int igMode = 0, bool pause = false, std::string tree = {})
{
    LiveArgs a;
    a.frames = frames;
    a.igMode = igMode;
    a.pauseSmoke = pause;
    a.tree = tree;
    return a;
}

TEST(LiveArgs, LaterOptionsWinAndStrayOnesAreIgnored)
{
    // VD26_TREE is cleared, so the tree stays empty in every case except the one that passes
    // --tree.
    fixtures::ScopedEnv env({{"VD26_TREE", std::nullopt}});
    struct Case {
        const char* what;
        std::vector<const char*> args;
        LiveArgs want;
    };
    // A trailing --out-prefix with no value leaves the prefix at its default. The last case checks
    // this, and the final expectation pins that default.
    LiveArgs prefixKept = expected(0);
    LiveArgs recorded = expected(600);
    recorded.recordReplay = true;
    recorded.outPrefix = "/x/run";
    // Each smoke option sets the frame count, and most also set a mode: stats 1, half 2, full 3,
    // hlite 4, hlsav 5, mgmt 6, manmarks 7, camera 8, practise 9. The pause option sets the count
    // and the pause flag but keeps the mode. So "--ig-full-smoke 40 --ig-pause-smoke 7" gives 7
    // frames, mode 3 and pause on. A count past an int, such as 99999999999, is clamped to
    // 2147483647.
    const Case cases[] = {
        {"nothing", {}, expected(0)},
        {"the later smoke option's count and mode", {"--ig-camera-smoke", "30", "--ig-stats-smoke", "5"}, expected(5, 1)},
        {"the pause run keeps the mode", {"--ig-pause-smoke", "12", "--ig-hlite-smoke", "40"}, expected(40, 4, true)},
        {"and the mode stays after it", {"--ig-full-smoke", "40", "--ig-pause-smoke", "7"}, expected(7, 3, true)},
        {"the plain smoke changes only the count", {"--ig-mgmt-smoke", "9", "--live-match-smoke", "3"}, expected(3, 6)},
        {"not a number is 0: interactive", {"--live-match-smoke", "abc"}, expected(0)},
        {"as strtol reads it", {"--live-match-smoke", " +12x"}, expected(12)},
        {"negative counts stay", {"--ig-half-smoke", "-4"}, expected(-4, 2)},
        {"past an int it is held, not cut", {"--live-match-smoke", "99999999999"}, expected(2147483647)},
        {"a value-less option at the end", {"--live-match-smoke", "8", "--out-prefix"}, expected(8)},
        {"a value-less smoke at the end", {"--live-match-smoke", "8", "--ig-stats-smoke"}, expected(8)},
        {"other arguments are passed over", {"--fe", "--smoke", "3", "--ig-practise-smoke", "2"}, expected(2, 9)},
        {"each mode by name", {"--ig-hlsav-smoke", "1"}, expected(1, 5)},
        {"", {"--ig-manmarks-smoke", "1"}, expected(1, 7)},
        {"", {"--ig-half-smoke", "1"}, expected(1, 2)},
        {"record and prefix", {"--record-replay", "--out-prefix", "/x/run", "--live-match-smoke", "600"}, recorded},
        {"the tree", {"--tree", "/data"}, expected(0, 0, false, "/data")},
        {"the prefix's default", {"--out-prefix"}, prefixKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse(c.args), c.want);
    }
    EXPECT_EQ(prefixKept.outPrefix, "/tmp/vd26port-out/live");
}

TEST(LiveArgs, TheTreeFromTheEnvironmentUnlessGiven)
{
    {
        fixtures::ScopedEnv env({{"VD26_TREE", "/from/env"}});
        EXPECT_EQ(parse({}).tree, "/from/env");
        EXPECT_EQ(parse({"--tree", "/given"}).tree, "/given");
    }
    // An empty VD26_TREE is taken as it is, which gives an empty tree.
    fixtures::ScopedEnv env({{"VD26_TREE", ""}});
    EXPECT_EQ(parse({}).tree, "");
}

TEST(LiveWindowPlan, FromTheSettings)
{
    // Clearing VD26_VK_VALIDATE makes validation false for the first plans. The last check below
    // sets it again.
    fixtures::ScopedEnv env({{"VD26_VK_VALIDATE", std::nullopt}});
    config::Settings s;
    LiveWindowPlan p = liveWindowPlan(s);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 960);
    EXPECT_FALSE(p.fullscreen);
    EXPECT_FALSE(p.validation);
    EXPECT_TRUE(p.render.msaa) << "the default count is 4";
    EXPECT_EQ(p.render.wide, 0);

    s.width = 800;
    s.height = 600;
    // Borderless and, further down, Fullscreen both turn into fullscreen true. The plan keeps no
    // difference between the two.
    s.windowMode = config::WindowMode::Borderless;
    s.presentation = config::Presentation::Enhanced;
    // 16x10 gives wide 1, and 4x3 gives wide 0. An msaa count of 1 turns msaa off, while the
    // default count turns it on.
    s.aspect = config::Aspect::Ratio16x10;
    s.msaa = 1;
    p = liveWindowPlan(s);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 600);
    EXPECT_TRUE(p.fullscreen);
    EXPECT_EQ(p.render.presentation, 1);
    EXPECT_EQ(p.render.wide, 1);
    EXPECT_FALSE(p.render.msaa);

    s.aspect = config::Aspect::Ratio4x3;
    s.windowMode = config::WindowMode::Fullscreen;
    p = liveWindowPlan(s);
    EXPECT_EQ(p.render.wide, 0);
    EXPECT_TRUE(p.fullscreen);

    // The variable only has to be present: an empty value still turns validation on.
    fixtures::ScopedEnv validate({{"VD26_VK_VALIDATE", ""}});
    EXPECT_TRUE(liveWindowPlan(s).validation) << "set but empty still asks for validation";
}

// Hands back an image of a chosen size instead of drawing.
class SizedRenderer : public presentation::testkit::RecordingRenderer {
public:
    // Ignores the size asked for and returns a width by height picture, 4 bytes a pixel, every
    // byte 0x80. The size_t cast makes the product be computed in size_t.
    render::Image renderOffscreen(const render::Frame&, unsigned, unsigned) override
    {
        render::Image image{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0x80)};
        return image;
    }
    unsigned width = 640;
    unsigned height = 480;
};

TEST(SavePng, WritesOnlyA640By480Picture)
{
    fixtures::TempDir dir;
    SizedRenderer r;
    const render::Frame frame;
    {
        SCOPED_TRACE("folders made on the way");
        const fs::path path = dir / "a" / "b" / "shot.png";
        // The parent folders a/b do not exist yet, so savePng has to create them to succeed.
        EXPECT_TRUE(savePng(r, frame, path));
        const auto png = readFile(path);
        ASSERT_GT(png.size(), 8u);
        // The second byte of the PNG signature is 'P'.
        EXPECT_EQ(png[1], 'P');
    }
    struct Case {
        unsigned width, height;
    };
    // A zero size, a picture one row short and a picture twice the size are all refused, and
    // nothing is left at the path.
    for (const Case c : {Case{0, 0}, Case{640, 479}, Case{1280, 960}}) {
        SCOPED_TRACE(c.width);
        r.width = c.width;
        r.height = c.height;
        const fs::path path = dir / "wrong.png";
        EXPECT_FALSE(savePng(r, frame, path));
        EXPECT_FALSE(fs::exists(path));
    }
    r.width = 640;
    r.height = 480;
    writeFile(dir / "file", std::vector<uint8_t>{1});
    // The parent is a regular file, so the folder cannot be made and the save fails.
    EXPECT_FALSE(savePng(r, frame, dir / "file" / "shot.png")) << "a parent that is a file";
}

// Every way of lacking a tree ends with the same skip line and status 2 before any window is made.
// A given --tree wins even over a good VD26_TREE.
TEST(RunLiveMatch, NoTreeSkipsBeforeAnyWindow)
{
    fixtures::TempDir dir;
    struct Case {
        const char* what;
        std::optional<std::string> env;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"neither option nor environment", std::nullopt, {}},
        {"a tree that is not there", std::nullopt, {"--tree", (dir / "nowhere").string()}},
        {"the option wins over a good environment", fixtures::sharedTree().string(),
         {"--tree", (dir / "nowhere").string(), "--live-match-smoke", "5"}},
        {"a file is no tree", (dir / "settings.ini").string(), {}},
    };
    // Written before the loop, so the "a file is no tree" case points VD26_TREE at an existing
    // regular file.
    writeFile(dir / "settings.ini", std::vector<uint8_t>{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No display at all: a window would fail with another line.
        fixtures::ScopedEnv env({{"VD26_TREE", c.env}, {"SDL_VIDEODRIVER", "dummy"}});
        // runLiveMatch takes char pointers, hence the const_cast. The strings in `cases` outlive
        // the call.
        std::vector<char*> argv{const_cast<char*>("vd26-native")};
        for (const auto& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        ::testing::internal::CaptureStdout();
        const int status = runLiveMatch(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "skip: game tree not found\n");
        EXPECT_EQ(status, 2);
    }
}

} // namespace
} // namespace vd26::app
