#pragma once
// Small steps the restart roles share.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/restart_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::restart {

inline constexpr int kPhaseOpen = 9;

inline void advance(PlayerState& p)
{
    ++p.subStep;
    p.stateTimer = 0;
}

inline bool human(World const& w, int row) { return w.players[row].controller != 0; }
inline bool humanTeam(World const& w, int team) { return w.teams[team].humanControllers > 0; }
inline int ownEnd(World const& w, int team) { return w.teams[team].direction; }
inline bool fieldRow(int row) { return row >= 0 && row < kRefereeRow; }

// The point at distance d from p in direction a (10-bit).
inline Vec3 polarFrom(Vec3 const& p, int d, int a)
{
    int32_t s = 0;
    int32_t c = 0;
    sinCos10(a, s, c);
    return {p.x + static_cast<int32_t>((int64_t{d} * s + 0x8000) >> 16), p.y,
            p.z + static_cast<int32_t>((int64_t{d} * c + 0x8000) >> 16)};
}

// The aim record {octagonal length, dx, dz, heading} from one point to
// another on the ground.
inline KickVec aimBetween(Vec3 const& from, Vec3 const& to)
{
    const int dx = to.x - from.x;
    const int dz = to.z - from.z;
    return {octDistance(dx, dz), dx, dz, atan2i(dx, dz)};
}

// The same aim with its length clamped and the components scaled to it.
inline KickVec clampedAim(KickVec const& a, int lo, int hi)
{
    const int len = std::clamp(a.length, lo, hi);
    int out[4] = {};
    Math_polarRecord(len, a.heading, out);
    return {out[0], out[1], out[2], out[3]};
}

inline bool deadlinePassed(World& w, Deadline d) { return w.match.periodSeconds > deadline(w, d); }

} // namespace vd26::sim::restart
