#pragma once
// A small stage for match-control scenarios: a World with two teams on a
// size-2 pitch, the frame's sequence step as the rules update runs it, and
// readable views of the events, the phases passed and the operations called.
//
// The teams' players are listed and bound to slots but none counts as on the
// pitch, so the team operations of other areas (real or stand-in) leave them
// alone; a test that needs players on the pitch sets the count itself. Tests
// assert on what match control itself writes: other areas' operations log
// calls only while they are stand-ins.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/format.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/match/sequences.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::testing {

inline std::unique_ptr<World> makeMatchWorld()
{
    auto w = std::make_unique<World>();
    w->pitch = Pitch::make(2);
    for (int team = 0; team < 2; ++team) {
        TeamState& t = w->teams[team];
        t.teamIndex = team;
        t.opponent = 1 - team;
        t.direction = team;
        t.playersOnPitch = 0;
        t.keeper = team * kTeamPlayers;
        for (int i = 0; i < kTeamPlayers; ++i) {
            const int row = team * kTeamPlayers + i;
            t.onPitch[i] = row;
            PlayerState& p = w->players[row];
            p.teamIndex = i;
            p.slot = p.slotKey = p.homeSlot = i; // row 0 of each team keeps goal
            p.team = team;
            p.squadIndex = i;
            p.attrIndex = team * kSquadPerTeam + i;
            w->attrs[p.attrIndex].squadIndex = i;
            w->shared.subs[team].current[i] = static_cast<uint8_t>(i);
            w->shared.subs[team].pending[i] = static_cast<uint8_t>(i);
        }
    }
    w->match.phase = kPhaseOpenPlay;
    w->ball.possessor = -1;
    w->ball.lastPossessor = -1;
    w->timing.tickCount = 1000;
    doubles::seamCalls().clear();
    return w;
}

inline std::string describe(const SimEvent& e)
{
    return vd26::format("kind {} team {} player {} data {} {}", e.kind, e.team, e.player, e.data0,
                       e.data1);
}

inline std::vector<std::string> describeEvents(const World& w)
{
    std::vector<std::string> out;
    for (const SimEvent& e : w.events)
        out.push_back(describe(e));
    return out;
}

inline bool sameRng(const Rng& a, const Rng& b)
{
    return std::memcmp(&a, &b, sizeof(Rng)) == 0;
}

inline int countCalls(const char* name)
{
    int n = 0;
    for (const std::string& call : doubles::seamCalls())
        n += call == name;
    return n;
}

// Runs frames the way the rules update does (the timer first, then one step
// of the running sequence) and keeps the phases passed, without repeats.
struct Stage {
    World& w;
    int ticksPerFrame = 2;
    int frames = 0;
    std::vector<int> phases;

    explicit Stage(World& world) : w(world) { notePhase(); }

    void notePhase()
    {
        if (phases.empty() || phases.back() != w.match.phase)
            phases.push_back(w.match.phase);
    }

    void frame()
    {
        w.timing.tickCount += static_cast<uint32_t>(ticksPerFrame);
        w.timing.ticksThisFrame = ticksPerFrame;
        if (w.match.sequence != kSeqNone) {
            w.match.sequenceTicks += ticksPerFrame;
            MatchSeq_run(w, w.match.sequence);
        }
        ++frames;
        notePhase();
    }

    // Frames until no sequence runs; false when that takes longer than the
    // limit.
    bool untilIdle(int limit = 20000)
    {
        while (w.match.sequence != kSeqNone) {
            if (frames >= limit)
                return false;
            frame();
        }
        return true;
    }

    // Frames until the running sequence is `kind` at `step` (or beyond a
    // limit).
    bool untilAt(int kind, int step, int limit = 20000)
    {
        while (!(w.match.sequence == kind && w.match.sequenceStep == step)) {
            if (frames >= limit)
                return false;
            frame();
        }
        return true;
    }
};

} // namespace vd26::sim::testing
