#include "tournament/schedule.hpp"

#include <random>
#include <utility>

namespace vd26::tournament {

namespace {

// Home and away positions within a group, per matchday.
constexpr int kMd[3][2][2] = {
    {{0, 3}, {1, 2}},
    {{0, 2}, {1, 3}},
    {{0, 1}, {2, 3}},
};

// Round-of-16 pairings as group and place; rows are played in kBracketOrder.
struct Place {
    int group;
    int position;
};
constexpr Place kR16Feed[8][2] = {
    {{0, 1}, {1, 2}}, // A1 v B2
    {{2, 1}, {3, 2}}, // C1 v D2
    {{1, 1}, {0, 2}}, // B1 v A2
    {{3, 1}, {2, 2}}, // D1 v C2
    {{5, 1}, {4, 2}}, // F1 v E2
    {{4, 1}, {5, 2}}, // E1 v F2
    {{6, 1}, {7, 2}}, // G1 v H2
    {{7, 1}, {6, 2}}, // H1 v G2
};
constexpr int kBracketOrder[8] = {1, 2, 4, 6, 0, 3, 5, 7};

FixtureSide slot(int index)
{
    return {SideKind::Slot, index, 0};
}

FixtureSide place(const Place& p)
{
    return {SideKind::GroupPosition, p.group, p.position};
}

FixtureSide resultOf(int koIndex)
{
    return {SideKind::KnockoutResult, koIndex, 0};
}

Fixture knockout(FixtureSide home, FixtureSide away, int koIndex)
{
    return {home, away, -1, -1, koIndex};
}

} // namespace

std::vector<Fixture> generateSchedule(const std::array<uint16_t, kSlotTotal>&, uint32_t seed)
{
    std::vector<Fixture> list;
    list.reserve(kFixtureCount);
    for (int g = 0; g < 8; ++g)
        for (int m = 1; m <= 3; ++m)
            for (const auto& pair : kMd[m - 1])
                list.push_back({slot(4 * g + pair[0]), slot(4 * g + pair[1]), g, m, -1});
    for (int i = 0; i < 8; ++i) {
        const auto& row = kR16Feed[kBracketOrder[i]];
        list.push_back(knockout(place(row[0]), place(row[1]), i));
    }
    for (int i = 0; i < 4; ++i)
        list.push_back(knockout(resultOf(2 * i), resultOf(2 * i + 1), 8 + i));
    list.push_back(knockout(resultOf(8), resultOf(9), 12));
    list.push_back(knockout(resultOf(10), resultOf(11), 13));
    // The third-place match names the semi-finals as the final does; callers
    // take their losers. It comes before the final.
    list.push_back(knockout(resultOf(12), resultOf(13), 15));
    list.push_back(knockout(resultOf(12), resultOf(13), 14));

    std::mt19937 gen(seed);
    for (uint32_t i = kGroupFixtureCount - 1; i >= 1; --i) {
        const uint32_t j = drawBelow([&] { return static_cast<uint32_t>(gen()); }, i + 1);
        std::swap(list[i], list[j]);
    }
    return list;
}

} // namespace vd26::tournament
