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

namespace {

// (yaw, pitch) from `from` towards `to` by the camera's rules: the yaw from
// the horizontal offsets, the pitch from the height over the truncated
// horizontal distance, both as 16-bit angles.
std::pair<int, int> aimAngles(glm::ivec3 from, glm::ivec3 to)
{
    const auto units = [](double radians) { return static_cast<int>(std::lround(radians * 65536.0 / (2 * M_PI))); };
    const int dx = from.x - to.x, dz = from.z - to.z;
    const int d = static_cast<int>(std::sqrt(double(dx) * dx + double(dz) * dz));
    const int yaw = (dx == 0 && dz == 0) ? 32768 : (32768 - units(std::atan2(dx, dz))) & 0xFFFF;
    const int e = from.y - to.y;
    const int p = (e == 0 && d == 0) ? 0 : units(std::atan2(e, d));
    return {yaw, p == 32768 ? 32768 : (-p) & 0xFFFF};
}

} // namespace

TEST(MatchCamera, LimitsComeFromTheKeyedEntryOrTheBox)
{
    // A camera placed straight into its mode (a snap) stands at the ball plus
    // the record's offsets, clamped to its ranges, and takes the aim's angles
    // within the limits the case names. `bites` says which of the two limits
    // must change the free angle, so that the case tells the entries apart.
    // Where the yaw limit bites, a goalkeeper on the -z half is the focus
    // player (else the fast turn would take over): the aim is the ball led
    // by `lead` towards +z.
    struct Limits { int upper, lower; };
    struct Case {
        const char* what;
        CameraMode mode;
        glm::ivec3 ball;
        int lead; // -1: no focus player
        glm::ivec3 camera;
        Limits yaw, pitch;
        const char* bites; // "yaw", "pitch" or "both"
    };
    const Case cases[] = {
        // Tele: pitch tables keyed by the ball's x, yaw tables by its z.
        {"tele, x key 0", CameraMode::tele, {-1500, 0, 0}, -1, {200, 650, 0}, {18768, 14000}, {60900, 60500}, "pitch"},
        {"tele, x key 1 (z key would be 4)", CameraMode::tele, {-700, 0, 1500}, -1, {1000, 650, 1500}, {18768, 14000},
         {61050, 60700}, "pitch"},
        {"tele, x key 3", CameraMode::tele, {700, 0, -1500}, -1, {2400, 650, -1500}, {18768, 14000}, {61350, 61100},
         "pitch"},
        {"tele, x key 4", CameraMode::tele, {1500, 0, 0}, -1, {3200, 650, 0}, {18768, 14000}, {61500, 61300}, "pitch"},
        // The lead at key 0 of the ball's z attacking +z: 300.
        {"tele, z key 0 at the -z end", CameraMode::tele, {0, 0, -3200}, 300, {1700, 650, -2500}, {16768, 8192},
         {61200, 60900}, "both"},
        // Inside tele's box (-2000 < x < 2000, 3000 < z < 3500): fixed pitch
        // limits. The lead at key 4: 100.
        {"tele, in its box at the +z end", CameraMode::tele, {0, 0, 3200}, 100, {1700, 650, 2500}, {24576, 15500},
         {62500, 61900}, "yaw"},
        {"tele, on the box's far edge: tables", CameraMode::tele, {0, 0, 3500}, 100, {1700, 650, 2500}, {24576, 15500},
         {61200, 60900}, "both"},
        // Stadium: box A fixes the yaw limits, box B the pitch limits; its
        // lead is 200 everywhere.
        {"stadium, in box A only: pitch from the x-keyed table", CameraMode::stadium, {1300, 0, 0}, -1,
         {2300, 700, -1100}, {13500, 6000}, {61500, 61000}, "pitch"},
        {"stadium, in both boxes at z 3000", CameraMode::stadium, {0, 0, 3000}, 200, {1000, 700, 1350}, {13500, 6000},
         {62000, 59500}, "yaw"},
        {"stadium, out of both at z 3000: yaw from the z-keyed table", CameraMode::stadium, {1800, 0, 3000}, 200,
         {2800, 700, 1350}, {11250, 7000}, {61500, 61000}, "yaw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSnapshot s = ballAt(float(c.ball.x), float(c.ball.y), float(c.ball.z));
        glm::ivec3 aim = c.ball;
        if (c.lead >= 0) {
            s.focus = 0;
            s.players[0].role = 1;
            s.players[0].position = {0, 0, -100};
            aim.z += c.lead;
        }
        MatchCamera cam;
        cam.setMode(c.mode);
        cam.tick(s, 1);
        ASSERT_EQ(cam.pos, c.camera);
        const auto [yaw0, pitch0] = aimAngles(c.camera, aim);
        const int yaw = clampYaw16(yaw0, c.yaw.upper, c.yaw.lower);
        const int pitch = clampPitch16(pitch0, c.pitch.upper, c.pitch.lower);
        EXPECT_EQ(cam.yaw, yaw);
        EXPECT_EQ(cam.pitch, pitch);
        const std::string bites = c.bites;
        if (bites != "pitch") {
            EXPECT_NE(yaw, yaw0) << "the yaw limit does not bite: the case proves nothing";
        }
        if (bites != "yaw") {
            EXPECT_NE(pitch, pitch0) << "the pitch limit does not bite: the case proves nothing";
        }
    }
}

TEST(MatchCamera, LeadsByKeyDirectionAndKeeperHalf)
{
    // A keeper's lead points out of his goal: back along z from the +z half,
    // forward from the -z half (z 0 counts as -z). The lead comes from the
    // attacking direction's table at the key of the ball's z. Tele keeps
    // these yaws within its limits, so the yaw shows the aim.
    struct Case {
        const char* what;
        int z;            // the ball's
        int8_t direction; // of the keeper's side
        float keeperZ;
        int lead;
    };
    const Case cases[] = {
        {"key 0, attacking +z", -2000, 1, 100, 300},  {"key 0, attacking -z", -2000, -1, 100, 100},
        {"key 1, attacking -z", -1000, -1, 100, 100}, {"key 2, attacking -z", 0, -1, 100, 200},
        {"key 3, attacking +z", 1000, 1, 100, 100},   {"key 3, attacking -z", 1000, -1, 100, 300},
        {"key 4, attacking +z", 1900, 1, 100, 100},   {"key 4, attacking -z, keeper on -z", 1900, -1, -100, 300},
        {"key 1, attacking +z, keeper on z 0", -1000, 1, 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSnapshot s = ballAt(0, 0, float(c.z));
        s.focus = 0;
        s.players[0].role = 1;
        s.players[0].side = 0;
        s.players[0].position = {0, 0, c.keeperZ};
        s.direction = {c.direction, static_cast<int8_t>(-c.direction)};
        MatchCamera cam;
        cam.tick(s, 1);
        const glm::ivec3 at{1700, 650, c.z};
        ASSERT_EQ(cam.pos, at);
        const int aimZ = c.keeperZ > 0 ? c.z - c.lead : c.z + c.lead;
        EXPECT_EQ(cam.yaw, aimAngles(at, {0, 0, aimZ}).first);
    }
}

TEST(MatchCamera, FastTurnInEachMode)
{
    // Without a focus player, a ball well off to the side of the view: the
    // free yaw lies far outside the mode's limits, so the fast turn starts
    // and its own limits (the mode's fastYawMax, fastYawMin) decide. For
    // tele the free yaw (21106 from (50, 650, -2500)) is beyond its 20000.
    struct Case { CameraMode mode; glm::ivec3 ball; int fastMax, fastMin; };
    const Case cases[] = {
        {CameraMode::tele, {-1800, 0, -3400}, 20000, 13000},    {CameraMode::sideline, {-1800, 0, -3400}, 21000, 12000},
        {CameraMode::action, {2600, 0, 1000}, 3000, 62000},     {CameraMode::end, {2600, 0, 1000}, 3500, 61000},
        {CameraMode::stadium, {-1800, 0, -3400}, 10500, 4500},  {CameraMode::shoulder, {-1800, 0, -3400}, 8200, 3000},
        {CameraMode::tower, {-1800, 0, -3400}, 19500, 13500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cameraName(c.mode));
        MatchCamera cam;
        cam.setMode(c.mode);
        cam.tick(ballAt(float(c.ball.x), float(c.ball.y), float(c.ball.z)), 1);
        EXPECT_EQ(cam.state, MatchCamera::FastTurn);
        EXPECT_EQ(cam.yaw, clampYaw16(aimAngles(cam.pos, c.ball).first, c.fastMax, c.fastMin));
        // The ball on the centre spot, within the limits: none.
        MatchCamera calm;
        calm.setMode(c.mode);
        calm.tick(ballAt(0, 0, 0), 1);
        EXPECT_EQ(calm.state, 0);
    }
}

TEST(MatchCamera, HighBallAboveEachModesHeight)
{
    // Without a focus player a ball higher than the mode's own height turns
    // the high-ball following on; at that height it stays off.
    const std::pair<CameraMode, int> heights[] = {
        {CameraMode::tele, 240},    {CameraMode::sideline, 100}, {CameraMode::action, 240}, {CameraMode::end, 160},
        {CameraMode::stadium, 240}, {CameraMode::shoulder, 160}, {CameraMode::tower, 200},
    };
    for (const auto& [mode, height] : heights) {
        SCOPED_TRACE(cameraName(mode));
        MatchCamera cam;
        cam.setMode(mode);
        cam.tick(ballAt(0, 0, 0), 1);
        MatchCamera at = cam, above = cam;
        at.tick(ballAt(0, float(height), 0), 1);
        EXPECT_EQ(at.state & MatchCamera::HighBall, 0);
        above.tick(ballAt(0, float(height + 1), 0), 1);
        EXPECT_EQ(above.state & MatchCamera::HighBall, MatchCamera::HighBall);
    }
}

TEST(MatchCamera, RecordScalarsAreTheGamesTuning)
{
    // Every number of each record, in the record's order: flags, pitch and
    // yaw limits, divisors, the two boxes, the high-ball and fast-turn
    // values, height flags, offsets, divisors and ranges.
    using R = ModeRecord;
    const std::vector<int32_t R::*> scalars = {
        &R::flags,     &R::pitchMax,  &R::pitchMin,     &R::yawMax,       &R::yawMin,       &R::yawDiv,
        &R::pitchDiv,  &R::highY,     &R::highTurn,     &R::highPitchMin, &R::highPitchMax, &R::highPitchDiv,
        &R::fastEnter, &R::fastExit,  &R::fastYawMin,   &R::fastYawMax,   &R::fastYawDiv,   &R::heightFlags,
        &R::offsetX,   &R::height,    &R::offsetZ,      &R::posDiv,       &R::heightDiv,    &R::xMin,
        &R::xMax,      &R::zMin,      &R::zMax};
    struct Row { CameraMode mode; std::vector<int32_t> values; std::array<int32_t, 4> boxA, boxB; std::array<int32_t, 3> aim; };
    const Row rows[] = {
        {CameraMode::tele,
         {0x14600, 62500, 61900, 24576, 8192, 50, 48, 240, 100, 59500, 62000, 30, 100, 5, 13000, 20000, 20, 2, 1700,
          650, 0, 24, 64, 50, 3350, -2500, 2500},
         {}, {-2000, 2000, 3000, 3500}, {0, -100, 0}},
        {CameraMode::sideline,
         {0x4200, 63000, 58000, 19200, 14000, 40, 30, 100, 100, 32768, 63500, 30, 50, 1, 12000, 21000, 20, 2, 1200,
          550, 0, 20, 64, -200, 2800, -2700, 2700},
         {}, {}, {0, -75, 0}},
        {CameraMode::action,
         {0x200, 62000, 60000, 1000, 64500, 50, 50, 240, 100, 32768, 62500, 40, 100, 5, 62000, 3000, 20, 0, 0, 700,
          -1500, 20, 64, -1800, 1800, -3800, 800},
         {}, {}, {}},
        {CameraMode::end,
         {0x200, 63000, 58000, 1500, 64000, 50, 50, 160, 100, 32768, 63200, 30, 50, 1, 61000, 3500, 20, 2, 0, 700,
          -1350, 20, 64, -1800, 1800, -3900, 900},
         {}, {}, {}},
        {CameraMode::stadium,
         {0x34600, 62000, 59500, 13500, 6000, 50, 40, 240, 100, 32768, 62200, 25, 100, 5, 4500, 10500, 20, 0, 1000,
          700, -1100, 32, 64, 0, 2900, -3450, 1350},
         {-2000, 1600, -3250, 3500}, {-2000, 1000, -4000, 4000}, {}},
        {CameraMode::shoulder,
         {0, 63000, 62000, 10500, 3000, 50, 50, 160, 100, 32768, 63500, 30, 50, 1, 3000, 8200, 20, 0, 950, 600, -1650,
          24, 64, -750, 2750, -3850, 2450},
         {}, {}, {}},
        {CameraMode::tower,
         {0x6000, 57500, 56500, 17600, 15000, 65, 50, 200, 100, 49152, 58500, 30, 150, 5, 13500, 19500, 25, 0, 1600,
          1520, 0, 24, 64, -150, 3150, -2550, 2550},
         {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(cameraName(row.mode));
        const ModeRecord& r = kModes[static_cast<size_t>(row.mode)];
        ASSERT_EQ(row.values.size(), scalars.size());
        for (size_t i = 0; i < scalars.size(); ++i)
            EXPECT_EQ(r.*scalars[i], row.values[i]) << "scalar " << i;
        EXPECT_EQ(r.boxA, row.boxA);
        EXPECT_EQ(r.boxB, row.boxB);
        EXPECT_EQ(r.highAim, row.aim);
    }
}
