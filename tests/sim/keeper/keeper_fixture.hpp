#pragma once
// Animation data for the goalkeeper's tests: every sequence plays a standing
// clip without reach unless a test gives it a save clip whose contact mark
// sits at a chosen reach and height.
#include <memory>
#include <stdexcept>
#include <string>

#include "fixtures/tree.hpp"
#include "sim/data/data.hpp"

#include "sim/anim/anim_fixture.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_data.hpp"

namespace vd26::sim::testing {

inline constexpr int kKeeperSeqs = 440;

// A clip of `frames` keys whose contact point moves from the root to `reach`
// units sideways (+x) at `height` units above the ground, reached at key
// `markKey` (mark 2, in ticks: 2 per key).
inline ClipSpec saveClip(int reach, int height, int markKey = 4, int frames = 8)
{
    ClipSpec c;
    for (int k = 0; k < frames; ++k) {
        const int at = std::min(k, markKey);
        const auto x = static_cast<int16_t>(reach * 16 * at / markKey);
        const auto y = static_cast<int16_t>((height + 8) * 16);
        c.frames.push_back({0, 0, 0, 0, 0, 0, x, y, 0});
    }
    c.mark2 = static_cast<int16_t>(2 * markKey);
    return c;
}

struct KeeperAnim : AnimBuilder {
    KeeperAnim()
    {
        const int stand = addClip(saveClip(0, 0));
        for (int id = 0; id < kKeeperSeqs; ++id)
            play(id, stand);
    }
    // Sequence `id` plays a new save clip.
    void save(int id, int reach, int height, int markKey = 4) { play(id, addClip(saveClip(reach, height, markKey))); }
};

// A World on the data with the pitch measured and the tables reset.
inline std::unique_ptr<World> keeperWorld(MatchData const& data)
{
    auto w = animWorld(data);
    w->pitch = Pitch::make(0);
    PlayerAI_reset_4BEC34(*w);
    return w;
}

// The synthetic tree's animations, loaded once per program; a tree that
// does not load stops the program.
inline MatchData const& treeData()
{
    static const MatchData data = [] {
        MatchData d;
        std::string why;
        if (!loadMatchAnimData(d, vd26::fixtures::sharedTree(), &why))
            throw std::runtime_error("synthetic tree: " + why);
        return d;
    }();
    return data;
}

inline int diveByte(World const& w, int state, int field) { return keeper::tabU8(w, keeper::diveRecord(state) + field); }
inline int diveI16(World const& w, int state, int field) { return keeper::tabI16(w, keeper::diveRecord(state) + field); }
inline int32_t diveI32(World const& w, int state, int field)
{
    return keeper::tabI32(w, keeper::diveRecord(state) + field);
}

} // namespace vd26::sim::testing
