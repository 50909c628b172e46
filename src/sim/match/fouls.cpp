/*
 * Records and judges the offences that stop open play. Rules_registerFoul fills the match's foul
 * record (kind, people, controller words, injury roll, clamped place and box flag) and may ignore
 * or downgrade the foul using random draws. Rules_resolveFoul later turns that record into a card
 * and tallies. Rules_checkOffside runs on a struck pass: it picks the player to judge, measures
 * him with Rules_isOffsidePosition, and either calls offside through the same record or marks
 * margins. While a foul or offside stoppage or the foul sequence is on, the record is left
 * untouched, but callOffside still dispatches its event.
 */
#include "sim/match/fouls.hpp"

#include <algorithm>
#include <cstdlib>

#include "sim/match/match_events.hpp"
#include "sim/players/player.hpp"
#include "sim/world/rng.hpp"
#include "sim/match/rules.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

using rules::isPlayerRow;
int teamOf(int row) { return rules::rowTeam(row); }
bool practice(World const& w) { return w.options.mode == 1; }

bool foulRecordLocked(World const& w)
{
    return w.match.phase == kPhaseFoulStoppage || w.match.phase == kPhaseOffsideStoppage ||
           w.match.sequence == kSeqFoul;
}

Vec3 clampToPitch(World const& w, Vec3 p)
{
    p.y = 0;
    Pitch_clampToField(w, p);
    return p;
}

// The foul lies in the penalty area that the offender's team defends.
int inOwnBox(World const& w, Vec3 const& p, int offender)
{
    if (!isPlayerRow(offender)) // nobody to defend an area
        return 0;
    if (!Pitch_inPenaltyArea(w, p))
        return 0;
    // Positive z maps to end 1, and the result is compared with the offender team's direction.
    const int end = p.z >= 0 ? 1 : 0;
    return w.teams[teamOf(offender)].direction == end ? 1 : 0;
}

int controllerWord(World const& w, int row) { return isPlayerRow(row) ? w.players[row].controller : 0; }

PlayerAttr& attrOf(World& w, int row) { return w.attrs[w.players[row].attrIndex]; }

bool holdsBall(World const& w, int row) { return w.ball.possessor == row && (w.ball.ballFlags & 0x20) != 0; }

void countFoul(World& w, int offender, int victim)
{
    if (!isPlayerRow(offender) || !isPlayerRow(victim))
        return;
    attrOf(w, offender).matchTallies[kTallyFoulsCommitted] += 1;
    attrOf(w, victim).matchTallies[kTallyFoulsSuffered] += 1;
    w.match.teamStats[teamOf(offender)].fouls += 1;
}

void rollInjury(World& w, int victim)
{
    MatchState& m = w.match;
    // The draw always happens, even when practice or a clear rules bit 0x4 forces "nothing".
    // Values 0..39 give nothing, 40..69 a knock and 70..99 an injury.
    const uint32_t r = Rng_step(w.rng) % 100;
    if (r < 40 || practice(w) || !(w.options.rules & 0x4)) {
        m.foulWord[1] = kInjuryNothing;
    } else if (r < 70) {
        m.foulWord[1] = kInjuryKnock;
    } else {
        m.foulWord[1] = kInjuryInjured;
        m.foulWord[0] = victim;
        // With attrFlags bit 0x1 set, foulWord still records the injury, but Player_injure and the
        // team counts are skipped.
        if (!(attrOf(w, victim).attrFlags & 0x1)) {
            Player_injure(w, victim);
            TeamState& team = w.teams[teamOf(victim)];
            team.injuries += 1;
            team.injuredWaiting += 1;
        }
    }
}

// Fouls on a goalkeeper by an outfield player. Returns true when the kind is
// settled here.
bool protectKeeper(World& w, int offender, int victim)
{
    MatchState& m = w.match;
    if (!isPlayerRow(victim) || !isPlayerRow(offender))
        return false;
    // Only applies when the victim is in slot 0 and is his team's keeper, and the offender is not
    // in slot 0.
    if (w.players[victim].slot != 0 || w.teams[teamOf(victim)].keeper != victim || w.players[offender].slot == 0)
        return false;
    if (holdsBall(w, victim)) {
        if (m.phase == kPhaseOpenPlay && !practice(w) && w.options.strictness == 0) {
            m.foulKind = kFoulPlain;
            // Returning false lets Rules_registerFoul go on with the strictness draws on a plain
            // foul.
            return false;
        }
        m.foulKind = kFoulSendingOff;
        m.foulWord[2] = 100;
        return true;
    }
    const uint32_t r = Rng_step(w.rng);
    m.foulWord[2] = 100;
    // One draw; a 1 in 4 chance of a sending-off, otherwise a booking.
    m.foulKind = (r & 3) == 0 ? kFoulSendingOff : kFoulBooking;
    return true;
}

} // namespace

void Rules_registerFoul(World& w, int kind, int offender, int victim, Vec3 const* place, int injuryRoll)
{
    if (foulRecordLocked(w))
        return;
    MatchState& m = w.match;
    m.foulKind = kind;
    m.foulOffender = offender;
    m.foulVictim = victim;
    m.foulWord[3] = controllerWord(w, offender);
    m.foulWord[4] = controllerWord(w, victim);

    // Without a victim there is nobody to roll for.
    m.foulWord[1] = kInjuryNoRoll;
    // injuryRoll asks for the roll. Without it, or without a victim row, kInjuryNoRoll stays and
    // no draw is used.
    if (injuryRoll && isPlayerRow(victim))
        rollInjury(w, victim);

    Vec3 at{};
    // An explicit place comes first, then the victim's position, then the offender's, and
    // otherwise the origin.
    if (place)
        at = *place;
    else if (isPlayerRow(victim))
        at = w.players[victim].pos;
    else if (isPlayerRow(offender))
        at = w.players[offender].pos;
    m.foulPlace = clampToPitch(w, at);

    // A foul of kind none clears the box flag and makes no further draws.
    if (kind == kFoulNone) {
        m.foulInBox = 0;
        return;
    }
    m.foulInBox = inOwnBox(w, m.foulPlace, offender);
    if (kind == kFoulOffside)
        return;
    if (protectKeeper(w, offender, victim))
        return;

    // An injury makes the referee twice as likely to punish the foul.
    const int divisor = isPlayerRow(victim) && m.foulWord[1] == kInjuryInjured ? 50 : 100;
    m.foulWord[2] = divisor;
    // A draw at or above strictness drops the foul; strictness 0 drops every foul that reaches
    // this point.
    if (Rng_step(w.rng) % static_cast<uint32_t>(divisor) >= static_cast<uint32_t>(w.options.strictness)) {
        m.foulKind = kFoulNone;
        return;
    }
    if (m.foulKind == kFoulPlain)
        return;

    // Longer halves punish more card-worthy fouls with a card.
    const int threshold = static_cast<uint32_t>(w.options.halfMinutes) < 45 ? w.options.halfMinutes * 31 + 205 : 1600;
    if (static_cast<int>(Rng_step(w.rng) & 0x7FF) < threshold)
        m.foulKind = kFoulPlain;
}

int Rules_resolveFoul(World& w)
{
    MatchState& m = w.match;
    m.foulCard = kCardNone;
    const int victim = m.foulVictim;
    const int offender = m.foulOffender;
    const bool openPlay = m.phase == kPhaseOpenPlay;
    // A keeper holding the ball needs only open play, no practice and an offender row. Neither
    // strictness nor a kind of none stops this case.
    const bool keeperWithBall = isPlayerRow(victim) && w.players[victim].slot == 0 && holdsBall(w, victim);

    if (keeperWithBall) {
        if (!openPlay || practice(w) || !isPlayerRow(offender))
            return 0;
    } else if (!openPlay || !isPlayerRow(offender) || !isPlayerRow(victim) || practice(w) ||
               w.options.strictness == 0 || m.foulKind == kFoulNone) {
        return 0;
    }

    // Goalkeepers are never booked.
    if (m.foulKind == kFoulOffside || !(w.options.rules & 0x1) || w.players[offender].slot == 0 ||
        w.options.strictness == 0)
        return 1;

    if (m.foulKind == kFoulPlain) {
        countFoul(w, offender, victim);
        return 1;
    }

    // foulWord[2] is 50 or 100 from registration; a zero skips the draw and leaves rem at 0.
    uint32_t rem = 0;
    if (m.foulWord[2] > 0)
        rem = Rng_step(w.rng) % static_cast<uint32_t>(m.foulWord[2]);
    const bool strict = rem < static_cast<uint32_t>(w.options.strictness);
    switch (m.foulKind) {
    // With the stored divisor 100 and strictness 30, a serious foul is red on draws 0..29 and
    // yellow otherwise.
    case kFoulSerious: m.foulCard = strict ? kCardRed : kCardYellow; break;
    case kFoulCautionable: m.foulCard = strict ? kCardYellow : kCardNone; break;
    case kFoulSendingOff: m.foulCard = kCardRed; break;
    case kFoulBooking: m.foulCard = kCardYellow; break;
    default: break;
    }
    countFoul(w, offender, victim);
    return 1;
}

int Rules_isOffsidePosition(World const& w, int player, int linePlayer)
{
    if (!isPlayerRow(player))
        return 0;
    const int pz = w.players[player].pos.z;
    const int end = w.teams[teamOf(player)].direction;
    // A player in his own half is never beyond.
    if ((end == 0 && pz < 0) || (end == 1 && pz >= 0))
        return 0;
    const int ballZ = w.ball.pos.z;
    // Without a line player the ball alone draws the line.
    const int lineZ = isPlayerRow(linePlayer) ? w.players[linePlayer].pos.z : ballZ;
    const int line = end == 0 ? std::max(lineZ, ballZ) : std::min(lineZ, ballZ);
    const int goal = w.pitch.goalLineZ[end & 1];
    const int a = std::abs(pz - goal);
    const int b = std::abs(line - goal);
    return a > b ? a - b : 0;
}

namespace {

int beyondOpposingLine(World const& w, int row)
{
    return Rules_isOffsidePosition(w, row, w.teams[1 - teamOf(row)].offsideLineDefender);
}

// Nobody to judge: remember how far each attacker stands beyond the line.
void markOffsidePlayers(World& w, int team)
{
    TeamState& t = w.teams[team];
    const int count = rules::onPitchCount(t);
    for (int i = 0; i < count; ++i) {
        const int row = t.onPitch[i];
        if (!isPlayerRow(row))
            continue;
        const int d = beyondOpposingLine(w, row);
        if (d > 0) {
            w.players[row].offsideMargin = d;
            t.teamFlags |= 0x80;
        }
    }
}

// The player whose position the pass is judged by, or -1 to mark instead.
int passReceiver(World const& w, int kicker, int receiver, int const* kick)
{
    const int team = teamOf(kicker);
    const bool ballFlag4 = (w.ball.ballFlags & 0x4) != 0;
    const int target = w.teams[team].passTarget;
    if (target != -1)
        return ballFlag4 || !isPlayerRow(target) ? -1 : target;
    const int length = kick[0];
    const Vec3 point{w.ball.pos.x + kick[1], 0, w.ball.pos.z + kick[2]};
    // With length 400, a receiver more than 300 units from the landing point means no judged
    // player.
    if (static_cast<int64_t>(rules::octagonalDistance(point, w.players[receiver].pos)) > length - length / 4)
        return -1;
    const int m = Team_nearestPlayer_4523E4(w, point, team, 0, nullptr);
    if (m == kicker || ballFlag4 || !isPlayerRow(m))
        return -1;
    return m;
}

bool restartStateOfPass(int state)
{
    // A receiver in one of these four states is not called.
    return state == 0x182 || state == 0x183 || state == 0x188 || state == 0x201;
}

void callOffside(World& w, int receiver)
{
    MatchState& m = w.match;
    if (!foulRecordLocked(w)) {
        m.foulKind = kFoulOffside;
        m.foulOffender = receiver;
        m.foulVictim = -1;
        m.foulWord[3] = w.players[receiver].controller;
        m.foulWord[4] = 0;
        m.foulWord[1] = kInjuryNoRoll;
        m.foulPlace = clampToPitch(w, w.players[receiver].pos);
        m.foulInBox = inOwnBox(w, m.foulPlace, receiver);
    }
    // The event goes to the receiver's opponents and is dispatched even when the record is locked.
    Match_dispatchEvent(w, kMatchEventOffside, 1 - teamOf(receiver));
}

} // namespace

void Rules_checkOffside(World& w, int kicker, int const* kick)
{
    if (practice(w) || w.timing.offsideGrace != 0 || !(w.options.rules & 0x2))
        return;
    if (!isPlayerRow(kicker) || !kick)
        return;
    const int team = teamOf(kicker);
    const int end = w.teams[team].direction;
    const int dx = kick[1];
    const int dz = kick[2];
    // Passes aimed back toward the kicker's own end are never judged.
    if ((end == 0 && dz < 0) || (end == 1 && dz > 0))
        return;

    const int receiver = w.teams[team].designatedReceiver;
    if (!isPlayerRow(receiver)) { // no receiver named: nobody to call
        markOffsidePlayers(w, team);
        return;
    }
    const int rz = w.players[receiver].pos.z;
    const int rEnd = w.teams[teamOf(receiver)].direction;
    // Nobody is judged when the receiver stands in his own half, is the kicker, or is the ball's
    // expected kicker.
    if ((rEnd == 1 && rz >= 0) || (rEnd == 0 && rz < 0) || receiver == kicker || receiver == w.ball.expectedKicker)
        return;

    // A long square pass toward the kicker's own touch line.
    const int kx = w.players[kicker].pos.x;
    // With dx = 800, dz must be under 200 and dx must have the sign of the kicker's x;
    // lengthQuarter must also be under 800.
    if (std::abs(dx) > w.pitch.lengthQuarter && std::abs(dz) < (std::abs(dx) >> 2) &&
        ((kx > 0 && dx > 0) || (kx < 0 && dx < 0)))
        return;

    const int judged = passReceiver(w, kicker, receiver, kick);
    if (judged < 0) {
        markOffsidePlayers(w, team);
        return;
    }
    if (w.players[judged].animFlags & 0x4)
        return;
    const int beyond = beyondOpposingLine(w, judged);
    if (beyond == 0)
        return;
    // Margins of 1..32 are let go, but a draw is still taken so the number of draws is the same.
    if (beyond <= 32) {
        // Marginal positions are let go, but the referee's look still draws.
        Rng_step(w.rng);
        return;
    }
    // Both the state check and the call use the designated receiver, even when `judged` is another
    // player.
    if (restartStateOfPass(w.players[receiver].stateId))
        return;
    callOffside(w, receiver);
}

bool Match_seqIsFoul(World const& w)
{
    return w.match.sequence == kSeqFoul;
}

} // namespace vd26::sim
