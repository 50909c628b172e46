#include "sim/doubles/headless_run.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <new>

#include "core/format.hpp"
#include "sim/data/data.hpp"
#include "sim/world/hash.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/sequences.hpp"
#include "sim/ball/ball.hpp"
#include "sim/match/shootout.hpp"
#include "sim/players/player.hpp"
#include "sim/team/squad.hpp"
#include "sim/team/team.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "harness/tree_data.hpp"
#include "synthtree/tree_clips.hpp"

namespace vd26::sim::headless {
using doubles::clearSeamCalls;

namespace {

// A start that fell back plays the synthetic tree's fallback sequence, which
// nothing starts on purpose: count each player's arrivals in it, and note
// every sequence played.
void countFallbackStarts(World const& w, std::array<bool, kRowCount>& in, Result& result)
{
    for (int row = 0; row < kRowCount; ++row) {
        const int seq = w.players[row].animSeq - 1;
        const bool now = seq == synthtree::kTreeFallbackSeq;
        result.fallbackStarts += now && !in[row] ? 1 : 0;
        in[row] = now;
        if (seq >= 0)
            result.sequencesPlayed.insert(seq);
    }
}

// What the player set-up would have done at match start: tactics block,
// list places, teams, attribute records, then the squad members bound to the
// formation slots from the team sheet (without a sheet every row keeps the
// slot of his list place, slot 0 the goalkeeper); the ball lies in the centre
// circle, nobody on it.
void seatPlayers(World& w)
{
    for (int team = 0; team < 2; ++team) {
        TeamState& t = w.teams[team];
        Team_buildTacticsBlock(w, team);
        for (int j = 0; j < kTeamPlayers; ++j) {
            const int row = team * kTeamPlayers + j;
            PlayerState& p = w.players[row];
            p.team = team;
            p.teamIndex = j;
            p.attrIndex = team * kSquadPerTeam + j;
            p.slot = p.slotKey = p.homeSlot = j;
            t.onPitch[j] = row;
        }
        Team_setMentality(w, team, t.descriptors[0].defaultMentality);
        Team_bindFormationSlots(w, team);
    }
    w.ball.possessor = -1;
}

} // namespace

void RunnerDeleter::operator()(SimRunner* runner) const
{
    runner->~SimRunner();
    ::operator delete(runner, std::align_val_t{alignof(SimRunner)});
}

RunnerPtr makeRunner(MatchData const& data, Options const& options, unsigned seed)
{
    void* storage = ::operator new(sizeof(SimRunner), std::align_val_t{alignof(SimRunner)});
    std::memset(storage, 0, sizeof(SimRunner));
    RunnerPtr runner;
    try {
        runner.reset(new (storage) SimRunner(data, options, seed));
    } catch (...) {
        ::operator delete(storage, std::align_val_t{alignof(SimRunner)});
        throw;
    }
    seatPlayers(runner->world);
    return runner;
}

namespace {

// What the players would do in open play, by runner tick.
struct Stoppage {
    long tick;
    int code;
    int team;
    int row; // scorer or offender
};

constexpr Stoppage kStoppages[] = {
    {400, kMatchEventGoal, 0, 8},     {1500, kMatchEventThrowIn, 1, -1}, {2600, kMatchEventFoul, 1, 6},
    {3800, kMatchEventCorner, 0, -1}, {5200, kMatchEventGoal, 1, 14},    {6400, kMatchEventGoalKick, 0, -1},
};


std::string describe(SimEvent const& e)
{
    return vd26::format("tick {} kind {} team {} player {} data {} {}", e.tick, e.kind, e.team, e.player, e.data0,
                        e.data1);
}

} // namespace

bool loadTreeData(MatchData& data, const std::filesystem::path& root, unsigned home, unsigned away,
                  std::string& why)
{
    return harness::loadTreeData(data, root, home, away, why);
}

void raiseStoppage(World& w, int code, int team, int row)
{
    MatchState& m = w.match;
    m.scorer = row;
    m.ownGoalPlayer = row >= 0 && row / kTeamPlayers != team ? row : -1;
    m.foulOffender = row;
    m.foulVictim = row >= 0 ? (row + kTeamPlayers) % (2 * kTeamPlayers) : -1;
    m.foulKind = 5; // a booking offence
    m.foulCard = 1;
    m.foulPlace = Vec3{200, 0, team == 0 ? 1500 : -1500};
    m.foulInBox = 0;
    Match_dispatchEvent(w, code, team);
}

void takersStandAside(World& w)
{
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        if (w.players[row].stateId >= 0x180 && w.players[row].stateId <= 0x189) {
            Player_dropBallAndReset(w, row);
            w.ball.lastPossessor = w.ball.prevLastPossessor = -1;
        }
        w.players[row].flags &= ~0x180;
    }
}

Options defaultOptions()
{
    Options options;
    options.tieRule = 1;
    return options;
}

Result runMatch(MatchData const& data, Options const& options, unsigned seed, long maxTicks)
{
    return runMatch(data, options, seed, maxTicks, TickHook{});
}

Result runMatch(MatchData const& data, Options const& options, unsigned seed, long maxTicks,
                TickHook const& beforeTick)
{
    Result result;
    clearSeamCalls();
    RunnerPtr runner = makeRunner(data, options, seed);
    SimRunner& run = *runner;
    World& w = run.world;

    size_t seen = 0;
    const auto report = [&] {
        for (; seen < w.events.size(); ++seen)
            result.lines.push_back(describe(w.events[seen]));
    };
    report();

    size_t next = 0;
    std::array<bool, kRowCount> inFallback{};
    for (bool more = true; more;) {
        if (result.ticks >= maxTicks) {
            result.capped = true;
            break;
        }
        MatchState& m = w.match;
        // The computer takes every restart itself; the staged stoppages come
        // on top of what the players do, in open play only.
        if (next < std::size(kStoppages) && result.ticks >= kStoppages[next].tick && m.phase == kPhaseOpenPlay &&
            m.sequence == kSeqNone && m.dispatcher != 2) {
            const Stoppage& s = kStoppages[next++];
            raiseStoppage(w, s.code, s.team, s.row);
        }
        const int32_t period = m.periodIndex;
        const int32_t started = run.periodsStarted;
        if (beforeTick)
            beforeTick(w, result.ticks);
        more = run.tick();
        ++result.ticks;
        // Nothing reads the seam's call log here; keep it from growing.
        clearSeamCalls();
        countFallbackStarts(w, inFallback, result);
        report();
        if (run.periodsStarted != started || !more)
            result.lines.push_back(vd26::format("tick {} period {} over: outcome {}, goals {}-{}, clock {} s",
                                                w.timing.tickCount, period, m.outcome, m.goals[0], m.goals[1],
                                                m.totalSeconds));
    }
    result.finished = run.finished;
    result.goals[0] = w.match.goals[0];
    result.goals[1] = w.match.goals[1];
    result.hash = stateHash(w);
    if (result.capped)
        result.lines.push_back(vd26::format("tick cap of {} runner ticks reached: match not over", maxTicks));
    result.lines.push_back(vd26::format("{} after {} runner ticks, {} periods: goals {}-{}, hash {:016x}",
                                        result.finished ? "match over" : "stopped", result.ticks, run.periodsStarted,
                                        result.goals[0], result.goals[1], result.hash));
    return result;
}

} // namespace vd26::sim::headless
