#pragma once
// Match data for tests of code that starts clips: every sequence id up to the
// skill tables' "none" id is always playable without a clip and names itself
// as its next and fallback sequence, so a start leaves animSeq = id + 1 and
// chains nowhere.
#include "sim/data/data.hpp"

namespace vd26::sim::testing {

inline MatchData const& selfChainingSequences()
{
    static const MatchData data = [] {
        MatchData d;
        d.animData.sequences.resize(size_t{kNoSkillMove} + 1);
        for (size_t id = 0; id < d.animData.sequences.size(); ++id) {
            AnimSeq& s = d.animData.sequences[id];
            s.wordA = s.fallback = static_cast<AnimSeqId>(id);
            s.flags = kSeqAlwaysPlayable;
        }
        return d;
    }();
    return data;
}

} // namespace vd26::sim::testing
