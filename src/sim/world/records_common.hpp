#pragma once
// Small value types shared by every record of the match state.
//
// Every record that takes part in the state hash is a flat aggregate of
// fixed-width integers whose bytes are all defined: gaps the compiler would
// leave are spelled out as zero-initialised `pad` members, and each record
// asserts std::has_unique_object_representations_v so that a stray gap shows
// up at compile time instead of as a replay mismatch.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vd26::sim {

// {x across the pitch, y height, z along the pitch}; pitch units unless a
// field says 16.16.
struct Vec3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// A ground-plane offset with its length.
struct OctDist {
    int32_t dist = 0;
    int32_t dx = 0;
    int32_t dz = 0;
};

// Planar aim {length, x, z, heading}; heading is a 10-bit angle.
struct KickVec {
    int32_t length = 0;
    int32_t x = 0;
    int32_t z = 0;
    int32_t heading = 0;
};

static_assert(sizeof(Vec3) == 12 && std::has_unique_object_representations_v<Vec3>);
static_assert(sizeof(OctDist) == 12);
static_assert(sizeof(KickVec) == 16 && std::has_unique_object_representations_v<KickVec>);

constexpr int kRowCount = 23;        // 0-10 team 0, 11-21 team 1
constexpr int kRefereeRow = 22;
constexpr int kTeamPlayers = 11;
constexpr int kSquadPerTeam = 22;    // attribute records per team
constexpr int kAttrCount = 44;
constexpr int kControllerCount = 4;
constexpr int kFormationSlots = 17;

} // namespace vd26::sim
