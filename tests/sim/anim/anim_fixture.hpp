#pragma once
// Small animation data for the engine's tests: clips made of a few frames
// with the channels a test cares about, sequences naming them, and a World
// on that data with the pool reset.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/anim/anim.hpp"
#include "sim/data/data.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::testing {

// One frame: {event bits, yaw, phase, root x, y, z, contact x, y, z}, 1/16 unit.
using Frame = std::array<int16_t, 9>;

struct ClipSpec {
    std::vector<Frame> frames;
    int16_t mark0 = -1;
    int16_t mark1 = -1;
    int16_t mark2 = -1;
    uint16_t flags = 0; // bit 0: 4 ticks a frame
};

// n frames whose root walks `stride` along z per frame.
inline ClipSpec walkingClip(int n, int16_t stride)
{
    ClipSpec c;
    for (int k = 0; k < n; ++k)
        c.frames.push_back({0, 0, 0, 0, 0, static_cast<int16_t>(stride * k), 0, 0, static_cast<int16_t>(stride * k)});
    return c;
}

struct AnimBuilder {
    std::unique_ptr<MatchData> data = std::make_unique<MatchData>();

    int addClip(ClipSpec const& spec)
    {
        sim::AnimClip c;
        c.loaded = true;
        c.frameCount = static_cast<uint16_t>(spec.frames.size());
        c.flags = spec.flags;
        c.mark0 = spec.mark0;
        c.mark1 = spec.mark1;
        c.mark2 = spec.mark2;
        c.rootTrack = spec.frames;
        data->animData.clips.push_back(std::move(c));
        return static_cast<int>(data->animData.clips.size()) - 1;
    }

    // Record `id`, the table grown to hold it (new records: no clip).
    AnimSeq& seq(int id)
    {
        auto& s = data->animData.sequences;
        if (s.size() <= static_cast<size_t>(id))
            s.resize(static_cast<size_t>(id) + 1);
        return s[static_cast<size_t>(id)];
    }

    // A sequence playing `clip` that chains to itself.
    AnimSeq& play(int id, int clip, uint32_t flags = 0)
    {
        AnimSeq& s = seq(id);
        s.clip = clip;
        s.wordA = s.fallback = static_cast<AnimSeqId>(id);
        s.flags = flags;
        return s;
    }
};

inline std::unique_ptr<World> animWorld(MatchData const& data)
{
    auto w = std::make_unique<World>();
    w->matchData = &data;
    w->timing.tickCount = 1000;
    Anim_initTables_4CC6B0(*w);
    for (int row = 0; row < kRowCount; ++row)
        w->players[row].skillDir = 0;
    return w;
}

inline AnimInstance& instanceOf(World& w, int row)
{
    return w.anim.slots[w.players[row].animInstance - 1];
}

// One frame of `ticks` whole ticks: the pool clock, then the player's step.
inline void frame(World& w, int row, int ticks = 2)
{
    w.timing.tickCount += static_cast<uint32_t>(ticks);
    w.timing.ticksThisFrame = ticks;
    Players_animate(w, ticks << 16);
    Anim_moveStep(w, row);
}

} // namespace vd26::sim::testing
