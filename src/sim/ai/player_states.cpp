// The state registry: eight groups of handlers and flag bytes.
#include "sim/ai/player_states.hpp"

#include <array>
#include <cstdint>

#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

struct Group {
    const StateHandler* handlers;
    const uint8_t* flags;
    int count;
};

constexpr StateHandler kG0[] = {State000, State001, State002, State003, State004};
constexpr uint8_t kF0[] = {3, 3, 3, 3, 3};

constexpr StateHandler kG1[] = {State080, State081, State082, State083, State084, State085, State086};
constexpr uint8_t kF1[] = {0, 0, 0, 0, 0, 0, 0};

constexpr StateHandler kG2[] = {State100};
constexpr uint8_t kF2[] = {0};

// 0x184 and 0x18B share the corner handler, 0x189 the penalty handler, and
// the three cut-scene placements one handler.
constexpr StateHandler kG3[] = {State180, State181, State182, State183, State183, State185, State186, State187,
                                State188, State185, State18A, State183, State18C, State18D, State18A, State18A};
constexpr uint8_t kF3[] = {0, 0, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// 0x209..0x20B are the three shot saves, 0x20C..0x22F the 36 dive saves.
constexpr std::array<StateHandler, 48> kG4 = [] {
    std::array<StateHandler, 48> g{};
    const StateHandler first[] = {State200, State201, State202, State203, State204, State205,
                                  State206, State207, State208, State209, State209, State209};
    for (int i = 0; i < 48; ++i)
        g[i] = i < 12 ? first[i] : State20C;
    return g;
}();
constexpr std::array<uint8_t, 48> kF4 = [] {
    std::array<uint8_t, 48> f{};
    f[0] = 3;
    f[6] = 1;
    return f;
}();

constexpr StateHandler kG5[] = {State280, State281};
constexpr uint8_t kF5[] = {3, 3};

constexpr StateHandler kG6[] = {State300, State301, State302, State303, State304, State305, State306, State307,
                                State308, State309, State30A, State30B, State30C, State30D, State30E};
constexpr uint8_t kF6[] = {2, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 3, 0, 0, 0};

constexpr StateHandler kG7[] = {State380, State381, State382, State383};
constexpr uint8_t kF7[] = {0, 0, 0, 0};

constexpr Group kGroups[8] = {
    {kG0, kF0, 5},          {kG1, kF1, 7},  {kG2, kF2, 1},  {kG3, kF3, 16},
    {kG4.data(), kF4.data(), 48}, {kG5, kF5, 2}, {kG6, kF6, 15}, {kG7, kF7, 4},
};

// The group entry of an id, or null outside the registry. The id is
// compared unsigned, so negative ids fall outside too.
const Group* groupOf(int id, int& index)
{
    const uint32_t u = static_cast<uint32_t>(id);
    if (u > 1023u)
        return nullptr;
    const Group& g = kGroups[u >> 7];
    index = static_cast<int>(u & 0x7Fu);
    return index < g.count ? &g : nullptr;
}

} // namespace

StateHandler Player_stateHandler(int id)
{
    int index = 0;
    const Group* g = groupOf(id, index);
    return g != nullptr ? g->handlers[index] : nullptr;
}

int Player_stateFlags(int id)
{
    int index = 0;
    const Group* g = groupOf(id, index);
    return g != nullptr ? g->flags[index] : 0;
}

int Player_animId(World const& w, int row)
{
    return w.players[row].animSeq - 1;
}

} // namespace vd26::sim
