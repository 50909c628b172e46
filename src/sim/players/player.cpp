// Player rows: match set-up, binding squad members, entering states and the
// resets that return a player to the base state.
#include "sim/players/player.hpp"

#include "sim/ai/player_states.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player_detail.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/formation.hpp"
#include "sim/team/team.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace players;

namespace {

// resetRowWords keeps only the flag bits under kResetKeep and then sets the bits of kResetSet, so
// every other flag bit of the row ends up cleared.
constexpr int32_t kResetKeep = static_cast<int32_t>(0xFF939F40u);
constexpr int32_t kResetSet = 0x80030;

// The per-row words every reset starts from.
void resetRowWords(PlayerState& p)
{
    p.stateTimer = 0;
    p.holdTicks = 0;
    p.dribbleWord = 0xFFFF;
    p.flags = (p.flags & kResetKeep) | kResetSet;
    p.onBallScratch[0] = p.onBallScratch[1] = 0;
    p.defendLineZ = 0;
    p.markTimer = 0;
    p.lastWord = 0;
    // The sequence word starts with only its top bit set, and its base and count start at zero.
    p.seqWord = static_cast<int32_t>(0x80000000u);
    p.seqBase = p.seqCount = 0;
}

// The kick block is value-initialised and then names the row itself as its kicker.
void clearKickBlock(PlayerState& p, int row)
{
    p.kick = KickBlock{};
    p.kick.kicker = row;
}

// Back to the base state without calling its handler, unless inactive or
// already there.
void returnToBase(World& w, int row)
{
    const PlayerState& p = w.players[row];
    if ((p.flags & 0x40) == 0 && p.stateId != kStateBase)
        enterState(w, row, kStateBase, 0, 0);
}

} // namespace

// Only the field rows 0..2*kTeamPlayers-1 are cleared. Slot j of team t gets row t*kTeamPlayers +
// j, so team 1 starts at row kTeamPlayers.
void Players_initArrays_4511D0(World& w)
{
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        w.players[row] = PlayerState{};
    for (int team = 0; team < 2; ++team)
        for (int j = 0; j < kTeamPlayers; ++j)
            w.teams[team].onPitch[j] = team * kTeamPlayers + j;
}

// Does nothing.
void Players_init_4BB9E0(World&) {}

// The count is only stored as playersOnPitch: all kTeamPlayers rows of the team are still set up.
// The tactics block is built before the rows, and the attributes (flag 1, fresh) are built before
// the formation slots are bound.
void Team_initPlayers(World& w, int team, int count)
{
    TeamState& t = w.teams[team];
    t.teamIndex = team;
    t.opponent = 1 - team;
    t.playersOnPitch = count;
    // The two words after the human-controller count.
    t.aiWordB = 0;
    t.markingPairs = 0;
    Team_buildTacticsBlock(w, team);

    // Direction 1 takes entry point 1 and any other direction takes entry point 0. Every row of
    // the team starts on that one spot.
    const Vec3 spot = w.pitch.entryPoint[t.direction == 1 ? 1 : 0];
    for (int j = 0; j < kTeamPlayers; ++j) {
        const int row = team * kTeamPlayers + j;
        t.onPitch[j] = row;
        PlayerState& p = w.players[row];
        p.teamIndex = j;
        p.team = team;
        Motion_init(w, row, spot);
        Anim_init(w, row, true);
        // Placed without a facing target, so no row turns here.
        Motion_warpTo(w, row, &spot, nullptr);
        resetRowWords(p);
        // Not forced, and the handler is not run now.
        Player_setState(w, row, kStateBase, 0, 0, false, false);
        Anim_init(w, row, false);
        clearKickBlock(p, row);
    }
    // On a fresh World the slots are still 0 here (they are bound below), so
    // every row enters the goalkeeper's base state.
    for (int j = 0; j < kTeamPlayers; ++j) {
        const int row = team * kTeamPlayers + j;
        const PlayerState& p = w.players[row];
        if ((p.flags & 0x40) == 0)
            enterState(w, row, p.slot != 0 ? kStatePosition : kStateKeeperBase, 0, 0);
    }
    t.formationIndex = 0;
    t.formationStyle = Formation_styleForTeam(Team_dbByte6f(w, team));
    Team_setMentality(w, team, t.descriptors[0].defaultMentality);
    Team_buildMatchPlayerAttrs(w, team, 1);
    Team_bindFormationSlots(w, team);
}

// Clears flag bits 0x8000, 0x100 and 0x80, sets the sub-step to -1 and puts the speed cap back at
// the run speed. The ball is let go before the row returns to base.
void Player_dropBallAndReset(World& w, int row)
{
    PlayerState& p = w.players[row];
    p.flags &= ~(0x8000 | 0x100 | 0x80);
    p.subStep = -1;
    p.speedCap = p.runSpeed;
    Ball_releaseFromPossessor(w, row);
    returnToBase(w, row);
}

void Player_reset(World& w, int row, Vec3 const* position, int slotArg, bool faceBall)
{
    PlayerState& p = w.players[row];
    Vec3 point = {};
    if (position == nullptr) {
        // Without a position, the formation slot callback supplies both the point and the routine
        // stored in positionRoutine.
        p.positionRoutine = Formation_evalSlotCallback(w, slotArg, row, point, -1, 0, true);
        position = &point;
    }
    // The ball position is copied, so the face-to pointer refers to a local value.
    const Vec3 ball = w.ball.pos;
    Motion_warpTo(w, row, position, faceBall ? &ball : nullptr);
    resetRowWords(p);
    returnToBase(w, row);
    Anim_init(w, row, false);
    clearKickBlock(p, row);
}

void Player_clearArrivalCb(World& w, int row)
{
    // Zero means no arrival callback.
    w.players[row].arrivalCallback = 0;
}

} // namespace vd26::sim
