// The sequence and instance queries, the locomotion choice and the head aim,
// on small in-memory clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"
#include "sim/anim/anim_fixture.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;

// The player row every test in this file drives; any row works, since each test builds its own
// World.
constexpr int kRow = 2;

// Anim_clipUnavailable reads true here for a loaded clip and for a record flagged
// kSeqAlwaysPlayable. It reads false for an unloaded clip or clip -1, even when the fallback names
// a playable record. Anim_resolveId and Anim_clipFrames follow that fallback instead.
TEST(AnimQuery, PlayableIgnoresTheFallback)
{
    AnimBuilder b;
    const int loaded = b.addClip(walkingClip(3, 1));
    ClipSpec missing = walkingClip(3, 1);
    const int unloaded = b.addClip(missing);
    // addClip always sets loaded, so it is cleared afterwards to get an unloaded clip.
    b.data->animData.clips[static_cast<size_t>(unloaded)].loaded = false;
    b.play(1, loaded);
    b.play(2, unloaded).fallback = 1;
    b.play(3, unloaded, kSeqAlwaysPlayable);
    b.play(4, -1).fallback = 1;
    auto w = animWorld(*b.data);
    EXPECT_TRUE(Anim_clipUnavailable(*w, 1));
    EXPECT_FALSE(Anim_clipUnavailable(*w, 2));
    EXPECT_TRUE(Anim_clipUnavailable(*w, 3));
    EXPECT_FALSE(Anim_clipUnavailable(*w, 4));
    EXPECT_EQ(Anim_resolveId(*w, 2), 1);
    EXPECT_EQ(Anim_resolveId(*w, 4), 1);
    // Seq 4 resolves to seq 1, whose clip has 3 keys and so 2 frame steps.
    EXPECT_EQ(Anim_clipFrames(*w, 4), 4) << "through the fallback: 2 frames of 2 ticks";
}

// Time codes are in ticks, 2 a frame, and distances are in whole units. "Contact to the end" is a
// worked case: 11 keys end at tick 20, 20 - 6 gives 14 ticks, and at one unit a frame 7 frames
// give dist 7. The yaw of 100 comes from seq 1's wordC.
TEST(AnimQuery, ContactInfoByTimeCodes)
{
    AnimBuilder b;
    ClipSpec c = walkingClip(11, 16); // one unit along z a frame
    c.mark0 = 4;
    c.mark1 = 8; // contact at tick 6
    const int marked = b.addClip(c);
    // A contact mark below 2 makes any contact query fail.
    c.mark1 = 1;
    c.mark2 = -1;
    const int early = b.addClip(c);
    b.play(1, marked).wordC = 100;
    b.play(2, early);
    b.play(3, marked, kSeqMirrored);
    auto w = animWorld(*b.data);

    struct Case {
        const char* what;
        int seq, t0, kind0, t1, kind1;
        int ticks, dist, yaw;
    };
    const Case cases[] = {
        {"same time", 1, 6, 0, 6, 0, 0, 0, 0},
        {"start to contact", 1, 0, 0, kAnimAtContact, 0, 6, 3, 100},
        {"mark 2 missing: mark 0", 1, 0, 0, kAnimAtMark2, 0, 4, 2, 100},
        {"contact to the end", 1, kAnimAtContact, 0, kAnimAtEnd, 0, 14, 7, 100},
        {"backwards", 1, 8, 0, 2, 0, -1, 0, 0},
        {"contact mark below 2", 2, 0, 0, kAnimAtContact, 0, -1, 0, 0},
        {"unknown code", 1, -5, 0, 4, 0, -1, 0, 0},
        {"no clip", 9, 0, 0, 4, 0, -1, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Both outputs start at -7, so each case proves they are written, zeroed on a failed
        // query.
        int dist = -7;
        int yaw = -7;
        EXPECT_EQ(Anim_contactInfo(*w, k.seq, k.t0, k.kind0, k.t1, k.kind1, &dist, &yaw), k.ticks);
        EXPECT_EQ(dist, k.dist);
        EXPECT_EQ(yaw, k.yaw);
    }
    // The contact point of these frames sits on the root: a sideways clip
    // shows the mirror.
    AnimBuilder side;
    // The contact x grows 32 sixteenths, that is 2 units, a key. Over 8 ticks (4 frames) that
    // gives dist 8, and the mirrored record turns the result to yaw -256.
    ClipSpec s = walkingClip(5, 0);
    for (int k = 0; k < 5; ++k)
        s.frames[static_cast<size_t>(k)][6] = static_cast<int16_t>(32 * k);
    side.play(1, side.addClip(s), kSeqMirrored);
    auto v = animWorld(*side.data);
    int dist = 0;
    int yaw = 0;
    EXPECT_EQ(Anim_contactInfo(*v, 1, 0, 1, 8, 1, &dist, &yaw), 8);
    EXPECT_EQ(dist, 8);
    EXPECT_EQ(yaw, -256);
}

TEST(AnimQuery, ClipPointsDoNotInterpolate)
{
    // clipPoint takes whole keys in 16.16 units, so 16 sixteenths come out as 16 * 4096. A key
    // lasts 512 time units, or 1024 with flag bit 0. Times past the end clamp to the last key, and
    // the fourth argument negates x.
    const ClipSpec spec = walkingClip(4, 16);
    AnimClip c;
    c.frameCount = 4;
    c.rootTrack = spec.frames;
    EXPECT_EQ(clipPoint(c, 511, false, false).z, 0);
    EXPECT_EQ(clipPoint(c, 512, false, false).z, 16 * 4096);
    EXPECT_EQ(clipPoint(c, 99999, false, false).z, 48 * 4096);
    c.flags = 1;
    EXPECT_EQ(clipPoint(c, 1023, false, false).z, 0);
    c.rootTrack[1][3] = 5;
    EXPECT_EQ(clipPoint(c, 1024, false, true).x, -5 * 4096);
    // A clip with no keys gives the zero vector even when mirrored.
    EXPECT_EQ(clipPoint(AnimClip{}, 600, true, false), Vec3{});
}

TEST(AnimQuery, HeightsYawsAndMarks)
{
    // Height index 7 maps to units as in the turf rule: below 128 reads 0, and 144 >> 4 minus 8
    // gives 1. Yaw index 1 reads as a signed angle of a 1024-step turn.
    AnimBuilder b;
    ClipSpec c = walkingClip(4, 0);
    c.frames[0][7] = 127;
    c.frames[1][7] = 128;
    c.frames[2][7] = 144;
    c.frames[0][1] = 100;
    c.frames[1][1] = 600;
    c.mark1 = 1;
    const int one = b.addClip(c);
    c.mark1 = 2;
    c.mark0 = 3;
    const int two = b.addClip(c);
    b.play(1, one);
    b.play(2, one, kSeqMirrored);
    b.play(3, two);
    b.play(4, -1);
    // No clip, or an index past the clips, answers -1 for marks and heights and 1024 for yaws.
    b.play(5, 99); // an index past the clips reads as the empty clip
    auto w = animWorld(*b.data);
    EXPECT_EQ(Anim_boneHeightAt(*w, 1, 0), 0);
    EXPECT_EQ(Anim_boneHeightAt(*w, 1, 2), 0);
    EXPECT_EQ(Anim_boneHeightAt(*w, 1, 4), 1);
    EXPECT_EQ(Anim_boneHeightAt(*w, 1, kAnimAtMark0), -1);
    EXPECT_EQ(Anim_boneHeightAt(*w, 4, 0), -1);
    EXPECT_EQ(Anim_yawAt(*w, 2, 0), -100);
    // Tick 3 still reads key 1, because keys do not interpolate.
    EXPECT_EQ(Anim_yawAt(*w, 1, 3), -424) << "600 as a signed angle";
    EXPECT_EQ(Anim_yawAt(*w, 4, 0), 1024);
    // Clip one's contact mark is 1, below 2, so the query has no answer and returns the 1024 yaw.
    EXPECT_EQ(Anim_yawAt(*w, 1, kAnimAtContact), 1024);
    EXPECT_EQ(Anim_markFrame1(*w, 1), -1);
    EXPECT_EQ(Anim_markFrame1(*w, 3), 0);
    EXPECT_EQ(Anim_markFrame0(*w, 3), 3);
    EXPECT_EQ(Anim_markFrame0(*w, 1), -1);
    EXPECT_EQ(Anim_markFrame0(*w, 4), -1);
    EXPECT_EQ(Anim_markFrame0(*w, 5), -1);
    // 4 keys give 3 frames of 2 ticks.
    EXPECT_EQ(Anim_clipFrames(*w, 3), 6);

    Anim_start(*w, kRow, 3, 0, 0);
    EXPECT_EQ(Anim_lengthFrames(*w, kRow), 6);
    // Clip two has no mark 2, so mark 0 (3) stands in, as in the contact query.
    EXPECT_EQ(Anim_currentMark2(*w, kRow), 3);
    frame(*w, kRow, 4);
    EXPECT_EQ(Anim_frame(*w, kRow), 4);
    // Tick 4 is key 2, with height 144: contactPos applies the turf offset and gives 1.
    // ballBonePos returns the raw sixteenths in 16.16 (9 units), with no offset.
    EXPECT_EQ(Anim_contactPos(*w, kRow).y, 1);
    EXPECT_EQ(Anim_ballBonePos(*w, kRow).y, 144 * 4096);
}

TEST(AnimQuery, PredictedEndFollowsTheClipAndTheDrift)
{
    // Facing 256 is a quarter turn, so clip z becomes world +x.
    AnimBuilder b;
    b.play(1, b.addClip(walkingClip(9, 32))); // two units a frame, 8 frames
    auto w = animWorld(*b.data);
    w->players[kRow].pos = {10, 0, 20};
    Anim_start(*w, kRow, 1, 0, 256); // walking along +x
    // 8 frames at 2 units give 16.
    EXPECT_EQ(Anim_predictEndPos(*w, kRow).x, 10 + 16);
    EXPECT_EQ(Anim_predictEndPos(*w, kRow).z, 20);
    frame(*w, kRow, 6); // three frames walked, five to go
    // 6 ticks are 3 frames, leaving 5 frames, or 10 units, to add to pos.x.
    EXPECT_EQ(Anim_predictEndPos(*w, kRow).x, 10 + 10) << "from the integer position";
    w->players[kRow].pos.x = 16;
    EXPECT_EQ(Anim_predictEndPos(*w, kRow).x, 16 + 10);
    // A long pending drift sums past 32 bits.
    w->players[kRow].driftTicks = 3000;
    w->players[kRow].driftVel[2] = 0x100000; // 16 units a tick
    // 3000 ticks times 0x100000 is about 3.1e9, past int32, while the result is 48000 units.
    EXPECT_EQ(Anim_predictEndPos(*w, kRow).z, 20 + 48000);
}

TEST(AnimLocomotion, ChoiceBySpeedTurnAndFlags)
{
    AnimBuilder b;
    b.data->gaitTypes = kInitialGaitTypes;
    for (int r = 0; r < kAnimRows; ++r)
        for (int c = 0; c < kAnimColumns; ++c) {
            b.data->locomotion[r][c] = {kInitialLocomotion[r][c], 4096}; // clips of 2.0 units a tick
            b.data->locomotionTurnNeg[r][c] = kInitialLocomotionTurnNeg[r][c];
            b.data->locomotionTurnPos[r][c] = kInitialLocomotionTurnPos[r][c];
        }
    auto w = animWorld(*b.data);
    struct Case {
        const char* what;
        int speed, turnClass, turnRemainder, moveFlagsHigh, skillDir, facing;
        int seq, gait, request;
    };
    // The request is a 16.16 rate: 45876 is 0.7 and 85196 is 1.3, the clamp the slow and fast
    // cases hit. A turn remainder of magnitude 28 or less keeps locomotion, while 29 picks a turn
    // table and a request of 0.
    const Case cases[] = {
        {"standing: 0.25 is class 0", 16384, 0, 0, 0, 0, 0, 358, 0, 45876},
        {"0.3 exactly stays class 0", 19660, 0, 0, 0, 0, 0, 358, 0, 45876},
        {"0.31 is class 1: walk", 20316, 0, 0, 0, 0, 0, 442, 1, 45876},
        {"8.0 on a clip of 2.0 plays at 1.3", 0x80000, 0, 0, 0, 4, 0, 357, 4, 85196},
        {"0.5 on 2.0 at 0.7", 0x8000, 0, 0, 0, 0, 0, 442, 1, 45876},
        {"2.0 on 2.0 at 1.0", 0x20000, 0, 0, 0, 0, 0, 442, 1, 0x10000},
        {"class 3 from a run", 0x30000, 0, 0, 0, 2, 0, 235, 2, 0x10000 + 16384},
        {"remainder -28: locomotion", 0x30000, 0, -28, 0, 2, 0, 235, 2, 0x10000 + 16384},
        {"remainder -29: negative turn", 0x30000, 0, -29, 0, 2, 0, 400, 2, 0},
        {"remainder 28: locomotion", 0x30000, 0, 28, 0, 2, 0, 235, 2, 0x10000 + 16384},
        {"remainder 29: positive turn", 0x30000, 0, 29, 0, 2, 0, 401, 2, 0},
        {"turn class 1, heading right of facing", 0x30000, 1, 0, 0, 0, 0, 329, 8, 0x10000 + 16384},
        {"turn class 1, heading left of facing", 0x30000, 1, 0, 0, 0, 600, 330, 10, 0x10000 + 16384},
        {"turn class 2", 0x10000, 2, 0, 0, 0, 0, 67, 5, 0x10000 - 16384},
        {"mode 2 (flag 0x4) stands on 215", 0, 0, 0, 0x4, 0, 0, 215, 0, 45876},
        {"mode 5 (flag 0x2)", 0, 0, 0, 0x2, 0, 0, 362, 0, 45876},
        {"mode 4 beats mode 5", 0, 0, 0, 0x3, 0, 0, 224, 0, 45876},
        {"mode 3 (flag 0x1000)", 0, 0, 0, 0x1000, 0, 0, 215, 0, 45876},
        {"mode 1 (flag 0x8)", 0x20000, 0, 0, 0x8, 0, 0, 442, 1, 0x10000},
        {"standing becomes 7 under 0x100", 0, 0, 0, 0x100, 0, 0, 7, 0, 0x10000},
        {"... from the turn table too", 0, 0, -40, 0x100, 0, 0, 7, 0, 0x10000},
        {"speed class clamps to 17", 0x7FFF0000, 0, 0, 0, 4, 0, 357, 4, 85196},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case sets all the inputs it reads on the same player, so earlier cases leave
        // nothing behind.
        PlayerState& p = w->players[kRow];
        p.velocity.speed = c.speed;
        p.turnClass = c.turnClass;
        p.turnRemainder = c.turnRemainder;
        p.moveFlagsHigh = c.moveFlagsHigh;
        p.skillDir = static_cast<uint8_t>(c.skillDir);
        p.facing = c.facing;
        p.heading = 0;
        EXPECT_EQ(Anim_selectLocomotion(*w, kRow), c.seq);
        EXPECT_EQ(p.skillDir, c.gait);
        EXPECT_EQ(p.animSpeedRequest, c.request);
    }
}

TEST(AnimSkill, TableByMoveFlagsAndGait)
{
    AnimBuilder b;
    // Every entry starts as kNoSkillMove, so only the four entries set below can start a move.
    for (auto& row : b.data->skillMoves)
        row.fill(kNoSkillMove);
    b.data->skillMovesAlt = b.data->skillMoves;
    b.data->skillMoves[0][2] = 20;
    b.data->skillMoves[0][3] = 21;
    b.data->skillMoves[5][2] = 22;
    b.data->skillMovesAlt[0][2] = 23;
    for (int id = 20; id <= 23; ++id)
        b.play(id, b.addClip(walkingClip(10, 8)));
    auto w = animWorld(*b.data);
    struct Case {
        const char* what;
        int moveFlagsHigh, skillDir, skill;
        int started, seq;
    };
    // skillDir 11 reads column 2. Skill is clamped to rows 0 to 5, moveFlagsHigh 0x800 picks the
    // second table, and bit 1 (a held ball) refuses.
    const Case cases[] = {
        {"no gait reads column 2", 0, 11, 0, 1, 20},
        {"gait 3", 0, 3, 0, 1, 21},
        {"second table", 0x800, 11, 0, 1, 23},
        {"held ball: none", 1, 11, 0, 0, -1},
        {"none in the table", 0, 4, 0, 0, -1},
        {"skill past the table reads row 5", 0, 11, 9, 1, 22},
        {"negative skill reads row 0", 0, 11, -3, 1, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerState& p = w->players[kRow];
        // animSeq is cleared, so an unstarted case reads seq -1.
        p.animSeq = 0;
        p.moveFlagsHigh = c.moveFlagsHigh;
        p.skillDir = static_cast<uint8_t>(c.skillDir);
        p.driftTicks = 5;
        EXPECT_EQ(Anim_trySkill(*w, kRow, c.skill, 0), c.started);
        EXPECT_EQ(p.animSeq - 1, c.seq);
        // A started move sets skillDir to 11 and clears driftTicks; a refusal leaves both as they
        // were.
        EXPECT_EQ(p.skillDir, c.started ? 11 : c.skillDir);
        EXPECT_EQ(p.driftTicks, c.started ? 0 : 5);
    }
}

TEST(AnimHead, TurnsWithinTheStepAndTheNeck)
{
    AnimBuilder b;
    // Flag 0x4 gives the motion-driven play flag, the path Motion_updateHeadAim poses.
    b.play(1, b.addClip(walkingClip(40, 0)), 0x4);
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    PlayerState& p = w->players[kRow];
    ASSERT_NE(p.animFlags & anim::kPlayMotionDriven, 0);
    p.headYaw = 0;
    p.headYawWanted = 400;
    p.headPitch = 0;
    p.headPitchRest = -14;
    p.skillDir = 0;
    p.moveFlagsHigh = 0x200;
    p.headPitchWanted = -400;
    // Each call moves the head at most 18 steps.
    w->anim.headTurnStep = 18;
    std::vector<int> yaws;
    std::vector<int> pitches;
    for (int k = 0; k < 12; ++k) {
        Motion_updateHeadAim(*w, kRow, 0, 0);
        yaws.push_back(p.headYaw);
        pitches.push_back(p.headPitch);
    }
    // Yaw stops at 142 short of its wanted 400, and pitch at -199 short of -400. The instance
    // keeps the same aim.
    EXPECT_THAT(yaws, ::testing::ElementsAre(18, 36, 54, 72, 90, 108, 126, 142, 142, 142, 142, 142));
    EXPECT_EQ(instanceOf(*w, kRow).aimYaw, 142);
    EXPECT_THAT(pitches, ::testing::ElementsAre(-18, -36, -54, -72, -90, -108, -126, -144, -162, -180, -198, -199));
    EXPECT_EQ(instanceOf(*w, kRow).aimPitch, -199);

    // Looking along the body turns back by the step as well.
    p.moveFlagsHigh = 0x400;
    Motion_updateHeadAim(*w, kRow, 0, 0);
    EXPECT_EQ(p.headYaw, 124);
    // The instance is placed at the player.
    p.pos = {7, 0, 9};
    Motion_updateHeadAim(*w, kRow, 0, 0);
    // The origin holds the integer position in 16.16.
    EXPECT_EQ(instanceOf(*w, kRow).origin.x, 7 << 16);
    EXPECT_EQ(instanceOf(*w, kRow).origin.z, 9 << 16);
}

} // namespace
