#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "presentation/match/camera.hpp"

using namespace vd26::presentation;

namespace {

MatchSnapshot ballAt(float x, float y, float z)
{
    MatchSnapshot s;
    s.ball.position = {x, y, z};
    return s;
}

// A camera that has run in tele for a few frames, then switched to `mode`.
MatchCamera switchedTo(CameraMode mode, const MatchSnapshot& s)
{
    MatchCamera cam;
    for (int i = 0; i < 5; ++i)
        cam.tick(s, 2);
    cam.setMode(mode);
    return cam;
}

} // namespace

TEST(MatchCameraAngles, FreeFunctionsFollowTheSixteenBitRules)
{
    int v = 0;
    EXPECT_EQ(follow16(65000, 500, 10, v, 2), 65102); // the short way is 1036 up, over 0
    EXPECT_EQ(v, 51);
    v = 0;
    EXPECT_EQ(follow16(500, 65000, 10, v, 2), 398);
    EXPECT_EQ(v, -51);
    v = 0;
    EXPECT_EQ(follow16(65500, 100, 1, v, 1), 32); // wraps past 0
    v = 0;
    EXPECT_EQ(follow16(100, 110, 1, v, 5), 110); // a step past the target stops on it
    v = 0;
    EXPECT_EQ(follow16(110, 100, 1, v, 5), 100);
    v = 40;
    EXPECT_EQ(follow16(100, 100, 10, v, 1), 100); // on the target, a forward step stops there
    v = -40;
    EXPECT_EQ(follow16(100, 100, 10, v, 1), 80); // one backwards is taken: velocity carries over

    struct Clamp {
        int angle, upper, lower, yaw, pitch;
    };
    const Clamp clamps[] = {
        {20000, 1000, 64500, 1000, 1000},    // range through 0: low half to the upper limit
        {40000, 1000, 64500, 64500, 64500},  // high half to the lower limit
        {500, 1000, 64500, 500, 500},        {65000, 1000, 64500, 65000, 65000},
        {5000, 13500, 6000, 6000, 13500},    // a level or upward pitch takes the upper limit
        {20000, 13500, 6000, 13500, 13500},  {100, 62500, 61900, 61900, 62500},
        {61000, 62500, 61900, 61900, 61900}, {63000, 62500, 61900, 62500, 62500},
        {62000, 62500, 61900, 62000, 62000}, {32767, 62500, 61900, 61900, 62500},
        {32768, 62500, 61900, 61900, 61900},
    };
    for (const Clamp& c : clamps) {
        SCOPED_TRACE(testing::Message() << c.angle << " in " << c.lower << ".." << c.upper);
        EXPECT_EQ(clampYaw16(c.angle, c.upper, c.lower), c.yaw);
        EXPECT_EQ(clampPitch16(c.angle, c.upper, c.lower), c.pitch);
    }

    struct Atan {
        int y, x, angle;
    };
    const Atan atans[] = {{0, 0, 0},       {1, 0, 16384},  {0, 1, 0},     {0, -1, 32768},
                          {-1, 0, -16384}, {1, 1, 8192},   {-5, -5, -24576}};
    for (const Atan& a : atans) {
        SCOPED_TRACE(testing::Message() << "atan2 " << a.y << ", " << a.x);
        EXPECT_EQ(atan2_16(a.y, a.x), a.angle);
    }

    struct Forward {
        int yaw, pitch;
        glm::vec3 dir;
    };
    const Forward forwards[] = {{0, 0, {0, 0, 1}},      {16384, 0, {-1, 0, 0}}, {32768, 0, {0, 0, -1}},
                                {49152, 0, {1, 0, 0}},  {0, 16384, {0, 1, 0}},  {0, 49152, {0, -1, 0}}};
    for (const Forward& f : forwards) {
        SCOPED_TRACE(testing::Message() << "forward " << f.yaw << ", " << f.pitch);
        const glm::vec3 got = cameraForward(f.yaw, f.pitch);
        EXPECT_NEAR(got.x, f.dir.x, 1e-6);
        EXPECT_NEAR(got.y, f.dir.y, 1e-6);
        EXPECT_NEAR(got.z, f.dir.z, 1e-6);
    }
    // 61900 looks about 20 degrees down.
    EXPECT_NEAR(std::asin(cameraForward(0, 61900).y) * 180 / M_PI, -19.97, 0.01);
    EXPECT_NEAR(verticalFovDeg4x3(3200), 26.7312, 1e-4);
}

TEST(MatchCamera, ModesSnapToTheirRecordsWithTheBallAtTheCentre)
{
    struct Case {
        CameraMode mode;
        int8_t attack0; // team 0's direction, read by the ball mode
        glm::ivec3 pos;
        int yaw, pitch, fov;
    };
    const Case cases[] = {
        // Tele and sideline pitches come from entry 2 of their x-keyed tables,
        // tower's from its fixed upper limit.
        {CameraMode::tele, 1, {1700, 650, 0}, 16384, 61200, 3200},
        {CameraMode::sideline, 1, {1200, 550, 0}, 16384, 61400, 3264},
        {CameraMode::action, 1, {0, 700, -1500}, 0, 60982, 3264},
        {CameraMode::end, 1, {0, 700, -1350}, 0, 60547, 2700},
        {CameraMode::stadium, 1, {1000, 700, -1100}, 7696, 60944, 3264},
        {CameraMode::shoulder, 1, {950, 600, -1650}, 5449, 62350, 2176},
        {CameraMode::tower, 1, {1600, 1520, 0}, 16384, 57500, 3900},
        // Behind the ball looking at the +z goal, or at the -z goal when
        // team 0 attacks -z.
        {CameraMode::ball, 1, {0, 240, -960}, 0, 64000, 2752},
        {CameraMode::ball, -1, {0, 240, 960}, 32768, 64000, 2752},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << cameraName(c.mode) << " attack " << int(c.attack0));
        MatchSnapshot s = ballAt(0, 0, 0);
        s.direction[0] = c.attack0;
        MatchCamera cam = switchedTo(c.mode, s);
        cam.tick(s, 1);
        EXPECT_EQ(cam.pos, c.pos);
        EXPECT_EQ(cam.yaw, c.yaw);
        EXPECT_EQ(cam.pitch, c.pitch);
        EXPECT_FALSE(cam.snap);
        // A fresh camera placed straight into the mode: the field of view
        // needs no easing then.
        MatchCamera fresh;
        fresh.setMode(c.mode);
        fresh.tick(s, 1);
        EXPECT_EQ(fresh.pos, c.pos);
        EXPECT_EQ(fresh.fov, c.fov);
    }
}

TEST(MatchCamera, FirstTickSettlesWithoutOvershoot)
{
    // The live match settles the camera with one long first tick.
    MatchCamera cam;
    cam.pos = {0, 650, 0};
    cam.tick(ballAt(0, 0, 0), 600);
    EXPECT_EQ(cam.pos, glm::ivec3(1700, 650, 0));
    EXPECT_EQ(cam.yaw, 16384);
    EXPECT_EQ(cam.pitch, 61200);
    EXPECT_EQ(cam.fov, 3200);
    EXPECT_EQ(cam.yawVel, 0);
    EXPECT_EQ(cam.pitchVel, 0);
}

TEST(MatchCamera, FieldOfViewEasesOverNinetyTicks)
{
    const MatchSnapshot s = ballAt(0, 0, 0);
    MatchCamera cam = switchedTo(CameraMode::end, s);
    EXPECT_EQ(cam.fov, 3200);
    int previous = cam.fov;
    for (int t = 1; t <= 120; ++t) {
        cam.tick(s, 1);
        SCOPED_TRACE(t);
        EXPECT_LE(cam.fov, previous);
        previous = cam.fov;
        if (t == 45) {
            EXPECT_EQ(cam.fov, 2950);
        } else if (t == 89) {
            EXPECT_GT(cam.fov, 2700);
        } else if (t >= 90) {
            EXPECT_EQ(cam.fov, 2700);
        }
    }

    // One long tick gets there at once; a switch in the middle of an easing
    // starts from where it stood.
    MatchCamera jump = switchedTo(CameraMode::end, s);
    jump.tick(s, 90);
    EXPECT_EQ(jump.fov, 2700);
    MatchCamera turn = switchedTo(CameraMode::end, s);
    turn.tick(s, 45);
    turn.setMode(CameraMode::replay);
    EXPECT_EQ(turn.fovFrom, 2950);
    EXPECT_EQ(turn.fovTo, 3624);
    turn.tick(s, 90);
    EXPECT_EQ(turn.fov, 3624);
    EXPECT_NEAR(turn.camera().fovY, verticalFovDeg4x3(3624), 1e-6);
}

TEST(MatchCamera, ModesPastTheLastAreIgnored)
{
    MatchCamera cam = switchedTo(CameraMode::tower, ballAt(0, 0, 0));
    cam.tick(ballAt(0, 0, 0), 1);
    const MatchCamera before = cam;
    cam.setMode(static_cast<CameraMode>(9));
    EXPECT_EQ(cam.mode, CameraMode::tower);
    EXPECT_FALSE(cam.snap);
    cam.setMode(static_cast<CameraMode>(200));
    EXPECT_EQ(cam.mode, CameraMode::tower);
    EXPECT_EQ(cam.fovTo, before.fovTo);

    // A mode written straight into the field leaves the camera where it is.
    cam.mode = static_cast<CameraMode>(12);
    cam.tick(ballAt(500, 0, 500), 1);
    EXPECT_EQ(cam.pos, before.pos);
    EXPECT_EQ(cam.yaw, before.yaw);
}

TEST(MatchCamera, ReplayArmStaysNearThePitchAtEveryCorner)
{
    struct Pitch {
        const char* what;
        uint8_t type;
        glm::vec2 size;
        int hw, hl;
    };
    const Pitch pitches[] = {
        {"default pitch", 2, {0, 0}, 1824, 2544},
        {"size 0 by its code", 0, {0, 0}, 2040, 2832},
        {"snapshot's own size", 2, {3001, 4000}, 1500, 2000},
        {"half a size falls back", 3, {3001, 0}, 1800, 2400},
    };
    for (const Pitch& p : pitches) {
        for (int cx : {-1, 1})
            for (int cz : {-1, 1})
                for (int yaw = 0; yaw < 65536; yaw += 4096)
                    for (int distance : {1120, 4000}) {
                        SCOPED_TRACE(testing::Message() << p.what << " corner " << cx << "," << cz << " yaw " << yaw
                                                        << " distance " << distance);
                        MatchSnapshot s = ballAt(float(cx * p.hw), 0, float(cz * p.hl));
                        s.pitchType = p.type;
                        s.pitchSize = p.size;
                        s.replayYaw = yaw;
                        s.replayDistance = distance;
                        MatchCamera cam = switchedTo(CameraMode::replay, s);
                        cam.tick(s, 1);
                        EXPECT_LE(std::abs(cam.pos.x), p.hw + 320);
                        EXPECT_LE(std::abs(cam.pos.z), p.hl + 320);
                        EXPECT_GE(cam.pos.y, 160);
                        EXPECT_EQ(cam.yaw, yaw);
                        EXPECT_GE(cam.pitch, 32768); // above the ball, looking down
                    }
    }

    // Worked by hand: the arm of 1120 straight back along -z from a ball at
    // the corner (1824, -2544), clamped in to (1696, -2416), is cut to 448
    // (q = 0.4), and the camera's rise of 137 * 0.4 stays under 160.
    MatchSnapshot s = ballAt(1824, 0, -2544);
    MatchCamera cam = switchedTo(CameraMode::replay, s);
    cam.tick(s, 1);
    EXPECT_EQ(cam.pos, glm::ivec3(1696, 160, -2864));
    EXPECT_EQ(cam.yaw, 0);
    EXPECT_EQ(cam.fov, 3200); // easing towards the replay's field
    EXPECT_EQ(cam.fovTo, 3624);
}

TEST(MatchCamera, HighBallAndFastTurnWithoutAFocusPlayer)
{
    // Tele settled over the centre spot at (1700, 650, 0), yaw 16384, pitch 61200.
    MatchCamera cam = switchedTo(CameraMode::tele, ballAt(0, 0, 0));
    cam.tick(ballAt(0, 0, 0), 1);
    ASSERT_EQ(cam.pitch, 61200);

    // The ball at 300, above the tele's 240: the camera, now at (1701, 652, 0),
    // sees the ball 452 below it; that angle measured upwards (2718) is far
    // from the limited pitch, so the high-ball limits (upper 62000) and
    // divisor 30 take over: 800 / 30 = 26, halved 13.
    MatchCamera high = cam;
    high.tick(ballAt(0, 300, 0), 1);
    EXPECT_EQ(high.state, MatchCamera::HighBall);
    EXPECT_EQ(high.pos, glm::ivec3(1701, 652, 0));
    EXPECT_EQ(high.pitch, 61213); // the normal divisor 48 would give 61208
    high.tick(ballAt(0, 0, 0), 1);
    EXPECT_EQ(high.state & MatchCamera::HighBall, 0);

    // The ball run up to z = 1000: the free yaw (10882 from (1701, 652, 10))
    // lies 3118 outside the table's limit 14000, more than 100: the fast-turn
    // limits (13000 low) and divisor 20 take over: -3384 / 20 = -169, halved -84.
    MatchCamera fast = cam;
    fast.tick(ballAt(0, 0, 1000), 1);
    EXPECT_EQ(fast.state, MatchCamera::FastTurn);
    EXPECT_EQ(fast.pos, glm::ivec3(1701, 652, 10));
    EXPECT_EQ(fast.yaw, 16300); // the normal divisor 50 would give 16351
}

TEST(MatchCamera, FocusPlayerClearsTheBitsAndLeadsTheAim)
{
    struct Case {
        const char* what;
        CameraMode mode;
        uint8_t role;
        float playerZ;
        float facing;
        int yaw, pitch;
    };
    const Case cases[] = {
        // Action from (0, 700, -1500): a keeper in the +z half has the aim led
        // 300 back towards -z, to (0, 0, -300).
        {"goalkeeper along z", CameraMode::action, 1, 2000, 0, 0, 60028},
        // Tele from (1700, 650, 0), team 0 attacking +z with the ball between
        // the middle keys: lead 200 along the player's facing.
        {"outfield player facing +z", CameraMode::tele, 0, 0, 0, 15163, 61200},
        {"outfield player facing -z", CameraMode::tele, 0, 0, 512, 17605, 61200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSnapshot s = ballAt(0, 400, 0);
        MatchCamera cam = switchedTo(c.mode, ballAt(0, 0, 0));
        cam.state = MatchCamera::HighBall | MatchCamera::FastTurn;
        s.ball.position.y = 0;
        s.focus = 3;
        s.players[3].role = c.role;
        s.players[3].position = {0, 0, c.playerZ};
        s.players[3].facing = c.facing;
        cam.tick(s, 1);
        EXPECT_EQ(cam.state, 0);
        EXPECT_EQ(cam.yaw, c.yaw);
        EXPECT_EQ(cam.pitch, c.pitch);
    }
}

TEST(MatchCamera, RenderCameraLooksAlongTheAngles)
{
    MatchCamera cam = switchedTo(CameraMode::action, ballAt(0, 0, 0));
    cam.tick(ballAt(0, 0, 0), 1);
    const vd26::render::Camera c = cam.camera();
    EXPECT_EQ(c.eye, glm::vec3(0, 700, -1500));
    const glm::vec3 f = cameraForward(cam.yaw, cam.pitch);
    EXPECT_NEAR(c.target.x, 0 + 1000 * f.x, 1e-3);
    EXPECT_NEAR(c.target.y, 700 + 1000 * f.y, 1e-3);
    EXPECT_NEAR(c.target.z, -1500 + 1000 * f.z, 1e-3);
    // It looks at the ball: the line from the eye through the target passes
    // the centre spot.
    const float k = -c.eye.y / (c.target.y - c.eye.y);
    EXPECT_NEAR(c.eye.z + k * (c.target.z - c.eye.z), 0.0f, 1.0f);
    EXPECT_EQ(c.up, glm::vec3(0, 1, 0));
    EXPECT_EQ(c.nearZ, 8.0f);
    EXPECT_EQ(c.farZ, 15000.0f);
    EXPECT_TRUE(c.leftHanded);
    EXPECT_NEAR(c.fovY, 26.7312f, 1e-4); // the tele field still
}

TEST(MatchCamera, TablesAreTheGamesTuning)
{
    // The value tables hold one entry more than their keys, and the keys rise.
    for (size_t m = 0; m < kModes.size(); ++m) {
        if (m == static_cast<size_t>(CameraMode::ball))
            continue;
        SCOPED_TRACE(cameraName(static_cast<CameraMode>(m)));
        const ModeRecord& r = kModes[m];
        if (r.flags & ModeRecord::YawTables) {
            EXPECT_EQ(r.yawMaxTable.size(), r.yawKeys.size() + 1);
            EXPECT_EQ(r.yawMinTable.size(), r.yawKeys.size() + 1);
            EXPECT_TRUE(std::is_sorted(r.yawKeys.begin(), r.yawKeys.end()));
        }
        if (r.flags & ModeRecord::PitchTables) {
            EXPECT_EQ(r.pitchMaxTable.size(), r.pitchKeys.size() + 1);
            EXPECT_EQ(r.pitchMinTable.size(), r.pitchKeys.size() + 1);
            EXPECT_TRUE(std::is_sorted(r.pitchKeys.begin(), r.pitchKeys.end()));
        }
        EXPECT_GE(r.leadBack.size(), r.leadKeys.size());
        EXPECT_EQ(r.leadBack.size(), r.leadFwd.size());
        EXPECT_EQ(r.heightTable0.size(), r.heightTable1.size());
        EXPECT_EQ(r.heightFlags & ModeRecord::HeightTables, r.heightTable0.empty() ? 0 : 2);
        for (size_t i = 1; i < r.heightTable0.size(); ++i) {
            EXPECT_LT(r.heightTable0[i - 1].key, r.heightTable0[i].key);
            EXPECT_LT(r.heightTable1[i - 1].key, r.heightTable1[i].key);
        }
        EXPECT_GT(r.posDiv, 0);
        EXPECT_GT(r.yawDiv, 0);
        EXPECT_GT(r.pitchDiv, 0);
    }
    // Sums of the tables, as typed from the game's.
    const auto sum = [](std::span<const int32_t> t) { return std::accumulate(t.begin(), t.end(), 0LL); };
    EXPECT_EQ(sum(kModes[0].yawMaxTable) + sum(kModes[0].yawMinTable), 60112 + 37692);
    EXPECT_EQ(sum(kModes[4].yawMaxTable) + sum(kModes[4].yawMinTable), 58750 + 35000);
    EXPECT_EQ(sum(kModes[0].pitchMaxTable) + sum(kModes[0].pitchMinTable), 306000 + 304500);
    EXPECT_EQ(sum(kModes[3].pitchMaxTable) + sum(kModes[3].pitchMinTable), 313000 + 298500);
    EXPECT_EQ(sum(kModes[4].pitchMinTable), 300200);
    EXPECT_EQ(sum(kModes[0].leadBack) + sum(kModes[0].leadFwd), 1000 + 1000);
    EXPECT_EQ(sum(kModes[7].leadFwd), 2000);
    EXPECT_EQ(exe::kCamFov[0] + exe::kCamFov[3] + exe::kCamFov[7], 3200 + 2700 + 3900);
}
