// The controller tables, written out from their row lists: every entry not
// listed is 0.
#include "sim/control/input_tables.hpp"

#include <cstddef>
#include <initializer_list>

namespace vd26::sim::control {

namespace {

// Simulation direction bits: 0x1 +x, 0x2 -x, 0x4 -z, 0x8 +z. Each row maps
// up, down, right and left bit by bit.
constexpr std::array<uint8_t, 16> remapRow(uint8_t up, uint8_t down, uint8_t right, uint8_t left)
{
    // For each 4-bit input word, the row ORs together the outputs of the bits that are set,
    // reading bit 0 as up, bit 1 as down, bit 2 as right and bit 3 as left. So remapRow(0x8, 0x4,
    // 0x2, 0x1) turns word 5 (up and right) into 0x8 | 0x2 = 0xA.
    std::array<uint8_t, 16> row{};
    for (int bits = 0; bits < 16; ++bits)
        row[static_cast<std::size_t>(bits)] = static_cast<uint8_t>(((bits & 1) ? up : 0) | ((bits & 2) ? down : 0) |
                                                              ((bits & 4) ? right : 0) | ((bits & 8) ? left : 0));
    return row;
}

constexpr uint32_t kLob = 0x10, kPass = 0x20, kShoot = 0x40, kEvade = 0x80, kSprint = 0x100, kThrough = 0x200,
                   kSkill1 = 0x400, kSkill2 = 0x800;

using Layout = std::array<uint32_t, kSlots>;
// Layouts B, C and D only reorder the first five slots of A, so slots 5 to 7 (through, skill 1,
// skill 2) read the same bits in all four layouts.
constexpr Layout kLayoutA{kLob, kPass, kShoot, kEvade, kSprint, kThrough, kSkill1, kSkill2};
constexpr Layout kLayoutB{kShoot, kLob, kPass, kEvade, kSprint, kThrough, kSkill1, kSkill2};
constexpr Layout kLayoutC{kLob, kShoot, kEvade, kSprint, kPass, kThrough, kSkill1, kSkill2};
constexpr Layout kLayoutD{kLob, kPass, kShoot, kSprint, kEvade, kThrough, kSkill1, kSkill2};

using CtxRow = std::array<uint8_t, kContexts>;
// Maps each context to an action-table row. The layout-5 list differs only at context 3 (row 4
// instead of 3) and context 10 (row 9 instead of 8), so action rows 4 and 9 are reached only under
// layout 5.
constexpr CtxRow kCtxRows{0, 1, 2, 3, 5, 6, 7, 10, 11, 12, 8, 13, 14, 15};
constexpr CtxRow kCtxRowsLayout5{0, 1, 2, 4, 5, 6, 7, 10, 11, 12, 9, 13, 14, 15};

using KeepTable = std::array<std::array<uint8_t, kContexts>, kContexts>;
// Indexed [old][other]: every context keeps 255 with itself, most cross entries are 192, a few
// rows carry small values (7, 15, 2), and every unset entry stays 0.
constexpr KeepTable makeKeep()
{
    KeepTable k{};
    k[0][0] = 255, k[0][1] = k[0][2] = k[0][3] = 192;
    for (int old : {1, 2})
        k[old][0] = 192, k[old][1] = k[old][2] = 255;
    k[3][0] = 192, k[3][3] = 255;
    k[4][3] = 192, k[4][4] = 255, k[4][7] = 255;
    k[5][3] = 192, k[5][5] = 255, k[5][7] = 2;
    k[6][0] = 255, k[6][3] = 192, k[6][6] = 255, k[6][7] = 255;
    k[7][0] = 7, k[7][3] = 192, k[7][5] = 15, k[7][7] = 255;
    for (int old = 8; old <= 13; ++old)
        k[old][3] = 192, k[old][old] = 255;
    return k;
}

using ActionTable = std::array<std::array<std::array<uint8_t, kSlots>, kGestures>, kActionRows>;
using Slots = std::array<uint8_t, kSlots>;

constexpr void put(ActionTable& t, int row, std::initializer_list<int> gestures, Slots s)
{
    for (int g : gestures)
        t[static_cast<std::size_t>(row)][static_cast<std::size_t>(g)] = s;
}

// Each cell holds the action code for [row][gesture][slot], and is 0 wherever no put names it. For
// example row 0, gesture 0, slot 3 gives 65, while row 0 leaves gestures 1, 5, 6 and 10 to 15 all
// zero.
constexpr ActionTable makeActions()
{
    ActionTable t{};
    put(t, 0, {0, 8, 9}, {0, 2, 3, 65, 4, 9, 0, 0});
    put(t, 0, {2, 3}, {1, 0, 0, 0, 0, 0, 0, 0});
    put(t, 0, {4}, {0, 0, 0, 0, 0, 0, 48, 49});
    put(t, 0, {7}, {0, 2, 3, 65, 4, 9, 55, 56});
    put(t, 1, {0, 8, 9}, {66, 48, 55, 64, 4, 7, 0, 0});
    put(t, 1, {4}, {0, 0, 0, 0, 0, 0, 48, 0});
    put(t, 1, {7}, {66, 48, 55, 64, 4, 7, 55, 0});
    put(t, 2, {0, 8, 9}, {68, 49, 56, 64, 4, 67, 0, 0});
    put(t, 2, {4}, {0, 0, 0, 0, 0, 0, 0, 49});
    put(t, 2, {7}, {68, 49, 56, 64, 4, 67, 0, 56});
    put(t, 3, {0, 7, 8, 9}, {70, 71, 73, 43, 72, 42, 0, 0});
    put(t, 4, {0, 7, 8, 9}, {69, 0, 70, 73, 72, 71, 0, 0});
    put(t, 4, {1, 4}, {0, 42, 0, 0, 0, 0, 0, 0});
    put(t, 4, {5, 6, 10, 11, 12}, {0, 43, 0, 0, 0, 0, 0, 0});
    put(t, 5, {0}, {0, 0, 0, 22, 4, 0, 0, 0});
    put(t, 5, {1}, {11, 12, 13, 0, 0, 0, 0, 0});
    put(t, 5, {4}, {11, 15, 13, 0, 0, 0, 0, 0});
    put(t, 5, {7, 8, 9}, {17, 18, 19, 22, 4, 0, 0, 0});
    put(t, 6, {0, 7, 8, 9}, {20, 15, 21, 22, 4, 0, 0, 0});
    put(t, 7, {0, 7, 8, 9}, {0, 25, 26, 0, 4, 29, 0, 0});
    put(t, 7, {2, 3}, {24, 0, 0, 0, 0, 0, 0, 0});
    // Rows 8 and 9 are the two forms of context 10: they share slots 0 and 1 and move codes 33 and
    // 34 from slots 2 and 4 to slots 4 and 5.
    put(t, 8, {1, 3, 6}, {31, 32, 33, 0, 34, 0, 0, 0});
    put(t, 9, {1, 3, 6}, {31, 32, 0, 0, 33, 34, 0, 0});
    put(t, 10, {0, 7, 8, 9}, {0, 25, 26, 22, 4, 29, 0, 0});
    put(t, 10, {2, 3}, {24, 0, 0, 0, 0, 0, 0, 0});
    put(t, 11, {0, 7, 8, 9}, {0, 0, 0, 0, 4, 0, 0, 0});
    put(t, 11, {1}, {84, 90, 86, 0, 0, 81, 0, 0});
    put(t, 11, {3}, {0, 0, 0, 0, 0, 81, 0, 0});
    put(t, 11, {4}, {84, 90, 86, 0, 0, 0, 0, 0});
    put(t, 11, {5, 10, 11, 12}, {83, 89, 85, 0, 0, 0, 0, 0});
    put(t, 11, {6}, {83, 89, 85, 0, 0, 81, 0, 0});
    put(t, 12, {0}, {0, 35, 37, 44, 4, 40, 0, 0});
    put(t, 12, {2, 3}, {36, 0, 0, 0, 0, 0, 0, 0});
    put(t, 12, {7, 8, 9}, {0, 35, 37, 0, 4, 40, 0, 0});
    put(t, 13, {0}, {92, 92, 92, 0, 4, 0, 0, 0});
    put(t, 13, {1}, {0, 15, 0, 0, 0, 81, 0, 0});
    put(t, 13, {2}, {91, 91, 91, 0, 0, 0, 0, 0});
    put(t, 13, {3}, {91, 91, 91, 0, 0, 81, 0, 0});
    put(t, 13, {6}, {91, 91, 91, 0, 0, 0, 0, 0});
    put(t, 13, {7, 8, 9}, {0, 0, 0, 0, 4, 0, 0, 0});
    put(t, 14, {0, 7, 8, 9}, {74, 75, 76, 0, 80, 0, 0, 0});
    put(t, 15, {0, 7, 8, 9}, {97, 96, 93, 0, 0, 0, 0, 0});
    return t;
}

using ActionBytes = std::array<uint8_t, kActions>;
// Starts every code at 1, then zeroes each inclusive range taken from the first and last element
// of an inner list. So {11, 19} clears nine codes and {4} clears one; every code must stay below
// kActions.
constexpr ActionBytes allOnesExcept(std::initializer_list<std::initializer_list<int>> ranges)
{
    ActionBytes a{};
    for (auto& v : a)
        v = 1;
    for (auto r : ranges) {
        const int lo = *r.begin();
        const int hi = *(r.end() - 1);
        for (int code = lo; code <= hi; ++code)
            a[static_cast<std::size_t>(code)] = 0;
    }
    return a;
}

} // namespace

// Row 3 is the identity map; row 0 sends up to +z, down to -z, right to -x and left to +x.
const std::array<std::array<uint8_t, 16>, 4> kDirRemap = {
    remapRow(0x8, 0x4, 0x2, 0x1),
    remapRow(0x2, 0x1, 0x8, 0x4),
    remapRow(0x4, 0x8, 0x2, 0x1),
    remapRow(0x1, 0x2, 0x4, 0x8),
};

// Maps a direction word to an index into kDirX and kDirZ: word 1 (+x) gives 1 and word 5 (+x and
// -z) gives 2. Any word with opposing bits, such as 3 or 12, gives 0, the zero vector.
const std::array<uint8_t, 16> kDirIndex = {0, 1, 5, 0, 3, 2, 4, 0, 7, 8, 6, 0, 0, 0, 0, 0};
const std::array<int8_t, 9> kDirX = {0, 1, 1, 0, -1, -1, -1, 0, 1};
const std::array<int8_t, 9> kDirZ = {0, 0, -1, -1, -1, 0, 1, 1, 1};

// Layouts 0, 1, 5, 7 and 8 use A, layouts 2 and 3 use B, layout 4 uses C and layout 6 uses D.
const std::array<std::array<uint32_t, kSlots>, kLayouts> kButtonMask = {
    kLayoutA, kLayoutA, kLayoutB, kLayoutB, kLayoutC, kLayoutA, kLayoutD, kLayoutA, kLayoutA,
};

const std::array<std::array<uint8_t, kContexts>, kLayouts> kCtxTable = {
    kCtxRows, kCtxRows, kCtxRows, kCtxRows, kCtxRows, kCtxRowsLayout5, kCtxRows, kCtxRows, kCtxRows,
};

const std::array<std::array<uint8_t, kContexts>, kContexts> kCtxKeep = makeKeep();

const ActionTable kActionTable = makeActions();

// Codes that never wait: 4, 11..19, 24..34, 43, 44, 69..73, 81, 82, 96.
const ActionBytes kActionQueueable =
    allOnesExcept({{4}, {11, 19}, {24, 34}, {43, 44}, {69, 73}, {81, 82}, {96}});
// Codes that may not wait: 7 and 45..68.
const ActionBytes kActionQueueAllowed = allOnesExcept({{7}, {45, 68}});

} // namespace vd26::sim::control
