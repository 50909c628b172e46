/*
 * Checks the formation module: the constant tables against checksums, the pitch-dependent scales,
 * the ball-zone lookup with its hysteresis, the line spread factors, descriptor application, every
 * slot-position routine, the two slot caches with their queue and drain, and the reshaping of
 * lines for missing players and the score. Each case builds a TeamWorld, seats a row in a
 * formation slot, writes chosen bytes into the data tables, and compares the routine's result with
 * a value worked out by hand. Table bytes are scaled by the 16.16 xScale and zScale with rounding,
 * so a byte b becomes (scale * b + 0x8000) >> 16.
 */
#include "sim/team/formation.hpp"

#include <cstdint>
#include <numeric>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/world/rng.hpp"
#include "sim/team/team.hpp"
#include "sim/world/world.hpp"
#include "sim/team_fixture.hpp"

using namespace vd26::sim;
using vd26::sim::testing::TeamWorld;

namespace {

// Bytes per slot in the zone tables: 299 zones of 4 bytes, 13 columns by 23 rows, and the entry
// for byte k is at slot * 1196 + zone * 4 + k.
constexpr int kBlock = 1196;

template <typename Range>
uint32_t fnv(const Range& values)
{
    // 32-bit FNV-1a with its standard offset basis and prime; each value is cut to its low byte
    // before mixing, so wider values only contribute that byte.
    uint32_t h = 2166136261u;
    for (const auto v : values)
        h = (h ^ static_cast<uint8_t>(v)) * 16777619u;
    return h;
}

template <typename Rows>
uint32_t fnvRows(const Rows& rows)
{
    // Same hash run over nested rows in order, as one flat byte sequence.
    uint32_t h = 2166136261u;
    for (const auto& row : rows)
        for (const auto v : row)
            h = (h ^ static_cast<uint8_t>(v)) * 16777619u;
    return h;
}

// Every open-play entry of the zone encodes its own slot and byte (4s + k);
// all other zones hold a decoy, so a lookup in the wrong zone shows.
void encodeZone(MatchData& d, int zone)
{
    d.pl.fill(100);
    for (int s = 0; s < kFormationSlots; ++s)
        for (int k = 0; k < 4; ++k)
            d.pl[s * kBlock + zone * 4 + k] = static_cast<uint8_t>(s * 4 + k);
}

void setPl(MatchData& d, int slot, int zone, int k, int value)
{
    // The value goes through int8_t, so negative values such as -128 are stored as their
    // two's-complement byte.
    d.pl[slot * kBlock + zone * 4 + k] = static_cast<uint8_t>(static_cast<int8_t>(value));
}

LineRecord lines(FormationDescriptor const& d)
{
    return linesOf(d);
}

} // namespace

TEST(FormationTables, MatchTheirChecksums)
{
    // The expected values were worked out apart from these arrays, from the
    // tables as the rules list them, so a mistyped entry fails here.
    EXPECT_EQ(fnvRows(kStyleDesc), 0x867bdc6au);
    EXPECT_EQ(fnvRows(kFewDesc), 0x942ddb87u);
    uint32_t h = fnv(kRemovalA);
    // The second removal table continues the first one's hash without the byte cast, so the two
    // arrays are checked as one sequence.
    for (const auto v : kRemovalB)
        h = (h ^ v) * 16777619u;
    EXPECT_EQ(h, 0x21e81c4bu);
    EXPECT_EQ(fnv(kRemoval), 0x7b01a56eu);
    EXPECT_EQ(fnv(kAdjust), 0x3e063716u);
}

TEST(FormationTables, SlotRoleAndMirrorAgree)
{
    for (int s = 0; s < kFormationSlots; ++s) {
        SCOPED_TRACE(s);
        // The mirror map is its own inverse and keeps the role. Roles are 0 and 1 for slots 0 and
        // 1, then five slots each: 2 to 6 role 2, 7 to 11 role 3, 12 to 16 role 4 (slot 13 gives 2
        // + 11 / 5 = 4).
        EXPECT_EQ(kSlotMirror[kSlotMirror[s]], s);
        EXPECT_EQ(kSlotRole[kSlotMirror[s]], kSlotRole[s]);
        EXPECT_EQ(kSlotRole[s], s < 2 ? s : 2 + (s - 2) / 5);
    }
    EXPECT_EQ(kSlotMirror[2], 6);
    EXPECT_EQ(kSlotMirror[13], 15);
    EXPECT_EQ(kPosTable[0], kRoutineKickOff);
    EXPECT_EQ(kPosTable[6], kRoutineCentreRing);
    EXPECT_EQ(kPosTable[8], kRoutineStay);
    EXPECT_EQ(kPosTable[9], kRoutineZone);
    EXPECT_EQ(kPosTable[20], kRoutineGoalKick);
    EXPECT_EQ(kPosTable[21], kRoutineTouchLine);
}

TEST(FormationScales, FollowThePitch)
{
    TeamWorld tw(0); // 4080 x 5664
    const FormationState& f = tw.w.formation;
    EXPECT_EQ(f.xScale, 2768093);
    EXPECT_EQ(f.zScale, 2180180);
    EXPECT_EQ(f.xFineScale, 86502);
    EXPECT_EQ(f.zFineScale, 68130);
    // Columns and rows per unit are 16.16 counts of 11 columns across the width and 21 rows along
    // the length; the widths truncate, 4080 / 11 to 370 and 5664 / 21 to 269.
    EXPECT_EQ(f.columnsPerUnit, 11 * 65536 / 4080);
    EXPECT_EQ(f.rowsPerUnit, 21 * 65536 / 5664);
    EXPECT_EQ(f.columnWidth, 370);
    EXPECT_EQ(f.rowLength, 269);

    // A pitch no bigger than the tables' own maps one to one.
    tw.w.pitch.width = 2860;
    tw.w.pitch.length = 5000;
    Formation_initZoneScales(tw.w);
    EXPECT_EQ(f.xScale, 32 * 65536);
    // The product 5000 * 32 * 65536 passes the int32 range, so the expected value is worked in 64
    // bits.
    EXPECT_EQ(f.zScale, int64_t{5000} * 32 * 65536 / 5380);
}

TEST(FormationZones, ColumnsRowsAndHysteresis)
{
    TeamWorld tw(0);
    World& w = tw.w;
    int pair[2] = {-7, -7};
    Formation_ballZone(w, {0, 0, 0}, pair, false);
    // The centre is column 6 of row 11, zone 11 * 13 + 6 = 149, and the other end's zone is 298 -
    // 149 = 149.
    EXPECT_EQ(pair[0], 149);
    EXPECT_EQ(pair[1], 149);

    // Coordinates are in 16.16; a ball far outside the pitch is clamped to column 0, row 22, zone
    // 286, and the other end gets 298 - 286 = 12.
    Formation_ballZone(w, {-5000 << 16, 0, 4000 << 16}, pair, false);
    EXPECT_EQ(w.formation.zoneColumn, 0);
    EXPECT_EQ(w.formation.zoneRow, 22);
    EXPECT_EQ(pair[0], 13 * 22);
    EXPECT_EQ(pair[1], 298 - 13 * 22);
    Formation_ballZone(w, {3000 << 16, 0, -3000 << 16}, nullptr, false);
    EXPECT_EQ(w.formation.zoneColumn, 12);
    EXPECT_EQ(w.formation.zoneRow, 0);

    // Column 6 ends at 6 * 370 - 2040 = 180; the zone holds up to 79 past it.
    Formation_ballZone(w, {0, 0, 0}, nullptr, false);
    // With hysteresis on, 259 = 180 + 79 still reads as the held column 6; 260 crosses into column
    // 7, zone 150.
    Formation_ballZone(w, {259 << 16, 0, 0}, pair, true);
    EXPECT_EQ(pair[0], 149);
    Formation_ballZone(w, {260 << 16, 0, 0}, pair, true);
    EXPECT_EQ(pair[0], 150);
    // Without hysteresis 259 is plainly column 7, so the zone stays 150.
    Formation_ballZone(w, {259 << 16, 0, 0}, pair, false);
    EXPECT_EQ(pair[0], 150);
}

TEST(FormationLines, SpreadFactorByRoleSlotAndCount)
{
    struct Case {
        const char* what;
        int slot, backLine, sweepers, midfield, attackers;
        bool possession, kickOff;
        int32_t factor;
    };
    // Factors are 16.16 fractions: 0xA666 is 0.65, 0xC000 is 0.75, 0x8000 is 0.5 and -65535 is
    // almost -1. "Sweeper not counted" shows that a back line of 4 with one sweeper gets the
    // back-three factor; slots 0 and 1 get 0 whatever the counts.
    const Case cases[] = {
        {"two centre backs", 3, 2, 0, 0, 0, false, false, 0xA666},
        {"back three inner, kick-off, ball", 5, 3, 0, 0, 0, true, true, -65535},
        {"back three inner, kick-off", 3, 3, 0, 0, 0, false, true, -45875},
        {"back three inner, ball", 3, 3, 0, 0, 0, true, false, -19660},
        {"back three inner", 3, 3, 0, 0, 0, false, false, 0},
        {"back three middle, kick-off", 4, 3, 0, 0, 0, false, true, -45875},
        {"sweeper not counted", 3, 4, 1, 0, 0, false, true, -45875},
        {"back four full back, ball", 2, 4, 0, 0, 0, true, false, 13107},
        {"back four full back", 6, 4, 0, 0, 0, false, false, 0x8000},
        {"back four centre", 5, 4, 0, 0, 0, true, false, 0xC000},
        {"two midfielders", 8, 0, 0, 2, 0, false, false, 3276},
        {"four midfielders, ball", 8, 0, 0, 4, 0, true, false, 19660},
        {"three midfielders, kick-off", 8, 0, 0, 3, 0, false, true, -52428},
        {"three midfielders", 10, 0, 0, 3, 0, false, false, -6553},
        {"three midfielders wide, kick-off", 11, 0, 0, 3, 0, false, true, -45875},
        {"four midfielders wide", 7, 0, 0, 4, 0, false, false, 11796},
        {"four midfielders wide, ball", 11, 0, 0, 4, 0, true, false, 0},
        {"three attackers inner, kick-off", 13, 0, 0, 0, 3, false, true, -78643},
        {"three attackers inner", 15, 0, 0, 0, 3, false, false, -32768},
        {"three attackers middle, kick-off", 14, 0, 0, 0, 3, false, true, -45875},
        {"two attackers", 13, 0, 0, 0, 2, false, false, 0},
        {"sweeper", 1, 4, 1, 4, 3, false, true, 0},
        {"goalkeeper", 0, 4, 1, 4, 3, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TeamWorld tw;
        World& w = tw.w;
        tw.seat(3, c.slot);
        TeamState& t = w.teams[0];
        t.backLineCount = c.backLine;
        t.midfieldCount = c.midfield;
        t.descriptors[0].sweepers = static_cast<uint8_t>(c.sweepers);
        t.descriptors[0].attackers = static_cast<uint8_t>(c.attackers);
        // Team flag 0x2 means in possession throughout these tests.
        t.teamFlags = c.possession ? 0x2 : 0;
        w.match.phase = c.kickOff ? kPhaseKickOff : kPhaseOpenPlay;
        EXPECT_EQ(Formation_lineAdjust(w, 3), c.factor);
    }
}

TEST(FormationDescriptors, ApplyingSetsUsedSlotsCountAndShapes)
{
    TeamWorld tw;
    World& w = tw.w;
    FormationDescriptor& d = w.teams[1].descriptors[0];
    d.slots[4].dx = 7;
    d.slots[4].squadIndex = 42;
    // Three defenders take slots 3 to 5 out of 2 to 6, five midfielders take 7 to 11 and one
    // attacker takes 14, which with slots 0 and 1 gives 11 players.
    Formation_applyDescriptor(w, 1, {1, 1, 3, 5, 1, 1, 0});
    std::vector<int> used;
    for (int s = 0; s < kFormationSlots; ++s)
        if (d.slots[s].used != 0)
            used.push_back(s);
    EXPECT_THAT(used, ::testing::ElementsAre(0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 14));
    EXPECT_EQ(w.teams[1].formationPlayers, 11);
    // Applying a descriptor marks slots used but keeps each slot's dx and squad index.
    EXPECT_EQ(d.slots[4].dx, 7);
    EXPECT_EQ(d.slots[4].squadIndex, 42);
    const auto& shape = w.formation.shapeOffsets[1];
    EXPECT_EQ(shape[8].dz, -10);
    EXPECT_EQ(shape[9].dz, 10);
    EXPECT_EQ(shape[10].dz, -10);
    EXPECT_EQ(shape[14].dz, 0);

    // A new descriptor rebuilds every shape offset: slot 8 goes from -10 to 0 once the midfield is
    // four.
    Formation_applyDescriptor(w, 1, {1, 0, 4, 4, 2, 0, 1});
    EXPECT_EQ(shape[8].dz, 0);
    EXPECT_EQ(shape[13].dx, -10);
    EXPECT_EQ(shape[15].dz, 10);
    EXPECT_EQ(w.teams[1].formationPlayers, 11);
}

TEST(FormationPositions, OpenPlayZoneEntryScaledMirroredAndBlended)
{
    TeamWorld tw;
    World& w = tw.w;
    encodeZone(*tw.data, 149);
    w.ball.zone[0] = 149;
    w.ball.zone[1] = 12; // a decoy zone for the other end
    tw.seat(2, 9);
    FormationDescriptor& d = w.teams[0].descriptors[0];
    d.slots[9].dx = 5;
    d.slots[9].dz = -3;

    Vec3 out{9, 9, 9};
    // Zone -1 reads the team's ball zone, 149. Out of possession only bytes 2 and 3 are used,
    // whatever the last argument.
    Formation_slotPosition(w, 2, out, -1, 64);
    EXPECT_EQ(out, (Vec3{1607, 0, 1295})); // bytes 2 and 3 of slot 9: 38, 39

    w.teams[0].direction = 1;
    Formation_slotPosition(w, 2, out, 149, 64);
    // Direction 1 mirrors the point: both x and z are negated.
    EXPECT_EQ(out, (Vec3{-1607, 0, -1295}));

    w.teams[0].direction = 0;
    w.teams[0].teamFlags = 0x2; // in possession: halfway from bytes 0, 1 to 2, 3
    Formation_slotPosition(w, 2, out, 149, 64);
    // In possession the last argument weighs bytes 0 and 1 against 2 and 3, and 64 lands halfway:
    // (1523 + 1607) / 2 = 1565 and (1229 + 1295) / 2 = 1262.
    EXPECT_EQ(out, (Vec3{1565, 0, 1262}));
    Formation_slotPosition(w, 2, out, 149, 0);
    EXPECT_EQ(out, (Vec3{1521 + 2, 0, (2180180 * 37 + 0x8000) / 65536 - 2}));

    // Far beyond the pitch the point is held on the lines.
    setPl(*tw.data, 9, 149, 2, 127);
    setPl(*tw.data, 9, 149, 3, -128);
    w.teams[0].teamFlags = 0;
    Formation_slotPosition(w, 2, out, 149, 0);
    // Bytes 127 and -128 scale far past the pitch, so x is held at half the width, 2040, and z at
    // minus half the length, -2832.
    EXPECT_EQ(out, (Vec3{2040, 0, -2832}));
}

TEST(FormationPositions, SpreadPullsAPairTowardsItsMirror)
{
    TeamWorld tw;
    World& w = tw.w;
    encodeZone(*tw.data, 100);
    tw.seat(1, 3);
    w.teams[0].backLineCount = 4; // back four: factor 0.75
    setPl(*tw.data, 3, 100, 2, -10);
    setPl(*tw.data, 3, 100, 3, -40);
    setPl(*tw.data, 5, 100, 2, 20);
    // lim = 40 * -8 / 72 + 16 = 12, gap 30: moves min(9, 11) = 9 towards 20.
    Vec3 out;
    // Byte -10 moves 9 towards 20 and becomes -1, which scales to -42; byte -40 scales to -1331.
    Formation_slotPosition(w, 1, out, 100, 0);
    EXPECT_EQ(out, (Vec3{-42, 0, -1331}));
}

TEST(FormationPositions, KickOffStaysInOwnHalf)
{
    TeamWorld tw;
    World& w = tw.w;
    auto& ko = tw.data->ko;
    for (int s = 0; s < kFormationSlots; ++s) {
        // Four bytes per slot: bytes 0 and 1 for the kicking team, bytes 2 and 3 for the other
        // team.
        ko[s * 4 + 0] = static_cast<uint8_t>(s); // kicking team
        ko[s * 4 + 1] = static_cast<uint8_t>(-s - 40);
        ko[s * 4 + 2] = 5; // the other team
        ko[s * 4 + 3] = 0;
    }
    w.match.restartTeam = 1;
    tw.seat(4, 12);
    Vec3 out;
    EXPECT_EQ(Formation_evalSlotCallback(w, 0, 4, out, -1, 0, false), kRoutineKickOff);
    // Row 4 is in team 0, which is not kicking, so it reads bytes 5 and 0; x scales to 211, and z
    // 0 is moved to -16, inside its own half.
    EXPECT_EQ(out, (Vec3{211, 0, -16})); // z 0 is pushed back to -16

    w.teams[1].direction = 1;
    tw.seat(15, 12);
    Formation_evalSlotCallback(w, 12, 15, out, -1, 0, false);
    // Team 1 kicks and its direction is 1, so bytes 12 and -52 are mirrored: x becomes negative
    // and z positive.
    EXPECT_EQ(out.x, -((2768093 * 12 + 0x8000) >> 16));
    EXPECT_EQ(out.z, (2180180 * 52 + 0x8000) >> 16);

    for (int s = 0; s < kFormationSlots; ++s)
        ko[s * 4 + 3] = 100;
    tw.seat(5, 7);
    Formation_evalSlotCallback(w, 0, 5, out, -1, 0, false);
    // A byte 3 of 100 would put the other team deep in the far half; it is held at -16 like the
    // zero case.
    EXPECT_EQ(out.z, -16);
}

TEST(FormationPositions, PenaltyRestartAndGoalKickLayouts)
{
    TeamWorld tw;
    World& w = tw.w;
    auto& pk = tw.data->pk;
    // Penalty entries are 16-bit little-endian values, eight bytes per slot: a defending x, z pair
    // and then an attacking x, z pair.
    auto put16 = [&](int at, int v) {
        pk[at] = static_cast<uint8_t>(v & 0xFF);
        pk[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    put16(8 * 6 + 0, 50);    // slot 6, defending case
    put16(8 * 6 + 2, 60);
    put16(8 * 6 + 4, 100);   // slot 6, attacking case
    put16(8 * 6 + 6, -300);
    tw.seat(0, 6);
    w.ball.restartSpot = {0, 0, 2256}; // the +z end: team 0 attacks it
    Vec3 out;
    // The first argument indexes kPosTable, which picks the routine the call returns.
    EXPECT_EQ(Formation_evalSlotCallback(w, 4, 0, out, -1, 0, false), kRoutinePenalty);
    EXPECT_EQ(out, (Vec3{132, 0, -312 - 96}));
    w.players[0].stateId = 0x18C; // a wall player keeps his target
    Vec3 kept{1, 2, 3};
    Formation_evalSlotCallback(w, 4, 0, kept, -1, 0, false);
    EXPECT_EQ(kept, (Vec3{1, 2, 3}));

    // Restart layout: the spot's zone seen from the restarting end, side by team.
    auto& fk = tw.data->fk;
    fk.fill(90);
    const int zone = 40;
    // 90 fills every other entry as a decoy; only side 1 of zone 40 holds real bytes.
    fk[6 * kBlock + zone * 4 + 2] = 7; // side 1: the team not restarting
    fk[6 * kBlock + zone * 4 + 3] = static_cast<uint8_t>(-9);
    w.players[0].stateId = 0;
    w.match.restartTeam = 1;
    w.match.restartEnd = 1;
    w.ball.restartZone[0] = 3;
    w.ball.restartZone[1] = zone;
    EXPECT_EQ(Formation_evalSlotCallback(w, 2, 0, out, -1, 0, false), kRoutineRestart);
    // Bytes 7 and -9 scale to 296 and -299.
    EXPECT_EQ(out, (Vec3{296, 0, -299}));

    // Goal kick: zone 162 for the restarting team, 137 for the other.
    encodeZone(*tw.data, 137);
    EXPECT_EQ(Formation_evalSlotCallback(w, 3, 0, out, -1, 0, false), kRoutineGoalKick);
    // Slot 6's byte 3 in the encoded zone is 6 * 4 + 3 = 27.
    EXPECT_EQ(out.z, (2180180 * (6 * 4 + 3) + 0x8000) >> 16);
}

TEST(FormationPositions, StayTouchLineAndCentreRing)
{
    TeamWorld tw;
    World& w = tw.w;
    tw.seat(13, 4);
    w.players[13].pos = {11, 0, 22};
    Vec3 out;
    Formation_evalSlotCallback(w, 8, 13, out, -1, 0, false);
    // The stay routine returns the player's current position unchanged.
    EXPECT_EQ(out, (Vec3{11, 0, 22}));
    Formation_evalSlotCallback(w, 15, 13, out, -1, 0, false);
    EXPECT_EQ(out, w.pitch.sidePoint[1]);

    // Team 1, list index 0: the circle point (0, 0, -480), then two draws.
    w.players[11].teamIndex = 0;
    tw.seat(11, 9);
    Rng_seed(w.rng, 11898);
    Rng copy = w.rng;
    // Two draws from a copy predict the routine's own: the first sets the offset along z, the
    // second along x, each (r & 63) + 240, so 240 to 303.
    const int r1 = static_cast<int>(Rng_step(copy));
    const int r2 = static_cast<int>(Rng_step(copy));
    EXPECT_EQ(Formation_evalSlotCallback(w, 6, 11, out, -1, 0, false), kRoutineCentreRing);
    EXPECT_EQ(out, (Vec3{(r2 & 63) + 240, 0, -480 + (r1 & 63) + 240}));
    // The generator has moved exactly two steps.
    EXPECT_EQ(w.rng.r0, copy.r0);

    // Team 0, list index 8: angle 256, straight across towards -x.
    w.players[8].teamIndex = 8;
    tw.seat(8, 3);
    copy = w.rng;
    const int s1 = static_cast<int>(Rng_step(copy));
    const int s2 = static_cast<int>(Rng_step(copy));
    Formation_evalSlotCallback(w, 19, 8, out, -1, 0, false);
    EXPECT_EQ(out, (Vec3{-480 - ((s2 & 63) + 240), 0, (s1 & 63) + 240}));

    // Goalkeepers wait beside the pitch at the end away from the spot.
    tw.seat(0, 0);
    w.ball.restartSpot.z = -100;
    Formation_evalSlotCallback(w, 6, 0, out, -1, 0, false);
    // x lies 48 past the half-width of 2040, outside the pitch; z lies 1200 in from the -2832 end
    // line.
    EXPECT_EQ(out, (Vec3{2040 + 48, 0, 1200 - 2832}));
}

TEST(FormationCaches, EvalMarksChangedRoutinesAndCommits)
{
    TeamWorld tw;
    World& w = tw.w;
    Formation_resetCaches(w);
    tw.seat(14, 5);
    w.players[14].pos = {1, 0, 2};
    Vec3 out;
    Formation_evalSlotCallback(w, 8, 14, out, -1, 0, false);
    // Row 14 belongs to team 1; without commit the call only marks slot 5's bit dirty, in both
    // caches.
    EXPECT_EQ(w.formation.cacheA[1].dirtyMask, 1u << 5);
    EXPECT_EQ(w.formation.cacheB[1].dirtyMask, 1u << 5);

    w.formation.cacheA[1].entries[5].state = 2;
    // With commit the entry records row, routine, zone, argument and target and is set to state 1;
    // only cache A's dirty bit is cleared.
    Formation_evalSlotCallback(w, 8, 14, out, 77, 33, true);
    const SlotCacheEntry& e = w.formation.cacheA[1].entries[5];
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.row, 14);
    EXPECT_EQ(e.routine, kRoutineStay);
    EXPECT_EQ(e.zone, 77);
    EXPECT_EQ(e.argument, 33);
    EXPECT_EQ(e.target, (Vec3{1, 0, 2}));
    EXPECT_EQ(w.formation.cacheA[1].dirtyMask, 0u);
    EXPECT_EQ(w.formation.cacheB[1].dirtyMask, 1u << 5);
}

TEST(FormationCaches, ParticipationIsQueuedOnceAndFilledByTheDrain)
{
    TeamWorld tw;
    World& w = tw.w;
    Formation_resetCaches(w);
    encodeZone(*tw.data, 149);
    w.ball.zone[0] = 149;
    tw.seat(3, 8);
    w.attrs[3].attrBytes[46 - kAttrFirst] = 4; // weight = 0 + 16 - 8
    Vec3 out{5, 5, 5};
    // The first call queues slot 8 and returns zero until the drain has computed it.
    Formation_attackParticipation(w, kRoutineZone, 3, out, -1, false);
    EXPECT_EQ(out, Vec3{});
    // A second call before the drain does not queue the slot again; writeIndex stays 1.
    Formation_attackParticipation(w, kRoutineZone, 3, out, -1, false);
    EXPECT_EQ(out, Vec3{});
    const SlotCache& a = w.formation.cacheA[0];
    EXPECT_EQ(a.writeIndex, 1);
    EXPECT_EQ(a.ring[0], 8);
    // 17 marks an empty ring place.
    EXPECT_EQ(a.ring[1], 17);
    EXPECT_EQ(a.entries[8].argument, 8);
    EXPECT_EQ(a.entries[8].followsBall, 1);

    // The drain takes slot 8 off the ring, leaves 17 in its place, advances readIndex and returns
    // the entry to state 0.
    Formation_drainQueue(w);
    EXPECT_EQ(a.ring[0], 17);
    EXPECT_EQ(a.readIndex, 1);
    EXPECT_EQ(a.entries[8].state, 0);
    Vec3 expected;
    Formation_slotPosition(w, 3, expected, 149, 8);
    Formation_attackParticipation(w, kRoutineZone, 3, out, -1, false);
    EXPECT_EQ(out, expected);
    EXPECT_NE(expected, Vec3{});
    // The drained target matches a direct slotPosition call with the same zone and argument 8.
    EXPECT_EQ(a.writeIndex, 1); // same zone and weight, nothing dirty: not queued again
}

TEST(FormationCaches, DrainComputesWithTheCacheCountsAndSlot)
{
    TeamWorld tw;
    World& w = tw.w;
    Formation_resetCaches(w);
    encodeZone(*tw.data, 149);
    w.ball.zone[0] = 149;
    tw.seat(2, 3);
    w.players[2].slotKey = 9; // taking another slot's target for now
    w.players[2].activeRole = 3;
    w.teams[0].backLineCount = 4;
    Vec3 out;
    // The last argument true selects cache B, keyed by the row's home slot 3 rather than his
    // current slotKey 9.
    Formation_attackParticipation(w, kRoutineZone, 2, out, -1, true); // cache B: home slot 3
    w.formation.cacheB[0].backLineSnapshot = 2;
    Formation_drainQueue(w);
    // The drain computes with the cache's snapshot counts and slot, then puts the team's count and
    // the row's slot and role back.
    EXPECT_EQ(w.teams[0].backLineCount, 4);
    EXPECT_EQ(w.players[2].slotKey, 9);
    EXPECT_EQ(w.players[2].activeRole, 3);
    // Computed for slot 3 with a back line of two (factor 0.65).
    w.players[2].slotKey = 3;
    w.players[2].activeRole = 2;
    w.teams[0].backLineCount = 2;
    Vec3 expected;
    Formation_slotPosition(w, 2, expected, 149, w.formation.cacheB[0].entries[3].argument);
    EXPECT_EQ(w.formation.cacheB[0].entries[3].target, expected);
    // A change of counts marks the whole position cache dirty.
    EXPECT_EQ(w.formation.cacheA[0].backLineSnapshot, 4);
    // The back line count differs from cache A's snapshot, so every slot bit but slot 0's is
    // marked dirty (0x1FFFE) and the snapshot is updated to 4.
    EXPECT_EQ(w.formation.cacheA[0].dirtyMask, 0x1FFFEu);
}

TEST(FormationCaches, MentalityBlendOutOfPossession)
{
    TeamWorld tw;
    World& w = tw.w;
    auto& df = tw.data->df;
    for (int m = 0; m < 5; ++m)
        df[m * 4] = static_cast<uint8_t>(16 * m);
    w.teams[0].mentality = 4; // weight 64: halfway
    Vec3 out{0, 77, 0};
    Formation_lerpByMentality(w, out, 0, {100, 5, -200}, {0, 6, 0});
    // Out of possession x and z are blended halfway and y is left untouched at 77.
    EXPECT_EQ(out, (Vec3{50, 77, -100}));
    w.teams[0].teamFlags = 0x2;
    Formation_lerpByMentality(w, out, 0, {100, 5, -200}, {0, 6, 0});
    // In possession the second point is copied whole, y included.
    EXPECT_EQ(out, (Vec3{0, 6, 0}));
}

TEST(FormationAdapt, RemovesLinesForMissingPlayers)
{
    TeamWorld tw;
    World& w = tw.w;
    TeamState& t = w.teams[0];
    t.formationStyle = 3;
    t.playersOnPitch = 9;
    w.match.goals[1] = 1; // behind
    Formation_adaptToPlayers(w, 0);
    // Nine players behind on the score: two outfield players are dropped, leaving 3, 3, 2.
    EXPECT_EQ(lines(t.descriptors[0]), (LineRecord{1, 0, 3, 3, 2, 0, 0}));

    t.playersOnPitch = 6;
    Formation_adaptToPlayers(w, 0);
    EXPECT_EQ(lines(t.descriptors[0]), kFewDesc[6]);

    t.formationStyle = 14;
    t.playersOnPitch = 6;
    Formation_adaptToPlayers(w, 0);
    // Style 14 with six players takes its style descriptor, not the one for few players.
    EXPECT_EQ(lines(t.descriptors[0]), kStyleDesc[14]);

    t.formationStyle = 25; // never stored by team set-up; read as style 0
    t.playersOnPitch = 11;
    Formation_adaptToPlayers(w, 0);
    EXPECT_EQ(lines(t.descriptors[0]), kStyleDesc[0]);
}

TEST(FormationAdapt, ScoreAdaptationOncePerDirection)
{
    TeamWorld tw;
    World& w = tw.w;
    TeamState& t = w.teams[0];
    t.formationStyle = 5; // 1-0-4-4-2
    w.match.periodKind = kPeriodSecondHalf;
    w.match.periodLength = 2700;
    w.match.periodSeconds = 2000;
    w.match.goals[0] = 1;
    Formation_adaptToPlayers(w, 0);
    // Ahead in the second half with 700 seconds left, a midfielder drops into defence, and the
    // state records direction 2.
    EXPECT_EQ(lines(t.descriptors[0]), (LineRecord{1, 0, 5, 3, 2, 0, 0}));
    EXPECT_EQ(w.formation.scoreAdaptState[0], 2);
    Formation_adaptToPlayers(w, 0);
    // With the state already at 2, the same score leaves the style's own lines.
    EXPECT_EQ(lines(t.descriptors[0]), kStyleDesc[5]);

    // Behind with an hour's worth of seconds left: a defender goes forward.
    w.match.goals[1] = 2;
    Formation_adaptToPlayers(w, 0);
    // Now behind, the other direction applies once: a defender moves up the pitch and the state
    // becomes 1.
    EXPECT_EQ(lines(t.descriptors[0]), (LineRecord{1, 0, 3, 4, 3, 0, 0}));
    EXPECT_EQ(w.formation.scoreAdaptState[0], 1);

    // Nothing in a first half.
    w.formation.scoreAdaptState[0] = 0;
    w.match.periodKind = kPeriodFirstHalf;
    Formation_adaptToPlayers(w, 0);
    EXPECT_EQ(lines(t.descriptors[0]), kStyleDesc[5]);
}

TEST(FormationAdapt, HumanTeamsKeepOrRedistributeTheirOwnLines)
{
    TeamWorld tw;
    World& w = tw.w;
    TeamState& t = w.teams[0];
    t.humanControllers = 1;
    t.formationStyle = 5;
    Formation_applyDescriptor(w, 0, {1, 0, 2, 6, 2, 0, 0});
    // A human team without computer control keeps its own 2-6-2 lines.
    Formation_adaptToPlayers(w, 0);
    EXPECT_EQ(lines(t.descriptors[0]), (LineRecord{1, 0, 2, 6, 2, 0, 0}));

    // With the computer steering: lines below their minimums are raised and
    // the shortfall is taken from the lines with the most to spare.
    struct Case {
        LineRecord before;
        bool behind;
        LineRecord after;
    };
    // First case: defenders below their minimum of 3 take one from the six midfielders, giving
    // 3-5-2.
    const Case cases[] = {
        {{1, 0, 2, 6, 2, 0, 0}, false, {1, 0, 3, 5, 2, 0, 0}},
        {{1, 0, 5, 0, 5, 0, 0}, true, {1, 0, 5, 3, 2, 0, 0}},
        {{1, 0, 0, 5, 5, 0, 1}, false, {1, 0, 3, 3, 4, 0, 1}},
    };
    t.cpuControl = 1;
    t.playersOnPitch = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behind);
        w.match.goals[1] = c.behind ? 1 : 0;
        Formation_applyDescriptor(w, 0, c.before);
        Formation_adaptToPlayers(w, 0);
        EXPECT_EQ(lines(t.descriptors[0]), c.after);
    }
}

TEST(FormationAdapt, EndsForEveryDescriptorAndTeamSize)
{
    std::vector<LineRecord> records(kStyleDesc.begin(), kStyleDesc.end());
    records.insert(records.end(), kFeDesc.begin(), kFeDesc.end());
    records.insert(records.end(), kFewDesc.begin(), kFewDesc.end());
    for (size_t i = 0; i < records.size(); ++i) {
        for (int n = 7; n <= 11; ++n) {
            for (int human = 0; human < 2; ++human) {
                for (int score = -1; score <= 1; ++score) {
                    // Covers every style, few-player and other record for sizes 7 to 11, human or
                    // not, behind, level or ahead; a call that never returned would hang here, and
                    // each of the first five line counts must stay within 11.
                    SCOPED_TRACE(::testing::Message() << "record " << i << " size " << n << " human " << human
                                                      << " score " << score);
                    TeamWorld tw;
                    World& w = tw.w;
                    TeamState& t = w.teams[0];
                    t.humanControllers = human;
                    t.cpuControl = 1;
                    t.playersOnPitch = n;
                    t.formationStyle = static_cast<int>(i % 15);
                    w.match.goals[score < 0 ? 1 : 0] = score != 0 ? 1 : 0;
                    w.match.periodKind = kPeriodSecondHalf;
                    w.match.periodLength = 100;
                    Formation_applyDescriptor(w, 0, records[i]);
                    Formation_adaptToPlayers(w, 0);
                    const LineRecord r = lines(t.descriptors[0]);
                    for (int k = 0; k < 5; ++k)
                        EXPECT_LE(r[k], 11);
                }
            }
        }
    }
}

TEST(FormationAdapt, ShortDescriptorPaysWhatItCan)
{
    // 1-0-2-1-1 has four outfield players; the minimums of a team level on
    // the score ask for seven, and no line can give more.
    TeamWorld tw;
    World& w = tw.w;
    TeamState& t = w.teams[0];
    t.humanControllers = 1;
    t.cpuControl = 1;
    t.playersOnPitch = 9;
    Formation_applyDescriptor(w, 0, kFeDesc[14]);
    Formation_adaptToPlayers(w, 0);
    // Defenders rise to 3, midfield and attack to 2 each.
    EXPECT_EQ(lines(t.descriptors[0]), (LineRecord{1, 0, 3, 2, 2, 0, 0}));
}

TEST(FormationCaches, InitMarksEverythingDirtyAndResetEmptiesTheRings)
{
    TeamWorld tw;
    World& w = tw.w;
    w.teams[0].formationIndex = 1;
    w.teams[1].descriptors[1].sweepers = 1;
    w.teams[1].descriptors[1].defenders = 4;
    w.teams[1].descriptors[1].midfielders = 3;
    w.formation.zoneRow = 9;
    Formation_init(w);
    // Formation 1 comes from team 0's index for both teams.
    EXPECT_EQ(w.formation.formation[1], 1); // team 0's index for both
    // Team 1's descriptor 1 gives a back line of one sweeper plus four defenders, 5, and a
    // midfield of 3.
    EXPECT_EQ(w.formation.cacheB[1].backLineSnapshot, 5);
    EXPECT_EQ(w.formation.cacheB[1].midfieldSnapshot, 3);
    EXPECT_EQ(w.formation.cacheA[0].dirtyMask, 0x1FFFEu);
    EXPECT_EQ(w.formation.zoneRow, 0);

    w.formation.cacheB[1].entries[4].state = 2;
    w.formation.cacheB[1].readIndex = 5;
    Formation_resetCaches(w);
    for (const SlotCache* c : {&w.formation.cacheA[0], &w.formation.cacheA[1], &w.formation.cacheB[0],
                               &w.formation.cacheB[1]}) {
        // Reset empties all four caches: no dirty bits, indices at zero, every ring place 17, and
        // every entry idle with no zone or row.
        EXPECT_EQ(c->dirtyMask, 0u);
        EXPECT_EQ(c->readIndex, 0);
        EXPECT_THAT(c->ring, ::testing::Each(17));
        for (const SlotCacheEntry& e : c->entries) {
            EXPECT_EQ(e.state, 0);
            EXPECT_EQ(e.zone, -1);
            EXPECT_EQ(e.row, -1);
        }
    }
    // An empty ring drains nothing.
    Formation_drainQueue(w);
    EXPECT_EQ(w.formation.cacheA[0].readIndex, 0);
}
