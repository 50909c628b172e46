// Match attributes from the team sheet: build, form, handicaps, bonuses,
// period starts, injuries, fatigue, and the movement parameters they give.
#include <algorithm>
#include <cstdlib>

#include "sim/data/data.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_detail.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace players;

// All four tables are 16.16, indexed by a rating 0..19, and entries 0..4 are equal. kRunSpeed
// spans about 6.75 to 7.5 units a tick (491520 / 65536 = 7.5). kKeeperSpeed spans 6.0 to 8.0,
// kSprintBonus about 1.92 to 2.4, and kAccel 0.175 to 0.475.
const int32_t kRunSpeed[20] = {442365, 442365, 442365, 442365, 442365, 445642, 448919, 452196, 455473, 458750,
                               462027, 465304, 468581, 471858, 475135, 478412, 481689, 484966, 488243, 491520};
const int32_t kKeeperSpeed[20] = {393216, 393216, 393216, 393216, 393216, 401954, 410692, 419430, 428168, 436906,
                                  445644, 454382, 463121, 471859, 480597, 489335, 498073, 506811, 515549, 524288};
const int32_t kSprintBonus[20] = {125827, 125827, 125827, 125827, 125827, 127924, 130021, 132118, 134216, 136313,
                                  138410, 140507, 142605, 144702, 146799, 148896, 150994, 153091, 155188, 157286};
const int32_t kAccel[20] = {11468, 11468, 11468, 11468, 11468, 11468, 11468, 13107, 13107, 14745,
                            16384, 18022, 19660, 21299, 22937, 24576, 26214, 27852, 29491, 31129};

namespace {

// The rating bytes (not 46, not 54) and the full adjustment set, in order.
constexpr int kRatingSet[] = {40, 41, 42, 43, 44, 45, 47, 48, 49, 50, 51, 52, 53, 55, 56, 57};
// kAdjustSet lists the twenty bytes that a form or boost delta is added to. It leaves out byte 54,
// the random byte 59, and the fatigue counts 62 and 63.
constexpr int kAdjustSet[] = {40, 42, 41, 43, 44, 46, 45, 47, 48, 50, 49, 51, 52, 55, 53, 56, 57, 60, 58, 61};
// The ids every clamp pass covers: 40..53, 55..58 and 60.
constexpr int kClampSet[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 55, 56, 57, 58, 60};

// kOne is 1.0 in 16.16. kSpeedScale spans 0.9 (58982) to 1.1 (72089) and is indexed by the pace
// class in byte 54.
constexpr int32_t kOne = 65536;
constexpr int32_t kSpeedScale[4] = {58982, 63351, 67720, 72089};

// Ratings stay in 3..19, compared as unsigned bytes.
uint8_t clampRating(unsigned v)
{
    // Only the low byte is compared. A sum of -2 reads as 254 and clamps to 19, while 2 clamps to
    // 3.
    v &= 0xFFu;
    return static_cast<uint8_t>(v > 19 ? 19 : v < 3 ? 3 : v);
}

// The same 3..19 range, applied to the low 16 bits of the stamina word.
uint16_t clampStamina(unsigned v)
{
    v &= 0xFFFFu;
    return static_cast<uint16_t>(v > 19 ? 19 : v < 3 ? 3 : v);
}

// A table index from a rating that may not have been clamped yet.
int rating(unsigned v)
{
    // Only the top is limited: an unclamped 25 indexes entry 19.
    return static_cast<int>(std::min(v, 19u));
}

TeamSheet const* sheetOf(World const& w, int team)
{
    // Null when no match data is loaded. sheetCount is then 0, and otherwise it is capped at
    // kSquadPerTeam.
    return w.matchData != nullptr ? &w.matchData->sheets[team] : nullptr;
}

int sheetCount(World const& w, int team)
{
    const TeamSheet* s = sheetOf(w, team);
    return s != nullptr ? static_cast<int>(std::min<size_t>(s->players.size(), kSquadPerTeam)) : 0;
}

uint8_t sheet(World const& w, int team, int squad, unsigned offset)
{
    const TeamSheet* s = sheetOf(w, team);
    // A missing sheet or a negative squad index reads as 0. Any other bound is left to sheetByte.
    return s != nullptr && squad >= 0 ? sheetByte(*s, static_cast<size_t>(squad), offset) : 0;
}

int paceClass(unsigned pace)
{
    // Four classes: 0..3 give 0, 4..7 give 1, 8..11 give 2 and 12 up give 3. For example, pace 9
    // gives class 2.
    return pace > 11 ? 3 : pace > 7 ? 2 : pace > 3 ? 1 : 0;
}

PlayerAttr& record(World& w, int team, int i)
{
    // Records are stored team by team, kSquadPerTeam to a team.
    return w.attrs[team * kSquadPerTeam + i];
}

void clampIds(PlayerAttr& a, std::initializer_list<int> ids)
{
    for (int id : ids)
        attrByte(a, id) = clampRating(attrByte(a, id));
}

void clampAll(PlayerAttr& a)
{
    for (int id : kClampSet)
        attrByte(a, id) = clampRating(attrByte(a, id));
}

// The fix-ups after a change of every adjustment byte.
void fixUpAfterAdjust(PlayerAttr& a, int staminaDelta)
{
    // Byte 62 is held at or below byte 61. Byte 63 is pulled down to byte 60 - 4 when it comes
    // within 3 of byte 60: with 60 = 10 and 63 = 8, byte 63 becomes 6. Bytes 62 and 63 are not
    // clamped, and stamina moves by the same delta as the adjusted bytes.
    if (attrByte(a, 61) < attrByte(a, 62))
        attrByte(a, 62) = attrByte(a, 61);
    if (attrByte(a, 63) + 3 >= attrByte(a, 60))
        attrByte(a, 63) = static_cast<uint8_t>(attrByte(a, 60) - 4);
    clampAll(a);
    a.stamina = clampStamina(static_cast<unsigned>(a.stamina + staminaDelta));
    attrByte(a, 61) = clampRating(attrByte(a, 61));
}

// r + floor((r - 9) / 2), clamped.
uint8_t stretched(unsigned r)
{
    // Ratings above 9 are pushed up and those below 9 pushed down, rounding toward minus infinity.
    // 14 gives 14 + 2 = 16, and 4 gives 4 - 3 = 1, which clamps to 3.
    const int d = static_cast<int>(r & 0xFFu) - 9;
    const int half = d >= 0 ? d / 2 : -((1 - d) / 2);
    return clampRating(static_cast<unsigned>(static_cast<int>(r & 0xFFu) + half));
}

bool inOwnPenaltyArea(World const& w, int row)
{
    // The test is: within boxHalfWidth of the centre line across, within halfLength along the
    // pitch, and within boxDepth of the goal line at the +z end for direction 1 or the -z end
    // otherwise.
    const PlayerState& p = w.players[row];
    const Pitch& pitch = w.pitch;
    const int team = teamOfRow(row);
    if (team < 0 || std::abs(int64_t{p.pos.x}) > pitch.boxHalfWidth ||
        std::abs(int64_t{p.pos.z}) > pitch.halfLength)
        return false;
    return w.teams[team].direction == 1 ? p.pos.z >= pitch.halfLength - pitch.boxDepth
                                        : p.pos.z <= pitch.boxDepth - pitch.halfLength;
}

} // namespace

int Player_attr(World const& w, int row, int id)
{
    // Ids kAttrFirst..63 read attribute bytes and 64 reads attrFlags. Any other id, or a row
    // without a record, gives 0.
    const PlayerAttr* a = attrOf(w, row);
    if (a == nullptr || id < kAttrFirst || id > 64)
        return 0;
    return id == 64 ? a->attrFlags : a->attrBytes[id - kAttrFirst];
}

int Player_dbByte(World const& w, int team, int squad, int pos)
{
    // Maps a query id to a team-sheet offset. Id 10 gives the pace class of offset 25, while 33
    // gives that raw byte. Ids 17 and 18 both read offset 48, and unlisted ids read 0.
    switch (pos) {
    case 10: return paceClass(sheet(w, team, squad, 25));
    case 17:
    case 18: return sheet(w, team, squad, 48);
    case 21: return sheet(w, team, squad, 12);
    case 22: return sheet(w, team, squad, 14);
    case 23: return sheet(w, team, squad, 13);
    case 24: return sheet(w, team, squad, 19);
    case 25: return sheet(w, team, squad, 15);
    case 26: return sheet(w, team, squad, 18);
    case 27: return sheet(w, team, squad, 17);
    case 28: return sheet(w, team, squad, 20);
    case 29: return sheet(w, team, squad, 16);
    case 30: return sheet(w, team, squad, 21);
    case 31: return sheet(w, team, squad, 23);
    case 32: return sheet(w, team, squad, 26);
    case 33: return sheet(w, team, squad, 25);
    case 34: return sheet(w, team, squad, 27);
    case 35: return sheet(w, team, squad, 11);
    case 36: return sheet(w, team, squad, 22);
    case 37: return sheet(w, team, squad, 24);
    case 39: return sheet(w, team, squad, 4);
    default: return 0;
    }
}

void Team_buildMatchPlayerAttrs(World& w, int team, int fresh)
{
    // Rebuilds each sheet player's bytes from the sheet, clamped to 3..19. Stamina and byte 61
    // both come from offset 17, and bytes 58 and 60 both come from offset 25, which byte 54's pace
    // class is also derived from. Byte 57 is set to 14. Bytes 59, 62 and 63 are never read from
    // the sheet. So byte 59 always survives a rebuild, and with fresh 0 so do the counts in 62 and
    // 63 and the flags.
    const int n = sheetCount(w, team);
    for (int i = 0; i < n; ++i) {
        PlayerAttr& a = record(w, team, i);
        a.squadIndex = i;
        if (fresh != 0) {
            a.attrFlags &= ~(0x01 | 0x20);
            attrByte(a, 62) = 0;
            attrByte(a, 63) = 0;
        }
        const auto from = [&](int id, unsigned offset) { attrByte(a, id) = clampRating(sheet(w, team, i, offset)); };
        from(40, 22), from(41, 24), from(42, 14), from(43, 18), from(44, 16), from(45, 27), from(46, 13);
        from(47, 12), from(48, 11), from(49, 19), from(50, 15), from(51, 17), from(61, 17), from(52, 20);
        from(53, 21), from(55, 26), from(56, 23), from(58, 25), from(60, 25);
        a.stamina = clampRating(sheet(w, team, i, 17));
        attrByte(a, 54) = static_cast<uint8_t>(paceClass(sheet(w, team, i, 25)));
        attrByte(a, 57) = 14;
    }
}

void Players_buildSpeedTables(World& w)
{
    // Value-initialises every attribute record. The speed tables are the constants above and are
    // not touched here.
    for (PlayerAttr& a : w.attrs)
        a = PlayerAttr{};
}

void PlayerAttr_resetTeam(World& w, int team)
{
    for (int i = 0; i < kSquadPerTeam; ++i) {
        // Byte 59 gets a magnitude 0..3 with a random sign, stored as a byte. 0 comes up with
        // chance 1/4, and each of -3..-1 and 1..3 with chance 1/8. Every one of the kSquadPerTeam
        // records is set, with two generator steps each.
        const int m = static_cast<int>(Rng_step(w.rng) & 3u);
        const bool negative = (Rng_step(w.rng) & 1u) != 0;
        attrByte(record(w, team, i), 59) = static_cast<uint8_t>(negative ? -m : m);
    }
}

void PlayerAttr_newPeriod(World& w, int team)
{
    const int n = sheetCount(w, team);
    for (int i = 0; i < n; ++i) {
        PlayerAttr& a = record(w, team, i);
        a.periodSprintTicks = 0;
        attrByte(a, 63) = 0;
        // Half of byte 62 carries into the new period and byte 63 restarts at 0. Byte 58 is reset
        // to the clamped byte 60. Stamina restarts from byte 61 minus the carried half: 61 = 15
        // and 62 = 6 give 62 = 3 and stamina 12.
        const unsigned T = attrByte(a, 62);
        attrByte(a, 62) = static_cast<uint8_t>(T / 2);
        clampIds(a, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 55, 56, 57});
        attrByte(a, 58) = attrByte(a, 60) = clampRating(attrByte(a, 60));
        a.stamina = clampStamina(static_cast<unsigned>(attrByte(a, 61) - static_cast<int>(T / 2)));
        attrByte(a, 61) = clampRating(attrByte(a, 61));
    }
}

void PlayerAttr_raiseSpecial_478CBC(World& w, int team, int delta)
{
    const int n = sheetCount(w, team);
    for (int i = 0; i < n; ++i) {
        // Only sheet players whose offset-48 byte is not 0 are raised. The delta goes to the
        // kRatingSet bytes and the low byte of each sum is clamped. Bytes 58, 60, 61 and stamina
        // are only clamped, not raised.
        if (sheet(w, team, i, 48) == 0)
            continue;
        PlayerAttr& a = record(w, team, i);
        for (int id : kRatingSet)
            attrByte(a, id) = clampRating(static_cast<unsigned>(attrByte(a, id) + delta));
        clampIds(a, {58, 60, 61});
        a.stamina = clampStamina(a.stamina);
    }
}

void PlayerAttr_applyHandicap(World& w, int team, int addForm, int boost, int stretch)
{
    // The steps run in order: rebuild with fresh 0, then add byte 59 to every kSquadPerTeam
    // record, then the team handicap through PlayerAttr_raiseSpecial_478CBC, then stretch, then
    // the +2 boost for offset-48 players. Next the on-pitch records are clamped, and finally every
    // sheet record has its fatigue counts taken off.
    Team_buildMatchPlayerAttrs(w, team, 0);
    const auto addToAdjustSet = [](PlayerAttr& a, int delta) {
        // Byte arithmetic: the clamps that follow read the wrapped bytes.
        for (int id : kAdjustSet)
            attrByte(a, id) = static_cast<uint8_t>(attrByte(a, id) + delta);
    };
    if (addForm != 0) {
        for (int i = 0; i < kSquadPerTeam; ++i) {
            PlayerAttr& a = record(w, team, i);
            // Byte 59 is read signed, so 0xFD adds -3.
            const int form = static_cast<int8_t>(attrByte(a, 59));
            addToAdjustSet(a, form);
            fixUpAfterAdjust(a, form);
        }
    }
    const int bonus = w.match.teamStats[team].handicap;
    if (bonus != 0)
        PlayerAttr_raiseSpecial_478CBC(w, team, bonus);
    const int n = sheetCount(w, team);
    if (stretch != 0) {
        for (int i = 0; i < n; ++i) {
            PlayerAttr& a = record(w, team, i);
            for (int id : kClampSet)
                attrByte(a, id) = stretched(attrByte(a, id));
            attrByte(a, 61) = stretched(attrByte(a, 61));
            a.stamina = stretched(a.stamina);
        }
    }
    if (boost != 0) {
        for (int i = 0; i < n; ++i) {
            if (sheet(w, team, i, 48) == 0)
                continue;
            PlayerAttr& a = record(w, team, i);
            addToAdjustSet(a, 2);
            fixUpAfterAdjust(a, 2);
        }
    }
    const TeamState& t = w.teams[team];
    const auto clampRecord = [](PlayerAttr& a) {
        clampAll(a);
        a.stamina = clampStamina(a.stamina);
        attrByte(a, 61) = clampRating(attrByte(a, 61));
    };
    // attrOf skips rows without a record, such as the referee.
    for (int j = 0; j < std::clamp(t.playersOnPitch, 0, kTeamPlayers); ++j)
        if (PlayerAttr* a = attrOf(w, t.onPitch[j]))
            clampRecord(*a);
    for (int i = 0; i < n; ++i) {
        PlayerAttr& a = record(w, team, i);
        // Byte 62 comes off stamina, and byte 63 off byte 58, only while it is smaller. Stamina 12
        // with 62 = 3 gives 9, while 62 = 12 leaves stamina at 12.
        if (attrByte(a, 62) < a.stamina)
            a.stamina = static_cast<uint16_t>(a.stamina - attrByte(a, 62));
        if (attrByte(a, 63) < attrByte(a, 58))
            attrByte(a, 58) = static_cast<uint8_t>(attrByte(a, 58) - attrByte(a, 63));
        clampRecord(a);
    }
}

int PlayerAttr_teamRating(World const& w, int team)
{
    // Adds the 16 kRatingSet bytes of each of the kSquadPerTeam records, raw as stored, and
    // integer-divides the total by 352 (16 × 22).
    int sum = 0;
    for (int i = 0; i < kSquadPerTeam; ++i) {
        const PlayerAttr& a = w.attrs[team * kSquadPerTeam + i];
        for (int id : kRatingSet)
            sum += a.attrBytes[id - kAttrFirst];
    }
    return sum / 352;
}

bool Player_isKeeperInOwnBox(World const& w, int row)
{
    // Slot 0 marks the goalkeeper, and the team word aiWordF must also be 0.
    const int team = teamOfRow(row);
    return team >= 0 && w.players[row].slot == 0 && inOwnPenaltyArea(w, row) &&
           w.teams[team].aiWordF == 0;
}

void Player_initMoveParams(World& w, int row)
{
    PlayerState& p = w.players[row];
    const PlayerAttr* a = attrOf(w, row);
    if (a == nullptr)
        return;
    // Speed follows byte 58. Keeper mode uses the keeper table, an injured player gets a flat 3.0,
    // and anyone else uses the run table. So pace 19 runs at 7.5, or 8.0 in keeper mode. Byte 47
    // picks both the sprint bonus and the acceleration.
    const bool keeperMode = Player_isKeeperInOwnBox(w, row);
    const bool injured = (a->attrFlags & 0x1) != 0;
    const int pace = rating(a->attrBytes[58 - kAttrFirst]);
    p.runSpeed = p.speedCap = keeperMode ? kKeeperSpeed[pace] : injured ? 3 * kOne : kRunSpeed[pace];
    const int accel = rating(a->attrBytes[47 - kAttrFirst]);
    const int32_t B = kSprintBonus[accel];
    p.sprintSpeed = p.runSpeed + B;
    p.accelSprint = B / 2;
    p.accelRun = p.decel = kAccel[accel];
    // The inv fields hold 2^32 / x, the 16.16 reciprocal: kAccel 16384 (0.25) gives 262144 (4.0).
    p.invAccelRun = p.invDecel = static_cast<int32_t>((uint64_t{1} << 32) / static_cast<uint32_t>(kAccel[accel]));
    p.invAccelSprint = static_cast<int32_t>((uint64_t{1} << 32) / static_cast<uint32_t>(B / 2));
    const int agility = a->attrBytes[42 - kAttrFirst];
    // Byte 42 divided by 4, so 19 gives 4. Above 51 the rate is 12.
    p.turnRate = agility > 51 ? 12 : agility / 4;
    // For example, byte 50 = 19 gives 7 × 2048 = 14336.
    p.speedPenalty = (26 - a->attrBytes[50 - kAttrFirst]) * 2048;
    // h is byte 62 - byte 61 + 16, held to 0..14. With h = 14: 21 × 1024 = 21504, | 180 gives
    // 21684, / 8 gives 2710, / 45 gives 60, so 46. With h = 0: 180 / 8 = 22 and / 45 = 0, so -14.
    const int h = std::clamp(a->attrBytes[62 - kAttrFirst] - a->attrBytes[61 - kAttrFirst] + 16, 0, 14);
    p.headPitchRest = static_cast<int16_t>(((((h + h / 2) * 1024) | 180) / 8) / 45 - 14);
}

void Player_setSpeedScale(World& w, int row)
{
    PlayerState& p = w.players[row];
    PlayerAttr* a = attrOf(w, row);
    if (a == nullptr)
        return;
    // Goalkeepers (slot 0) get 1.0 and everyone else gets the class scale: class 0 gives 0.9 and
    // class 3 gives 1.1. The sprint timer and load restart before the movement values are
    // recomputed.
    p.speedScale = p.slot == 0 ? kOne : kSpeedScale[std::min<int>(a->attrBytes[54 - kAttrFirst], 3)];
    a->sprintTicks = a->sprintLoad = 0;
    Player_initMoveParams(w, row);
}

int Player_bindSquadMember(World& w, int team, int place, int squad)
{
    const TeamSheet* s = sheetOf(w, team);
    const int count = s != nullptr ? static_cast<int>(s->players.size()) : 0;
    // Bad indices return the full roster size, which is not capped at kSquadPerTeam. The three
    // substitution slots are written before the row check, so they record the squad index even
    // when the onPitch entry is not a field row. If the record index falls outside kAttrCount,
    // attrOf gives null and the speed set-up does nothing.
    if (squad < 0 || squad >= count || place < 0 || place >= kTeamPlayers)
        return count;
    auto& subs = w.shared.subs[team];
    subs.current[place] = subs.pending[place] = subs.queued[place] = static_cast<uint8_t>(squad);
    const int row = w.teams[team].onPitch[place];
    if (!isFieldRow(row))
        return squad;
    PlayerState& p = w.players[row];
    p.squadIndex = squad;
    p.attrIndex = kSquadPerTeam * team + squad;
    Player_setSpeedScale(w, row);
    return squad;
}

void Player_injure(World& w, int row)
{
    PlayerAttr* a = attrOf(w, row);
    if (a == nullptr)
        return;
    // Byte 58 drops to 3 and byte 60 to 6. The injured flag makes the run speed 3.0 unless keeper
    // mode applies, since keeper mode is checked first.
    a->attrFlags |= 0x1;
    attrByte(*a, 58) = 3;
    attrByte(*a, 60) = 6;
    Player_initMoveParams(w, row);
}

bool PlayerAttr_fatigueTick(World& w, PlayerAttr& a, int levelFlag)
{
    if (w.options.fatigue == 0) {
        a.periodSprintTicks = 0;
        return false;
    }
    // The period length is cut to eighths before multiplying by 60: 45 gives 5 × 60 = 300.
    // Sprinting beyond L uses up L and raises r from 14563 to 21845.
    const int L = w.match.periodLength / 8 * 60;
    int32_t r = 14563;
    if (a.periodSprintTicks > L) {
        a.periodSprintTicks -= L;
        r = 21845;
    }
    int32_t factor;
    if (w.match.periodIndex == 0)
        factor = levelFlag != 0 ? 0x18000 : 78644;
    else
        factor = levelFlag != 0 ? 0x1E000 : 98305;
    // With r = 14563 and factor 78644, s = 17476, so pace drops on the fourth call (69904 >
    // 65536). Pace and stamina both stop at 4. Each pace drop adds one to byte 63. Each call with
    // the stamina count above 1.5 adds one to byte 62, up to byte 61, even when stamina is already
    // at 4 and the count is not reduced.
    const int32_t s = static_cast<int32_t>((int64_t{r} * factor + 0x8000) >> 16);
    a.fatiguePace += s;
    a.fatigueStamina += s;
    bool dropped = false;
    if (a.fatiguePace > kOne && attrByte(a, 58) > 4) {
        attrByte(a, 58) -= 1;
        a.fatiguePace -= kOne;
        attrByte(a, 63) += 1;
        dropped = true;
    }
    if (a.fatigueStamina > 0x18000) {
        if (a.stamina > 4) {
            a.stamina -= 1;
            a.fatigueStamina -= 0x18000;
            dropped = true;
        }
        attrByte(a, 62) = std::min<uint8_t>(attrByte(a, 61), static_cast<uint8_t>(attrByte(a, 62) + 1));
    }
    return dropped;
}

void Team_applyFatigue(World& w, int team)
{
    // Only in open play. Keepers in their own box and rows without a record are skipped, and
    // movement values are recomputed only after a drop.
    if (!openPlay(w))
        return;
    const TeamState& t = w.teams[team];
    for (int j = 0; j < std::clamp(t.playersOnPitch, 0, kTeamPlayers); ++j) {
        const int row = t.onPitch[j];
        PlayerAttr* a = attrOf(w, row);
        if (a == nullptr || Player_isKeeperInOwnBox(w, row))
            continue;
        if (PlayerAttr_fatigueTick(w, *a, t.staminaLevel))
            Player_initMoveParams(w, row);
    }
}

} // namespace vd26::sim
