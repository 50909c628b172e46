// A computer match on the synthetic tree as the broadcast camera shows it:
// the kick-off and mid-play from the tele and the sideline camera, drawn on
// the driver and kept under test-output/live/ for a person to look at. Near
// a touch line the camera swings out toward the stands; they must never
// fill the picture (the eye inside or behind one).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/live/match_boot.hpp"
#include "app/live/snapshot.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/png.hpp"
#include "harness/match_harness.hpp"
#include "kit/gpu.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/scene.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;
using presentation::CameraMode;

const fs::path kOutput = VD26_TEST_OUTPUT_DIR;

// The share of the picture in the stands' colours, lit or not: their grey
// (150, 150, 160) and the roof's (90, 40, 40).
double standShare(const render::Image& image)
{
    size_t stand = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const auto p = render::kit::pixel(image, x, y);
            const int r = p[0], g = p[1], b = p[2];
            const bool roof = std::abs(r - 90) <= 40 && g <= 70 && b <= 70 && std::abs(g - b) <= 15 && r > g + 25;
            const bool grey = std::abs(r - g) <= 8 && b >= r && b - r <= 20 && r >= 60 && r <= 200;
            if (roof || grey)
                ++stand;
        }
    return double(stand) / (double(image.width) * image.height);
}

class TreeViews : public render::kit::GpuTest {};

TEST_F(TreeViews, KickOffAndMidPlayFromTheTeleAndSidelineCameras)
{
    MatchBoot boot;
    ASSERT_TRUE(boot.init(fixtures::sharedTree()));
    presentation::MatchSetup setup;
    setup.pitchType = static_cast<uint8_t>(boot.options.pitchSize);
    setup.homeTeam = static_cast<uint32_t>(boot.homeTeam);
    setup.awayTeam = static_cast<uint32_t>(boot.awayTeam);
    setup.loadStadium = 1;
    presentation::MatchScene scene(r(), *boot.gameData, setup);

    const std::array<std::pair<CameraMode, const char*>, 2> modes = {
        std::pair{CameraMode::tele, "tele"}, std::pair{CameraMode::sideline, "sideline"}};
    // A camera of the mode given time to settle on a still snapshot, and its picture.
    const auto settledView = [&](CameraMode mode, const presentation::MatchSnapshot& snap) {
        presentation::MatchCamera camera{};
        camera.setMode(mode);
        camera.tick(snap, 600);
        for (int t = 0; t < 120; ++t)
            camera.tick(snap, 2);
        return r().renderOffscreen(scene.build(snap, camera.camera(), true), 640, 480);
    };
    const auto keep = [](const render::Image& image, const std::string& name) {
        fs::create_directories(kOutput);
        writeFile(kOutput / name, formats::encodePng(image.width, image.height, image.pixels));
    };
    std::array<presentation::MatchCamera, 2> cameras{};
    for (size_t c = 0; c < cameras.size(); ++c)
        cameras[c].setMode(modes[c].first);

    auto runner = sim::harness::makeRunner(boot.matchData, boot.options, 7);
    sim::World& w = runner->world;
    sim::harness::KickOffWatchdog watchdog(false);
    uint32_t lastTick = w.timing.tickCount;
    double worstStands = 0;
    for (int t = 0; t <= 1800; ++t) {
        if (!runner->tick())
            break;
        watchdog.step(w);
        const auto ticks = static_cast<int>(w.timing.tickCount - lastTick);
        lastTick = w.timing.tickCount;
        presentation::MatchSnapshot snap = snapshotFromWorld(w, boot.matchData);
        snap.names = boot.teamAbbrev;
        for (auto& camera : cameras)
            camera.tick(snap, ticks != 0 ? ticks : 2);
        // Every 100 steps the pictures are checked for the stands; the
        // kick-off and mid-play ones are kept.
        if (t % 100 != 30)
            continue;
        for (size_t c = 0; c < cameras.size(); ++c) {
            const render::Frame& frame = scene.build(snap, cameras[c].camera(), true);
            const render::Image image = r().renderOffscreen(frame, 640, 480);
            const double share = standShare(image);
            worstStands = std::max(worstStands, share);
            EXPECT_LT(share, 0.45) << modes[c].second << " at step " << t << ", ball x " << snap.ball.position.x;
            if (t == 30 || t == 1730) {
                keep(image, std::string("tree_") + modes[c].second + (t == 30 ? "_kickoff.png" : "_midplay.png"));
            }
        }
    }
    RecordProperty("worstStandsShare", std::to_string(worstStands));

    // The ball held by nobody on the touch line nearest the camera, where
    // its eye goes farthest out: along the line, and in the corners.
    presentation::MatchSnapshot snap = snapshotFromWorld(w, boot.matchData);
    snap.focus = -1;
    const float hw = float(w.pitch.halfWidth), hl = float(w.pitch.halfLength);
    for (size_t c = 0; c < cameras.size(); ++c) {
        for (const float z : {-hl + 100, 0.0f, hl - 100}) {
            snap.ball.position = {hw - 20, 0, z};
            const render::Image image = settledView(modes[c].first, snap);
            EXPECT_LT(standShare(image), 0.45) << modes[c].second << " with the ball on the touch line at z " << z;
            if (z == 0)
                keep(image, std::string("tree_") + modes[c].second + "_touchline.png");
        }
    }

    // The ball loose in front of a goal, the goalkeeper on his line in the
    // middle of it, standing: kept for a person to set his height against
    // the goal's (a 1.8 m keeper is three quarters of a 2.44 m goal).
    snap.ball.position = {60, 0, hl - 250};
    for (auto& p : snap.players)
        if (p.role == 1 && p.position.z > 0) {
            p.position = {0, 0, hl - 12};
            p.facing = 512;
            p.clip = -1;
        }
    for (const auto& [mode, name] : modes)
        keep(settledView(mode, snap), std::string("tree_") + name + "_goalmouth.png");
}

} // namespace
} // namespace vd26::app
