// One simulation frame in its fixed order, and the match-control step inside
// it. The order of the calls is part of the replay contract: every one of
// them may draw from the generator.
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/control/input.hpp"
#include "sim/match/match_events.hpp"
#include "sim/players/motion.hpp"
#include "sim/match/periods.hpp"
#include "sim/players/player.hpp"
#include "sim/world/rng.hpp"
#include "sim/match/rules.hpp"
#include "sim/match/sim.hpp"
#include "sim/team/squad.hpp"
#include "sim/team/team.hpp"
#include "sim/ai/team_ai.hpp"
#include "sim/team/team_phase.hpp"

namespace vd26::sim {

namespace {

// The ball is held only by players of the two teams; any other value of the
// possessor word is treated as nobody.
bool isTeamRow(int32_t row)
{
    return row >= 0 && row < 2 * kTeamPlayers;
}

void addTicks(int32_t& word, int32_t ticks)
{
    word = static_cast<int32_t>(static_cast<uint32_t>(word) + static_cast<uint32_t>(ticks));
}

// Every possessor outside home slot 0 (the `slot` word) counts, and so does
// the player in slot 0 whom his team's keeper word names, in either team: a
// keeper of team 1 (row 11) who never counted would never be pressed for
// the ball, and a human keeping it at his feet there would hold up the end
// of the period for ever.
bool countsForPossessionTimers(const World& w, int32_t row)
{
    const PlayerState& p = w.players[row];
    if (p.slot != 0)
        return true;
    return w.teams[row / kTeamPlayers].keeper == row;
}

void updatePossessionTimers(World& w, int32_t possessor, int32_t ticks)
{
    FrameTiming& t = w.timing;
    if (w.match.phase != kPhaseOpenPlay || !isTeamRow(possessor) || !countsForPossessionTimers(w, possessor))
        return;
    addTicks(t.possessionTicks, ticks);
    // 104856 is 1.6 units a tick in 16.16: anything slower is standing about.
    if (w.players[possessor].velocity.speed > 104856)
        t.slowPossessionTicks = 0;
    else
        addTicks(t.slowPossessionTicks, ticks);
}

void updateThirds(World& w, int team, int32_t ticks)
{
    const int32_t z = w.ball.pos.z;
    const int32_t sixth = w.pitch.thirdLine[1];
    if (team == 0 || team == 1) {
        TeamState& ts = w.teams[team];
        const bool attacking = ts.direction == 0 ? z > sixth : z < -sixth;
        if (attacking)
            addTicks(ts.attackThirdTicks, ticks);
        else if (z >= -sixth && z <= sixth)
            addTicks(ts.middleThirdTicks, ticks);
        else
            addTicks(ts.defenceThirdTicks, ticks);
    }

    const int third = (z >= -sixth && z <= sixth) ? 0 : (z > 0 ? 1 : 2);
    BallThirdStats& s = w.thirds;
    addTicks(s.ticks[third], ticks);
    const uint32_t players =
        static_cast<uint32_t>(w.teams[0].playersOnPitch) + static_cast<uint32_t>(w.teams[1].playersOnPitch);
    const uint32_t weight = (w.options.surfaceIndex == 2 || w.options.surfaceIndex == 4) ? 4 : 2;
    const uint32_t m = (players * 3 - 6) * weight;
    const uint32_t halfTicks = static_cast<uint32_t>(w.options.halfMinutes) * 60u + 1u; // never 0: 60h is even
    const uint32_t seconds = static_cast<uint32_t>(s.ticks[third] / 60);
    const uint32_t rating = seconds * m / halfTicks;
    s.rating[third] = static_cast<int32_t>(rating < 100u ? rating : 100u);
}

void forcedStoppage(World& w)
{
    MatchState& m = w.match;
    m.stoppageCountdown = static_cast<int32_t>(Rng_step(w.rng) & 0xF) + 10;
    int team = -1;
    const int32_t possessor = w.ball.possessor;
    if (isTeamRow(possessor)) {
        team = possessor / kTeamPlayers;
        Ball_releaseFromPossessor(w, possessor);
    } else if (isTeamRow(w.ball.lastPossessor)) {
        team = w.ball.lastPossessor / kTeamPlayers;
    }
    if (team < 0)
        return;
    Team_resetAnimFlag1(w, team, 16, 15);
    Team_setPlayersState(w, team, 0, 255, 255);
    Team_holdPlayers_451C2C(w, team, 60, -1, 0);
}

} // namespace

void Sim_frame(World& w, int dt, int clockDt)
{
    FrameTiming& t = w.timing;
    MatchState& m = w.match;

    const uint32_t elapsed = t.elapsedFraction + static_cast<uint32_t>(dt);
    t.elapsedTicks += elapsed >> 16;
    t.elapsedFraction = elapsed & 0xFFFFu;

    addTicks(t.subTick, dt);
    addTicks(t.clockSubTick, clockDt);
    if ((t.subTick >> 16) == 0)
        return;

    const int32_t ticks = t.subTick >> 16;
    t.ticksThisFrame = ticks;
    t.clockTicksThisFrame = t.clockSubTick >> 16;
    t.tickCount += static_cast<uint32_t>(ticks);
    addTicks(t.mentalityTimer, ticks);
    t.subTick &= 0xFFFF;
    t.clockSubTick &= 0xFFFF;

    if (w.options.fatigue != 0) {
        addTicks(t.fatigueTimer, ticks);
        if (static_cast<uint32_t>(t.fatigueInterval) < static_cast<uint32_t>(t.fatigueTimer)) {
            Team_applyFatigue(w, 0);
            Team_applyFatigue(w, 1);
            t.fatigueTimer = 0;
        }
    }

    Players_animate(w, dt);

    if (t.restartCountdown > 0)
        t.restartCountdown = t.restartCountdown > ticks ? t.restartCountdown - ticks : 0;
    // Stops at 0: a frame of more ticks than are left would take it below,
    // and a grace that stayed non-zero would call no offside for the rest
    // of the period.
    if (t.offsideGrace > 0)
        t.offsideGrace = t.offsideGrace > ticks ? t.offsideGrace - ticks : 0;

    t.teamOrder ^= 1;
    m.frameMarker = -1;

    Input_updateControllers(w);
    SetPiece_updateAim(w);
    Ball_update(w);
    Match_updateRules(w);
    Team_updateSupportTargets(w, 0);
    Team_updateSupportTargets(w, 1);
    Team_lateGameTactics(w);

    if (static_cast<uint32_t>(t.mentalityTimer) > 30u) {
        t.mentalityTimer = 0;
        t.mentalityTeam ^= 1;
        Team_autoMentality(w, t.mentalityTeam);
    }

    const int32_t possessor = w.ball.possessor;
    updatePossessionTimers(w, possessor, ticks);

    const int first = t.teamOrder == 0 ? 1 : 0;
    Team_updateTactics(w, first);
    Team_updateTactics(w, 1 - first);
    Team_updatePlayers(w, first);
    Team_updatePlayers(w, 1 - first);

    if (w.options.mode != 1 && w.options.mode != 3)
        Team_aiSubstitutions_453E58(w);

    Match_frameFlags(w);

    int team = -1;
    if (possessor >= 0) {
        team = possessor / kTeamPlayers;
        t.possessionTeam = team;
    } else if (m.lastToucher >= 0) {
        team = m.lastToucher / kTeamPlayers;
    }
    if (m.phase != kPhaseOpenPlay)
        return;
    updateThirds(w, team, ticks);

    const int32_t holder = w.ball.possessor;
    if (holder < 0)
        t.footPossessor = -1;
    else if (w.ball.pos.y <= 48)
        t.footPossessor = holder;
    else if (!(w.ball.pos.y < 161 && t.footPossessor == holder))
        t.footPossessor = -1;
}

void Match_updateRules(World& w)
{
    MatchState& m = w.match;
    if (m.cutSceneFlags & 0x4u)
        m.cutSceneFlags = 1;
    w.shared.currentRow = -1;

    auto ballOut = [&w] { return (w.ball.ballFlags & 0x1u) != 0; };
    switch (m.rulesMode) {
    case 0:
        MatchClock_update(w);
        if (m.sequence != 5 && m.phase == kPhaseOpenPlay && ballOut())
            Rules_checkBallOut(w);
        if (m.phase == kPhaseOpenPlay) {
            Referee_onPhase_470C80(w, kPhaseOpenPlay);
            if (m.phase == kPhaseOpenPlay && (w.options.rules & 0x1000u) && m.stoppageCountdown == 0)
                forcedStoppage(w);
        }
        break;
    case 1:
        MatchClock_updateAlt(w);
        break;
    case 2:
        if (m.sequence != 5 && m.phase == kPhaseOpenPlay && ballOut())
            Rules_checkBallOut(w);
        break;
    default:
        break;
    }

    if (w.options.rules & 0x10u) {
        Player_frameMove(w, kRefereeRow, m.seqWords[1], m.seqWords[2], 0);
    } else {
        const Vec3 target = Motion_targetVec(w, kRefereeRow);
        Motion_warpTo(w, kRefereeRow, &target, nullptr);
    }

    // His gesture request word and its animation copy; the sequences set
    // further gesture bits during a stoppage.
    PlayerState& ref = w.players[kRefereeRow];
    ref.moveFlagsHigh = 0;
    ref.moveFlags = (m.phase != kPhaseOpenPlay && m.phase != kPhaseFoulStoppage) ? 1 : 0;

    if (m.sequence != 0) {
        addTicks(m.sequenceTicks, w.timing.ticksThisFrame);
        MatchSeq_run(w, m.sequence);
    }
}

} // namespace vd26::sim
