// The goalkeeper move table's static contents, the byte-addressed reads of
// the three fixed tables, and the angle helper of the planning code.
#include <cstring>

#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_data.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace keeper;

namespace {

// One row of a dive state's static data. The constructor expands each row into a 64-byte record
// and adds what every dive shares: parry limits of 5 and 10, and the next state in the chain.
struct DiveStatic {
    int16_t clipA, clipB;
    bool follow;          // false: all four follow-ons are -1
    bool heldMirrored;    // follow-ons 138, 139, 136, 137; else 140, 140, 26, 26
    uint8_t kind, spare48, standing, noHands;
};

// clipA, clipB, follow-ons (none / 140 140 26 26 / 138 139 136 137), kind,
// byte 48, standing, noHands; one row per state 0x20C..0x22F.
constexpr DiveStatic kDives[kDiveCount] = {
    {179, 180, true, false, 2, 2, 0, 0},  {213, 214, false, false, 4, 2, 0, 0},
    {208, 209, false, false, 4, 2, 0, 0}, {210, 211, true, false, 4, 2, 0, 0},
    {197, 198, true, true, 2, 2, 0, 0},   {195, 196, true, false, 2, 2, 0, 0},
    {225, 226, false, false, 4, 1, 0, 0}, {190, 191, true, true, 0, 2, 0, 0},
    {188, 189, false, false, 3, 1, 0, 0}, {143, 144, true, true, 2, 1, 0, 0},
    {212, 212, false, false, 4, 1, 0, 0}, {182, 182, false, false, 2, 1, 1, 0},
    {194, 194, false, false, 2, 0, 1, 0}, {178, 178, false, false, 2, 0, 1, 0},
    {192, 192, false, false, 2, 0, 1, 0}, {141, 141, false, false, 2, 0, 1, 0},
    {161, 162, false, false, 4, 2, 0, 0}, {171, 172, false, false, 4, 2, 0, 0},
    {153, 154, false, false, 4, 2, 0, 0}, {157, 158, false, false, 4, 2, 0, 0},
    {151, 152, true, true, 2, 1, 0, 0},   {163, 164, true, false, 4, 2, 0, 0},
    {227, 228, true, false, 4, 2, 0, 0},  {169, 170, true, true, 4, 2, 0, 0},
    {145, 146, true, true, 2, 1, 0, 0},   {159, 160, false, false, 4, 1, 0, 0},
    {165, 166, false, false, 4, 1, 0, 0}, {167, 168, true, false, 4, 2, 0, 0},
    {155, 156, false, false, 4, 1, 0, 0}, {147, 148, true, true, 2, 2, 0, 0},
    {149, 150, true, false, 2, 2, 0, 0},  {5, 5, false, false, 5, 1, 0, 1},
    {6, 6, false, false, 5, 1, 0, 1},     {434, 435, false, false, 6, 1, 0, 1},
    {429, 430, false, false, 6, 1, 0, 1}, {35, 35, false, false, 4, 1, 0, 1},
};

// The static part of a shot record. The constructor adds the same depth limits (16 to 1600) and
// byte 21 = 1 to every shot.
struct ShotStatic {
    int16_t clip;
    uint8_t parryMin, parryMax, checkOpponent, parry, aimAtGoal;
    int16_t nextState;
};

// The rows are states 0x209, 0x20A and 0x20B in order. The first two chain to the next shot, and
// the third chains to the low save.
constexpr ShotStatic kShots[kShotCount] = {
    {182, 5, 10, 0, 0, 0, 0x20A},
    {177, 5, 10, 1, 0, 0, 0x20B},
    {174, 10, 20, 0, 1, 1, kLowSaveState},
};

// Writes four consecutive little-endian words at at, at+4, at+8 and at+12. These are the held and
// free follow-on clips of a dive or of the rush record.
void putFollowOns(uint8_t* t, int at, bool follow, bool mirrored)
{
    static constexpr int32_t kNone[4] = {-1, -1, -1, -1};
    static constexpr int32_t kPlain[4] = {140, 140, 26, 26};
    static constexpr int32_t kMirrored[4] = {138, 139, 136, 137};
    // With no follow-ons the mirrored flag is ignored, so all four words are -1.
    const int32_t* v = !follow ? kNone : mirrored ? kMirrored : kPlain;
    for (int k = 0; k < 4; ++k)
        put32(t, at + 4 * k, v[k]);
}

// Unsigned subtraction lets a single compare check both ends of each range. A key below a base
// wraps to a huge value and fails that test. For example, key kTabABase + 2304 reads bytes[2304],
// the first byte of shot state 0x209.
uint8_t tableByte(World const& w, unsigned key)
{
    if (key - kTabABase < static_cast<unsigned>(KeeperMoveTable::kSize))
        return w.keeperMoves.bytes[key - kTabABase];
    // The marking code keeps its rows in named tables of its own; the range
    // stays reserved so that no key of it reads another table.
    if (key - kTabBBase < kTabBSize)
        return 0;
    if (key - kAsinBase < kAsinSize)
        return kAsin[key - kAsinBase];
    return 0;
}

} // namespace

// Zeroing first means every field written nowhere below starts at 0, for example the contact
// timings, extents and cells.
KeeperMoveTable::KeeperMoveTable()
{
    uint8_t* t = bytes;
    std::memset(t, 0, sizeof bytes);
    for (int k = 0; k < kDiveCount; ++k) {
        const DiveStatic& d = kDives[k];
        // State 0x20C + k sits at 64 * k. The last dive, k = 35, starts at 2240 and ends at 2304,
        // where the shot records begin.
        const int r = kDiveOffset + kDiveSize * k;
        put32(t, r + dive::clipA, d.clipA);
        put32(t, r + dive::clipB, d.clipB);
        putFollowOns(t, r + dive::nextHeldA, d.follow, d.heldMirrored);
        put8(t, r + dive::kind, d.kind);
        put8(t, r + dive::parryMin, 5);
        put8(t, r + dive::parryMax, 10);
        put8(t, r + dive::spare48, d.spare48);
        put32(t, r + dive::noHands, d.noHands);
        put32(t, r + dive::standing, d.standing);
        // The next-state words link all the records into one chain: 0x20C through 0x22F, then
        // 0x209, 0x20A and 0x20B, then the low save 0x204, then the rush state 0x206.
        put32(t, r + dive::nextState, k + 1 < kDiveCount ? kFirstDive + k + 1 : kFirstShot);
    }
    for (int k = 0; k < kShotCount; ++k) {
        const ShotStatic& s = kShots[k];
        // The three 40-byte shot records end at 2424, which is kLowOffset.
        const int r = kShotOffset + kShotSize * k;
        put32(t, r + shot::clip, s.clip);
        put16(t, r + shot::minDepth, 16);
        put16(t, r + shot::maxDepth, 1600);
        put8(t, r + shot::parryMin, s.parryMin);
        put8(t, r + shot::parryMax, s.parryMax);
        put8(t, r + shot::spare21, 1);
        put32(t, r + shot::checkOpponent, s.checkOpponent);
        put32(t, r + shot::parry, s.parry);
        put32(t, r + shot::aimAtGoal, s.aimAtGoal);
        put32(t, r + shot::nextState, s.nextState);
    }
    put32(t, kLowOffset + low::clip, 208);
    put8(t, kLowOffset + low::parryMin, 5);
    put8(t, kLowOffset + low::parryMax, 10);
    put32(t, kLowOffset + low::nextState, kRushState);
    // The rush record runs from 2448 to 2484, where the tail starts. Its follow-ons at offsets 16
    // to 28 are the mirrored set.
    put32(t, kRushOffset + rush::clipA, 175);
    put32(t, kRushOffset + rush::clipB, 176);
    putFollowOns(t, kRushOffset + rush::nextHeldA, true, true);
    put32(t, kTailOffset + 32, 768);
    static constexpr int32_t kTail[9] = {0, 0, 0, 65000, 60000, 48, 64, 32, 32};
    // The nine tail words fill offsets 36 to 68 of the tail, after the single word at offset 32.
    for (int k = 0; k < 9; ++k)
        put32(t, kTailOffset + 36 + 4 * k, kTail[k]);
}

int Keeper_d8(World const& w, unsigned key)
{
    return tableByte(w, key);
}

uint32_t Keeper_d32(World const& w, unsigned key)
{
    uint32_t v = 0;
    // Each byte goes through its own range check. A word that straddles the end of a table
    // therefore takes 0 for the bytes past that end.
    for (unsigned k = 0; k < 4; ++k)
        v |= uint32_t{tableByte(w, key + k)} << (8 * k);
    return v;
}

namespace keeper {

int32_t tabI32(World const& w, int offset)
{
    return static_cast<int32_t>(Keeper_d32(w, kTabABase + static_cast<unsigned>(offset)));
}

int tabI16(World const& w, int offset)
{
    // Reads the word that starts two bytes earlier and shifts it right arithmetically. This leaves
    // the bytes at offset and offset+1 as a signed value; for example, 0xFE 0xFF gives -2.
    return tabI32(w, offset - 2) >> 16;
}

int tabU8(World const& w, int offset)
{
    // Returns the byte unsigned (0 to 255). Readers that need a signed byte cast the result to
    // int8_t themselves.
    return Keeper_d8(w, kTabABase + static_cast<unsigned>(offset));
}

} // namespace keeper
} // namespace vd26::sim
