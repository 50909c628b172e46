#pragma once
// A scene on the real World: a match set up on the synthetic tree and put
// into open play, the players then placed by the test, and whole frames of
// the real time loop run with the computer on both sides. A recorder notes
// every state change of the field players and every new event.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/ai/player_states.hpp"
#include "sim/ball/ball.hpp"
#include "sim/doubles/headless_walk.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"

namespace vd26::sim::scenetest {

struct StateChange {
    uint32_t tick;
    int row;
    int from;
    int to;
    int prev; // the new state's own previous state: one passed through within the frame
};

struct Scene {
    headless::WalkScene walk;
    std::vector<StateChange> changes;
    size_t firstEvent = 0; // events before the scene began are not its own
    int state[2 * kTeamPlayers] = {};

    Scene()
    {
        std::string why;
        if (!headless::makeWalkScene(walk, why)) {
            ADD_FAILURE() << why;
            return;
        }
        World& w = world();
        // Every field player back to open-play positioning, nobody held.
        for (int row = 0; row < 2 * kTeamPlayers; ++row) {
            PlayerState& p = w.players[row];
            p.flags &= ~0x80000;
            p.holdTicks = 0;
            if (!isKeeper(row))
                Player_setState(w, row, 0x004, 0, 0, true, false);
        }
        if (w.ball.possessor >= 0)
            Ball_releaseFromPossessor(w, w.ball.possessor);
        w.ball.lastPossessor = w.ball.prevLastPossessor = -1;
    }

    World& world() { return walk.world(); }
    World const& world() const { return walk.runner->world; }

    bool isKeeper(int row) const { return world().players[row].slot == 0; }

    // The z of the goal line the team attacks.
    int attackZ(int team) const
    {
        World const& w = world();
        return w.teams[team].direction == 0 ? w.pitch.halfLength : -w.pitch.halfLength;
    }

    // (x, z) as seen by a team attacking toward +z: z grows toward the
    // goal the team attacks.
    Vec3 forTeam(int team, int x, int z) const
    {
        return attackZ(team) > 0 ? Vec3{x, 0, z} : Vec3{-x, 0, -z};
    }

    void place(int row, Vec3 const& pos)
    {
        World& w = world();
        Motion_warpTo(w, row, &pos, nullptr);
        PlayerState& p = w.players[row];
        p.target = pos;
        p.velocity = {};
        for (auto& e : w.shared.pairCache)
            e = PairCacheEntry{};
    }

    // Every player of `team` but those in `except` on a line across the
    // pitch at depth z (the team's own view), spread over its width.
    void lineUp(int team, int z, std::initializer_list<int> except = {})
    {
        int n = 0;
        for (int j = 0; j < kTeamPlayers; ++j) {
            const int row = team * kTeamPlayers + j;
            if (std::find(except.begin(), except.end(), row) != except.end())
                continue;
            if (isKeeper(row)) {
                place(row, forTeam(team, 0, -world().pitch.halfLength + 40));
                continue;
            }
            place(row, forTeam(team, -1500 + 330 * n++, z));
        }
    }

    // The holder with the ball at his feet, dribbling.
    void giveBall(int row)
    {
        World& w = world();
        PlayerState& p = w.players[row];
        Ball_placeAt(w, Vec3{p.pos.x, 0, p.pos.z}, false, 0);
        Ball_takePossession(w, row, 0);
        Player_setState(w, row, 0x308, 0, 0, true, false);
        firstEvent = w.events.size();
    }

    void frame()
    {
        World& w = world();
        for (int row = 0; row < 2 * kTeamPlayers; ++row)
            state[row] = w.players[row].stateId;
        walk.runner->tick();
        doubles::clearSeamCalls();
        for (int row = 0; row < 2 * kTeamPlayers; ++row)
            if (w.players[row].stateId != state[row])
                changes.push_back(
                    {w.timing.tickCount, row, state[row], w.players[row].stateId, w.players[row].prevStateId});
    }

    // Frames until `done` holds (checked after each) or `limit` frames.
    template <class Done>
    int runUntil(int limit, Done done)
    {
        for (int f = 1; f <= limit; ++f) {
            frame();
            if (done())
                return f;
        }
        return -1;
    }

    std::vector<SimEvent> events(int kind) const
    {
        std::vector<SimEvent> out;
        World const& w = world();
        for (size_t i = firstEvent; i < w.events.size(); ++i)
            if (w.events[i].kind == kind)
                out.push_back(w.events[i]);
        return out;
    }

    // Entered at some frame, or passed through within one (seen as the
    // previous state of the state he was in at the end of the frame).
    bool entered(int row, int id) const
    {
        for (const StateChange& c : changes)
            if (c.row == row && (c.to == id || c.prev == id))
                return true;
        return false;
    }

    std::string trace() const
    {
        std::string s;
        for (const StateChange& c : changes)
            s += std::to_string(c.tick) + ": row " + std::to_string(c.row) + " " + hex(c.from) + " -> " +
                 hex(c.to) + " (after " + hex(c.prev) + ")\n";
        World const& w = world();
        for (size_t i = firstEvent; i < w.events.size(); ++i)
            s += std::to_string(w.events[i].tick) + ": event " + std::to_string(w.events[i].kind) + " player " +
                 std::to_string(int{w.events[i].player}) + " data " + std::to_string(w.events[i].data0) + "\n";
        return s;
    }

    static std::string hex(int v)
    {
        char b[16];
        std::snprintf(b, sizeof b, "%x", v);
        return b;
    }
};

} // namespace vd26::sim::scenetest
