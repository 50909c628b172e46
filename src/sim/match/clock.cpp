// The match clock: clock seconds, added time from dead-ball time, and when a
// period may end.
#include <cstdlib>

#include "sim/match/sequences.hpp"
#include "sim/ball/ball.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/periods.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/shootout.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// runSeconds carries sub-ticks into a whole second at this count.
constexpr int32_t kClockTicksPerSecond = 60;
// The first ten seconds of every dead-ball spell are not added on.
constexpr int32_t kFreeDeadBallTicks = 600;

// Adds the frame's clock ticks; a completed second also runs the forced
// stoppage countdown in open play.
void runSeconds(World& w, int32_t c)
{
    MatchState& m = w.match;
    m.clockSubTicks += c;
    // Takes off at most one second per call and leaves any surplus for later frames: 58 sub-ticks
    // plus c = 5 gives 63, so one second is counted and 3 sub-ticks remain.
    if (m.clockSubTicks > kClockTicksPerSecond - 1) {
        m.clockSubTicks -= kClockTicksPerSecond;
        m.periodSeconds += 1;
        m.totalSeconds += 1;
        // With rules bit 0x1000 set, the stoppage countdown falls by one for each clock second of
        // open play.
        if ((w.options.rules & 0x1000u) && m.phase == kPhaseOpenPlay)
            m.stoppageCountdown -= 1;
    }
}

// Sequence queue emptied and no sequence running.
void resetSequenceState(World& w)
{
    MatchState& m = w.match;
    for (int32_t& kind : m.seqQueue)
        kind = 0;
    m.seqWrite = 1;
    m.restartTeam = 0;
    detail::stopRunningSequence(w);
}

} // namespace

// The reaction depends on the dispatcher. Dispatchers 2 and 3 only clear the sequence state.
// Dispatcher 1 raises training event 9 unless practiceStop is set. Any other value raises match
// event 9.
void Match_raisePeriodEnd(World& w)
{
    MatchState& m = w.match;
    switch (m.dispatcher) {
    case 2:
    case 3:
        resetSequenceState(w);
        break;
    case 1:
        if (m.practiceStop == 0)
            Match_onTrainingEvent(w, 9, 0);
        break;
    default:
        Match_onEvent(w, 9, 0);
        break;
    }
}

void MatchClock_update(World& w)
{
    MatchState& m = w.match;
    const int32_t c = w.timing.clockTicksThisFrame;
    // Status bits 0x2 or 0x8 freeze the clock. Bit 0x8 is set below when the period end is raised,
    // so the end is raised only once.
    if (m.status & (0x2u | 0x8u))
        return;

    if (!(m.status & 0x1u)) {
        runSeconds(w, c);
        m.deadBallTicks = 0;
    } else {
        // During dead ball, the stopClock option freezes the clock as well.
        if (w.options.stopClock)
            return;
        runSeconds(w, c);
        // The first 600 ticks of a spell are free and later ticks become stoppage time. A
        // 15-second spell at 60 ticks a frame puts 600 ticks in deadBallTicks and 300 in
        // stoppageTicks, which gives 5 added seconds.
        if (m.deadBallTicks < kFreeDeadBallTicks)
            m.deadBallTicks += c;
        else
            m.stoppageTicks = static_cast<int32_t>(static_cast<uint32_t>(m.stoppageTicks) + static_cast<uint32_t>(c));
        if (w.options.mode == 6) {
            m.addedSeconds = 0;
        } else {
            // Never more than a quarter of the period.
            const uint32_t cap = static_cast<uint32_t>(m.periodLength >> 2);
            const uint32_t added = static_cast<uint32_t>(m.stoppageTicks) / kClockTicksPerSecond;
            m.addedSeconds = static_cast<int32_t>(added < cap ? added : cap);
        }
    }
    const int32_t due = m.periodLength + m.addedSeconds;

    // This marks the second the regular length is reached while added time is pending.
    if (m.periodSeconds == m.periodLength && m.addedSeconds != 0)
        m.status |= 0x4u;

    if (m.periodSeconds < due || m.phase != kPhaseOpenPlay)
        return;
    // A nonzero answer from MatchClock_canEndPeriod holds the period open, but only when stopClock
    // is off.
    if (!w.options.stopClock && MatchClock_canEndPeriod(w) != 0)
        return;
    if (m.status & 0x8u)
        return;

    m.status |= 0x8u;
    const int32_t kind = m.periodKind;
    // Mode 6 and final periods go to Match_decidePeriodOutcome. Other periods are told to go on to
    // the next one, with winner 2.
    if (w.options.mode == 6 || kind == kPeriodSecondHalf || kind == kPeriodShootout || kind == kPeriodSingle) {
        Match_decidePeriodOutcome(w);
    } else {
        // The first half of normal or of extra time: the next one follows.
        m.outcome = kOutcomeNextPeriod;
        m.endSignal = 1;
        m.winner = 2;
    }
    Match_dispatchEvent(w, 9, 0);
}

void MatchClock_updateAlt(World& w)
{
    MatchState& m = w.match;
    if (!(m.status & (0x1u | 0x2u | 0x8u))) {
        m.clockSubTicks += w.timing.clockTicksThisFrame;
        if (m.clockSubTicks > kClockTicksPerSecond - 1) {
            m.clockSubTicks -= kClockTicksPerSecond;
            m.periodSeconds += 1;
            m.totalSeconds += 1;
        }
        // This has no added-time cap and no canEndPeriod check, and it calls Match_raisePeriodEnd
        // on every frame that meets the condition.
        if (m.periodSeconds >= m.periodLength + m.addedSeconds)
            Match_raisePeriodEnd(w);
    }
    if (m.phase != kPhaseOpenPlay)
        return;
    // Every practiceKind except 2 ends here once the ball's z is negative.
    if (m.practiceKind != 2 && w.ball.pos.z < 0) {
        // The attempt is over once the ball is back in the -z half.
        m.practiceResult = 5;
        Match_dispatchEvent(w, 14, m.restartTeam);
        return;
    }
    if (w.ball.ballFlags & 0x1u)
        Rules_checkBallOut(w);
}

// Returns 0 to let the period end and nonzero to hold it. It returns 1 outside open play or while
// ball flag 0x4 is set.
int MatchClock_canEndPeriod(World& w)
{
    const MatchState& m = w.match;
    const BallState& ball = w.ball;
    const Pitch& pitch = w.pitch;
    if (m.phase != kPhaseOpenPlay || (ball.ballFlags & 0x4u))
        return 1;
    // A ball heading for the net, the goal area or the woodwork is let finish.
    if (Ball_markerInForecast(w, 0) || Ball_markerInForecast(w, 2) || Ball_markerInForecast(w, 1))
        return 1;
    for (int team = 0; team < 2; ++team) {
        // The first nonzero pending value from team 0 or team 1 is returned as it is.
        if (const int pending = teamActionPending(w, team))
            return pending;
    }

    const int32_t due = m.periodLength + m.addedSeconds;
    const int32_t sixth = pitch.thirdLine[1];
    const int32_t holder = ball.possessor;
    // When nobody holds the ball, the period is held only while the ball or its snapshot lies
    // beyond thirdLine[1] in either direction.
    if (holder < 0 || holder >= 2 * kTeamPlayers) {
        const bool outerThird = std::abs(ball.pos.z) > sixth || std::abs(ball.positionSnapshot.z) > sixth;
        return outerThird ? 1 : 0;
    }

    const FrameTiming& t = w.timing;
    const int32_t z = w.players[holder].pos.z;
    // Which third counts as attacking depends on the holder's team direction.
    const bool attackingThird = w.teams[holder / kTeamPlayers].direction == 0 ? z + pitch.thirdLine[0] >= 0
                                                                              : z + pitch.thirdLine[1] < 0;
    if (attackingThird) {
        // Long possession lets the period end. Otherwise the period is held until 30 seconds past
        // due.
        if (t.slowPossessionTicks > 300 || t.possessionTicks > 600)
            return 0;
        return m.periodSeconds < due + 30 ? 1 : 0;
    }
    const bool inBox = std::abs(ball.pos.z) > pitch.boxLine && std::abs(ball.pos.x) < pitch.boxHalfWidth;
    if (inBox && m.periodSeconds < due + 10)
        return 1;
    // Outside both cases, the period is held only while possession is younger than 60 ticks.
    return t.possessionTicks <= 59 ? 1 : 0;
}

int MatchClock_toGameSeconds(World& w, int seconds)
{
    MatchState& m = w.match;
    if (m.periodLength == 0)
        return 0;
    const uint32_t length = static_cast<uint32_t>(m.periodLength);
    // c is in clock ticks. With periodLength 300 and 150 seconds in the first half, c = 9000 and g
    // = 9000*45/300 = 1350. The second half adds 2700.
    const uint32_t c = static_cast<uint32_t>(seconds) * 60u + static_cast<uint32_t>(m.clockSubTicks);
    uint32_t g;
    if (m.periodKind == kPeriodGoldenGoal)
        g = c * 15u / length;
    else
        g = c * 45u / length + (m.periodKind == kPeriodSecondHalf ? 2700u : 0u);

    // A regular period maps onto 45 minutes, an extra-time half onto 15;
    // what runs beyond shows as seconds over.
    m.gameSecondsOver = 0;
    // A value below `from` is shifted by cap-from. Otherwise the excess goes to gameSecondsOver
    // and cap is returned. In period 2, g = 400 gives 5800, while g = 1000 gives 6300 with 100
    // seconds over.
    auto capAt = [&m](uint32_t value, uint32_t from, uint32_t cap) {
        if (value < from)
            return value + (cap - from);
        m.gameSecondsOver = static_cast<int32_t>(value - from);
        return cap;
    };
    switch (m.periodIndex) {
    case 0:
        return static_cast<int>(capAt(g, 2700, 2700));
    case 1:
        return static_cast<int>(capAt(g, 5400, 5400));
    case 2:
        return static_cast<int>(capAt(g, 900, 6300));
    case 3:
        return static_cast<int>(capAt(g, 900, 7200));
    default:
        return static_cast<int>(g);
    }
}

} // namespace vd26::sim
