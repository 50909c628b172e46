#pragma once

#include <cstdint>

namespace vd26::sim {

// A point or direction of the match: x across the pitch, y height, z along
// the pitch. Integer pitch units, or 16.16 fixed point where a field says so.
struct Vec3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

} // namespace vd26::sim
