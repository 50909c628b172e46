// The period table, the start of each period and the phase of play.
#include "sim/match/sequences.hpp"
#include "sim/match/periods.hpp"

#include <cstring>

#include "sim/ball/ball.hpp"
#include "sim/team/formation.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/match/match_events.hpp"
#include "sim/players/player.hpp"
#include "sim/world/rng.hpp"
#include "sim/team/team.hpp"
#include "sim/team/team_phase.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Two halves, two extra periods and a shoot-out, as the default table fills them.
constexpr int kPeriodCount = 5;

// Clock seconds of a regular half; written unsigned so that a wild option
// wraps instead of overflowing.
int32_t halfSeconds(const World& w)
{
    return static_cast<int32_t>(static_cast<uint32_t>(w.options.halfMinutes) * 60u);
}

int32_t extraTimeSeconds(const World& w)
{
    // A third of a half: with 45 minutes a half is 2700 seconds and an extra period 900.
    return static_cast<int32_t>(static_cast<uint32_t>(w.options.halfMinutes) * 20u);
}

bool isPractice(const World& w)
{
    // Practice is mode 1 with a practice kind other than 2; then Match_resetPhase leaves the
    // phase, the restart and the ball alone.
    return w.options.mode == 1 && w.match.practiceKind != 2;
}

} // namespace

void Match_buildPeriodTable(World& w, int index, int type)
{
    PeriodEntry* const p = w.match.periods;
    // Partial tables need room from index on: index 4 with two entries gives 6 > 5, and nothing is
    // written.
    auto fits = [index](int count) { return index >= 0 && index + count <= kPeriodCount; };
    switch (type) {
    case kTableShootoutOnly:
        if (fits(1))
            p[index] = {kPeriodShootout, 0, 0, 1};
        break;
    case kTableExtraTime:
        if (fits(2)) {
            // Entry 0 is copied first, so even at index 0 both extra periods take the first half's
            // side and kick-off team, the second swapped.
            const PeriodEntry first = p[0];
            p[index] = {kPeriodGoldenGoal, extraTimeSeconds(w), first.side, first.kickOffTeam};
            p[index + 1] = {kPeriodGoldenGoal, extraTimeSeconds(w), first.side == 0 ? 1 : 0,
                            first.kickOffTeam == 0 ? 1 : 0};
        }
        break;
    case kTablePractice:
        if (fits(1))
            p[index] = {kPeriodFirstHalf, 3000, 0, 0};
        break;
    case kTableSinglePeriod:
        if (fits(1)) {
            const uint32_t r = Rng_step(w.rng);
            p[index] = {kPeriodSingle, halfSeconds(w), 0, static_cast<int32_t>(~r & 1u)};
        }
        break;
    default: {
        // A normal match always fills the whole table, whatever the index.
        const uint32_t r = Rng_step(w.rng);
        // k picks the first-half kick-off team; the four timed periods alternate it, while sides
        // go 0, 1, 0, 1.
        const int32_t k = static_cast<int32_t>((r & 1u) ^ 1u);
        // Only type 0 makes the extra periods golden goal; kTableNormal and unlisted types give
        // them the second-half kind.
        const int32_t extra = type == kTableNormalGoldenGoal ? kPeriodGoldenGoal : kPeriodSecondHalf;
        p[0] = {kPeriodFirstHalf, halfSeconds(w), 0, k};
        p[1] = {kPeriodSecondHalf, halfSeconds(w), 1, 1 - k};
        p[2] = {extra, extraTimeSeconds(w), 0, k};
        p[3] = {extra, extraTimeSeconds(w), 1, 1 - k};
        p[4] = {kPeriodShootout, 0, 0, 1};
        break;
    }
    }
}

void Match_startPeriod(World& w)
{
    // nextPeriod advances before the start, so successive calls take successive entries; an index
    // past 4 ends the match.
    const int32_t i = w.match.nextPeriod;
    w.match.nextPeriod = i + 1;
    Match_startPeriodIndex(w, i);
}

void Match_startPeriodIndex(World& w, int i)
{
    MatchState& m = w.match;
    FrameTiming& t = w.timing;
    // The table has five entries. A period end forced after the last of them
    // (or any other bad index) ends the match instead of reading past it.
    if (i < 0 || i >= kPeriodCount) {
        // Bits 0x20 and 0x10 together make Match_periodResult report 2.
        m.status |= 0x30u;
        return;
    }
    const PeriodEntry entry = m.periods[i];

    Formation_resetCaches(w);
    Match_resetPhase(w);

    // Swaps the finished period's elapsed seconds for its full length, so added time does not
    // count: total 2750, elapsed 2750 and length 2700 give 2700. It must run before both words are
    // overwritten below.
    m.totalSeconds = static_cast<int32_t>(static_cast<uint32_t>(m.totalSeconds) - static_cast<uint32_t>(m.periodSeconds) +
                                          static_cast<uint32_t>(m.periodLength));

    m.runFlags &= ~(0x40u | 0x80u | 0x100u | 0x400u | 0x1000u | 0x4000u | 0x8000u | 0x10000u);
    m.takerWords[0] = 0;
    m.takerWords[1] = 0;
    m.skillMoveCount = 0;
    m.fastForwardFrames = 0;

    m.periodKind = entry.kind;
    m.periodIndex = i;
    m.periodLength = entry.length;

    detail::resetPeriodClock(w);
    t.offsideGrace = 0;
    m.clockSpare[0] = 0;
    m.clockSpare[1] = 0;
    m.pendingReceiver = -1;
    m.deadBallTicks = 0;
    m.stoppageCountdown = 9999;
    m.stoppageTicks = 0;
    t.subTick = 0;
    t.clockSubTick = 0;
    t.ticksThisFrame = 0;
    t.clockTicksThisFrame = 0;
    // Nine fatigue steps a period: one every fifth of a minute per 45.
    t.fatigueInterval = static_cast<int32_t>(static_cast<uint32_t>(entry.length) * 60u / 45u * 5u);

    // Only bits 0x90 survive and 0x3 is set; clearing 0x20 makes Match_periodResult return 0
    // again.
    m.status = (m.status & 0x90u) | 0x3u;

    // Under rules bit 0x1000 the countdown is 10 to 25 instead of 9999.
    if (w.options.rules & 0x1000u)
        m.stoppageCountdown = static_cast<int32_t>(Rng_step(w.rng) & 0xF) + 10;

    const int32_t side = entry.side;
    m.team0Side = side;
    int32_t side1 = side == 0 ? 1 : 0;
    // In a shoot-out both teams share one side, and the phase goes straight to the kick,
    // overriding the kick-off set by Match_resetPhase.
    if (entry.kind == kPeriodShootout) {
        m.phase = kPhaseShootoutKick;
        m.pendingRestart = kPhaseShootoutKick;
        side1 = side;
    }
    Team_startPeriod(w, 0, side);
    Team_startPeriod(w, 1, side1);

    if (i != 0) {
        PlayerAttr_newPeriod(w, 0);
        PlayerAttr_newPeriod(w, 1);
    }
    Team_setControlLevels(w, 0);
    Team_setControlLevels(w, 1);
    PlayerAI_reset_4BEC34(w);
    Ball_resetForPeriod(w);

    // The handler is chosen before the event and the first dispatch, so both go through the
    // handler for this period kind.
    Match_selectEventDispatcher(w, entry.kind);

    SimEvent e;
    e.tick = t.tickCount;
    e.kind = kEventPeriodStart;
    e.team = static_cast<uint8_t>(entry.kickOffTeam);
    e.data0 = i;
    e.data1 = entry.kind;
    w.events.push_back(e);

    Match_dispatchEvent(w, 0, entry.kickOffTeam);
}

void Match_resetPhase(World& w)
{
    MatchState& m = w.match;
    FrameTiming& t = w.timing;
    const bool practice = isPractice(w);
    if (!practice) {
        m.phase = kPhaseKickOff;
        m.pendingRestart = 0;
    }

    m.runFlags &= ~(0x1u | 0x4u | 0x10u | 0x20u | 0x40u | 0x80u | 0x100u | 0x200u);
    t.mentalityTeam = 0;
    m.passEvalToggle = 0;
    t.teamOrder = 0;
    t.slowPossessionTicks = 0;
    t.possessionTicks = 0;
    m.fastForwardFrames = 0;
    m.stoppagePlayer = -1;
    m.lastToucher = -1;
    m.shootoutTaker = -1;
    m.ownGoalPlayer = -1;
    m.scorer = -1;
    t.footPossessor = -1;
    w.ball.expectedKicker = -1;
    const Vec3 aim = w.ball.pos;
    // Taken from the ball before it is moved to the origin, so the set-piece words keep where the
    // ball was.
    const int32_t setPiece[9] = {1, 0, 0, aim.x, aim.y, aim.z, 0, -1, -1};
    std::memcpy(m.setPiece, setPiece, sizeof setPiece);

    if (!practice)
        Ball_placeAt(w, Vec3{}, false, 0);

    m.phaseBlock[0] = 0;
    m.phaseBlock[1] = static_cast<int32_t>(Rng_step(w.rng) & 3u);
    t.restartCountdown = 0;
    for (int k = 2; k < 6; ++k)
        m.phaseBlock[k] = 0;
}

void Match_setPhase(World& w, int newPhase, int team)
{
    MatchState& m = w.match;
    // Rules_checkBallOut reads previousPhase to tell a ball thrown straight in.
    m.previousPhase = m.phase;
    m.phase = newPhase;
    m.restartTeam = team == 1 ? 1 : 0;
    // Match_lineUpRestart picks the penalty spot from this end.
    m.restartEnd = w.teams[m.restartTeam].direction;
    if (newPhase == kPhaseOpenPlay) {
        Team_setPlayersFlag80(w, 0, 0);
        Team_setPlayersFlag80(w, 1, 0);
    } else if (newPhase == kPhaseThrowIn) {
        m.lastToucher = -1;
    }
    detail::phaseChangeTeams(w);
}

int Match_periodResult(World const& w)
{
    const uint32_t status = w.match.status;
    if (!(status & 0x20u))
        return 0;
    // A status of 0x28 gives 1, and 0x30 or 0x38 gives 2; without 0x20 the period is still
    // running.
    return (status & 0x18u) == 0x8u ? 1 : 2;
}

bool Team_tooFewPlayers(World const& w, int team)
{
    // Fewer than seven players counts as too few, except in mode 1.
    return w.options.mode != 1 && w.teams[team].playersOnPitch < 7;
}

} // namespace vd26::sim
