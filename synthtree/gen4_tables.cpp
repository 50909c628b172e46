// The generated formation tables of the synthetic tree. Every value is a
// plain formula of slot, zone and side, chosen so that matches on the
// synthetic tree line up like football teams; none of it comes from game data.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "synthtree/gen4_writer.hpp"

namespace vd26::synthtree {

namespace {

constexpr int kSlots = 17;
constexpr int kZones = 299;

// Role of each slot: 0 keeper, 1 sweeper, 2 defence, 3 midfield, 4 attack.
constexpr int kRole[kSlots] = {0, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
// Lane across the pitch of each slot; mirror slots have mirrored lanes.
constexpr int kLane[kSlots] = {0, 0, -30, -12, 0, 12, 30, -30, -12, 0, 12, 30, -24, -9, 0, 9, 24};
// Depth of each role with the ball on the centre spot, without and with the
// ball. Without it the team drops into a block in front of its box. With it
// the forwards stand on the opponents' defensive line: the same depth, seen
// from the other end, as that block's defenders at the same ball zone. The
// midfield and the back lines follow them up the pitch, the team longer than
// without the ball, as a side that has it spreads out to keep it.
constexpr int kDepthOut[5] = {-78, -58, -48, -22, -2};
constexpr int kDepthIn[5] = {-76, -26, -14, 14, -kDepthOut[2]};

struct Point {
    int x, z;
};

int clampX(int x)
{
    return std::clamp(x, -kGen4HalfWidth + 2, kGen4HalfWidth - 2);
}

int clampZ(int z)
{
    return std::clamp(z, -kGen4HalfLength + 2, kGen4HalfLength - 4);
}

// Open-play point of a slot with the ball at (bx, bz): the keeper stays on
// his line and follows the ball sideways a little; outfield lines move with
// the ball, keeping their order, narrower without the ball.
Point openPlay(int slot, int bx, int bz, bool inPossession)
{
    const int role = kRole[slot];
    if (role == 0)
        return {std::clamp(bx / 6, -8, 8), inPossession ? -76 : -79};
    const int depth = (inPossession ? kDepthIn : kDepthOut)[role];
    const int lane = inPossession ? kLane[slot] : kLane[slot] * 3 / 4;
    // Lines keep 10 units apart at either end, so a line never overtakes the
    // next. The deepest a defence stands, seen from the other end, is as far
    // up as forwards with the ball go: past it they would only wait offside.
    const auto deepest = [](int r) { return -72 + 10 * (r - 1); };
    const int highest = inPossession ? -deepest(2) - 10 * (4 - role) : 40 + 10 * role;
    const int z = std::clamp(depth + bz * 5 / 8, deepest(role), highest);
    return {clampX(lane + bx / (inPossession ? 4 : 3)), clampZ(z)};
}

void put8(std::span<uint8_t> out, size_t at, int v)
{
    out[at] = static_cast<uint8_t>(static_cast<int8_t>(v));
}

void put16(std::span<uint8_t> out, size_t at, int v)
{
    const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
    out[at] = static_cast<uint8_t>(u);
    out[at + 1] = static_cast<uint8_t>(u >> 8);
}

void put32(std::span<uint8_t> out, size_t at, int v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        out[at + k] = static_cast<uint8_t>(u >> (8 * k));
}

void fillOpenPlay(std::span<uint8_t> pl)
{
    for (int s = 0; s < kSlots; ++s)
        for (int zone = 0; zone < kZones; ++zone) {
            const Point in = openPlay(s, gen4ZoneX(zone), gen4ZoneZ(zone), true);
            const Point out = openPlay(s, gen4ZoneX(zone), gen4ZoneZ(zone), false);
            const size_t at = static_cast<size_t>(s * 1196 + zone * 4);
            put8(pl, at, in.x);
            put8(pl, at + 1, in.z);
            put8(pl, at + 2, out.x);
            put8(pl, at + 3, out.z);
        }
}

// Kick-off: both teams in their own half, lines narrower than in open play;
// the kicking team's attackers on the halfway line and its midfielders close
// behind (with a lone striker an inner midfielder is the partner who walks up
// to the ball), the other team's well outside the centre circle.
//
// What the layout has to respect, because the line-up waits for every
// walker: a line's spread is pulled in where the players are placed for a
// kick-off but not where they walk to afterwards, so wide lines walk; and the
// players other than the taker and his partner are kept out of the circle
// and turned back from its edge (radius + 143), so a place closer to the spot
// is never reached or reached and left again.
void fillKickOff(std::span<uint8_t> ko)
{
    for (int s = 0; s < kSlots; ++s) {
        const int role = kRole[s];
        const int midfield = s == 9 ? -14 : -4;
        const int attack = s == 14 ? -1 : s == 13 || s == 15 ? -8 : -3;
        const int kicking[5] = {-78, -56, -44, midfield, attack};
        const int other[5] = {-78, -58, -48, -30, -20};
        int kickingLane = kLane[s];
        int otherLane = kLane[s];
        if (role == 2) {
            kickingLane = otherLane = kLane[s] / 2;
        } else if (role > 2) {
            otherLane = kLane[s] * 3 / 4;
            if (s == 8 || s == 10)
                kickingLane = kLane[s] < 0 ? -17 : 17;
        }
        put8(ko, 4 * s, kickingLane);
        put8(ko, 4 * s + 1, kicking[role]);
        put8(ko, 4 * s + 2, otherLane);
        put8(ko, 4 * s + 3, other[role]);
    }
}

// Penalties, in normalised units: case 0 at the team's own end, case 1 at the
// end it attacks. Outfield players wait outside the box and its arc.
void fillPenalty(std::span<uint8_t> pk)
{
    for (int s = 0; s < kSlots; ++s) {
        const int x = kLane[s] * 30;
        const bool keeper = kRole[s] == 0;
        put16(pk, 8 * s, x);
        put16(pk, 8 * s + 2, keeper ? -2680 : -1650 + 20 * kRole[s]);
        put16(pk, 8 * s + 4, x);
        put16(pk, 8 * s + 6, keeper ? -1200 : 1650 - 20 * (4 - kRole[s]));
    }
}

// Free kicks and corners: side 0 is the team taking it, in open-play attacking
// shape around the spot; side 1 defends from its own end (the zone seen from
// the other end) and keeps 15 units (about 9 m) between ball and goal.
void fillRestart(std::span<uint8_t> fk)
{
    for (int s = 0; s < kSlots; ++s)
        for (int zone = 0; zone < kZones; ++zone) {
            const int bx = gen4ZoneX(zone), bz = gen4ZoneZ(zone);
            const Point att = openPlay(s, bx, bz, true);
            Point def = openPlay(s, -bx, -bz, false);
            if (kRole[s] != 0 && std::abs(def.x + bx) < 15 && std::abs(def.z + bz) < 15)
                def.z = clampZ(-bz - 15);
            const size_t at = static_cast<size_t>(s * 1196 + zone * 4);
            put8(fk, at, att.x);
            put8(fk, at + 1, att.z);
            put8(fk, at + 2, def.x);
            put8(fk, at + 3, def.z);
        }
}

} // namespace

int gen4ZoneX(int zone)
{
    return (zone % 13 - 6) * 8;
}

int gen4ZoneZ(int zone)
{
    return (zone / 13 - 11) * 8;
}

formats::Gen4Tables syntheticGen4Tables()
{
    formats::Gen4Tables t;
    t.prefix = "G98";
    t.header = "synthetic formation tables\r\n";
    t.header.push_back('\0');
    fillKickOff(t.ko);
    fillOpenPlay(t.pl);
    fillPenalty(t.pk);
    fillRestart(t.fk);
    // Participation by role and mentality (index role + 5 x mentality): the
    // share of the way from the attacking towards the defensive point, out of
    // 128; forwards commit most, and more so the more attacking the team.
    constexpr int kRoleWeight[5] = {96, 80, 56, 32, 8};
    for (int m = 0; m < 5; ++m)
        for (int role = 0; role < 5; ++role)
            put32(t.at, 4 * static_cast<size_t>(role + 5 * m), kRoleWeight[role] + 12 * m);
    for (int m = 0; m < 5; ++m)
        put32(t.df, 4 * static_cast<size_t>(m), 16 + 24 * m);
    t.hasAtDf = true;
    return t;
}

} // namespace vd26::synthtree
