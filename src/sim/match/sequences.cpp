/*
 * Runs the match's stoppage sequences (whistles, restart line-ups, fouls and cards, goals, period
 * ends, practice set pieces, presentation) as step machines driven once per call by MatchSeq_run.
 * Each runner switches on w.match.sequenceStep and waits by comparing sequenceTicks, which next()
 * zeroes on every step change, so each wait counts from entry to its step. A sequence ends through
 * finish(), which pops the five-slot ring queue that MatchSeq_push fills and runs the next kind at
 * once. The runners share runFlags and cutSceneFlags with the presentation: they raise
 * kRunPresentation and then wait for kCutSceneDone or a timeout.
 */
#include "sim/match/sequences.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/team/formation.hpp"
#include "sim/control/input.hpp"
#include "sim/match/match_events.hpp"
#include "sim/players/motion.hpp"
#include "sim/match/periods.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/rng.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/shootout.hpp"
#include "sim/match/sim.hpp"
#include "sim/team/squad.hpp"
#include "sim/team/team.hpp"
#include "sim/team/team_phase.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Ring size of seqQueue; the slot at seqRead holds the running kind, so at most three kinds wait
// behind it.
constexpr int kSeqSlots = 5;
// Cap passed to appendPackedWord for the bookings list.
constexpr int kBookingCap = 20;
// Longest wait on the presentation, in ticks.
constexpr int kPresentationTimeout = 24000;

// runFlags bits the sequences use.
constexpr uint32_t kRunSubstitution = 0x4;
constexpr uint32_t kRunWhistle = 0x20;
constexpr uint32_t kRunFastForwardEnd = 0x40;
constexpr uint32_t kRunFastForwardSkip = 0x80;
constexpr uint32_t kRunHoldRestart = 0x400;
constexpr uint32_t kRunHumanActed = 0x2000;
constexpr uint32_t kRunPresentation = 0x4000;
constexpr uint32_t kRunSendingOff = 0x8000;
constexpr uint32_t kRunWalkOff = 0x80000;

// cutSceneFlags bits.
constexpr uint32_t kCutSceneDone = 0x1;
constexpr uint32_t kCutScenePreparing = 0x2;

// Player attribute flags.
constexpr uint8_t kAttrBookingCleared = 0x4; // cleared by a first booking
constexpr uint8_t kAttrBooked = 0x2;
constexpr uint8_t kAttrSentOff = 0x28; // 0x08 and 0x20 together
constexpr uint8_t kAttrSentOffTest = 0x20;

// Zeroing the tick count makes every tick threshold relative to the moment the step was entered.
void next(World& w, int step)
{
    w.match.sequenceStep = step;
    w.match.sequenceTicks = 0;
}

// Passing run = 1 lets the next queued kind take its first step in the same call.
void finish(World& w)
{
    MatchSeq_startNext(w, 1);
}

int nextSlot(int slot)
{
    // Wraps 4 back to 0.
    return slot + 1 == kSeqSlots ? 0 : slot + 1;
}

// When a human asks to skip the presentation and no fast-forward runs, the
// staging fast-forwards to its end.
void skipCheck(World& w)
{
    // Acts only when a human acted during a presentation and no skip fast-forward is already
    // running.
    MatchState& m = w.match;
    if ((m.runFlags & (kRunHumanActed | kRunPresentation | kRunFastForwardSkip)) !=
        (kRunHumanActed | kRunPresentation))
        return;
    // Outside open play the skip fast-forward starts from frame 0.
    if (m.phase != kPhaseOpenPlay) {
        m.fastForwardFrames = 0;
        m.runFlags |= kRunFastForwardSkip;
    }
    // Dropping the presentation flag makes the check fire once per presentation.
    m.runFlags &= ~kRunPresentation;
}

// True once the presentation has played its cut-scene (or was skipped, or
// took too long).
bool presentationWait(World& w)
{
    MatchState& m = w.match;
    // A running skip fast-forward ends every wait at once.
    if (m.runFlags & kRunFastForwardSkip)
        return true;
    // Waits until the cut-scene reports done, or until more than 24000 ticks have passed in this
    // step.
    if ((m.cutSceneFlags & kCutSceneDone) == 0 && m.sequenceTicks <= kPresentationTimeout)
        return false;
    // Outside open play the end-of-presentation fast-forward starts from frame 0.
    if (m.phase != kPhaseOpenPlay) {
        m.fastForwardFrames = 0;
        m.runFlags |= kRunFastForwardEnd;
    }
    return true;
}

// The two steps of a cut-scene show: `step` raises the presentation flag
// and starts the wait at once, `step` + 1 keeps waiting; then `step` + 2.
void showCutScene(World& w, int step)
{
    // On the first step the wait is also tested in the same call, so an already finished cut-scene
    // jumps straight to step + 2.
    if (w.match.sequenceStep == step) {
        w.match.runFlags |= kRunPresentation;
        next(w, step + 1);
    }
    if (presentationWait(w))
        next(w, step + 2);
}

// False while the presentation is still preparing a cut-scene.
bool cutSceneGate(World const& w)
{
    return (w.match.cutSceneFlags & kCutScenePreparing) == 0;
}

void warpReferee(World& w, Vec3 const& place)
{
    Motion_warpTo(w, kRefereeRow, &place, nullptr);
}

// The referee's place beside a penalty spot, toward the centre.
Vec3 besideSpot(Vec3 const& spot)
{
    // Worked example: a spot at (0, 0, 1000) gives (-384, 0, 520); a spot at (0, 0, -1000) gives
    // (384, 0, -520).
    return spot.z >= 0 ? Vec3{spot.x - 384, spot.y, spot.z - 480}
                       : Vec3{spot.x + 384, spot.y, spot.z + 480};
}

Vec3 centreSpotReferee(World const& w)
{
    // x equals the centre-circle radius on the z = 0 line.
    return Vec3{w.pitch.centreCircleRadius, 0, 0};
}

// The referee's signal: his request word gets the bit and its high half goes
// to his animation request word.
void refereeSignal(World& w, uint32_t bit)
{
    PlayerState& referee = w.players[kRefereeRow];
    // The bit is ORed in as unsigned so bits near the top stay intact; the arithmetic shift then
    // copies the upper 16 bits. Worked example: bit 1 << 26 shows up as 0x400 in moveFlagsHigh.
    referee.moveFlags = static_cast<int32_t>(static_cast<uint32_t>(referee.moveFlags) | bit);
    referee.moveFlagsHigh = referee.moveFlags >> 16;
}

// The referee walks to within 96 of the foul place, on his own side of it.
void refereeToFoulPlace(World& w)
{
    const Vec3& place = w.match.foulPlace;
    const Vec3& referee = w.players[kRefereeRow].pos;
    // Worked example: referee at x 0, foul at x 500 gives target x 404; referee at x 900 gives
    // target x 596. z is handled the same way.
    const Vec3 target{referee.x < place.x ? place.x - 96 : place.x + 96, place.y,
                      referee.z < place.z ? place.z - 96 : place.z + 96};
    Motion_setTargetAlt(w, kRefereeRow, target);
}

void enterPhaseWithWinner(World& w, int phase)
{
    // Any winner value other than 1 hands the restart to team 0.
    w.match.restartTeam = w.match.winner == 1 ? 1 : 0;
    detail::enterPhase(w, phase);
}

bool isDeadBallPhase(int phase)
{
    return phase == kPhaseKickOff || phase == kPhasePenalty || phase == kPhaseFreeKick ||
           phase == kPhaseShootoutKick;
}

// 10-bit heading of (dx, dz): 0 along +z, 256 along +x, signed; exact
// diagonals when both offsets have the same size.
int heading10(int dx, int dz)
{
    return atan2i(dx, dz);
}

// ---- 1, 2: whistles before the period end -------------------------------

void runWhistle(World& w, int holdTicks, int steps)
{
    MatchState& m = w.match;
    // Step 0 enters the whistle-wait phase. Each later step then waits holdTicks + 1 ticks. Worked
    // example: the long whistle (44, 2) finishes after steps 1 and 2 have each lasted 45 ticks.
    if (m.sequenceStep == 0) {
        enterPhaseWithWinner(w, kPhaseWhistleWait);
        next(w, 1);
    } else if (m.sequenceTicks > holdTicks) {
        if (m.sequenceStep >= steps)
            finish(w);
        else
            next(w, m.sequenceStep + 1);
    }
}

// ---- 3: kick-off presentation ----------------------------------------------

void runKickOffShow(World& w)
{
    MatchState& m = w.match;
    skipCheck(w);
    switch (m.sequenceStep) {
    case 0:
        // With no kick-off cue the cut-scene steps are skipped.
        if (m.kickOffCue == 0)
            next(w, 3);
        else if (cutSceneGate(w))
            next(w, 1);
        break;
    case 1:
    case 2:
        showCutScene(w, 1);
        break;
    case 3:
        // In options mode 1 the referee is not moved.
        if (w.options.mode != 1)
            warpReferee(w, centreSpotReferee(w));
        next(w, 4);
        break;
    case 4:
        next(w, 5);
        break;
    case 5:
        // Clears the presentation and both fast-forward flags before the sequence ends.
        m.runFlags &= ~(kRunPresentation | kRunFastForwardEnd | kRunFastForwardSkip);
        // An abandonment has already handed the period end to the event
        // handler, which replaced this sequence.
        if (Match_checkAbandon(w) != 0)
            return;
        finish(w);
        break;
    default:
        break;
    }
}

// ---- 4: restart line-up ----------------------------------------------------

void restartLineUp(World& w, int y);
void restartSubstitutions(World& w);
void restartReferee(World& w, int y);

void restartFinish(World& w)
{
    // Clears presentation, whistle, both fast-forwards and bit 0x1000 in one mask (0x4000 | 0x1000
    // | 0x80 | 0x40 | 0x20).
    w.match.runFlags &= ~0x50E0u;
    finish(w);
}

void restartWaitForPlayers(World& w, int y)
{
    MatchState& m = w.match;
    // Holds while the hold flag is set or while any player of either team is busy or walking, but
    // for no more than 2400 ticks.
    const bool holding = (m.runFlags & kRunHoldRestart) != 0 || Team_playersBusy(w, 0) != 0 ||
                         Team_playersBusy(w, 1) != 0 || Team_playersWalking(w, 0) != 0 ||
                         Team_playersWalking(w, 1) != 0;
    if (holding && m.sequenceTicks <= 2399)
        return;
    Match_lineUpRestart(w, y);
    // Throw-ins and goal kicks only drop the foot possessor. Corners and free kicks leave the ball
    // where it is. Every other kind places it on the restart spot and drops the possessor, except
    // a shoot-out kick, which keeps it.
    if (y == kPhaseThrowIn || y == kPhaseGoalKick) {
        w.timing.footPossessor = -1;
    } else if (y != kPhaseCorner && y != kPhaseFreeKick) {
        Ball_placeAt(w, w.ball.restartSpot, false, 0);
        if (y != kPhaseShootoutKick)
            w.timing.footPossessor = -1;
    }
    m.runFlags &= ~0x1u;
    next(w, 5);
    // Live phases end the restart now; dead-ball phases go on to step 5.
    if (!isDeadBallPhase(m.phase))
        restartFinish(w);
}

void runRestart(World& w)
{
    MatchState& m = w.match;
    const int y = m.pendingRestart;
    switch (m.sequenceStep) {
    case 0:
        restartLineUp(w, y);
        break;
    case 1:
        restartSubstitutions(w);
        break;
    case 2:
    case 3:
        restartReferee(w, y);
        break;
    case 4:
        restartWaitForPlayers(w, y);
        break;
    case 5:
        // Dead-ball phases hold the ball still for 60 ticks before play goes on.
        if (!isDeadBallPhase(m.phase) || m.sequenceTicks > 59)
            restartFinish(w);
        break;
    default:
        break;
    }
}

void restartLineUp(World& w, int y)
{
    MatchState& m = w.match;
    keeperRelease(w, 0);
    keeperRelease(w, 1);
    // Only a kick-off resets the match phase first.
    if (y == kPhaseKickOff)
        Match_resetPhase(w);
    // Sets whistle and bits 0x1 and 0x2 and cancels any walk-off left from an earlier
    // substitution.
    m.runFlags = (m.runFlags & ~kRunWalkOff) | 0x23u;
    Team_setPlayersFlag80(w, 0, 1);
    Team_setPlayersFlag80(w, 1, 1);
    Match_lineUpRestart(w, y);
    // Kick-offs and penalties set the phase directly. enterPhase, with its open-play flag clearing
    // and throw-in toucher reset, is skipped; the team arrangement below still runs.
    if (y == kPhaseKickOff || y == kPhasePenalty) {
        if (y == kPhasePenalty) {
            Ball_placeAt(w, w.ball.restartSpot, false, 0);
            w.timing.footPossessor = -1;
        }
        m.previousPhase = m.phase;
        m.phase = y;
        detail::normaliseRestartTeam(w);
    } else {
        detail::enterPhase(w, y);
    }
    // Every kind re-arranges the teams here, those entered above included.
    detail::phaseChangeTeams(w);
    // Bit 0 of seqWord5 marks that a substitution was shown; restartReferee re-enters the phase
    // when it is set.
    m.seqWord5 &= ~0x1;
    m.seqWords[0] = 0;
    next(w, 1);
    // Runs step 1 in the same call as the line-up.
    restartSubstitutions(w);
}

// Substitutions waiting to be applied are shown now, one at a time, once
// the match clock has run.
void restartSubstitutions(World& w)
{
    MatchState& m = w.match;
    const int pending = Squad_pendingCount_66E586(w, 0) + Squad_pendingCount_66E586(w, 1);
    // With substitutions pending, the line-up gets 60 ticks before the first one is shown.
    if (pending != 0 && m.sequenceTicks < 60)
        return;
    // No substitutions are shown before the clock has run or during a shoot-out.
    if (m.totalSeconds <= 0 || m.periodKind == kPeriodShootout) {
        next(w, 2);
        return;
    }
    if ((m.runFlags & kRunSubstitution) == 0) {
        int team = 0;
        // 255 is outside the list, so a result left unset fails the bounds check below.
        int listPos = 255;
        if (Squad_nextSub_49F630(w, &team, &listPos) == 0 || team < 0 || team > 1 || listPos < 0 ||
            listPos >= kTeamPlayers) {
            next(w, 2);
            return;
        }
        // The flag keeps the same substitution from being picked again on later ticks; while it is
        // set this step neither advances nor picks another.
        m.runFlags |= kRunSubstitution;
        m.substitutionOut = w.teams[team].onPitch[listPos];
        Player_setState(w, m.substitutionOut, 0x186, 0, 0, false, true);
    }
    m.seqWord5 |= 0x1;
    m.runFlags |= kRunWalkOff;
}

void restartReferee(World& w, int y)
{
    MatchState& m = w.match;
    // The step-2 work runs once; the call then falls through to the step-3 wait with its ticks at
    // zero.
    if (m.sequenceStep == 2) {
        m.runFlags &= ~kRunWalkOff;
        if (m.seqWord5 & 0x1) {
            m.seqWord5 &= ~0x1;
            detail::enterPhase(w, y);
        }
        Referee_onPhase_470C80(w, y);
        next(w, 3);
    }
    Referee_onPhase_470C80(w, y);
    // A shoot-out kick waits 180 ticks and places the ball at the end; every other kind goes to
    // step 4 on the first call.
    if (m.sequenceTicks > 179) {
        if (y == kPhaseShootoutKick)
            Ball_placeAt(w, w.ball.restartSpot, false, 0);
        next(w, 4);
    } else if (y != kPhaseShootoutKick) {
        next(w, 4);
    }
}

// ---- 5: foul ----------------------------------------------------------------

// The card of the judged foul is shown and booked; a second yellow becomes a
// sending-off here.
void showCard(World& w)
{
    MatchState& m = w.match;
    const int offender = m.foulOffender;
    const int team = rules::rowTeam(offender);
    PlayerAttr* attr = rules::rowAttr(w, offender);
    // Nothing is booked without a card, or when the offender row has no team or no attribute
    // record.
    if (m.foulCard == 0 || team < 0 || attr == nullptr)
        return;

    int secondYellow = 0;
    // A yellow to an already booked player swaps the booked bit for the sent-off bits and is
    // promoted to a red.
    if (m.foulCard == 1 && (attr->attrFlags & kAttrBooked)) {
        attr->attrFlags = static_cast<uint8_t>((attr->attrFlags & ~kAttrBooked) | kAttrSentOff);
        m.foulCard = 2;
        secondYellow = 1;
    } else if (m.foulCard == 1) {
        attr->attrFlags = static_cast<uint8_t>((attr->attrFlags & ~kAttrBookingCleared) | kAttrBooked);
    } else {
        attr->attrFlags |= kAttrSentOff;
    }
    const bool sentOff = m.foulCard == 2;
    m.teamStats[team].cards += 1;

    const int listIndex = w.players[offender].teamIndex;
    const uint32_t squad =
        listIndex >= 0 && listIndex < kTeamPlayers ? w.shared.subs[team].current[listIndex] : 0xFFu;
    // Bit 0 holds the team, bit 1 a sending-off, bits 8 and up the squad id (0xFF when the list
    // index is out of range), and bits 16 and up the clock. Worked example: team 1, red, squad 7
    // gives 0x0703 plus the clock shifted.
    const uint32_t word = static_cast<uint32_t>(team) | (sentOff ? 0x2u : 0u) | (squad << 8) |
                          (detail::packedClockTime(w) << 16);
    detail::appendPackedWord(m.bookings, m.bookingCount, kBookingCap, word, 0xFCu);
    if (sentOff)
        m.runFlags |= kRunSendingOff;
    detail::appendSimEvent(w, sentOff ? kEventSendingOff : kEventBooking, team, offender, m.foulKind,
                           secondYellow);
}

// A sending-off that leaves a team with six players or fewer ends the match
// against it. Returns whether the match was abandoned.
bool enforceSendingOff(World& w, int offender)
{
    MatchState& m = w.match;
    const int team = rules::rowTeam(offender);
    PlayerAttr* attr = rules::rowAttr(w, offender);
    // Only a player whose attribute carries the sent-off test bit leaves the pitch.
    if (attr == nullptr || (attr->attrFlags & kAttrSentOffTest) == 0)
        return false;
    Team_sendOff(w, team, w.players[offender].teamIndex);
    // In options mode 1 no team is abandoned, whatever its count; otherwise the team needs at
    // least seven left.
    if (w.options.mode == 1 || w.teams[team].playersOnPitch > 6) {
        const bool noHuman = w.teams[team].humanControllers == 0;
        Formation_adaptToPlayers(w, team);
        Team_humanAfterSendOff(w, team, noHuman ? 1 : 0);
        return false;
    }
    // Presentation and both fast-forward flags are cleared before the walk-over ends the period.
    m.runFlags &= ~0x40C0u;
    Match_awardWalkOver(w, team);
    Match_decidePeriodOutcome(w);
    Match_dispatchEvent(w, kMatchEventPeriodEnd, 0);
    return true;
}

void runFoul(World& w)
{
    MatchState& m = w.match;
    // The referee signal is raised on every tick of the foul.
    refereeSignal(w, 0x1);
    skipCheck(w);
    switch (m.sequenceStep) {
    case 0:
        m.runFlags |= kRunWhistle;
        detail::enterPhase(w, kPhaseFoulStoppage);
        next(w, 1);
        break;
    case 1:
        // The whistle stoppage lasts 15 ticks before the card wait begins.
        if (m.sequenceTicks > 14)
            next(w, 2);
        break;
    case 2:
        // The card and the players' state change come 60 ticks into step 2.
        if (m.sequenceTicks < 60)
            break;
        showCard(w);
        m.kickOffCue = 1;
        Team_setPlayersState(w, 0, 0x18F, 255, 255);
        Team_setPlayersState(w, 1, 0x18F, 255, 255);
        m.stoppagePlayer = m.foulVictim;
        m.runFlags &= ~(kRunSendingOff | 0x30u);
        // Step 3 is skipped; when the presentation is not preparing, the sequence goes straight to
        // step 5.
        next(w, 4);
        if (cutSceneGate(w))
            next(w, 5);
        break;
    case 3:
        m.runFlags &= ~(kRunSendingOff | 0x30u);
        next(w, 4);
        break;
    case 4:
        if (cutSceneGate(w))
            next(w, 5);
        break;
    case 5:
        m.runFlags |= kRunPresentation;
        m.seqWords[3] = m.foulCard != 0 ? 6 : 5;
        next(w, 6);
        break;
    case 6:
        if (presentationWait(w))
            next(w, 7);
        break;
    case 7: {
        warpReferee(w, m.foulPlace);
        const int offender = m.foulOffender;
        const bool abandoned = enforceSendingOff(w, offender);
        // A controlled offender hands control on after the sending-off check.
        if (offender >= 0 && offender < kRefereeRow && w.players[offender].controller != 0)
            Player_switchControl(w, offender, 1);
        // The period-end event has replaced this sequence; its steps are not
        // ours to move.
        if (!abandoned)
            next(w, 8);
        break;
    }
    case 8:
        next(w, 9);
        break;
    case 9:
        finish(w);
        break;
    default:
        break;
    }
}

// ---- 6, 13, 14: offside and free-kick awards --------------------------------

void runRefereeWalk(World& w, bool waitForReferee)
{
    MatchState& m = w.match;
    if (m.sequenceStep == 0) {
        detail::enterPhase(w, kPhaseOffsideStoppage);
        // An offside stops on the offender; a free-kick award leaves stoppagePlayer as it was.
        if (!waitForReferee)
            m.stoppagePlayer = m.foulOffender;
        refereeToFoulPlace(w);
        next(w, 1);
    } else if (m.sequenceStep == 1 && m.sequenceTicks > 119 &&
               (!waitForReferee || w.players[kRefereeRow].targetDist <= 32)) {
        finish(w);
    }
}

// ---- 7, 8: goal and shoot-out miss ------------------------------------------

void runGoalShow(World& w, bool miss)
{
    MatchState& m = w.match;
    skipCheck(w);
    switch (m.sequenceStep) {
    case 0:
        m.runFlags |= kRunWhistle;
        Referee_onPhase_470C80(w, m.pendingRestart);
        detail::enterPhase(w, miss ? kPhaseShootoutMissShow : kPhaseGoalShow);
        next(w, 1);
        break;
    case 1:
        // A shoot-out miss holds for 31 ticks, a goal for 91.
        if (miss ? m.sequenceTicks < 31 : m.sequenceTicks <= 90)
            break;
        m.kickOffCue = 1;
        m.runFlags &= ~kRunWhistle;
        next(w, 2);
        // A goal waits one tick before the cut-scene gate; a miss tests the gate in the same call.
        if (!miss)
            break;
        [[fallthrough]];
    case 2:
        if (cutSceneGate(w))
            next(w, 3);
        break;
    case 3:
    case 4:
        showCutScene(w, 3);
        break;
    case 5:
        next(w, 6);
        break;
    case 6:
        // After a miss or a shoot-out goal the ball goes back on the spot with the referee beside
        // it; any other goal sends the referee to the centre for the kick-off.
        if (miss) {
            warpReferee(w, besideSpot(w.ball.restartSpot));
            Ball_placeAt(w, w.ball.restartSpot, false, 0);
        } else if (m.periodKind == kPeriodShootout) {
            Ball_placeAt(w, w.ball.restartSpot, false, 0);
            warpReferee(w, besideSpot(w.ball.restartSpot));
        } else {
            warpReferee(w, centreSpotReferee(w));
        }
        next(w, 7);
        break;
    case 7:
        m.runFlags &= ~kRunPresentation;
        finish(w);
        break;
    default:
        break;
    }
}

// ---- 9: period end ----------------------------------------------------------

constexpr Vec3 kOffPitch{160000, 0, 160000};

void periodEndWait(World& w)
{
    MatchState& m = w.match;
    const bool over = presentationWait(w);
    // Without rules bit 0x40 the presentation wait is dropped and the period goes straight to the
    // referee leaving. presentationWait has still been called, so any fast-forward it started is
    // cleared with the other flags.
    if ((w.options.rules & 0x40u) == 0) {
        m.runFlags &= ~0x40C0u;
        next(w, 11);
    } else if (over) {
        next(w, 5);
    }
}

void runPeriodEnd(World& w)
{
    MatchState& m = w.match;
    // seqWords[1] is held at zero on every tick of the period end.
    m.seqWords[1] = 0;
    refereeSignal(w, 1u << 26);
    skipCheck(w);
    switch (m.sequenceStep) {
    case 0:
        m.runFlags |= kRunWhistle;
        keeperRelease(w, 0);
        keeperRelease(w, 1);
        Referee_onPhase_470C80(w, m.outcome);
        enterPhaseWithWinner(w, m.outcome);
        detail::appendSimEvent(w, kEventPeriodEnd, m.winner, -1, m.outcome, m.periodKind);
        // A match-end event follows only for outcomes by score or by target.
        if (m.outcome == kOutcomeByScore || m.outcome == kOutcomeByTarget)
            detail::appendSimEvent(w, kEventMatchEnd, m.winner, -1, m.goals[0], m.goals[1]);
        next(w, 1);
        break;
    case 1:
        if (m.sequenceTicks < 31)
            break;
        m.kickOffCue = 1;
        m.runFlags &= ~kRunWhistle;
        next(w, 2);
        break;
    case 2:
        // Without a kick-off cue the presentation steps are skipped.
        if (m.kickOffCue == 0)
            next(w, 5);
        else if (cutSceneGate(w))
            next(w, 3);
        break;
    case 3:
        m.runFlags |= kRunPresentation;
        next(w, 4);
        periodEndWait(w);
        break;
    case 4:
        periodEndWait(w);
        break;
    case 5:
        m.runFlags &= ~0x40C0u;
        next(w, 11);
        break;
    case 11:
        warpReferee(w, kOffPitch);
        next(w, 12);
        break;
    case 12:
        m.runFlags &= ~(kRunFastForwardEnd | kRunFastForwardSkip);
        // Status bit 0x20 is set as the period end finishes.
        m.status |= 0x20;
        finish(w);
        break;
    default:
        break;
    }
}

// ---- 10, 11, 12: practice -----------------------------------------------------

void aimSetPiece(World& w, int taker)
{
    const Vec3& ball = w.ball.pos;
    // Heading from the ball to the middle of the +z goal line (x 0, z halfLength).
    const int heading = heading10(0 - ball.x, w.pitch.halfLength - ball.z);
    SetPiece_begin(w, taker, heading, 0);
    SetPiece_takeAim_44C560(w, taker);
}

void runPracticeSetPiece(World& w)
{
    MatchState& m = w.match;
    // Practice kinds 2 and 3 take no set piece.
    if (m.practiceKind == 2 || m.practiceKind == 3) {
        finish(w);
        return;
    }
    m.runFlags |= kRunWhistle;
    m.phase = m.pendingRestart;
    const int team = m.restartTeam == 1 ? 1 : 0;
    // The taker is the first on-pitch player of the restart team.
    const int taker = w.teams[team].onPitch[0];
    aimSetPiece(w, taker);
    if (m.runFlags & 0x8u)
        aimSetPiece(w, taker);

    // With no human aim point a random one is drawn outside the penalty area.
    const Pitch& p = w.pitch;
    // Positive width and halfLength keep the modulo below from dividing by zero.
    if (m.setPiece[6] == 0 && p.width > 0 && p.halfLength > 0) {
        int x = 0;
        int z = 0;
        do {
            const uint32_t r1 = Rng_step(w.rng);
            const uint32_t r2 = Rng_step(w.rng);
            // x runs from halfWidth - width + 1 up to halfWidth, and z from 0 to halfLength - 1.
            // Worked example: width 100 and halfWidth 50 give x from -49 to 50.
            x = p.halfWidth - static_cast<int>(r1 % static_cast<uint32_t>(p.width));
            z = static_cast<int>(r2 % static_cast<uint32_t>(p.halfLength));
        } while (z > p.boxLine && std::abs(x) < p.boxHalfWidth);
        m.setPiece[3] = x;
        m.setPiece[5] = z;
    }
    SetPiece_reset(w);
    finish(w);
}

void runPracticeOver(World& w)
{
    MatchState& m = w.match;
    switch (m.sequenceStep) {
    case 0:
        m.previousPhase = m.phase;
        m.status |= 0x2;
        m.phase = kPhaseWhistleWait;
        m.restartTeam = 0;
        // Restarts for team 0 from the end it attacks.
        m.restartEnd = w.teams[0].direction;
        detail::phaseChangeTeams(w);
        m.practiceAux = 0;
        next(w, 3);
        break;
    case 1:
        m.practiceAux = 0;
        next(w, 3);
        break;
    case 2:
        next(w, 3);
        break;
    case 3:
        // The practice ends after 240 ticks.
        if (m.sequenceTicks >= 240)
            finish(w);
        break;
    default:
        break;
    }
}

void runDeadBall(World& w)
{
    MatchState& m = w.match;
    if (m.sequenceStep != 0)
        return;
    // Waits while the ball rolls or is held, for no more than 360 ticks.
    const bool live = w.ball.groundSpeed != 0 || w.ball.possessor >= 0;
    if (live && m.sequenceTicks < 360)
        return;
    // The throw-in event replaces the queue and this sequence.
    Match_dispatchEvent(w, kMatchEventThrowIn, 0);
}

// ---- 15: near-miss goal kick ----------------------------------------------------

void runNearMiss(World& w)
{
    MatchState& m = w.match;
    skipCheck(w);
    switch (m.sequenceStep) {
    case 0:
        detail::enterPhase(w, kPhaseNearMissGoalKick);
        m.runFlags |= kRunWhistle;
        m.kickOffCue = 1;
        next(w, 1);
        break;
    case 1:
        // Both teams get state 0x18E one tick after the stoppage starts.
        Team_setPlayersState(w, 0, 0x18E, 255, 255);
        Team_setPlayersState(w, 1, 0x18E, 255, 255);
        next(w, 2);
        break;
    case 2:
        // The whistle stays up for 60 ticks.
        if (m.sequenceTicks < 60)
            break;
        m.runFlags &= ~kRunWhistle;
        next(w, 3);
        break;
    case 3:
        if (!cutSceneGate(w))
            break;
        m.runFlags |= kRunPresentation;
        next(w, 4);
        break;
    case 4:
        if (presentationWait(w))
            next(w, 5);
        break;
    case 5:
        next(w, 6);
        break;
    case 6:
        // Places the referee at x 160 on the z = 0 line.
        warpReferee(w, Vec3{160, 0, 0});
        next(w, 7);
        break;
    case 7:
        m.runFlags &= ~kRunPresentation;
        finish(w);
        break;
    default:
        break;
    }
}

// ---- 16: presentation mode --------------------------------------------------------

void runPresentation(World& w)
{
    MatchState& m = w.match;
    switch (m.sequenceStep) {
    case 0:
        m.runFlags &= ~kRunPresentation;
        if (cutSceneGate(w))
            next(w, 1);
        break;
    case 1:
        // Same wait as presentationWait, but without the skip shortcut, and kRunPresentation is
        // never raised here.
        if ((m.cutSceneFlags & kCutSceneDone) == 0 && m.sequenceTicks <= kPresentationTimeout)
            break;
        if (m.phase != kPhaseOpenPlay) {
            m.runFlags |= kRunFastForwardEnd;
            m.fastForwardFrames = 0;
        }
        next(w, 2);
        break;
    case 2:
        warpReferee(w, kOffPitch);
        next(w, 3);
        break;
    case 3:
        next(w, 4);
        break;
    case 4:
        m.runFlags &= ~(kRunFastForwardEnd | kRunFastForwardSkip);
        // Ends as an outcome by target with team 0 as winner. startNext is called with run = 0, so
        // the next kind waits for the next call.
        m.status |= 0x30;
        m.outcome = kOutcomeByTarget;
        m.endSignal = m.winner = 0;
        MatchSeq_startNext(w, 0);
        break;
    default:
        break;
    }
}

} // namespace

namespace detail {

void normaliseRestartTeam(World& w)
{
    MatchState& m = w.match;
    // Any value other than 1 becomes team 0, so the team index used below is always 0 or 1.
    m.restartTeam = m.restartTeam == 1 ? 1 : 0;
    m.restartEnd = w.teams[m.restartTeam].direction;
}

void enterPhase(World& w, int phase)
{
    MatchState& m = w.match;
    // The old phase is saved before it is overwritten.
    m.previousPhase = m.phase;
    m.phase = phase;
    normaliseRestartTeam(w);
    // Open play drops the flag that restartLineUp set on both teams.
    if (phase == kPhaseOpenPlay) {
        Team_setPlayersFlag80(w, 0, 0);
        Team_setPlayersFlag80(w, 1, 0);
    }
    if (phase == kPhaseThrowIn)
        m.lastToucher = -1;
    phaseChangeTeams(w);
}

} // namespace detail

void MatchSeq_push(World& w, int kind)
{
    MatchState& m = w.match;
    const int slot = nextSlot(m.seqWrite);
    // A push that would bring the write position onto seqRead is dropped. Worked example: after
    // MatchSeq_clear (read 0, write 1), pushes fill slots 1 to 3 and a fourth is refused.
    if (slot == m.seqRead)
        return;
    m.seqQueue[m.seqWrite] = kind;
    m.seqWrite = slot;
}

void MatchSeq_clear(World& w)
{
    MatchState& m = w.match;
    std::fill(std::begin(m.seqQueue), std::end(m.seqQueue), 0);
    m.seqRead = 0;
    // Write starts one ahead of read, so the empty current slot 0 is followed by an empty queue.
    m.seqWrite = 1;
}

void MatchSeq_reset(World& w)
{
    MatchState& m = w.match;
    MatchSeq_clear(w);
    m.sequence = kSeqNone;
    m.sequenceStep = 0;
    m.seqWords[0] = 0;
    m.seqWords[1] = 1;
    m.seqWords[2] = 1;
    m.seqWords[3] = 0;
    m.sequenceTicks = 0;

    Referee_setMotionWords(w);
    Anim_init(w, kRefereeRow, false);
}

void MatchSeq_startNext(World& w, int run)
{
    MatchState& m = w.match;
    // The finished sequence's slot is zeroed before the read position moves.
    m.seqQueue[m.seqRead] = 0;
    m.sequenceStep = 0;
    m.seqWords[1] = 1;
    m.seqWords[2] = 1;
    m.sequenceTicks = 0;
    // With nothing pushed behind the current slot, no sequence runs.
    if (m.seqRead == m.seqWrite) {
        m.sequence = kSeqNone;
        return;
    }
    m.seqRead = nextSlot(m.seqRead);
    m.sequence = m.seqQueue[m.seqRead];
    // run = 0 leaves the first step of the popped kind for the next call.
    if (m.sequence != kSeqNone && run != 0)
        MatchSeq_run(w, m.sequence);
}

void MatchSeq_run(World& w, int kind)
{
    switch (kind) {
    case kSeqShortWhistle:
        // Short whistle: one step of 60 ticks. Long whistle: two steps of 45 ticks each.
        runWhistle(w, 59, 1);
        break;
    case kSeqLongWhistle:
        runWhistle(w, 44, 2);
        break;
    case kSeqKickOffShow:
        runKickOffShow(w);
        break;
    case kSeqRestart:
        runRestart(w);
        break;
    case kSeqFoul:
        runFoul(w);
        break;
    case kSeqOffside:
        runRefereeWalk(w, false);
        break;
    case kSeqGoal:
        runGoalShow(w, false);
        break;
    case kSeqShootoutMiss:
        runGoalShow(w, true);
        break;
    case kSeqPeriodEnd:
        runPeriodEnd(w);
        break;
    case kSeqPracticeSetPiece:
        runPracticeSetPiece(w);
        break;
    case kSeqPracticeOver:
        runPracticeOver(w);
        break;
    case kSeqDeadBall:
        runDeadBall(w);
        break;
    case kSeqFreeKickAwardA:
    case kSeqFreeKickAwardB:
        runRefereeWalk(w, true);
        break;
    case kSeqNearMissGoalKick:
        runNearMiss(w);
        break;
    case kSeqPresentation:
        runPresentation(w);
        break;
    default:
        break;
    }
}

} // namespace vd26::sim
