/*
 * Builds each SimRunner in heap storage with SimRunner's own alignment, zero-fills the storage
 * before construction, and frees it through a deleter that pairs with that allocation; it also
 * maps match event kinds to fixed names.
 */
#include "sim/match/runner.hpp"

#include <cstring>
#include <new>

namespace vd26::sim {

void RunnerDeleter::operator()(SimRunner* runner) const
{
    // Storage came from aligned operator new, so the runner is destroyed in place and freed with
    // the matching aligned delete.
    runner->~SimRunner();
    ::operator delete(runner, std::align_val_t{alignof(SimRunner)});
}

RunnerPtr makeRunner(MatchData const& data, Options const& options, unsigned seed)
{
    void* storage = ::operator new(sizeof(SimRunner), std::align_val_t{alignof(SimRunner)});
    // Zeroing before placement new leaves any bytes the constructor does not write at zero.
    std::memset(storage, 0, sizeof(SimRunner));
    try {
        return RunnerPtr(new (storage) SimRunner(data, options, seed));
    } catch (...) {
        ::operator delete(storage, std::align_val_t{alignof(SimRunner)});
        throw;
    }
}

const char* simEventName(int kind)
{
    static constexpr const char* kNames[kNamedEventKinds] = {
        "kickoff",      "period_start", "period_end", "match_end",     "pass",          "cross",
        "shot",         "header",       "clearance",  "keeper_throw",  "keeper_kick",   "goal",
        "own_goal",     "post",         "crossbar",   "save",          "catch",         "tackle",
        "slide_tackle", "foul",         "yellow_card", "red_card",     "injury",        "throw_in",
        "corner",       "goal_kick",    "free_kick",  "penalty",       "offside",       "shootout_kick",
        "shootout_goal", "shootout_miss", "possession", "substitution",
    };
    if (kind < 0 || kind >= kNamedEventKinds)
        return nullptr;
    return kNames[kind];
}

} // namespace vd26::sim
