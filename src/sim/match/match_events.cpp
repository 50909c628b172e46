/*
 * Routes each stoppage or restart code to the handler that `Match_selectEventDispatcher` picked
 * for the period, and turns it into match state. The normal-match handler first discards staged
 * sequences and records the event's team as the restart team. It then sets the pending restart,
 * queues staging sequences ahead of `kSeqRestart` and appends outward `SimEvent`s. Its epilogue
 * refreshes both teams' late-game formations and starts the next sequence, running its first step
 * at once only when the case allows. `resumeOpenPlay` is the way back once a restart has been
 * taken.
 */
#include "sim/match/match_events.hpp"

#include "sim/team/formation.hpp"
#include "sim/match/fouls.hpp"
#include "sim/players/motion.hpp"
#include "sim/match/periods.hpp"
#include "sim/match/sequences.hpp"
#include "sim/match/shootout.hpp"
#include "sim/team/team.hpp"
#include "sim/match/rules.hpp"
#include "sim/team/team_phase.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Goal words beyond this many push the oldest out through `appendPackedWord`.
constexpr int kGoalListCap = 80;

bool isTeam(int team)
{
    return team == 0 || team == 1;
}

uint8_t teamByte(int team)
{
    // A team of -1 wraps to 0xFF, matching what `rowByte` stores for nobody.
    return static_cast<uint8_t>(team);
}

// Rows are -1 when nobody; the event stores 0xFF then.
uint8_t rowByte(int row)
{
    // Every negative row maps to 0xFF, not only -1.
    return row >= 0 ? static_cast<uint8_t>(row) : 0xFF;
}

// The squad member playing at the row's place in his team's list.
uint32_t currentSquadIndex(World const& w, int row)
{
    // The player's `teamIndex` is read only when `rowTeam` yields a team; the 0xFF result lands in
    // bits 8..15 of a goal word.
    const int team = rules::rowTeam(row);
    const int listIndex = team >= 0 ? w.players[row].teamIndex : -1;
    if (listIndex < 0 || listIndex >= kTeamPlayers)
        return 0xFF;
    return w.shared.subs[team].current[listIndex];
}

// The prologue every handler shares: earlier staging that has not started is
// discarded.
void prologue(World& w, int team)
{
    MatchSeq_clear(w);
    // Only a default: goal, foul, offside and open-play handling may overwrite it.
    w.match.restartTeam = team;
}

void epilogue(World& w, bool run)
{
    Team_lateGameFormation(w, 0);
    Team_lateGameFormation(w, 1);
    // With 0 the first step waits for the next rules update, which calls `MatchSeq_run` while a
    // sequence is set.
    MatchSeq_startNext(w, run ? 1 : 0);
}


// Returns whether the epilogue runs the first sequence step.
bool onGoal(World& w, int team)
{
    MatchState& m = w.match;
    const int scorer = m.scorer;
    const bool ownGoal = m.ownGoalPlayer >= 0;
    // A goal without any recorded toucher has no scorer row; it is credited
    // to the event's team and the scorer-dependent bookkeeping is left out.
    const int scorerTeam = scorer >= 0 ? rules::rowTeam(scorer) : team;

    // Every stoppage here sets status bit 0; `resumeOpenPlay` clears it together with bit 1.
    m.status |= 0x1;
    // After an own goal the own-goal player's team kicks off; otherwise the side opposite the
    // scorer does.
    if (ownGoal)
        m.restartTeam = rules::rowTeam(m.ownGoalPlayer);
    else if (isTeam(scorerTeam))
        m.restartTeam = 1 - scorerTeam;

    // Practice-only mode 3 and shoot-out periods still log the goal word and event but change
    // neither score nor tallies.
    const bool counted = w.options.mode != 3 && m.periodKind != kPeriodShootout;
    if (counted && isTeam(scorerTeam))
        m.goals[ownGoal ? 1 - scorerTeam : scorerTeam] += 1;

    // A penalty goal needs the scorer to be the recorded taker and the phase before to have been
    // the penalty.
    const bool penalty = scorer >= 0 && m.previousPhase == kPhasePenalty && scorer == m.penaltyTaker;
    // Example: team 1, penalty, squad index 7, clock 125 s gives 1|4|0x700|(125<<16) = 0x007D0705;
    // bits 4..7 stay from the slot's old content through the 0xF0 keep mask.
    const uint32_t word = (static_cast<uint32_t>(scorerTeam) & 0x1u) | (ownGoal ? 0x2u : 0u) |
                          (penalty ? 0x4u : 0u) | (m.periodKind == kPeriodShootout ? 0x8u : 0u) |
                          ((currentSquadIndex(w, scorer) & 0xFFu) << 8) |
                          (detail::packedClockTime(w) << 16);
    detail::appendPackedWord(m.goalList, m.goalCount, kGoalListCap, word, 0xF0u);

    if (counted) {
        // Skipped when `rowAttr` gives no record, as for a goal with no scorer row.
        if (PlayerAttr* attr = rules::rowAttr(w, scorer))
            attr->matchTallies[ownGoal ? kTallyOwnGoals : kTallyGoals] += 1;
    }

    // Own goals neither call the team's after-goal step nor count as a shot on target.
    if (!ownGoal && isTeam(scorerTeam)) {
        Team_afterGoal(w, scorerTeam);
        m.teamStats[scorerTeam].shotsOnTarget += 1;
    }
    m.runFlags &= ~0x200u;
    detail::appendSimEvent(w, ownGoal ? kEventGoal2 : kEventGoal, scorerTeam, scorer,
                           MatchClock_toGameSeconds(w, m.periodSeconds), penalty ? 1 : 0);

    // The single-period target is tested against the event's team, not the scorer's. With a target
    // of 3, the third goal ends the period.
    const bool goldenGoal = m.periodKind == kPeriodGoldenGoal;
    const bool singlePeriodDecided =
        m.periodKind == kPeriodSingle && isTeam(team) &&
        static_cast<uint32_t>(m.goals[team]) >= static_cast<uint32_t>(w.options.singlePeriodGoals);
    if (goldenGoal || singlePeriodDecided) {
        // A level score passes team 1 to the sudden-death end.
        const bool team1 = static_cast<uint32_t>(m.goals[1]) >= static_cast<uint32_t>(m.goals[0]);
        Match_endPeriodSuddenDeath(w, team1 ? 1 : 0);
        // The period end replaces the kick-off, so no restart is staged and no step runs now.
        return false;
    }

    m.pendingRestart = kPhaseKickOff;
    // The centre spot needs no clamping.
    w.ball.restartSpot = Vec3{0, 0, 0};
    Formation_ballZone(w, w.ball.restartSpot, w.ball.restartZone, false);
    // The goal staging is queued ahead of the restart, so it plays first.
    MatchSeq_push(w, kSeqGoal);
    MatchSeq_push(w, kSeqRestart);
    return true;
}

// Returns false when the foul is not given: the handler then stops at once.
bool onFoul(World& w)
{
    // A refused foul returns before the epilogue, but the prologue has already cleared the
    // staging.
    if (Rules_resolveFoul(w) == 0)
        return false;
    MatchState& m = w.match;
    const int offender = m.foulOffender;
    const int offenderTeam = rules::rowTeam(offender);
    m.status |= 0x1;
    // The restart follows the whistle; without it play would stay stopped
    // for good (the clock cannot end a period outside open play).
    MatchSeq_push(w, kSeqFoul);
    MatchSeq_push(w, kSeqRestart);
    if (isTeam(offenderTeam))
        m.restartTeam = 1 - offenderTeam;
    // A foul in the box restarts with a penalty, anywhere else with a free kick.
    m.pendingRestart = m.foulInBox != 0 ? kPhasePenalty : kPhaseFreeKick;
    // The foul event carries kind and victim; the award event is credited to the restart team,
    // which stays the event's team when the offender row has no team.
    detail::appendSimEvent(w, kEventFoul, offenderTeam, offender, m.foulKind, m.foulVictim);
    detail::appendSimEvent(w, m.foulInBox != 0 ? kEventPenalty : kEventFreeKick, m.restartTeam, -1);
    return true;
}

enum class Offside { Ignored, RuleOff, Given };

Offside onOffside(World& w)
{
    MatchState& m = w.match;
    // Offside is judged only on a loose ball in open play (ball flag bit 5 clear) or during a free
    // kick.
    const bool ballLoose = m.phase == kPhaseOpenPlay && (w.ball.ballFlags & 0x20u) == 0;
    if (!ballLoose && m.phase != kPhaseFreeKick)
        return Offside::Ignored;
    // With offside rules off the event is dropped, but the handler still runs its epilogue without
    // a first step.
    if ((w.options.rules & 0x2u) == 0)
        return Offside::RuleOff;

    const int offender = m.foulOffender;
    const int offenderTeam = rules::rowTeam(offender);
    m.status |= 0x1;
    m.pendingRestart = kPhaseFreeKick;
    if (isTeam(offenderTeam)) {
        m.restartTeam = 1 - offenderTeam;
        if (PlayerAttr* attr = rules::rowAttr(w, offender))
            attr->matchTallies[kTallyOffsides] += 1;
        m.teamStats[offenderTeam].offsides += 1;
    }
    MatchSeq_push(w, kSeqOffside);
    MatchSeq_push(w, kSeqRestart); // the free kick, as after a foul
    detail::appendSimEvent(w, kEventOffside, offenderTeam, offender);
    return Offside::Given;
}

void pushRestart(World& w, int pendingRestart, int stagingKind)
{
    w.match.status |= 0x1;
    w.match.pendingRestart = pendingRestart;
    // `kSeqNone` means the restart is queued with no staging in front.
    if (stagingKind != kSeqNone)
        MatchSeq_push(w, stagingKind);
    MatchSeq_push(w, kSeqRestart);
}

// The team credited with a practice goal.
int practiceGoalTeam(World const& w, int team)
{
    const MatchState& m = w.match;
    // Mirrors `onGoal` crediting: the own-goal player's opponents, else the scorer's team, else
    // the event's team.
    if (m.ownGoalPlayer >= 0)
        return 1 - rules::rowTeam(m.ownGoalPlayer);
    return m.scorer >= 0 ? rules::rowTeam(m.scorer) : team;
}

void stopPractice(World& w, int result)
{
    w.match.practiceResult = result;
    // Once set, `Match_onTrainingEvent` ignores every later event.
    w.match.practiceStop = 1;
    MatchSeq_push(w, kSeqPracticeOver);
}

} // namespace

namespace detail {

// Back to open play once a restart has been taken.
void resumeOpenPlay(World& w, int team)
{
    MatchState& m = w.match;
    m.status &= ~0x3u;
    m.runFlags &= ~0x2u;
    // Clearing the ball-out bit keeps the rules update from calling `Rules_checkBallOut` again for
    // the same exit.
    w.ball.ballFlags &= ~0x1u;
    // Recorded before `phase` changes, so the phase that ended stays readable.
    m.previousPhase = m.phase;
    w.timing.footPossessor = -1;
    // Any team other than 1 becomes 0, so `restartEnd` below always indexes a real team.
    m.restartTeam = team == 1 ? 1 : 0;
    m.phase = kPhaseOpenPlay;
    m.restartEnd = w.teams[m.restartTeam].direction;
    Team_setPlayersFlag80(w, 0, 0);
    Team_setPlayersFlag80(w, 1, 0);
    detail::phaseChangeTeams(w);
    Team_resetPlayersPeriod(w, 0);
    Team_resetPlayersPeriod(w, 1);
}

void appendSimEvent(World& w, int kind, int team, int player, int32_t data0, int32_t data1)
{
    SimEvent e;
    e.tick = w.timing.tickCount;
    e.kind = static_cast<uint8_t>(kind);
    e.team = teamByte(team);
    e.player = rowByte(player);
    e.data0 = data0;
    e.data1 = data1;
    w.events.push_back(e);
}

// At the cap the entries move down one, dropping `list[0]`. With cap 80 and count 80, slot 79 is
// rewritten and count ends at 80. A negative count is handled the same way.
void appendPackedWord(int32_t* list, int32_t& count, int cap, uint32_t word, uint32_t keepMask)
{
    int slot = count;
    if (slot >= cap || slot < 0) {
        for (int i = 0; i + 1 < cap; ++i)
            list[i] = list[i + 1];
        slot = cap - 1;
        count = cap - 1;
    }
    const uint32_t kept = static_cast<uint32_t>(list[slot]) & keepMask;
    list[slot] = static_cast<int32_t>((word & ~keepMask) | kept);
    count += 1;
}

uint32_t packedClockTime(World const& w)
{
    const MatchState& m = w.match;
    uint32_t t = static_cast<uint32_t>(m.totalSeconds);
    // An overrun is taken off through unsigned wrap. Example: total 2760, length 2700, period 2730
    // gives 2760 + (2700 - 2730) = 2730.
    if (static_cast<uint32_t>(m.periodLength) < static_cast<uint32_t>(m.periodSeconds))
        t += static_cast<uint32_t>(m.periodLength) - static_cast<uint32_t>(m.periodSeconds);
    return t & 0xFFFFu;
}

} // namespace detail

void Match_dispatchEvent(World& w, int code, int team)
{
    // `dispatcher` is written together with `rulesMode`; any value outside 1..3 uses the normal
    // handler.
    switch (w.match.dispatcher) {
    case 2:
        Match_onShootoutEvent(w, code, team);
        break;
    case 1:
        Match_onTrainingEvent(w, code, team);
        break;
    case 3:
        Match_onPresentationEvent(w, code, team);
        break;
    default:
        Match_onEvent(w, code, team);
        break;
    }
}

void Match_onEvent(World& w, int code, int team)
{
    MatchState& m = w.match;
    // The clearing happens before the switch, so the early returns for foul and offside still
    // discard earlier staging.
    prologue(w, team);
    bool run = true;
    switch (code) {
    case kMatchEventKickOff:
        // Kick-off alone sets status bit 1 and enters the show phase before the restart is queued.
        m.status |= 0x2;
        m.kickOffCue = 1;
        detail::enterPhase(w, kPhaseKickOffShow);
        m.pendingRestart = kPhaseKickOff;
        MatchSeq_push(w, kSeqKickOffShow);
        MatchSeq_push(w, kSeqRestart);
        detail::appendSimEvent(w, kEventKickOff, team, -1);
        break;
    case kMatchEventThrowIn:
        pushRestart(w, kPhaseThrowIn, kSeqNone);
        detail::appendSimEvent(w, kEventThrowIn, team, -1);
        break;
    case kMatchEventCorner:
        m.status |= 0x1;
        if (isTeam(team))
            m.teamStats[team].corners += 1;
        pushRestart(w, kPhaseCorner, kSeqNone);
        detail::appendSimEvent(w, kEventCorner, team, -1);
        break;
    case kMatchEventGoalKick:
        pushRestart(w, kPhaseGoalKick, kSeqNone);
        detail::appendSimEvent(w, kEventGoalKick, team, -1);
        break;
    case kMatchEventKeeperBall:
        Team_onPhaseChange(w, 0);
        Team_onPhaseChange(w, 1);
        run = false;
        break;
    case kMatchEventPlayersDefault:
        // With team 0 or 1 this covers both teams.
        Team_setPlayersState(w, team, 0, 255, 255);
        Team_setPlayersState(w, 1 - team, 0, 255, 255);
        run = false;
        break;
    case kMatchEventGoal:
        run = onGoal(w, team);
        break;
    case kMatchEventFoul:
        if (!onFoul(w))
            return;
        break;
    case kMatchEventOffside:
        switch (onOffside(w)) {
        case Offside::Ignored:
            return;
        case Offside::RuleOff:
            run = false;
            break;
        case Offside::Given:
            break;
        }
        break;
    case kMatchEventPeriodEnd:
        m.status |= 0x1;
        m.runFlags |= 0x20;
        m.pendingRestart = kPhaseWhistleWait;
        Team_resetPlayersPeriod(w, 0);
        Team_resetPlayersPeriod(w, 1);
        // An `endSignal` other than 1 or 2 queues no whistle, only the period-end staging; no
        // `kSeqRestart` follows.
        if (m.endSignal == 1)
            MatchSeq_push(w, kSeqShortWhistle);
        else if (m.endSignal == 2)
            MatchSeq_push(w, kSeqLongWhistle);
        MatchSeq_push(w, kSeqPeriodEnd);
        break;
    case kMatchEventOpenPlay:
        detail::resumeOpenPlay(w, team);
        run = false;
        break;
    case kMatchEventKickOffRestart:
        pushRestart(w, kPhaseKickOff, kSeqNone);
        detail::appendSimEvent(w, kEventKickOff, team, -1);
        break;
    case kMatchEventFreeKickA:
        pushRestart(w, kPhaseFreeKick, kSeqFreeKickAwardA);
        break;
    case kMatchEventFreeKickB:
        pushRestart(w, kPhaseFreeKick, kSeqFreeKickAwardB);
        break;
    case kMatchEventNearMissGoalKick:
        pushRestart(w, kPhaseGoalKick, kSeqNearMissGoalKick);
        detail::appendSimEvent(w, kEventGoalKick, team, -1);
        break;
    // These codes queue nothing, but the epilogue still refreshes formations and starts any queued
    // sequence.
    default: // 10, 14 and unknown codes
        run = false;
        break;
    }
    epilogue(w, run);
}

void Match_onTrainingEvent(World& w, int code, int team)
{
    MatchState& m = w.match;
    // Fouls and offsides return before the prologue, so earlier staging is kept.
    if (m.practiceStop != 0 || code == kMatchEventFoul || code == kMatchEventOffside)
        return;
    prologue(w, team);
    const bool penaltyDrill = m.practiceKind == 3;
    switch (code) {
    case kMatchEventKickOff:
        // Kinds 0 and 1 stage the set piece first; 2 and 3 go straight to the restart; any other
        // kind leaves `pendingRestart` unchanged.
        switch (m.practiceKind) {
        case 0:
            m.pendingRestart = kPhaseCorner;
            MatchSeq_push(w, kSeqPracticeSetPiece);
            break;
        case 1:
            m.pendingRestart = kPhaseFreeKick;
            MatchSeq_push(w, kSeqPracticeSetPiece);
            break;
        case 2:
            m.pendingRestart = kPhaseKickOff;
            break;
        case 3:
            m.pendingRestart = kPhasePenalty;
            break;
        default:
            break;
        }
        MatchSeq_push(w, kSeqRestart);
        break;
    case kMatchEventThrowIn:
    case kMatchEventCorner:
    case kMatchEventGoalKick:
    case kMatchEventNearMissGoalKick:
        // Ball-out events end the drill: result 3 in the penalty drill, else 5 when the event's
        // team is 0 and 0 otherwise.
        stopPractice(w, penaltyDrill ? 3 : (team == 0 ? 5 : 0));
        break;
    case kMatchEventKeeperBall:
        if (penaltyDrill) {
            stopPractice(w, 3);
        } else {
            Team_onPhaseChange(w, 0);
            Team_onPhaseChange(w, 1);
        }
        break;
    case kMatchEventGoal:
        // Result 1 when team 0 is credited, 2 otherwise.
        stopPractice(w, practiceGoalTeam(w, team) == 0 ? 1 : 2);
        m.practiceAux = 1;
        break;
    case kMatchEventPeriodEnd:
        stopPractice(w, 4);
        break;
    case kMatchEventOpenPlay:
        detail::resumeOpenPlay(w, team);
        m.sequenceTicks = 0;
        if (penaltyDrill)
            MatchSeq_push(w, kSeqDeadBall);
        break;
    case kMatchEventPracticeOver:
        // The caller has set the result.
        m.practiceStop = 1;
        MatchSeq_push(w, kSeqPracticeOver);
        break;
    default:
        break;
    }
    // The next rules update runs the first step.
    MatchSeq_startNext(w, 0);
}

void Match_onPresentationEvent(World& w, int code, int team)
{
    MatchState& m = w.match;
    prologue(w, team);
    // Every code but kick-off stops the running sequence and returns without starting another.
    if (code != kMatchEventKickOff) {
        detail::stopRunningSequence(w);
        return;
    }
    m.previousPhase = m.phase;
    m.phase = kPhasePresentation;
    m.pendingRestart = 14;
    detail::normaliseRestartTeam(w);
    detail::phaseChangeTeams(w);
    m.kickOffCue = 1;
    MatchSeq_push(w, kSeqPresentation);
    MatchSeq_startNext(w, 1);
}

void Match_selectEventDispatcher(World& w, int periodKind)
{
    MatchState& m = w.match;
    PlayerState& referee = w.players[kRefereeRow];
    MatchSeq_reset(w);

    Vec3 target;
    if (w.options.mode == 1) {
        // The handler and the rules-update branch always change together, so `Match_updateRules`
        // matches the handler.
        m.dispatcher = m.rulesMode = 1;
        target = Vec3{10000, 0, 10000};
    } else if (w.options.presentationMode == 1) {
        m.dispatcher = m.rulesMode = 3;
        target = w.pitch.entryPoint[0];
    } else {
        // Not reset in practice or presentation, where the motion words keep their speed.
        referee.speedCap = referee.sprintSpeed; // current speed back to his base speed
        if (periodKind == kPeriodShootout) {
            m.dispatcher = m.rulesMode = 2;
            const Vec3& spot = w.ball.restartSpot;
            // The referee stands 384 to one side of the spot and 480 nearer the centre line.
            // Example: spot z 5000 puts him at z 4520.
            target = spot.z >= 0 ? Vec3{spot.x - 384, spot.y, spot.z - 480}
                                 : Vec3{spot.x + 384, spot.y, spot.z + 480};
        } else {
            m.dispatcher = m.rulesMode = 0;
            target = m.periodIndex == 0 ? w.pitch.entryPoint[0]
                                        : Vec3{w.pitch.centreCircleRadius, 0, 0};
        }
    }
    Motion_setTarget(w, kRefereeRow, target);
    const Vec3 place = Motion_targetVec(w, kRefereeRow);
    // Warping to the new target places him there at once rather than walking.
    Motion_warpTo(w, kRefereeRow, &place, nullptr);
}

int SeqTrigger_busy(World const&, int)
{
    // Always 0.
    return 0;
}

int CutScene_active663420(World const&)
{
    // Always 0.
    return 0;
}

void CutScene_play(World& w, int)
{
    // Sets only the kick-off cue.
    w.match.kickOffCue = 1;
}

int CutScene_isReady(World const& w)
{
    return (w.match.cutSceneFlags & 0x2u) != 0 ? 0 : -1;
}

int CutScene_playerReady(World const& w, int)
{
    // The row is ignored; it answers as `CutScene_isReady`.
    return CutScene_isReady(w);
}

int Training_ctrl66741C(World const& w)
{
    return w.match.practiceControl;
}

} // namespace vd26::sim
