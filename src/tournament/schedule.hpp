#pragma once
// The 64 fixtures of the 32-team competition: 48 group matches in a seeded
// order, then the knockout fixtures numbered like the 16-entrant bracket.
// Fixtures name slots, group places and earlier fixtures; callers resolve them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vd26::tournament {

enum class SideKind : uint8_t {
    Slot = 0,           // index = slot 0..31 of the caller's team array
    GroupPosition = 1,  // index = group 0..7, position 1 (winner) or 2 (runner-up)
    KnockoutResult = 2, // index = knockout fixture; its loser in the third-place match
};

struct FixtureSide {
    SideKind kind = SideKind::Slot;
    int32_t index = 0;
    int32_t position = 0;

    bool operator==(const FixtureSide&) const = default;
};

struct Fixture {
    FixtureSide home;
    FixtureSide away;
    int32_t group = -1;    // -1 for a knockout fixture
    int32_t matchday = -1; // 1..3 for a group match
    int32_t koIndex = -1;  // -1 for a group match

    bool operator==(const Fixture&) const = default;
};

inline constexpr size_t kGroupCount = 8;
inline constexpr size_t kSlotTotal = 32;
inline constexpr size_t kGroupFixtureCount = 48;
inline constexpr size_t kFixtureCount = 64;
inline constexpr size_t kKnockoutCount = 16;
inline constexpr uint32_t kDefaultScheduleSeed = 160242088;

// Always 64 fixtures; the same seed gives the same list. The team ids do not
// influence the list: sides name slots of the caller's array.
std::vector<Fixture> generateSchedule(const std::array<uint16_t, kSlotTotal>& teams, uint32_t seed);

// A uniform index in 0..bound-1 from 32-bit draws by multiply-and-reject. The
// exact number of draws it takes is part of every reproduced schedule, so the
// library's own distributions (free to differ between implementations) are
// never used. bound must not be 0.
template <typename Next>
uint32_t drawBelow(Next&& next, uint32_t bound)
{
    uint64_t p = uint64_t{next()} * bound;
    if (static_cast<uint32_t>(p) < bound) {
        const uint32_t threshold = static_cast<uint32_t>(-bound) % bound; // (2^32 - bound) mod bound
        while (static_cast<uint32_t>(p) < threshold)
            p = uint64_t{next()} * bound;
    }
    return static_cast<uint32_t>(p >> 32);
}

} // namespace vd26::tournament
