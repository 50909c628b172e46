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

} // namespace
