// Who holds the ball: taking it (with the offside judgement on receipt) and
// letting it go. Every change of holder appends a possession event.
#include "sim/ball/ball.hpp"
#include "sim/ball/ball_detail.hpp"
#include "sim/match/fouls.hpp"
#include "sim/match/match_events.hpp"
#include "sim/players/player.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ballx;

namespace {

// Walks the on-pitch list up to playersOnPitch, never past kTeamPlayers, and skips entries that
// are not player rows.
template <typename Fn>
void forOnPitch(World& w, int team, Fn fn)
{
    const TeamState& t = w.teams[team];
    for (int i = 0; i < t.playersOnPitch && i < kTeamPlayers; ++i)
        if (isPlayerRow(t.onPitch[i]))
            fn(w.players[t.onPitch[i]]);
}

bool isKeeper(World const& w, int row)
{
    // The keeper is the player in slot 0.
    return w.players[row].slot == 0;
}

// When the opponents carry team flag 0x80, their offside margins are wiped first. A receiver with
// no margin returns at once. Otherwise an offside position against the line defender registers
// foul 3 and an offside event for the opponents, and the receiving team's margins are cleared so
// the pass is judged once.
void judgeOffsideOnReceipt(World& w, int row, int team, int opp)
{
    if ((w.teams[opp].teamFlags & 0x80) != 0)
        forOnPitch(w, opp, [](PlayerState& p) { p.offsideMargin = 0; });
    if (w.players[row].offsideMargin == 0)
        return;
    const int lastDefender = w.teams[opp].offsideLineDefender;
    if (isPlayerRow(lastDefender) && Rules_isOffsidePosition(w, row, lastDefender) != 0) {
        Rules_registerFoul(w, 3, row, -1, &w.players[row].pos, 0);
        Match_dispatchEvent(w, kMatchEventOffside, w.teams[opp].teamIndex);
    }
    forOnPitch(w, team, [](PlayerState& p) { p.offsideMargin = 0; });
}

} // namespace

void ballx::keeperHandlingRule(World& w, int row)
{
    // A class 4 kick clears keeper handling for both teams. Otherwise a keeper whose state timer
    // is past 60 sets it for his own team.
    if (w.ball.lastKickClass == 4) {
        keeperHandling(w.teams[0]) = 0;
        keeperHandling(w.teams[1]) = 0;
    } else if (isKeeper(w, row) && w.players[row].stateTimer > 60) {
        keeperHandling(w.teams[row / kTeamPlayers]) = 1;
    }
}

void Ball_takePossession(World& w, int row, int flag)
{
    if (!isPlayerRow(row))
        return;
    BallState& b = w.ball;
    // Bits 0x28 are cleared and 0x20 set from bit 0 of the flag even when the holder is unchanged.
    // A repeat call by the same holder stops there, with no new tick, offside check or event.
    b.ballFlags &= ~0x28u;
    if ((flag & 1) != 0)
        b.ballFlags |= 0x20;
    if (b.possessor == row)
        return;
    b.possessionTick = static_cast<int32_t>(w.timing.tickCount);

    const int team = row / kTeamPlayers;
    const int opp = 1 - team;
    judgeOffsideOnReceipt(w, row, team, opp);
    w.match.skillMoveCount = 0;

    // The old holder becomes lastPossessor. A loose ball regained by its last holder rolls
    // lastPossessor back to the one before, so a player never becomes his own previous holder.
    const int old = b.possessor;
    if (isPlayerRow(old)) {
        b.prevLastPossessor = b.lastPossessor;
        b.lastPossessor = old;
        if (isKeeper(w, old) && w.teams[old / kTeamPlayers].receiver != old)
            Player_onBallLost(w, old);
        if (b.pendingKicker == old)
            b.pendingKicker = -1;
    } else if (row == b.lastPossessor) {
        b.lastPossessor = b.prevLastPossessor;
    }

    b.possessor = row;
    w.match.throwInTaker = -1;
    w.match.penaltyTaker = -1;
    w.match.skillMoveRow = -1;
    w.timing.slowPossessionTicks = 0;
    // The possession count restarts only when no earlier possessor is on record.
    if (b.lastPossessor < 0)
        w.timing.possessionTicks = 0;

    TeamState& T = w.teams[team];
    TeamState& O = w.teams[opp];
    const bool keeper = isKeeper(w, row);
    T.controlledPlayer = row;
    // The designated receiver is kept only while a one-touch player is set, the taker is someone
    // else and the taker is not the keeper.
    if (oneTouchPlayer(T) < 0 || T.designatedReceiver == row || keeper)
        T.designatedReceiver = -1;
    O.designatedReceiver = -1;
    O.receiver = -1;
    if (T.receiver == row)
        T.receiver = -1;
    // An outfield taker sets his team's keeper handling. A keeper clears it only when there was no
    // earlier possessor, and otherwise leaves it as it was.
    keeperHandling(O) = 0;
    if (!keeper)
        keeperHandling(T) = 1;
    else if (b.lastPossessor < 0)
        keeperHandling(T) = 0;

    // The event carries the old holder, or -1 when the ball was loose.
    w.events.push_back(SimEvent{w.timing.tickCount, kEventPossession, static_cast<uint8_t>(T.teamIndex),
                                static_cast<uint8_t>(row), 0, row, isPlayerRow(old) ? old : -1});
}

void Ball_releaseFromPossessor(World& w, int row)
{
    BallState& b = w.ball;
    // Only the current holder can release the ball. Unlike taking it, a release appends no event.
    if (!isPlayerRow(row) || b.possessor != row)
        return;
    b.ballFlags &= ~0x20u;
    w.match.skillMoveCount = 0;
    b.prevLastPossessor = b.lastPossessor;
    b.lastPossessor = row;
    b.possessor = -1;
    w.timing.possessionTicks = 0;

    TeamState& team = w.teams[row / kTeamPlayers];
    if (isKeeper(w, row) && team.receiver != row)
        Player_onBallLost(w, row);
    if (b.pendingKicker == row)
        b.pendingKicker = -1;
    // The team's receiver is cleared unless it is the releasing player.
    if (team.receiver != row)
        team.receiver = -1;
    keeperHandlingRule(w, row);
}

} // namespace vd26::sim
