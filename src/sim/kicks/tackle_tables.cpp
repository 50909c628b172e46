// The tackle move table, copied exactly (offsets 16..25 are completed from
// the clips at set-up).
#include "sim/kicks/tackle.hpp"

namespace vd26::sim {

namespace {

using Row = std::array<uint8_t, kTackleRowBytes>;

// Stores v little-endian, low byte first: 374 (0x176) becomes bytes 0x76, 0x01, 0x00, 0x00
// starting at `at`.
constexpr void put32(Row& r, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
}

// One row in readable form; build() lays each field out at its byte offset in the 44-byte row, so
// field order here does not have to match the byte order.
struct Source {
    uint32_t fall, fallAlt, left, right;
    uint8_t kind, cls, unread, altPercent, noEffect, firstFall;
    uint8_t bands[6];
    uint32_t flags;
};

constexpr Source kSource[kTackleRowCount] = {
    {30, 61, 374, 375, 0, 0, 15, 85, 0, 2, {100, 0, 0, 0, 0, 0}, 0},
    {16, 32, 372, 373, 0, 1, 15, 85, 0, 2, {100, 0, 0, 0, 0, 0}, 0},
    {30, 33, 374, 375, 0, 2, 15, 85, 0, 2, {90, 5, 0, 0, 0, 5}, 0},
    {30, 61, 374, 375, 0, 3, 15, 85, 0, 2, {100, 0, 0, 0, 0, 0}, 0},
    {30, 32, 53, 54, 1, 0, 25, 75, 0, 5, {95, 1, 0, 1, 0, 3}, 7},
    {17, 32, 380, 380, 1, 1, 25, 75, 0, 5, {95, 1, 0, 1, 0, 3}, 3},
    {15, 33, 52, 52, 1, 2, 25, 75, 0, 8, {20, 30, 10, 15, 5, 20}, 7},
    {47, 49, 382, 383, 1, 3, 25, 75, 0, 5, {95, 1, 0, 1, 0, 3}, 7},
    {55, 50, 8, 9, 2, 0, 95, 5, 0, 6, {10, 10, 30, 30, 10, 10}, 1},
    {11, 32, 371, 371, 2, 1, 75, 25, 0, 6, {10, 10, 30, 30, 10, 10}, 1},
    {18, 33, 381, 381, 2, 2, 100, 0, 0, 9, {0, 10, 50, 20, 10, 10}, 3},
    {55, 50, 381, 381, 2, 3, 95, 5, 0, 6, {10, 10, 30, 30, 10, 10}, 3},
};

// Runs at compile time from kSource. Bytes 16..25 (contact, yaw and height) and bytes 38..39 stay
// zero, so queries on those offsets rely on set-up having filled them first.
constexpr std::array<Row, kTackleRowCount> build()
{
    std::array<Row, kTackleRowCount> rows{};
    for (int i = 0; i < kTackleRowCount; ++i) {
        Row& r = rows[static_cast<size_t>(i)];
        Source const& s = kSource[i];
        put32(r, kTackleFall, s.fall);
        put32(r, kTackleFallAlt, s.fallAlt);
        put32(r, kTackleSeqLeft, s.left);
        put32(r, kTackleSeqRight, s.right);
        // Bytes 26..37 are single bytes in this order, and offsets 26 and 27 are kTackleKind and
        // kTackleClass in the header's offset list.
        r[26] = s.kind;
        r[27] = s.cls;
        r[28] = s.unread;
        r[29] = s.altPercent;
        r[30] = s.noEffect;
        r[31] = s.firstFall;
        for (int b = 0; b < 6; ++b)
            r[static_cast<size_t>(32 + b)] = s.bands[b];
        put32(r, kTackleFlags, s.flags);
    }
    return rows;
}

} // namespace

const std::array<std::array<uint8_t, kTackleRowBytes>, kTackleRowCount> kTackleRows = build();

} // namespace vd26::sim
