// Team operations tied to the match clock and the score: period start, kick
// positions, control levels, automatic mentality and the late-game changes.
#include <algorithm>
#include <cstdlib>

#include "sim/team/formation.hpp"
#include "sim/players/player.hpp"
#include "sim/world/rng.hpp"
#include "sim/team/squad.hpp"
#include "sim/team/team.hpp"
#include "sim/team/team_detail.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace team_detail;

namespace {

enum class Possession { None, Ours, Theirs };

// Possessor rows outside the two squads count as nobody on the ball; otherwise row / kTeamPlayers
// gives his team.
Possession possessionOf(World const& w, int team)
{
    const int row = w.ball.possessor;
    if (row < 0 || row >= 2 * kTeamPlayers)
        return Possession::None;
    return row / kTeamPlayers == team ? Possession::Ours : Possession::Theirs;
}

// Chooses a mentality 0..4 from the goal difference, the half, the clock, possession and where the
// ball is. For example, one goal down in the second half with 900 seconds left (late) and the ball
// ours gives 0; at level scores with the ball theirs in either end third it gives 3.
int mentalityFor(World const& w, int team)
{
    const TeamState& t = w.teams[team];
    const int diff = w.match.goals[team] - w.match.goals[1 - team];
    const bool secondHalf = w.match.periodKind == kPeriodSecondHalf;
    // A period running past its length is never late, because the unsigned remainder becomes huge.
    const bool late = remainingUnsigned(w) <= 1199;
    const Possession pos = possessionOf(w, team);
    const bool theirs = pos == Possession::Theirs;

    const int z = w.ball.pos.z;
    const int sixth = w.pitch.thirdLine[1];
    // Direction 1 attacks towards -z, so any other value attacks +z and the thirds are mirrored.
    const bool forward = t.direction != 1;
    const bool attackingThird = forward ? z >= sixth : z < -sixth;
    const bool defendingThird = forward ? z < -sixth : z >= sixth;
    const bool ownHalf = forward ? z < 0 : z >= 0;

    // Opponents on the ball in our attacking third: drop back.
    auto T = [&](int m) { return theirs && attackingThird ? 3 : m; };
    // D is 2, raised to 3 when opponents hold the ball in our attacking third.
    const int D = theirs ? T(2) : 2;
    auto levelRule = [&] {
        if (!theirs)
            return defendingThird && (t.teamFlags & 0x200) == 0 && t.breakthroughRunner < 0 ? 2 : 1;
        return defendingThird || attackingThird ? 3 : 2;
    };

    if (diff == 0)
        return levelRule();
    if (diff <= -3) {
        if (!secondHalf)
            return ownHalf ? 4 : D;
        if (late)
            return theirs ? T(0) : 0;
        return ownHalf ? 4 : theirs ? T(1) : 1;
    }
    if (diff < 0) {
        if (!secondHalf)
            return ownHalf ? 3 : D;
        if (late)
            return theirs ? T(0) : 0;
        if (attackingThird)
            return theirs ? 3 : 1;
        return ownHalf ? 3 : 2;
    }
    if (diff == 1)
        return secondHalf && late ? 4 : D;
    if (!secondHalf)
        return ownHalf ? D : theirs ? T(1) : 1;
    return late ? 3 : D;
}

} // namespace

// Builds 11 kick positions: five across at xs with z = d + draw - f - f/2, five more anchored on
// the first position's z (its random draw included), and a central one at d - 2f. With boxDepth
// 800 and goalAreaDepth 300, f is 178, so the first row sits at d - 267 plus a draw in 0..177.
// Direction 1 mirrors d and f.
void Team_buildKickPositions(World& w, int team)
{
    TeamState& t = w.teams[team];
    const Pitch& p = w.pitch;
    const int b = ((p.boxHalfWidth + p.goalAreaHalfWidth) >> 1) / 2;
    int f = (p.boxDepth - p.goalAreaDepth - 144) / 2;
    int d = p.halfLength - p.goalAreaDepth;
    if (t.direction == 1) {
        d = p.goalAreaDepth - p.halfLength;
        f = -f;
    }
    // A zero spread gives no random offset and avoids a modulo by zero; every call still advances
    // the generator ten times.
    const uint32_t spread = static_cast<uint32_t>(std::abs(f));
    const int xs[5] = {-2 * b, 2 * b, 0, -b, b};
    auto draw = [&] {
        const uint32_t r = Rng_step(w.rng);
        return spread != 0 ? static_cast<int>(r % spread) : 0;
    };
    for (int i = 0; i < 5; ++i)
        t.kickPositions[i] = {xs[i], 0, d + draw() - f - (f >> 1)};
    const int z0 = t.kickPositions[0].z;
    for (int i = 0; i < 5; ++i)
        t.kickPositions[5 + i] = {xs[i], 0, z0 + f - (f >> 1) + draw()};
    t.kickPositions[10] = {0, 0, d - 2 * f};
}

// A human team gets levels 0/0 on difficulty 0, 0/2 on difficulty 2 and 1/1/1 otherwise, its
// keeper level depending on whether the opponents are human. A computer team's stamina level is 0
// only in modes 13..17, and modes 14..16 lift its keeper level by one. Every on-pitch player's
// speed scale is recomputed at the end.
void Team_setControlLevels(World& w, int team)
{
    TeamState& t = w.teams[team];
    const int L = w.options.difficulty;
    const int M = w.options.mode;
    const bool H = hasHumans(w, team);
    const bool O = hasHumans(w, 1 - team);
    const int S = (M < 13 || M > 17) ? 1 : 0;
    const bool special = M >= 14 && M <= 16;
    if (H) {
        if (L == 0) {
            t.aiLevel = 0, t.staminaLevel = 0, t.keeperLevel = O ? 0 : 2;
        } else if (L == 2) {
            t.aiLevel = 0, t.staminaLevel = 2, t.keeperLevel = O ? 2 : 0;
        } else {
            t.aiLevel = 1, t.staminaLevel = 1, t.keeperLevel = 1;
        }
    } else {
        t.staminaLevel = S;
        if (O && L == 0) {
            t.aiLevel = 0, t.keeperLevel = special ? 1 : 0;
        } else if (O && L == 2) {
            t.aiLevel = 2, t.keeperLevel = 2;
        } else {
            t.aiLevel = 1, t.keeperLevel = special ? 2 : 1;
        }
    }
    forOnPitch(w, team, [&](int, int row) { Player_setSpeedScale(w, row); });
}

// The conceding team is helped only in mixed matches: when a human scorer plays at aiLevel 2, or
// when a computer scorer concedes against humans at aiLevel 0. Two human or two computer sides
// never trigger it.
void Team_afterGoal(World& w, int scoringTeam)
{
    const int u = scoringTeam;
    const int v = 1 - u;
    const bool help = hasHumans(w, u) ? !hasHumans(w, v) && w.teams[u].aiLevel == 2
                                      : hasHumans(w, v) && w.teams[v].aiLevel == 0;
    if (help) {
        PlayerAttr_raiseSpecial_478CBC(w, v, 1);
        Team_setControlLevels(w, v);
    }
}

// Acts only for a computer-controlled team, in the last 17999 seconds of the second half, while
// one side leads.
void Team_lateGameFormation(World& w, int team)
{
    const TeamState& t = w.teams[team];
    if (hasHumans(w, team) && t.cpuControl == 0)
        return;
    if (w.match.periodKind != kPeriodSecondHalf || remainingUnsigned(w) > 17999)
        return;
    if (w.match.goals[0] == w.match.goals[1])
        return;
    Formation_adaptToPlayers(w, team);
    Team_humanAfterSendOff(w, team, 0);
}

// Uses the same control guard as the late-game formation; links are rebuilt only when the
// mentality changes.
void Team_autoMentality(World& w, int team)
{
    TeamState& t = w.teams[team];
    if (hasHumans(w, team) && t.cpuControl == 0)
        return;
    const int m = mentalityFor(w, team);
    if (m != t.mentality) {
        t.mentality = m;
        Team_buildSupportLinks(w, team);
    }
}

void Team_startPeriod(World& w, int team, int direction)
{
    TeamState& t = w.teams[team];
    t.breakthroughRunner = t.receiver = t.offsideLineDefender = t.designatedReceiver = -1;
    t.aiPlayerE = t.aiPlayerH = t.passTarget = -1;
    t.aiWordB = t.markingPairs = t.backLineCount = t.midfieldCount = 0;
    t.teamWordA = t.teamWordB = t.activeTactic = t.aiWordF = 0;
    t.direction = direction;
    // Keeps bits 0, 7, 8, 9 and 11..15; clears 0x2..0x40 and the late-game mark 0x400.
    t.teamFlags &= 0xFB81;
    t.controlledPlayer = t.aiPlayerB = t.aiPlayerC = t.aiPlayerD = t.onPitch[0];
    t.halfLengthA = t.halfLengthB = w.pitch.halfLength;

    // Direction is set before mentality and kick positions because both read it.
    Team_resetPlayersPeriod(w, team);
    Team_autoMentality(w, team);
    Team_buildKickPositions(w, team);

    const int mode = w.options.mode;
    if (mode != 1) {
        const int period = w.match.periodIndex;
        // Players walk on in period 0, and in period 1 when the second period is a half.
        const bool walkOn = period == 0 || (period == 1 && (w.match.periods[1].kind == kPeriodFirstHalf ||
                                                            w.match.periods[1].kind == kPeriodSecondHalf));
        // Every entry of the list, also those past the players still on.
        for (const int row : t.onPitch) {
            if (row < 0 || row >= 2 * kTeamPlayers)
                continue;
            if (mode == 3)
                Player_reset(w, row, nullptr, 6, true);
            else if (walkOn)
                Player_reset(w, row, &w.pitch.entryPoint[t.direction == 1 ? 1 : 0], 8, true);
            else
                Player_reset(w, row, nullptr, 0, true);
        }
    }
    w.formation.periodWord = 0;
    t.teamWordC = t.teamWordD = 0;
}

// Runs every 16 seconds of the second half when rules bit 0x8 is set and mode isn't 6. With
// periodLength 2700, e is 137: a one-goal lead boosts for 137 < rem < 274, a two-goal lead also
// for 274 < rem < 548, and three or more always. Without a boost, each team holding the 0x400 mark
// gets the handicap reapplied with 0 and the mark cleared; with one, the leader gets it with 1
// once.
void Team_lateGameTactics(World& w)
{
    const MatchState& m = w.match;
    if ((w.options.rules & 0x8) == 0 || w.options.mode == 6 || m.periodKind != kPeriodSecondHalf ||
        (m.periodSeconds & 15) != 0)
        return;
    const int lead = std::abs(m.goals[0] - m.goals[1]);
    const int64_t e = (int64_t{m.periodLength} * 13) >> 8;
    const int64_t rem = int64_t{m.periodLength} - m.periodSeconds;
    const bool boost = lead >= 3 || (lead == 2 && ((e < rem && rem < 2 * e) || (2 * e < rem && rem < 4 * e))) ||
                       (lead == 1 && e < rem && rem < 2 * e);
    const int addForm = w.options.handicapOn == 0 ? 1 : 0;
    const int stretch = w.options.stretchRatings;
    if (!boost) {
        for (int team = 0; team < 2; ++team) {
            TeamState& t = w.teams[team];
            if ((t.teamFlags & 0x400) == 0)
                continue;
            PlayerAttr_applyHandicap(w, team, addForm, 0, stretch);
            Team_setControlLevels(w, team);
            t.teamFlags &= ~0x400u;
        }
        return;
    }
    // A boost needs a lead of at least one, so the goals differ here.
    const int leader = m.goals[0] > m.goals[1] ? 0 : 1;
    TeamState& t = w.teams[leader];
    if ((t.teamFlags & 0x400) != 0)
        return;
    PlayerAttr_applyHandicap(w, leader, addForm, 1, stretch);
    Team_setControlLevels(w, leader);
    t.teamFlags |= 0x400;
}

} // namespace vd26::sim
