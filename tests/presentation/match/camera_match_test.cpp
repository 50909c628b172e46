// Every camera mode follows the first half of a whole computer match on the
// synthetic tree and stays in bounds. The trace (position, yaw, pitch, field
// of view) is written to test-output/presentation/camera_trace.txt with a
// digest per mode, for a person to look at or to compare runs by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/format.hpp"
#include "harness/match_harness.hpp"
#include "presentation/match/camera.hpp"
#include "sim/data/data.hpp"
#include "tools/tree_match_data.hpp"

using namespace vd26;
using namespace vd26::presentation;

namespace {

constexpr long kTickCap = 60000; // runner ticks; a half takes far fewer
constexpr int kLineEvery = 20;   // frames between trace lines

float units16(int32_t v)
{
    return static_cast<float>(v) / 65536.0f;
}

// What the camera reads of the world, taken as the live match takes its
// snapshot: positions from 16.16, facings in 1024ths, the goalkeeper by his
// formation slot, the focus on the ball's holder or else its last kicker.
MatchSnapshot cameraSnapshot(const sim::World& w)
{
    MatchSnapshot s;
    for (int row = 0; row < kSnapshotPlayers; ++row) {
        const sim::PlayerState& p = w.players[row];
        PlayerView& v = s.players[row];
        v.position = {units16(p.posX16), units16(p.posY16), units16(p.posZ16)};
        v.facing = static_cast<float>(p.facing & 1023);
        v.side = static_cast<uint8_t>(p.team & 1);
        v.role = p.slot == 0 ? 1 : 0;
    }
    s.ball.position = {units16(w.ball.pos16.x), units16(w.ball.pos16.y), units16(w.ball.pos16.z)};
    const int focus = (w.ball.ballFlags & 0x20) != 0 ? w.ball.possessor : w.ball.lastKicker;
    s.focus = focus >= 0 && focus < kSnapshotPlayers ? focus : -1;
    for (int t = 0; t < 2; ++t)
        s.direction[t] = w.teams[t].direction == 0 ? 1 : -1;
    s.pitchSize = {static_cast<float>(w.pitch.width), static_cast<float>(w.pitch.length)};
    return s;
}

struct FirstHalf {
    std::vector<MatchSnapshot> frames; // one per runner tick
    long endTick = 0;
};

const FirstHalf& firstHalf()
{
    static const FirstHalf half = [] {
        FirstHalf h;
        auto runner = sim::harness::makeRunner(sim::harness::treeMatchData(), sim::harness::defaultOptions(), 7);
        sim::World& w = runner->world;
        sim::harness::KickOffWatchdog watchdog(false);
        for (long t = 0; t < kTickCap && w.match.periodIndex == 0; ++t) {
            const bool more = runner->tick();
            watchdog.step(w);
            h.frames.push_back(cameraSnapshot(w));
            if (!more)
                break;
        }
        h.endTick = static_cast<long>(h.frames.size());
        return h;
    }();
    return half;
}

uint64_t fnv(uint64_t h, int32_t v)
{
    for (int i = 0; i < 4; ++i) {
        h ^= static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

TEST(MatchCameraTrace, EveryModeFollowsAWholeHalf)
{
    const FirstHalf& half = firstHalf();
    ASSERT_GT(half.frames.size(), 1000u);
    ASSERT_LT(half.endTick, kTickCap) << "the first half never ended";

    std::vector<std::string> lines;
    lines.push_back(vd26::format("first half: {} runner ticks", half.endTick));
    for (int m = 0; m < kCameraModes; ++m) {
        const CameraMode mode = static_cast<CameraMode>(m);
        SCOPED_TRACE(cameraName(mode));
        MatchCamera cam;
        cam.pos = {0, 650, 0};
        cam.setMode(mode);
        cam.tick(half.frames.front(), 600);
        uint64_t digest = 1469598103934665603ull;
        std::set<int> yaws;
        int focusFrames = 0;
        for (size_t f = 0; f < half.frames.size(); ++f) {
            const MatchSnapshot& s = half.frames[f];
            cam.tick(s, 2);
            focusFrames += s.focus >= 0;
            for (int32_t v : {cam.pos.x, cam.pos.y, cam.pos.z, cam.yaw, cam.pitch, cam.fov, cam.state})
                digest = fnv(digest, v);
            yaws.insert(cam.yaw);
            if (f % kLineEvery == 0)
                lines.push_back(vd26::format("{} {} pos {} {} {} yaw {} pitch {} fov {} state {:x}", cameraName(mode), f,
                                            cam.pos.x, cam.pos.y, cam.pos.z, cam.yaw, cam.pitch, cam.fov, cam.state));

            ASSERT_GE(cam.yaw, 0);
            ASSERT_LT(cam.yaw, 65536);
            ASSERT_GE(cam.pitch, 0);
            ASSERT_LT(cam.pitch, 65536);
            ASSERT_LT(std::abs(cam.pos.x), 8000) << "frame " << f;
            ASSERT_LT(std::abs(cam.pos.z), 8000) << "frame " << f;
            ASSERT_GT(cam.pos.y, 0) << "frame " << f;
            if (mode == CameraMode::replay) {
                const int hw = static_cast<int>(s.pitchSize.x) / 2, hl = static_cast<int>(s.pitchSize.y) / 2;
                ASSERT_LE(std::abs(cam.pos.x), hw + 320) << "frame " << f;
                ASSERT_LE(std::abs(cam.pos.z), hl + 320) << "frame " << f;
                ASSERT_GE(cam.pos.y, 160) << "frame " << f;
            }
            if (mode == CameraMode::ball) {
                ASSERT_EQ(cam.pos.y, 240);
                ASSERT_EQ(cam.pitch, 64000);
            }
        }
        EXPECT_GT(focusFrames, 0);
        // The replay orbit keeps the yaw the snapshot gives it.
        if (mode != CameraMode::replay) {
            EXPECT_GT(yaws.size(), 10u) << "the camera never turned";
        }
        lines.push_back(vd26::format("{} digest {:016x}", cameraName(mode), digest));
    }

    const std::string dir = VD26_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir + "/camera_trace.txt");
    for (const std::string& line : lines) {
        out << line << '\n';
        if (line.find("digest") != std::string::npos || line.starts_with("first"))
            std::printf("%s\n", line.c_str());
    }
    EXPECT_TRUE(out.good());
}
