#pragma once
// A goalkeeper on the synthetic tree's clips with both teams on the pitch:
// team 0 defends the -z goal (its keeper is row 0), team 1 the +z goal
// (row 11). Open play, nobody on the ball, the move table reset for the
// tree's animations, every attribute 10.
#include <gtest/gtest.h>

#include "sim/ai/onball_fixture.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_data.hpp"
#include "sim/keeper/keeper_states.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"

namespace vd26::sim::testing {

inline constexpr int kKeeper = 0;
inline constexpr int kOtherKeeper = 11;

struct KeeperScene : ::testing::Test {
    onballtest::AiWorld aw;
    World& w = aw.w;
    int hl = 0;

    KeeperScene()
    {
        PlayerAI_reset_4BEC34(w);
        Sim_initSplitList(w);
        hl = w.pitch.halfLength;
        for (TeamState& t : w.teams)
            t.keeper = -1;
        put(kKeeper, {0, 0, -hl + 20});
        put(kOtherKeeper, {0, 0, hl - 20});
        ballAt({0, 0, 0});
        for (int row : {kKeeper, kOtherKeeper}) {
            PlayerState& p = w.players[row];
            p.stateId = p.handlerState = 0x200;
            p.subStep = 0;
        }
    }

    PlayerState& keeper(int row = kKeeper) { return w.players[row]; }
    KeeperShared& shared(int row = kKeeper) { return w.shared.keeperShared[row / kTeamPlayers]; }

    // Places a player where he stands still, his target on himself.
    void put(int row, Vec3 pos)
    {
        PlayerState& p = w.players[row];
        Motion_warpTo(w, row, &pos, nullptr);
        p.velocity = {};
    }

    // The ball at rest at pos; every player's ball distance and angle
    // follow.
    void ballAt(Vec3 pos)
    {
        Ball_placeAt(w, pos, false, 0);
        w.ball.velocity = {};
        for (int row = 0; row < kRefereeRow; ++row) {
            PlayerState& p = w.players[row];
            const int dx = pos.x - p.pos.x;
            const int dz = pos.z - p.pos.z;
            p.ballDist = octDistance(dx, dz);
            p.ballAngle = atan2i(dx, dz);
        }
    }

    // Carries the ball to pos without starting a new path (a held ball
    // goes with its holder).
    void carryBall(Vec3 pos)
    {
        w.ball.pos = pos;
        w.ball.pos16 = {pos.x << 16, pos.y << 16, pos.z << 16};
        for (int row = 0; row < kRefereeRow; ++row) {
            PlayerState& p = w.players[row];
            p.ballDist = octDistance(pos.x - p.pos.x, pos.z - p.pos.z);
            p.ballAngle = atan2i(pos.x - p.pos.x, pos.z - p.pos.z);
        }
    }

    void enter(int row, int state, int subStep)
    {
        PlayerState& p = w.players[row];
        p.stateId = p.handlerState = state;
        p.subStep = subStep;
        p.stateTimer = 0;
    }

    // The keeper holds the ball: in his hands, or at his feet.
    void giveBall(int row, bool hands)
    {
        Ball_takePossession(w, row, hands ? 1 : 0);
        w.ball.pendingKicker = row;
    }

    // One frame of two ticks: the clock and his clips advance, then his
    // state runs (as the player driver does, without his motion).
    void advance(int row = kKeeper)
    {
        w.timing.tickCount += 2;
        w.timing.ticksThisFrame = 2;
        Players_animate(w, 2 << 16);
        w.shared.currentRow = row;
        Anim_moveStep(w, row);
        w.shared.currentRow = -1;
    }

    void runState(int row = kKeeper)
    {
        w.shared.currentRow = row;
        if (StateHandler h = Player_stateHandler(w.players[row].stateId))
            h(w, row);
        w.shared.currentRow = -1;
    }

    void tick(int row = kKeeper)
    {
        advance(row);
        runState(row);
    }

    int eventsOf(int kind) const
    {
        int n = 0;
        for (const SimEvent& e : w.events)
            n += e.kind == kind;
        return n;
    }
};

} // namespace vd26::sim::testing
