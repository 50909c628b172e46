// Match attributes from the team sheet, handicaps, fatigue and the movement
// parameters they give.
#include "sim/players/player.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "sim/team_fixture.hpp"
#include "sim/world/rng.hpp"

using namespace vd26::sim;
using namespace vd26::sim::testing;

namespace {

// Sheet byte `offset` (11..27: the database attributes) of a squad member.
void setSheet(TeamWorld& tw, int team, int squad, unsigned offset, int value)
{
    // Offset 48 writes the position byte. Any other offset writes attributes[offset - 11], so
    // offsets 11..27 cover indices 0..16.
    auto& player = tw.data->sheets[team].players[squad];
    if (offset == 48)
        player.position = static_cast<uint8_t>(value);
    else
        player.attributes[offset - 11] = static_cast<uint8_t>(value);
}

uint8_t& attr(World& w, int record, int id)
{
    // `record` indexes w.attrs, not the player rows. Attribute ids start at kAttrFirst, so id 40
    // is attrBytes[40 - kAttrFirst].
    return w.attrs[record].attrBytes[id - kAttrFirst];
}

} // namespace

TEST(PlayerAttr, BuildReadsTheSheetAndClamps)
{
    TeamWorld tw;
    World& w = tw.w;
    setSheet(tw, 1, 2, 22, 25); // general rating above the range
    setSheet(tw, 1, 2, 25, 12); // pace: class 3
    setSheet(tw, 1, 2, 17, 7);  // stamina
    w.attrs[24].attrFlags = 0x1 | 0x2 | 0x20;
    // Attribute 62 is preset to 9 so the build can be seen resetting it to 0. The flags are preset
    // so the build can be seen clearing them.
    attr(w, 24, 62) = 9;
    // Record 24 belongs to team 1, squad 2: team 1's records start at 22, as the form test shows.
    Team_buildMatchPlayerAttrs(w, 1, 1);
    EXPECT_EQ(w.attrs[24].squadIndex, 2);
    // The sheet's 25 is clamped to the top of the range, 19.
    EXPECT_EQ(attr(w, 24, 40), 19);
    EXPECT_EQ(attr(w, 24, 41), 3) << "a zero byte is raised to 3";
    // The sheet's pace value 12 is written to both attribute 58 and attribute 60.
    EXPECT_EQ(attr(w, 24, 58), 12);
    EXPECT_EQ(attr(w, 24, 60), 12);
    EXPECT_EQ(attr(w, 24, 54), 3);
    EXPECT_EQ(attr(w, 24, 57), 14);
    // Stamina 7 is stored in two places, attribute 61 and the record's stamina field.
    EXPECT_EQ(attr(w, 24, 61), 7);
    EXPECT_EQ(w.attrs[24].stamina, 7);
    EXPECT_EQ(attr(w, 24, 62), 0);
    EXPECT_EQ(w.attrs[24].attrFlags, 0x2) << "a fresh build clears injury and sending-off";
}

TEST(PlayerAttr, SpeedTableRowsByRating)
{
    struct Case {
        int rating; // attributes 58 and 47, unclamped as a bad record may hold them
        int32_t run, keeper, bonus, accel;
    };
    // Ratings 0..4 share the lowest row, and 19 and above (up to 255) share the top row. So the
    // table lookup is clamped at both ends rather than reading past them.
    const Case cases[] = {
        {0, 442365, 393216, 125827, 11468},   {4, 442365, 393216, 125827, 11468},
        {5, 445642, 401954, 127924, 11468},   {7, 452196, 419430, 132118, 13107},
        {12, 468581, 463121, 142605, 19660},  {19, 491520, 524288, 157286, 31129},
        {20, 491520, 524288, 157286, 31129},  {255, 491520, 524288, 157286, 31129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        TeamWorld tw;
        World& w = tw.w;
        attr(w, 3, 58) = attr(w, 3, 47) = static_cast<uint8_t>(c.rating);
        // Slot 4 makes row 3 an outfield player, so he gets the run speed rather than the
        // keeper's.
        w.players[3].slot = 4;
        Player_initMoveParams(w, 3);
        const PlayerState& p = w.players[3];
        EXPECT_EQ(p.runSpeed, c.run);
        EXPECT_EQ(p.speedCap, c.run);
        EXPECT_EQ(p.sprintSpeed, c.run + c.bonus);
        EXPECT_EQ(p.accelRun, c.accel);
        EXPECT_EQ(p.decel, c.accel);
        EXPECT_EQ(p.accelSprint, c.bonus / 2);
        // Each row must satisfy sprint = run + bonus, accelSprint = bonus / 2, and decel =
        // accelRun. invAccelRun is 2^32 / accel; for rating 12 that is 4294967296 / 19660 =
        // 218462.
        EXPECT_EQ(p.invAccelRun, static_cast<int32_t>((uint64_t{1} << 32) / c.accel));
        // The goalkeeper in his own area runs at the keeper's speed.
        w.players[0].slot = 0;
        // Slot 0 places row 0 in goal, 100 units inside his own goal line at -halfLength. Only
        // attribute 58 is set for him.
        w.players[0].pos = {0, 0, -w.pitch.halfLength + 100};
        attr(w, 0, 58) = static_cast<uint8_t>(c.rating);
        Player_initMoveParams(w, 0);
        EXPECT_EQ(w.players[0].runSpeed, c.keeper);
    }
}

TEST(PlayerAttr, TurnPenaltyAndHeadPitch)
{
    TeamWorld tw;
    World& w = tw.w;
    w.players[2].slot = 3;
    attr(w, 2, 42) = 13;
    attr(w, 2, 50) = 10;
    attr(w, 2, 61) = 19;
    Player_initMoveParams(w, 2);
    EXPECT_EQ(w.players[2].turnRate, 3);
    EXPECT_EQ(w.players[2].speedPenalty, 16 * 2048);
    EXPECT_EQ(w.players[2].headPitchRest, -14) << "fresh";
    attr(w, 2, 61) = 3;
    attr(w, 2, 62) = 19;
    Player_initMoveParams(w, 2);
    EXPECT_EQ(w.players[2].headPitchRest, 46) << "worn out";
}

TEST(PlayerAttr, InjuryTakesThePace)
{
    TeamWorld tw;
    World& w = tw.w;
    w.players[4].slot = 5;
    Player_injure(w, 4);
    // The injury sets pace to 3 and attribute 60 to 6, and the run speed becomes 3.0 a tick
    // (196608).
    EXPECT_EQ(w.players[4].runSpeed, 3 << 16);
    EXPECT_EQ(attr(w, 4, 58), 3);
    EXPECT_EQ(attr(w, 4, 60), 6);
    // An injured goalkeeper in his own area keeps the keeper's speed of pace 3.
    w.players[0].slot = 0;
    // 393216 is the keeper column of the rating 0..4 row, which matches an injured keeper's pace
    // of 3.
    w.players[0].pos = {0, 0, -w.pitch.halfLength + 10};
    Player_injure(w, 0);
    EXPECT_EQ(w.players[0].runSpeed, 393216);
}

TEST(PlayerAttr, StretchPullsRatingsAwayFromNine)
{
    struct Case {
        int rating, stretched;
    };
    // Ratings below 9 go down (4 → 3, 8 → 7), 15 goes up to 18, and 9 and 10 stay put. The clamp
    // limits 3 and 19 still hold after the stretch.
    const Case cases[] = {{3, 3}, {4, 3}, {8, 7}, {9, 9}, {10, 10}, {15, 18}, {19, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        TeamWorld tw;
        setSheet(tw, 0, 0, 22, c.rating);
        PlayerAttr_applyHandicap(tw.w, 0, 0, 0, 1);
        EXPECT_EQ(attr(tw.w, 0, 40), c.stretched);
    }
}

TEST(PlayerAttr, FormAddsInByteArithmetic)
{
    struct Case {
        int form, rating, after;
    };
    // -4 on a rating of 3 wraps the byte to 255, which the clamp reads as
    // too high.
    const Case cases[] = {{2, 10, 12}, {-3, 10, 7}, {-3, 3, 3}, {-4, 3, 19}, {3, 18, 19}};
    // Form in attribute 59 is added as a byte before the clamp. 10 + 2 = 12. 3 - 3 = 0 is raised
    // to 3. 18 + 3 = 21 is cut to 19.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.form << " on " << c.rating);
        TeamWorld tw;
        setSheet(tw, 0, 0, 22, c.rating);
        attr(tw.w, 0, 59) = static_cast<uint8_t>(c.form);
        PlayerAttr_applyHandicap(tw.w, 0, 1, 0, 0);
        EXPECT_EQ(attr(tw.w, 0, 40), c.after);
    }
}

TEST(PlayerAttr, FormDrawsTwoStepsPerRecord)
{
    TeamWorld tw;
    const Rng before = tw.w.rng;
    PlayerAttr_resetTeam(tw.w, 1);
    // The reset is replayed on a copy of the starting RNG. Each record takes two steps: the low
    // two bits give a size of 0..3, and bit 0 of the next step gives the sign.
    Rng replay = before;
    for (int i = 0; i < kSquadPerTeam; ++i) {
        const int m = static_cast<int>(Rng_step(replay) & 3);
        const int form = (Rng_step(replay) & 1) != 0 ? -m : m;
        EXPECT_EQ(static_cast<int8_t>(attr(tw.w, 22 + i, 59)), form) << i;
    }
    // 22 records times 2 steps makes 44. If the states are byte-equal, no other draws happened.
    EXPECT_EQ(std::memcmp(&replay, &tw.w.rng, sizeof(Rng)), 0) << "44 steps";
}

TEST(PlayerAttr, TeamRating)
{
    TeamWorld tw;
    // Only team 0's records 0..21 are filled with 19 on ids 40..57. Team 1's records stay zero, so
    // team 1 rates 0.
    for (int i = 0; i < kSquadPerTeam; ++i)
        for (int id = 40; id <= 57; ++id)
            attr(tw.w, i, id) = 19;
    EXPECT_EQ(PlayerAttr_teamRating(tw.w, 0), 19);
    EXPECT_EQ(PlayerAttr_teamRating(tw.w, 1), 0);
}

TEST(PlayerAttr, FatigueOnlyWithTheOptionAndNotForAKeeperInHisArea)
{
    for (int fatigue : {0, 1}) {
        SCOPED_TRACE(fatigue);
        TeamWorld tw;
        World& w = tw.w;
        w.options.fatigue = static_cast<uint8_t>(fatigue);
        w.match.phase = kPhaseOpenPlay;
        w.match.periodLength = 240;
        w.players[0].slot = 0;
        // The keeper stands 10 units inside his own goal line, which exempts him from tiring.
        w.players[0].pos = {0, 0, -w.pitch.halfLength + 10};
        for (int j = 0; j < kTeamPlayers; ++j) {
            attr(w, j, 58) = 10;
            attr(w, j, 61) = 15;
            w.attrs[j].stamina = 10;
            w.attrs[j].periodSprintTicks = 5;
            if (j != 0)
                w.players[j].slot = j;
        }
        for (int i = 0; i < 10; ++i)
            Team_applyFatigue(w, 0);
        EXPECT_EQ(w.attrs[0].periodSprintTicks, 5) << "the keeper never tires";
        EXPECT_EQ(attr(w, 0, 58), 10);
        // The expectations show sprint ticks are kept (5) with the option on and cleared to 0 with
        // it off.
        EXPECT_EQ(w.attrs[3].periodSprintTicks, fatigue ? 5 : 0);
        // 0.2222 x 1.2 a step: pace drops at steps 4 and 8, stamina at 6.
        EXPECT_EQ(attr(w, 3, 58), fatigue ? 8 : 10);
        EXPECT_EQ(attr(w, 3, 63), fatigue ? 2 : 0);
        EXPECT_EQ(w.attrs[3].stamina, fatigue ? 9 : 10);
        EXPECT_EQ(attr(w, 3, 62), fatigue ? 1 : 0);
    }
}

TEST(PlayerAttr, NewPeriodHalvesTiredness)
{
    TeamWorld tw;
    World& w = tw.w;
    // Tiredness 9 is halved to 4, rounding down. Pace 58 is refilled from attribute 60 (12).
    // Attribute 63 is cleared. Both the stamina field and the sprint count are reset.
    attr(w, 1, 62) = 9;
    attr(w, 1, 61) = 16;
    attr(w, 1, 60) = 12;
    attr(w, 1, 58) = 5;
    attr(w, 1, 63) = 7;
    w.attrs[1].periodSprintTicks = 50;
    PlayerAttr_newPeriod(w, 0);
    EXPECT_EQ(attr(w, 1, 62), 4);
    EXPECT_EQ(attr(w, 1, 58), 12);
    EXPECT_EQ(attr(w, 1, 63), 0);
    EXPECT_EQ(w.attrs[1].stamina, 12);
    EXPECT_EQ(w.attrs[1].periodSprintTicks, 0);
}

TEST(PlayerAttr, SheetBytesAndTheReferee)
{
    TeamWorld tw;
    setSheet(tw, 0, 3, 25, 8);
    setSheet(tw, 0, 3, 48, 6);
    tw.data->sheets[0].players[3].rating = 77;
    // Sheet offsets and dbByte offsets are not the same numbering. Sheet offset 25 reads back at
    // 33, the position byte at 17 and 18, and the rating at 39.
    EXPECT_EQ(Player_dbByte(tw.w, 0, 3, 10), 2);
    EXPECT_EQ(Player_dbByte(tw.w, 0, 3, 17), 6);
    EXPECT_EQ(Player_dbByte(tw.w, 0, 3, 18), 6);
    EXPECT_EQ(Player_dbByte(tw.w, 0, 3, 33), 8);
    EXPECT_EQ(Player_dbByte(tw.w, 0, 3, 39), 77);
    EXPECT_EQ(Player_dbByte(tw.w, 0, 3, 0), 0);
    // Squad index 40 is past the roster and reads 0, as does offset 0.
    EXPECT_EQ(Player_dbByte(tw.w, 0, 40, 39), 0) << "past the roster";
    // The referee row reads 0 even after being given attrIndex 3, so his row is refused before any
    // record is looked up.
    EXPECT_EQ(Player_attr(tw.w, kRefereeRow, 58), 0) << "the referee has no record";
    tw.w.players[kRefereeRow].attrIndex = 3;
    EXPECT_EQ(Player_attr(tw.w, kRefereeRow, 58), 0);
}
