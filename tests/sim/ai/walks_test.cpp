// Substitution walk-off, wall member, walk-back step and the tactic runs.
#include <gtest/gtest.h>

#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/player.hpp"

using namespace vd26::sim;

namespace {

struct Walks : ::testing::Test {
    kicktest::KickWorld kw;
    World& w = kw.w;

    PlayerState& enter(int row, int state, int subStep = 0)
    {
        PlayerState& p = w.players[row];
        p.stateId = p.handlerState = state;
        p.subStep = subStep;
        p.stateTimer = 0;
        return p;
    }
};

TEST_F(Walks, WalkOffStepDrawsOnlyNearTheGoal)
{
    const int z = w.pitch.halfLength + 10;
    for (const auto& [x, draws] : {std::pair{200, 0}, std::pair{100, 1}}) {
        kw.at(4, x, z);
        const Rng before = w.rng;
        EXPECT_TRUE(Player_walkOff_557A24(w, 4, 160, 3, false));
        EXPECT_EQ(kw.stepsSince(before), draws) << x;
        EXPECT_EQ(w.players[4].speedCap, 3 << 16);
        EXPECT_EQ(w.players[4].target.z, z - 160);
    }
    kw.at(4, 100, 0);
    const Rng before = w.rng;
    EXPECT_FALSE(Player_walkOff_557A24(w, 4, 160, 3, false));
    EXPECT_EQ(kw.stepsSince(before), 0);
}

TEST_F(Walks, SubstitutionAppliesInItsTickOfEntry)
{
    w.match.runFlags = 0x4;
    PlayerState& p = enter(6, 0x186);
    kw.at(6, 500, -300);
    p.flags |= 0x40; // inactive: the substitute comes on at the far touch line
    State186(w, 6);
    EXPECT_EQ(w.match.runFlags & 0x4u, 0u);
    EXPECT_EQ(p.flags & 0x141, 0);
    EXPECT_NE(p.stateId, 0x186);
    EXPECT_EQ(p.pos.x, w.pitch.halfWidth + 720) << "warped to the bench";
    EXPECT_EQ(p.target.x, 160 - w.pitch.halfWidth);
    EXPECT_EQ(p.target.z, -300);
}

TEST_F(Walks, WallJumpsOnceTheKickIsTaken)
{
    w.match.phase = 5;
    PlayerState& p = enter(14, 0x18C, 2);
    p.seqCount = (200 << 16) | 10; // the limit has not run out
    State18C(w, 14);
    EXPECT_EQ(p.subStep, 2) << "holds while the kick is not taken";
    w.match.phase = 9;
    State18C(w, 14);
    EXPECT_EQ(p.subStep, 3) << "jumps in the tick of open play";
    EXPECT_EQ(p.flags & 0x04, 0);
    p.stateTimer = 5;
    State18C(w, 14);
    EXPECT_NE(p.stateId, 0x18C);
    // The substitution flag drops him at once.
    PlayerState& q = enter(15, 0x18C, 1);
    w.match.runFlags = 0x4;
    State18C(w, 15);
    EXPECT_NE(q.stateId, 0x18C);
}

TEST_F(Walks, RunsWithoutARunnerResetTheTactic)
{
    for (int j = 0; j < kTeamPlayers; ++j)
        w.players[j].controller = 1; // nobody is a computer player
    w.teams[0].activeTactic = 0;
    Team_startOverlap_4DA758(w, 0);
    EXPECT_EQ(w.teams[0].activeTactic, 0);
    for (int j = 0; j < kTeamPlayers; ++j)
        w.players[j].controller = 0;
    Team_startWideRun_4DADE8(w, 0);
    EXPECT_EQ(w.teams[0].activeTactic, 3);
    const int runner = ai::wideRunner(w.teams[0]);
    ASSERT_GE(runner, 1);
    EXPECT_EQ(w.players[runner].stateId, 0x382);
    EXPECT_NE(w.players[runner].flags & 0x200000, 0);
    // Against fewer than two opponents nothing starts.
    w.teams[1].playersOnPitch = 1;
    w.teams[0].activeTactic = 0;
    Team_startOverlap_4DA758(w, 0);
    EXPECT_EQ(w.teams[0].activeTactic, 0);
}

// A cancelled overlap or wide run leaves its runner off the team run: his
// run flag goes with the tactic, whichever rule cancels it.
TEST_F(Walks, CancelledOverlapAndWideRunsClearTheRunFlag)
{
    constexpr int kRunner = 6;
    struct Case {
        const char* what;
        int tactic;
        int subStep;
        int z; // the run line is z 0: ball on the centre spot, no last defender
        void (*setup)(World&);
        bool cancelled;
    };
    const Case cases[] = {
        {"overlap running", 2, 1, 100, [](World&) {}, false},
        {"wide run running", 3, 1, 100, [](World&) {}, false},
        {"overlap, tactic changed", 2, 0, -600, [](World& w) { w.teams[0].activeTactic = 0; }, true},
        {"wide run, tactic changed", 3, 0, -600, [](World& w) { w.teams[0].activeTactic = 2; }, true},
        {"key player", 2, 0, -600, [](World& w) { ai::keyPlayer(w.teams[0]) = kRunner; }, true},
        {"one-touch runner", 3, 0, -600, [](World& w) { ai::oneTouchPlayer(w.teams[0]) = kRunner; }, true},
        {"holds the ball", 2, 0, -600, [](World& w) { w.ball.possessor = kRunner; }, true},
        {"an opponent holds the ball", 3, 0, -600, [](World& w) { w.ball.possessor = 14; }, true},
        {"human-controlled", 2, 0, -600, [](World& w) { w.players[kRunner].controller = 1; }, true},
        {"overlap past the line", 2, 1, 400, [](World&) {}, true},
        {"wide run past the line", 3, 1, 400, [](World&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kicktest::KickWorld fresh;
        World& v = fresh.w;
        fresh.placeBall(0, 0, 0);
        TeamState& t = v.teams[0];
        t.activeTactic = c.tactic;
        (c.tactic == 2 ? ai::overlapRunner(t) : ai::wideRunner(t)) = kRunner;
        PlayerState& p = fresh.at(kRunner, c.tactic == 2 ? 0 : v.pitch.halfWidth - 128, c.z);
        p.stateId = p.handlerState = 0x380 + c.tactic - 1;
        p.subStep = c.subStep;
        p.flags |= 0x200000;
        c.setup(v);
        (c.tactic == 2 ? State381 : State382)(v, kRunner);
        EXPECT_EQ(t.activeTactic == 0, c.cancelled);
        EXPECT_EQ((p.flags & 0x200000) == 0, c.cancelled);
    }

    // Ordering the same run again cancels the running one first: the old
    // runner, now under a human's control and so not picked again, is off it.
    Team_startOverlap_4DA758(w, 0);
    const int first = ai::overlapRunner(w.teams[0]);
    ASSERT_GE(first, 1);
    w.players[first].controller = 1;
    Team_startOverlap_4DA758(w, 0);
    EXPECT_NE(ai::overlapRunner(w.teams[0]), first);
    EXPECT_EQ(w.players[first].flags & 0x200000, 0);
    EXPECT_NE(w.players[ai::overlapRunner(w.teams[0])].flags & 0x200000, 0);
}

} // namespace
