// The clip pool, clip starts and the advance of instances, on small
// in-memory clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/player_states.hpp"
#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"
#include "sim/anim/anim_fixture.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/world/hash.hpp"

// The clip-script chooser of this program also notes the play time of the
// player's instance when it is asked, and keeps the sequence it is offered.
int vd26::sim::Player_animChooser(World& w, int row, int callback, int a, int b, unsigned*)
{
    const AnimInstance* x = anim::instanceOf(w, row);
    doubles::seamCall("Player_animChooser", {row, callback, a, b, x ? x->time : -1});
    return b;
}

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;
using ::testing::ElementsAre;

constexpr int kRow = 4;

// Sequence `first` plays a clip of `n` frames and chains to first + 1, which
// plays a clip of `m` frames; both walk one unit a frame.
void addChain(AnimBuilder& b, int first, int n, int m)
{
    b.play(first, b.addClip(walkingClip(n, 16)));
    b.seq(first).wordA = static_cast<AnimSeqId>(first + 1);
    b.play(first + 1, b.addClip(walkingClip(m, 16)));
}

TEST(AnimPool, ResetLinksEverySlotIntoTheFreeList)
{
    auto w = std::make_unique<World>();
    w->anim.headTurnStep = 18;
    w->anim.currentPlayer = 7;
    w->anim.slots[3].time = 99;
    Anim_resetEngine_45F648(*w);
    EXPECT_EQ(w->anim.headTurnStep, 18);
    EXPECT_EQ(w->anim.currentPlayer, 7);
    EXPECT_EQ(w->anim.slots[3].time, 0);

    Anim_initTables_4CC6B0(*w);
    EXPECT_EQ(w->anim.freeCount, 69);
    EXPECT_EQ(w->anim.freeHead, 1);
    EXPECT_EQ(w->anim.currentPlayer, -1);
    EXPECT_EQ(w->anim.headTurnStep, 0);
    for (int n = 1; n <= kAnimSlots; ++n) {
        EXPECT_EQ(w->anim.slots[n - 1].clip, -1);
        EXPECT_EQ(w->anim.slots[n - 1].older, n < kAnimSlots ? n + 1 : 0);
    }
    Players_animate(*w, (3 << 16) | 0x8000);
    EXPECT_EQ(w->anim.clock, 3 * 256 + 128);
    EXPECT_EQ(w->anim.headTurnStep, 27);
}

TEST(AnimStart, SameSequenceChangesNothingUntilItEnds)
{
    AnimBuilder b;
    addChain(b, 10, 3, 8);
    auto w = animWorld(*b.data);
    EXPECT_EQ(Anim_start(*w, kRow, 10, 5, 0), 10);
    const int slot = w->players[kRow].animInstance;
    ASSERT_NE(slot, 0);
    w->players[kRow].animParam = 6;
    EXPECT_EQ(Anim_start(*w, kRow, 10, 9, 0), 10);
    EXPECT_EQ(w->players[kRow].animParam, 6) << "nothing changed";
    instanceOf(*w, kRow).flags |= anim::kEnded;
    Anim_start(*w, kRow, 10, 9, 0);
    EXPECT_EQ(w->players[kRow].animParam, 9) << "an ended clip restarts";
    EXPECT_EQ(instanceOf(*w, kRow).flags & anim::kEnded, 0u);
}

TEST(AnimStart, BlendTimesSetTheWeights)
{
    struct Case {
        const char* what;
        int blendTicks;
        int oldLeft; // time units left of the old, non-looping clip
        bool blends;
        int newWeight, oldWeight;
    };
    const Case cases[] = {
        {"8 ticks", 8, 10000, true, 8192, 57344},
        {"300 ticks: the step is at least 256", 300, 100000, true, 256, 65280},
        {"511 units or less", 1, 10000, false, 0x10000, 0},
        {"old clip ends within 511 units", 8, 511, false, 0x10000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnimBuilder b;
        b.play(1, b.addClip(walkingClip(2000, 1)));
        b.play(2, b.addClip(walkingClip(20, 1))).markA = static_cast<uint16_t>(c.blendTicks);
        auto w = animWorld(*b.data);
        Anim_start(*w, kRow, 1, 0, 0);
        AnimInstance& old = instanceOf(*w, kRow);
        old.time = old.length - c.oldLeft;
        Anim_start(*w, kRow, 2, 0, 0);
        AnimInstance& now = instanceOf(*w, kRow);
        EXPECT_EQ(&now != &old, c.blends);
        EXPECT_EQ(now.weight, c.newWeight);
        if (c.blends) {
            EXPECT_EQ(now.weightStep, c.newWeight);
            EXPECT_EQ(old.weight, c.oldWeight);
            EXPECT_EQ(&w->anim.slots[now.older - 1], &old);
            EXPECT_EQ(now.flags & 0xA2u, 0xA2u);
            EXPECT_NE(old.flags & anim::kBlendingOut, 0u);
            EXPECT_EQ(w->anim.freeCount, kAnimSlots - 2);
        } else {
            EXPECT_EQ(w->anim.freeCount, kAnimSlots - 1);
        }
    }
}

TEST(AnimStart, BlendRunsOutAndFreesTheOldInstance)
{
    AnimBuilder b;
    b.play(1, b.addClip(walkingClip(200, 1)), 0x20000);
    b.play(2, b.addClip(walkingClip(200, 1)), 0x20000).markA = 4;
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    Anim_start(*w, kRow, 2, 0, 0);
    EXPECT_EQ(w->anim.freeCount, kAnimSlots - 2);
    frame(*w, kRow, 2);
    EXPECT_EQ(instanceOf(*w, kRow).weight, 0x8000 + 0x4000);
    frame(*w, kRow, 2);
    EXPECT_EQ(instanceOf(*w, kRow).weight, 0x10000);
    EXPECT_EQ(instanceOf(*w, kRow).older, 0);
    EXPECT_EQ(instanceOf(*w, kRow).flags & (anim::kBlendingIn | anim::kHasOlder | anim::kBlendEntry), 0u);
    EXPECT_EQ(w->anim.freeCount, kAnimSlots - 1);
}

TEST(AnimEval, ClipYawGoesTheShortWayAndStaysUnwrapped)
{
    AnimBuilder b;
    ClipSpec c = walkingClip(2, 0);
    c.frames[0][1] = 10;
    c.frames[1][1] = 1020;
    b.play(1, b.addClip(c));
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    Anim_moveStep(*w, kRow);
    EXPECT_EQ(instanceOf(*w, kRow).clipYaw, 1034);
    EXPECT_EQ(w->players[kRow].animFacing, 10);
    frame(*w, kRow, 1); // half a frame
    EXPECT_EQ(instanceOf(*w, kRow).keyFraction, 0x8000);
    EXPECT_EQ(instanceOf(*w, kRow).clipYaw, 1027);
    EXPECT_EQ(w->players[kRow].animFacing, 3);
}

TEST(AnimEval, RootMotionTurnsWithTheYawAndRounds)
{
    AnimBuilder b;
    b.play(1, b.addClip(walkingClip(20, 16))); // one unit a frame along clip z
    auto w = animWorld(*b.data);
    w->players[kRow].pos = {100, 0, -50};
    Anim_start(*w, kRow, 1, 0, 256); // facing +x
    for (int k = 0; k < 4; ++k)
        frame(*w, kRow, 2);
    EXPECT_EQ(w->players[kRow].posX16, (100 + 4) << 16);
    EXPECT_EQ(w->players[kRow].posZ16, -50 << 16);
    EXPECT_EQ(w->players[kRow].animFacing, 256);
    EXPECT_EQ(w->players[kRow].animHeading, 256);
}

TEST(AnimDrift, RefusedCasesAndWideCorrections)
{
    AnimBuilder b;
    b.play(1, b.addClip(walkingClip(40, 0)));
    b.play(2, b.addClip(walkingClip(40, 0)), 0x1);
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    EXPECT_FALSE(Anim_setDrift(*w, kRow, 10, 10, 0));
    EXPECT_FALSE(Anim_setDrift(*w, kRow, 0, 0, 5));
    // A correction wider than 32767 units needs the 64-bit product.
    ASSERT_TRUE(Anim_setDrift(*w, kRow, -40000, 3, 7));
    const PlayerState& p = w->players[kRow];
    EXPECT_EQ(p.driftTicks, 7);
    EXPECT_EQ(p.driftVel[0], static_cast<int32_t>(-40000LL * 65536 / 7));
    EXPECT_EQ(p.driftVel[2], 3 * 65536 / 7);
    const AnimEndPos end = Anim_predictEndPos(*w, kRow);
    EXPECT_EQ(end.x, static_cast<int32_t>((7LL * p.driftVel[0]) >> 16));
    ASSERT_TRUE(Anim_setDrift(*w, kRow, 12, -6, 3));
    frame(*w, kRow, 2);
    EXPECT_EQ(p.driftTicks, 1);
    EXPECT_EQ(p.posX16, 8 << 16);
    EXPECT_EQ(p.posZ16, -4 << 16);

    w->players[kRow].skillDir = 0;
    Anim_play(*w, kRow, 2, 0, 0, 0);
    EXPECT_FALSE(Anim_setDrift(*w, kRow, 10, 10, 5)) << "no drift in locomotion";
}

TEST(AnimData, IdsOutsideTheTableReadAsEmptyRecords)
{
    AnimBuilder b;
    b.play(3, b.addClip(walkingClip(4, 1)));
    b.seq(3).wordA = 9000;   // next: outside the table
    b.seq(3).fallback = 700; // outside too
    auto w = animWorld(*b.data);
    EXPECT_EQ(Anim_resolveId(*w, 5000), 0);
    EXPECT_FALSE(Anim_clipUnavailable(*w, 5000));
    EXPECT_EQ(Anim_contactInfo(*w, 5000, 0, 0, 1, 0, nullptr, nullptr), -1);
    Anim_start(*w, kRow, 3, 0, 0);
    for (int k = 0; k < 10; ++k)
        frame(*w, kRow, 2);
    // The clip ends, chains to 9000, which plays the empty record's fallback 0.
    EXPECT_EQ(w->players[kRow].animSeq, 1);

    MatchData empty;
    auto e = animWorld(empty);
    EXPECT_EQ(Anim_init(*e, kRow, true), 0);
    for (int k = 0; k < 5; ++k)
        frame(*e, kRow, 2);
    EXPECT_EQ(e->players[kRow].animSeq, 1);
}

TEST(AnimData, MissingClipsThatChainInACircleEnd)
{
    AnimBuilder b;
    b.seq(1) = {2, 0, 1, 0, -1, 0, 0, kSeqAlwaysPlayable};
    b.seq(2) = {1, 0, 2, 0, -1, 0, 0, kSeqAlwaysPlayable};
    // A looping record without clip cannot wrap: it ends.
    b.seq(3) = {3, 0, 3, 0, -1, 0, 0, kSeqAlwaysPlayable | 0x20000};
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    EXPECT_THAT(w->players[kRow].animSeq, ::testing::AnyOf(2, 3));
    for (int k = 0; k < 3; ++k)
        frame(*w, kRow, 2);

    Anim_start(*w, 5, 3, 0, 0);
    EXPECT_EQ(instanceOf(*w, 5).length, -512);
    frame(*w, 5, 2);
    EXPECT_EQ(w->players[5].animInstance, 0) << "the slot is freed";
    EXPECT_EQ(w->anim.freeCount, kAnimSlots - 1);
}

TEST(AnimAdvance, ElapsedIsCappedAndShortFramesAddUp)
{
    AnimBuilder b;
    b.play(1, b.addClip(walkingClip(100, 1)));
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    const int start = instanceOf(*w, kRow).time;
    frame(*w, kRow, 20);
    EXPECT_EQ(instanceOf(*w, kRow).time, start + 3072);

    AnimInstance& x = instanceOf(*w, kRow);
    x.speed = 100; // 100 / 65536 of normal: a frame of one unit rounds to 0
    const int last = x.lastClock;
    w->anim.clock += 1;
    Anim_moveStep(*w, kRow);
    EXPECT_EQ(x.lastClock, last);
    EXPECT_EQ(x.time, start + 3072);
}

TEST(AnimAdvance, ClipWithoutCallbackFreesItsSlotAtTheEnd)
{
    AnimBuilder b;
    b.play(1, b.addClip(walkingClip(3, 1)));
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    instanceOf(*w, kRow).callbackKind = 0;
    frame(*w, kRow, 6);
    EXPECT_EQ(w->players[kRow].animInstance, 0);
    EXPECT_EQ(w->anim.freeCount, kAnimSlots);
}

TEST(AnimAdvance, BothMarksInOneAdvanceFireInOrder)
{
    AnimBuilder b;
    ClipSpec c = walkingClip(10, 1);
    c.mark0 = 2;
    c.mark1 = 6; // contact at tick 4
    b.play(1, b.addClip(c));
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    // The player holds the ball, so the ball follows his foot at the mark.
    w->ball.possessor = kRow;
    w->ball.pendingKicker = kRow;
    w->shared.currentRow = kRow;
    doubles::clearSeamCalls();
    frame(*w, kRow, 6);
    EXPECT_TRUE(doubles::seamCalls().empty());
    EXPECT_NE(w->ball.ballFlags & 0x40u, 0u)
        << "the first mark sets the ball-follow flag and the ball is carried, the contact consumes the flag";
    EXPECT_EQ(w->ball.pendingKicker, -1) << "the contact hook ends the kick pending for the row updated";
    EXPECT_EQ(w->players[kRow].animFlags & anim::kPlayBallFollows, 0);

    // Started at or past its marks, a clip gets their flags at once.
    c.mark0 = 0;
    c.mark1 = 2;
    AnimBuilder late;
    late.play(1, late.addClip(c));
    auto v = animWorld(*late.data);
    doubles::clearSeamCalls();
    v->shared.currentRow = kRow;
    v->ball.pendingKicker = kRow;
    Anim_start(*v, kRow, 1, 0, 0);
    EXPECT_TRUE(doubles::seamCalls().empty());
    EXPECT_EQ(v->ball.pendingKicker, -1) << "the contact at once";
    EXPECT_NE(instanceOf(*v, kRow).flags & anim::kMark1Passed, 0u);
}

TEST(AnimAdvance, EndOfClipChainsToTheNextSequence)
{
    AnimBuilder b;
    addChain(b, 1, 3, 30);
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    frame(*w, kRow, 4);
    EXPECT_EQ(w->players[kRow].animSeq, 3);
    // The chained clip starts where the first one's root ended.
    EXPECT_EQ(instanceOf(*w, kRow).origin.z, 2 << 16);

    // With a chooser word the chooser picks, asked at the clip's exact end
    // (4 ticks) though the frame ran 6.
    Anim_start(*w, kRow, 1, 77, 0);
    doubles::clearSeamCalls();
    frame(*w, kRow, 6);
    EXPECT_THAT(doubles::seamArgsOf("Player_animChooser"), ElementsAre(ElementsAre(kRow, 77, 1, 2, 1024)));
}

TEST(AnimAdvance, TickWordsPastTick65535)
{
    // The 16-bit check words compared with the 32-bit counter: before the
    // counter passes 65535 the locomotion re-check waits ten ticks and a gait
    // holds for thirty; after it, the re-check runs at every step and the
    // hold never lasts.
    for (const uint32_t tick : {1000u, 70000u}) {
        SCOPED_TRACE(tick);
        const bool wrapped = tick > 65535;
        AnimBuilder b;
        b.data->gaitTypes = kInitialGaitTypes;
        for (auto& row : b.data->locomotion)
            for (auto& e : row)
                e.seq = 358;
        b.play(358, b.addClip(walkingClip(4, 0)), 0x1 | 0x4 | 0x20000);
        auto w = animWorld(*b.data);
        w->timing.tickCount = tick;
        Anim_init(*w, kRow, true);
        PlayerState& p = w->players[kRow];
        ASSERT_NE(p.animFlags & anim::kPlayChainLoco, 0);
        const uint16_t check = p.locoCheckTick;
        frame(*w, kRow, 2);
        EXPECT_EQ(p.locoCheckTick != check, wrapped);

        // Walking (gait 1) at speed class 3: row 1 keeps the walk while the
        // hold lasts, row 0 moves on to gait 2.
        p.skillDir = 1;
        p.velocity.speed = 0x30000;
        p.gaitHoldTick = static_cast<uint16_t>(w->timing.tickCount + 30);
        Anim_selectLocomotion(*w, kRow);
        EXPECT_EQ(p.skillDir, wrapped ? 2 : 1);
    }
}

TEST(AnimAdvanceDeathTest, ChainThatLoopsIsCaught)
{
    AnimBuilder b;
    b.play(1, b.addClip(walkingClip(40, 0)));
    b.play(2, b.addClip(walkingClip(40, 0)));
    auto w = animWorld(*b.data);
    Anim_start(*w, kRow, 1, 0, 0);
    Anim_start(*w, 5, 2, 0, 0);
    // Damage the pool: each instance names the other as its older one.
    instanceOf(*w, kRow).older = w->players[5].animInstance;
    instanceOf(*w, 5).older = w->players[kRow].animInstance;
    EXPECT_DEBUG_DEATH(frame(*w, kRow, 2), "animation chain loops");
}

TEST(AnimEvents, MirroringSwapsLeftAndRight)
{
    struct Case {
        int raw, mirrored;
    };
    const Case cases[] = {
        {0x2, 0x4}, {0x4, 0x2}, {0x8, 0x40}, {0x10, 0x80}, {0x20, 0x100},
        {0x40, 0x8}, {0x80, 0x10}, {0x100, 0x20}, {0x1, 0x1}, {0x600, 0x600}, {0xF800, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(anim::eventBits(c.raw, true), c.mirrored) << c.raw;
        EXPECT_EQ(anim::eventBits(c.raw, false), c.raw) << c.raw;
    }
}

} // namespace
