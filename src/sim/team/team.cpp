// Team set-up: tactics block, slot binding, support links, mentality and
// formation changes, and small operations on a team's players.
#include "sim/team/team.hpp"

#include <algorithm>
#include <iterator>

#include "sim/data/data.hpp"
#include "sim/team/formation_detail.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/team/squad.hpp"
#include "sim/team/team_detail.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace team_detail;

namespace {

// Marks a slot with no player in listOf and an unfilled support link; list indices are always
// below kTeamPlayers, so 255 can't be mistaken for one.
constexpr uint8_t kNoLink = 255;
// Written into every takers entry when the tactics block is rebuilt.
constexpr uint16_t kNoTaker = 255;

// Null without match data; callers then use style code 0 and team id 0, or return early from slot
// binding.
TeamSheet const* sheetOf(World const& w, int team)
{
    return w.matchData != nullptr ? &w.matchData->sheets[team] : nullptr;
}

// After writing the lines, the used slots are numbered in slot order: used slots 0, 3, 4, 9 get
// squad indices 0, 1, 2, 3. Slot binding later passes these numbers to Player_bindSquadMember.
void setLines(FormationDescriptor& d, LineRecord const& r, uint8_t mentality)
{
    d.defaultMentality = mentality;
    writeLines(d, r);
    uint16_t squad = 0;
    for (auto& slot : d.slots)
        if (slot.used != 0)
            slot.squadIndex = squad++;
}

// All three slot fields get the same slot and both role fields its fixed role, so slot must be a
// valid index into kSlotRole.
void seat(PlayerState& p, int slot)
{
    p.slot = p.slotKey = p.homeSlot = slot;
    p.slotRole = p.activeRole = kSlotRole[slot];
}

// A formationIndex of 3 or more, including a negative value cast to uint8_t, falls back to
// descriptor 0 instead of reading past the three descriptors.
FormationDescriptor& teamDescriptor(TeamState& t)
{
    return t.descriptors[t.formationIndex < 3 ? t.formationIndex : 0];
}

} // namespace

// Low five bits of the sheet's style code, 0..31, or 0 without match data.
int Team_dbByte6f(World const& w, int team)
{
    const TeamSheet* sheet = sheetOf(w, team);
    return sheet != nullptr ? (sheet->team.styleCode & 31) : 0;
}

// Only the low five bits count, so 33 maps like 1.
int Formation_styleForTeam(int styleCode)
{
    const int style = kStyleMap[styleCode & 31];
    if (style != kNoFormationStyle)
        return style;
    // A code without a style of its own takes the style whose team-sheet
    // formation its descriptor 0 repeats: 15 plays 1-0-5-4-1 like code 9,
    // 16 plays 1-0-3-4-3 like code 8, the rest fall back to code 0.
    switch (styleCode & 31) {
    case 15: return 9;
    case 16: return 8;
    default: return 0;
    }
}

// Everything is cleared first. Descriptor 0 comes from the team's own style code with mentality 2,
// descriptor 1 from record 15 with mentality 4, descriptor 2 from record 16 with mentality 0.
void Team_buildTacticsBlock(World& w, int team)
{
    TeamState& t = w.teams[team];
    t.tacticsByte = 0;
    t.formationIndex = 0;
    std::fill(std::begin(t.tacticsBytes), std::end(t.tacticsBytes), uint8_t{0});
    for (auto& d : t.descriptors)
        d = {};
    std::fill(std::begin(t.tacticsTail), std::end(t.tacticsTail), uint8_t{0});

    const TeamSheet* sheet = sheetOf(w, team);
    t.teamId = sheet != nullptr ? sheet->team.id : 0;
    const int code = Team_dbByte6f(w, team);
    // Codes 17..31 would index past kFeDesc's 17 records, so they use record 0.
    setLines(t.descriptors[0], kFeDesc[code <= 16 ? code : 0], 2);
    setLines(t.descriptors[1], kFeDesc[15], 4);
    setLines(t.descriptors[2], kFeDesc[16], 0);
    const FormationDescriptor& d = t.descriptors[0];
    // Counts only descriptor 0, the team sheet's own formation: 1 + 0 + 4 + 4 + 2 gives 11.
    t.formationPlayers = static_cast<uint8_t>(d.keepers + d.sweepers + d.defenders + d.midfielders + d.attackers);
    std::fill(std::begin(t.takers), std::end(t.takers), kNoTaker);
}

// Two passes over the on-pitch list: the first maps occupied slots to list indices and packs
// supportOrder, the second gives each player four support links chosen from the mentality's
// kLinkTab rows and, failing those, kLinkCand.
void Team_buildSupportLinks(World& w, int team)
{
    TeamState& t = w.teams[team];
    // listOf[slot] is the on-pitch list index of the player in that slot; if two players share a
    // slot, the later one in list order wins.
    uint8_t listOf[kFormationSlots];
    std::fill(std::begin(listOf), std::end(listOf), kNoLink);
    int players = 0;
    forOnPitch(w, team, [&](int j, int row) {
        const int slot = w.players[row].slot;
        if (slot >= 0 && slot < kFormationSlots)
            listOf[slot] = static_cast<uint8_t>(j);
        ++players;
    });

    // Slots are packed from 14 down, with the keeper slot 0 last, skipping empty slots; entries
    // past the packed count keep their earlier values.
    static constexpr uint8_t kOrder[kFormationSlots] = {14, 13, 15, 12, 16, 9, 8, 10, 7, 11, 6, 2, 5, 3, 4, 1, 0};
    int packed = 0;
    for (const uint8_t slot : kOrder)
        if (listOf[slot] != kNoLink && packed < kTeamPlayers)
            t.supportOrder[packed++] = t.onPitch[listOf[slot]];
    // A team with nobody on the pitch keeps its old links.
    if (players == 0)
        return;

    // Mentality is clamped to 0..4 before choosing the table; each slot's four preferred partners
    // sit at table + 4 * C, so slot 16 reads the last four bytes of a 68-byte table.
    const int table = kLinkTabOff[std::clamp(t.mentality, 0, 4)];
    forOnPitch(w, team, [&](int k, int row) {
        const int C = w.players[row].slot;
        if (C < 0 || C >= kFormationSlots)
            return;
        // taken marks list indices this player already links to, starting with himself, so his
        // links name different players wherever the candidates allow.
        bool taken[kTeamPlayers] = {};
        taken[k] = true;
        auto acceptable = [&](int slot) { return listOf[slot] != kNoLink && !taken[listOf[slot]] && slot != C; };
        for (int i = 0; i < 4; ++i) {
            // A negative F leaves this link as kNoLink. When F's player can't be taken, the
            // fallback list for this link and F is scanned until -1 or its eighth entry.
            const int F = kLinkTab[table + 4 * C + i];
            int chosen = -1;
            if (F >= 0) {
                if (acceptable(F)) {
                    chosen = F;
                } else {
                    const auto& cand = kLinkCand[i][F];
                    for (int c = 0; c < 8 && cand[c] != -1; ++c) {
                        // The eighth candidate is taken whenever someone plays
                        // there, even the player himself or one linked already.
                        if (c == 7 ? listOf[cand[c]] != kNoLink : acceptable(cand[c])) {
                            chosen = cand[c];
                            break;
                        }
                    }
                }
            }
            if (chosen >= 0) {
                // Links hold on-pitch list indices, not player rows.
                taken[listOf[chosen]] = true;
                t.supportLinks[C][i] = listOf[chosen];
            } else {
                t.supportLinks[C][i] = kNoLink;
            }
        }
    });
}

// Asking for the current mentality returns without rebuilding links; any value outside 0..4,
// negative ones included through the unsigned cast, is stored as 2.
void Team_setMentality(World& w, int team, int mentality)
{
    TeamState& t = w.teams[team];
    if (mentality == t.mentality)
        return;
    t.mentality = static_cast<unsigned>(mentality) <= 4 ? mentality : 2;
    Team_buildSupportLinks(w, team);
}

// The raw formation goes to Formation_selectTeamFormation, while the uint8_t copy picks the
// descriptor. Mentality follows the descriptor's default, and links are rebuilt only when it
// changes, before the lines are applied.
void Team_setFormation(World& w, int team, int formation)
{
    TeamState& t = w.teams[team];
    t.formationIndex = static_cast<uint8_t>(formation);
    Formation_selectTeamFormation(w, team, formation);
    const FormationDescriptor& d = teamDescriptor(t);
    if (d.defaultMentality != t.mentality) {
        t.mentality = d.defaultMentality <= 4 ? d.defaultMentality : 2;
        Team_buildSupportLinks(w, team);
    }
    Formation_applyDescriptor(w, team, linesOf(d));
    Team_humanAfterSendOff(w, team, 0);
}

// The substitution counters are reset before the early return, so a team without a sheet or
// players still starts with a clean record.
void Team_bindFormationSlots(World& w, int team)
{
    TeamState& t = w.teams[team];
    SubstitutionRecord& subs = w.shared.subs[team];
    subs.pendingCount = 0;
    subs.queuedCount = 0;
    subs.remainingSubs = static_cast<uint16_t>(w.options.substitutions);
    const TeamSheet* sheet = sheetOf(w, team);
    if (sheet == nullptr || sheet->players.empty())
        return;
    Formation_applyDescriptor(w, team, linesOf(teamDescriptor(t)));
    const FormationDescriptor& d = teamDescriptor(t);

    int j = 0;
    // List index 0 goes to slot 0 and becomes t.keeper only when the descriptor uses slot 0;
    // otherwise it takes the first used outfield slot.
    if (d.slots[0].used != 0) {
        const int row = t.onPitch[0];
        if (row >= 0 && row < 2 * kTeamPlayers) {
            seat(w.players[row], 0);
            t.keeper = row;
            Player_bindSquadMember(w, team, 0, d.slots[0].squadIndex);
        }
        j = 1;
    }
    // j advances even past an invalid row, so each list index still pairs with its slot: with
    // slots 0, 2 and 5 used, list entries 0, 1, 2 go to slots 0, 2, 5.
    for (int s = 1; s < kFormationSlots && j < kTeamPlayers; ++s) {
        if (d.slots[s].used == 0)
            continue;
        const int row = t.onPitch[j];
        if (row >= 0 && row < 2 * kTeamPlayers) {
            seat(w.players[row], s);
            Player_bindSquadMember(w, team, j, d.slots[s].squadIndex);
        }
        ++j;
    }
    // Links, takers, positions and records follow the seating because they read the slots just
    // assigned.
    Team_buildSupportLinks(w, team);
    Team_allocateTakers_4A0AA0(w, team);
    Team_assignPositions_49EB10(w, team);
    Team_reapplyRecords_4A08FC(w, team);
}

void Team_resetPlayersPeriod(World& w, int team)
{
    forOnPitch(w, team, [&](int, int row) { Player_clearArrivalCb(w, row); });
}

// Only bit 0 of on counts; Team_playersWalking reads back the same 0x80 flag.
void Team_setPlayersFlag80(World& w, int team, int on)
{
    forOnPitch(w, team, [&](int, int row) {
        if ((on & 1) != 0)
            w.players[row].flags |= 0x80;
        else
            w.players[row].flags &= ~0x80;
    });
}

// A team stays computer-controlled unless some controller without flag 0x20 drives one of its
// players; controlledPlayer is one-based, so 0 gives row -1 and is skipped, and row / kTeamPlayers
// gives the team.
void Team_initMatch(World& w, int team)
{
    TeamState& t = w.teams[team];
    t.cpuControl = 1;
    for (const ControllerState& c : w.controllers) {
        const int row = c.controlledPlayer - 1;
        if (row >= 0 && row < 2 * kTeamPlayers && row / kTeamPlayers == team && (c.flags & 0x20) == 0)
            t.cpuControl = 0;
    }
}

// Returns the first on-pitch player in list order whose attribute record carries squadIndex, or
// -1.
int Team_playerBySquad(World const& w, int team, int squadIndex)
{
    int found = -1;
    forOnPitch(w, team, [&](int, int row) {
        const int attr = w.players[row].attrIndex;
        if (found < 0 && attr >= 0 && attr < kAttrCount && w.attrs[attr].squadIndex == squadIndex)
            found = row;
    });
    return found;
}

void Team_lineUp(World& w, int team, int phase)
{
    forOnPitch(w, team, [&](int, int row) {
        // Routines that leave a player where he is write nothing.
        Vec3 target = Motion_targetVec(w, row);
        w.players[row].positionRoutine = Formation_evalSlotCallback(w, phase, row, target, -1, 64, true);
        Player_moveToward_4BE804(w, row, target);
        Player_lineUp_4BCDE0(w, row);
    });
}

// Skips the goalkeeper slot when outfieldOnly is set, and anyone marking or covering row (those
// targets are stored one-based). With ticks 10 and attribute 53 at 14 the hold is 10 + 3 = 13; a
// value above 20 shortens it, since the shift rounds a negative difference down.
void Team_holdPlayers_451C2C(World& w, int team, int ticks, int row, int outfieldOnly)
{
    forOnPitch(w, team, [&](int, int r) {
        PlayerState& p = w.players[r];
        if (outfieldOnly != 0 && p.slot == 0)
            return;
        if (row >= 0 && (p.markTarget == row + 1 || p.coverTarget == row + 1))
            return;
        p.holdTicks = ticks + ((20 - Player_attr(w, r, 53)) >> 1);
    });
}

// 1 if any on-pitch player has flag 0x100, else 0.
int Team_playersBusy(World const& w, int team)
{
    int any = 0;
    forOnPitch(w, team, [&](int, int row) { any |= (w.players[row].flags & 0x100) != 0 ? 1 : 0; });
    return any;
}

int Team_playersWalking(World const& w, int team)
{
    int any = 0;
    forOnPitch(w, team, [&](int, int row) { any |= (w.players[row].flags & 0x80) != 0 ? 1 : 0; });
    return any;
}

} // namespace vd26::sim
