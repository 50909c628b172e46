/*
 * Checks the match snapshot helpers: default field values, camera mode names in both directions,
 * pitch sizes for each code, angle blending the short way, and blending of two frames. Each test
 * runs a table of cases and names each one with SCOPED_TRACE, so a failing entry identifies
 * itself. The interpolation test checks which fields are blended (positions, facing, ball, clock,
 * clip time) and which are copied unchanged from the later frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "presentation/match/snapshot.hpp"

using namespace vd26::presentation;

TEST(Snapshot, DefaultHoldsTheProducersStartValues)
{
    const MatchSnapshot s;
    // Covers every player slot; the case table below checks that there are 23.
    for (size_t i = 0; i < s.players.size(); ++i) {
        SCOPED_TRACE(i);
        const PlayerView& p = s.players[i];
        EXPECT_EQ(p.position, glm::vec3(0.0f));
        EXPECT_EQ(p.facing, 0.0f);
        EXPECT_EQ(p.side, 0);
        EXPECT_EQ(p.role, 0);
        EXPECT_EQ(p.shirtNumber, 0);
        EXPECT_EQ(p.keyLow, 255);
        EXPECT_EQ(p.lodOverride, -1);
        EXPECT_EQ(p.clip, -1);
        EXPECT_EQ(p.clipTime, 0.0f);
        EXPECT_EQ(p.mirror, 0);
        EXPECT_EQ(p.animYaw, 0);
        EXPECT_EQ(p.visible, 1);
    }
    struct Case {
        const char* field;
        long long value;
        long long expected;
    };
    // Each integer field and each empty() flag is widened to long long, so one EXPECT_EQ covers
    // fields of mixed types.
    const Case cases[] = {
        {"players", static_cast<long long>(s.players.size()), 23},
        {"ball.frameRow", s.ball.frameRow, 0},
        {"ball.visible", s.ball.visible, 1},
        {"focus", s.focus, -1},
        {"direction[0]", s.direction[0], 1},
        {"direction[1]", s.direction[1], -1},
        {"flag", s.flag, 0},
        {"replayYaw", s.replayYaw, 0},
        {"replayDistance", s.replayDistance, 1120},
        {"replayPitch", s.replayPitch, 1280},
        {"night", s.night, 0},
        {"pitchType", s.pitchType, 2},
        {"score[0]", s.score[0], 0},
        {"score[1]", s.score[1], 0},
        {"period", s.period, 0},
        {"marked[0]", s.marked[0], -1},
        {"marked[1]", s.marked[1], -1},
        {"showRadar", s.showRadar, 1},
        {"showScoreboard", s.showScoreboard, 1},
        {"showNames", s.showNames, 1},
        {"names[0] empty", s.names[0].empty(), 1},
        {"names[1] empty", s.names[1].empty(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.value, c.expected);
    }
    // Float and vector fields can't be widened to long long, so they are checked outside the
    // table.
    EXPECT_EQ(s.ball.position, glm::vec3(0.0f));
    EXPECT_EQ(s.ball.spin, 0.0f);
    EXPECT_EQ(s.pitchSize, glm::vec2(0.0f));
    EXPECT_EQ(s.clock, 0.0f);
}

TEST(Snapshot, CameraNamesRoundTripAndOnlyExactNamesParse)
{
    const char* names[] = {"tele", "sideline", "action", "end", "stadium", "shoulder", "ball", "tower", "replay"};
    // The names array must list the modes in enum order, since index i is cast straight to
    // CameraMode.
    for (int i = 0; i < kCameraModes; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(cameraName(static_cast<CameraMode>(i)), names[i]);
        CameraMode m = CameraMode::tele;
        EXPECT_TRUE(parseCameraName(names[i], m));
        EXPECT_EQ(static_cast<int>(m), i);
    }
    // Values past the last mode name nothing instead of reading past the table.
    EXPECT_STREQ(cameraName(static_cast<CameraMode>(9)), "");
    EXPECT_STREQ(cameraName(static_cast<CameraMode>(255)), "");

    // Matching is exact and case-sensitive: no trimming, no prefix match and no extra characters.
    for (const char* bad : {"Tele", "REPLAY", "tele ", "", "tel", "balls"}) {
        SCOPED_TRACE(bad);
        // m starts at tower, not tele, so any write by a failed parse would show.
        CameraMode m = CameraMode::tower;
        EXPECT_FALSE(parseCameraName(bad, m));
        EXPECT_EQ(m, CameraMode::tower);
    }
}

TEST(Snapshot, PitchDimensionsOfEachCode)
{
    struct Case {
        int code;
        glm::vec2 size;
    };
    // Codes 4 and 200 expect the same size as code 2, which is also the default pitchType.
    const Case cases[] = {{0, {4080, 5664}}, {1, {3840, 5376}}, {2, {3648, 5088}},
                          {3, {3600, 4800}}, {4, {3648, 5088}}, {200, {3648, 5088}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(pitchDimensions(static_cast<uint8_t>(c.code)), c.size);
    }
}

TEST(Snapshot, LerpAngleTakesTheShortWay)
{
    struct Case {
        float a, b, t, expected;
    };
    // Angles wrap at 1024. For example, 1000 to 20 is 44 units across 0, so half way lands at 1000
    // + 22 = 1022. Going the other way gives 20 - 22 = -2, which wraps to 1022.
    const Case cases[] = {
        {1000, 20, 0.5f, 1022}, // over 0 upwards
        {20, 1000, 0.5f, 1022}, // over 0 downwards, wrapped back into range
        {100, 300, 0.25f, 150}, {0, 512, 0.5f, 256}, {300, 100, 0.0f, 300}, {300, 100, 1.0f, 100},
        {1020, 4, 1.0f, 4},     {10, 10, 0.7f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_FLOAT_EQ(lerpAngle(c.a, c.b, c.t), c.expected);
    }
}

TEST(Snapshot, InterpolateBlendsMotionAndKeepsTheRestOfB)
{
    MatchSnapshot a, b;
    a.players[4].position = {100, 0, -200};
    b.players[4].position = {200, 10, -100};
    a.players[4].facing = 1000;
    b.players[4].facing = 20;
    a.ball.position = {0, 100, 0};
    b.ball.position = {50, 0, -50};
    a.ball.spin = 10;
    b.ball.spin = 1014;
    a.clock = 30;
    b.clock = 31;
    a.score = {0, 0};
    b.score = {1, 0};
    a.focus = 3;
    b.focus = 7;
    b.names = {"HOME", "AWAY"};

    struct Clip {
        const char* what;
        int32_t clipA;
        float timeA;
        uint8_t mirrorA;
        int32_t clipB;
        float timeB;
        uint8_t mirrorB;
        float expected;
    };
    // Clip time is blended only when the clip, the mirror flag and a forward-running time all
    // match (10 to 14 gives 12). In every other case b's time is used as it stands.
    const Clip clips[] = {
        {"same clip running forward", 3, 10, 0, 3, 14, 0, 12},
        {"another clip", 3, 10, 0, 4, 2, 0, 2},
        {"same clip started again", 3, 10, 0, 3, 2, 0, 2},
        {"same clip mirrored now", 3, 10, 0, 3, 14, 1, 14},
        {"same clip standing still", 3, 10, 1, 3, 10, 1, 10},
    };
    // These are players 0 to 4. Player 4 also carries the position and facing set above, and those
    // fields don't overlap with the clip fields.
    for (size_t i = 0; i < std::size(clips); ++i) {
        a.players[i].clip = clips[i].clipA;
        a.players[i].clipTime = clips[i].timeA;
        a.players[i].mirror = clips[i].mirrorA;
        b.players[i].clip = clips[i].clipB;
        b.players[i].clipTime = clips[i].timeB;
        b.players[i].mirror = clips[i].mirrorB;
    }

    // Each expectation below compares this halfway frame with a and b.
    const MatchSnapshot mid = interpolate(a, b, 0.5f);
    for (size_t i = 0; i < std::size(clips); ++i) {
        SCOPED_TRACE(clips[i].what);
        EXPECT_EQ(mid.players[i].clip, clips[i].clipB);
        EXPECT_EQ(mid.players[i].mirror, clips[i].mirrorB);
        EXPECT_FLOAT_EQ(mid.players[i].clipTime, clips[i].expected);
    }
    EXPECT_EQ(mid.players[4].position, glm::vec3(150, 5, -150));
    EXPECT_FLOAT_EQ(mid.players[4].facing, 1022);
    EXPECT_EQ(mid.ball.position, glm::vec3(25, 50, -25));
    // Spin wraps like facing: 10 to 1014 is 20 units the short way back, so half way gives 10 - 10
    // = 0.
    EXPECT_FLOAT_EQ(mid.ball.spin, 0);
    EXPECT_FLOAT_EQ(mid.clock, 30.5f);
    // Discrete fields (score, focus, names) are taken whole from b and are never mixed.
    EXPECT_EQ(mid.score, b.score);
    EXPECT_EQ(mid.focus, 7);
    EXPECT_EQ(mid.names, b.names);

    // A clock that went back (a new period) is b's.
    b.clock = 0;
    EXPECT_EQ(interpolate(a, b, 0.5f).clock, 0.0f);

    // At t = 0 and t = 1 the result must equal the endpoints exactly, with facing not wrapped out
    // of range.
    const MatchSnapshot start = interpolate(a, b, 0.0f);
    EXPECT_EQ(start.players[4].position, a.players[4].position);
    EXPECT_FLOAT_EQ(start.players[4].facing, 1000);
    const MatchSnapshot end = interpolate(a, b, 1.0f);
    EXPECT_EQ(end.players[4].position, b.players[4].position);
    EXPECT_FLOAT_EQ(end.players[4].facing, 20);
}
