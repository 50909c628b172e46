#pragma once
// A whole match run headless on the match-control doubles (for the
// frame-order tests of the time loop; simrun runs the real match control,
// sim/doubles/headless_run.hpp), the way the match
// demo drives a SimRunner: the kick-off is taken at once (the event that
// returns to open play), and the runner is ticked until it reports the match
// over. The shoot-out has no clock: standing in for its kicks, the harness
// lets it run ten seconds and then decides it for team 1 the way a decided
// shoot-out ends the match (sudden death, then the period-end event). The lines it returns name every period start and end and the final
// state hash, so two builds can be compared line by line.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/format.hpp"
#include "sim/world/hash.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/periods.hpp"
#include "sim/match/sim.hpp"
#include "sim/doubles/match_control_doubles.hpp"

namespace vd26::sim::doubles {

struct RunnerDeleter {
    void operator()(SimRunner* runner) const
    {
        runner->~SimRunner();
        ::operator delete(runner, std::align_val_t{alignof(SimRunner)});
    }
};
using RunnerPtr = std::unique_ptr<SimRunner, RunnerDeleter>;

// Callers of SimRunner zero-fill its storage first, so that the bytes
// between the World's members are defined too.
inline RunnerPtr makeRunner(Options const& options, unsigned seed)
{
    void* storage = ::operator new(sizeof(SimRunner), std::align_val_t{alignof(SimRunner)});
    std::memset(storage, 0, sizeof(SimRunner));
    try {
        return RunnerPtr(new (storage) SimRunner(noMatchData(), options, seed));
    } catch (...) {
        ::operator delete(storage, std::align_val_t{alignof(SimRunner)});
        throw;
    }
}

struct HeadlessResult {
    std::vector<std::string> lines;
    uint64_t hash = 0;
    bool finished = false;
    long ticks = 0;
};

inline HeadlessResult runHeadlessMatch(Options const& options, unsigned seed, long maxTicks)
{
    HeadlessResult result;
    RunnerPtr runner = makeRunner(options, seed);
    World& w = runner->world;
    size_t seen = 0;
    auto reportStarts = [&] {
        for (; seen < w.events.size(); ++seen) {
            const SimEvent& e = w.events[seen];
            if (e.kind == kEventPeriodStart)
                result.lines.push_back(vd26::format("tick {} period {} starts: kind {}, kick-off team {}", e.tick,
                                                    e.data0, e.data1, e.team));
        }
    };
    reportStarts();
    long shootoutTicks = 0;
    while (result.ticks < maxTicks) {
        if ((w.match.status & 0x2u) && !(w.match.status & 0x20u))
            Match_dispatchEvent(w, 11, w.match.restartTeam);
        if (w.match.periodKind == kPeriodShootout && !(w.match.status & 0x20u) && ++shootoutTicks == 300) {
            Match_endPeriodSuddenDeath(w, 1);
            Match_dispatchEvent(w, 9, 0);
        }
        const int32_t period = w.match.periodIndex;
        const int32_t started = runner->periodsStarted;
        const bool more = runner->tick();
        ++result.ticks;
        if (runner->periodsStarted != started || !more)
            result.lines.push_back(vd26::format("tick {} period {} ends: outcome {}, goals {}-{}, clock {} s",
                                                w.timing.tickCount, period, w.match.outcome, w.match.goals[0],
                                                w.match.goals[1], w.match.totalSeconds));
        reportStarts();
        if (!more) {
            result.finished = true;
            break;
        }
    }
    result.hash = stateHash(w);
    result.lines.push_back(vd26::format("{} after {} runner ticks, {} periods: hash {:016x}",
                                        result.finished ? "match over" : "stopped", result.ticks,
                                        runner->periodsStarted, result.hash));
    return result;
}

} // namespace vd26::sim::doubles
