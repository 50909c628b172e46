/*
 * Drives the tackle state State100 through its sub-steps: entry, the approach in subStep 1, the
 * contact in subStep 2 and the hand-back in subStep 3. TackleWorld writes the kind into byte 26 of
 * tackle row kind*4, sets team 0's stamina level, and puts the tackler in state 0x100 at the
 * origin with a loose ball 400 away. Each case checks the sub-step or state after one call, and
 * the approach cases also check that no draws are made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/ai_fixture.hpp"
#include "sim/ai/player_states_idle.hpp"

namespace vd26::sim {
namespace {

using doubles::seamArgsOf;
using ::testing::ElementsAre;
using testing::AiWorld;
using testing::drawsBetween;

struct TackleWorld : AiWorld {
    static constexpr int kTackler = 4;

    TackleWorld(int kind, int controlLevel)
    {
        // The row index is kind * 4, and stateArg1 points the state at that same row.
        w.shared.tackleRows[kind * 4][26] = static_cast<uint8_t>(kind);
        w.teams[0].staminaLevel = controlLevel;
        PlayerState& p = w.players[kTackler];
        p.stateId = 0x100;
        p.stateArg1 = kind * 4;
        place(kTackler, 0, 0);
        // No one holds the ball, so the approach has no target and makes no aim draw.
        ballAt(0, 400); // the loose ball, well away
    }
};

TEST(TackleState, ApproachTimesOutOnlyFarFromTheTarget)
{
    struct Case {
        const char* what;
        int kind;
        int level;
        int timer;
        int targetDist;
        int subStep; // afterwards; -1 dropped
    };
    // The give-up time depends on the stamina level: 15 ticks at level 2 and 45 at level 0. It
    // applies only when targetDist is 480 or more. Kind 1 skips the approach and starts the clip
    // at once.
    const Case cases[] = {
        {"level 2 gives up at 15 ticks far from his target", 0, 2, 15, 480, -1},
        {"level 2 at 15 ticks within 479 starts the clip", 0, 2, 15, 479, 2},
        {"level 0 gives up only at 45 ticks", 0, 0, 45, 480, -1},
        {"kind 1 has no approach", 1, 0, 0, 600, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TackleWorld t(c.kind, c.level);
        PlayerState& p = t.w.players[TackleWorld::kTackler];
        p.subStep = 1;
        p.stateData = c.kind * 4;
        p.stateTimer = c.timer;
        p.targetDist = c.targetDist;
        const Rng before = t.w.rng;
        State100(t.w, TackleWorld::kTackler);
        EXPECT_EQ(drawsBetween(before, t.w.rng), 0); // no target: no aim draw
        // A subStep of -1 marks a tackler who gave up and dropped back to the base state 0x000.
        if (c.subStep < 0) {
            EXPECT_EQ(t.state(TackleWorld::kTackler), 0x000);
        } else {
            EXPECT_EQ(t.state(TackleWorld::kTackler), 0x100);
            EXPECT_EQ(p.subStep, c.subStep);
        }
    }
}

TEST(TackleState, EntryTakesTheRowAndApproachesAtOnce)
{
    // On entry, stateData 7 is replaced by row 0 from stateArg1 and the timer of 99 is reset.
    TackleWorld t(0, 1);
    PlayerState& p = t.w.players[TackleWorld::kTackler];
    p.stateData = 7;
    p.stateTimer = 99;
    State100(t.w, TackleWorld::kTackler);
    EXPECT_EQ(p.stateData, 0);
    EXPECT_GE(p.subStep, 1); // the approach ran in the same call
    EXPECT_EQ(p.stateTimer, 0);
}

TEST(TackleState, ContactStopsOutsideOpenPlayAndHandsBackAfterTheClip)
{
    TackleWorld t(0, 1);
    PlayerState& p = t.w.players[TackleWorld::kTackler];
    p.subStep = 2;
    p.stateTimer = 5;
    // Outside open play the contact is skipped, and he goes straight to subStep 3 with the timer
    // cleared.
    t.w.match.phase = kPhaseThrowIn;
    State100(t.w, TackleWorld::kTackler);
    EXPECT_EQ(p.subStep, 3);
    EXPECT_EQ(p.stateTimer, 0);

    // Waits for locomotion, then the dribble with the ball...
    State100(t.w, TackleWorld::kTackler);
    EXPECT_EQ(t.state(TackleWorld::kTackler), 0x100);
    // Once locomotion is back and he holds the ball, he hands over to the dribble state 0x308.
    p.animFlags |= 0x2;
    t.w.ball.possessor = TackleWorld::kTackler;
    State100(t.w, TackleWorld::kTackler);
    EXPECT_EQ(t.state(TackleWorld::kTackler), 0x308);
    // ...or back to the base state without it.
    TackleWorld u(0, 1);
    u.w.players[TackleWorld::kTackler].subStep = 3;
    u.w.players[TackleWorld::kTackler].animFlags |= 0x2;
    State100(u.w, TackleWorld::kTackler);
    EXPECT_EQ(u.state(TackleWorld::kTackler), 0x000);
}

} // namespace
} // namespace vd26::sim
