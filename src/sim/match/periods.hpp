#pragma once
// Periods, the match clock and the outcome of a period.
namespace vd26::sim {

struct World;

// Period table types.
enum PeriodTableType : int {
    kTableNormalGoldenGoal = 0,
    kTableNormal = 1,
    kTableShootoutOnly = 2,
    kTableExtraTime = 3,
    kTablePractice = 4,
    kTableSinglePeriod = 5,
};

void Match_buildPeriodTable(World& w, int index, int type);
void Match_startPeriod(World& w);
void Match_startPeriodIndex(World& w, int index);
void Match_resetPhase(World& w);
void Match_setPhase(World& w, int phase, int team);
// 0 the period is running, 1 it is over and another follows, 2 the match is over.
int Match_periodResult(World const& w);

void MatchClock_update(World& w);
void MatchClock_updateAlt(World& w);
// Non-zero while play must go on although the time is up.
int MatchClock_canEndPeriod(World& w);
int MatchClock_toGameSeconds(World& w, int seconds);

void Match_requestPeriodEnd(World& w, int endSignal, int outcome, int winner);
void Match_decidePeriodOutcome(World& w);
// 0 team 0 wins, 1 team 1 wins, 2 no target reached.
int Match_decideByTargets(int a, int b, World const& w);
void Match_endPeriodSuddenDeath(World& w, int team);
// The period-end event through the handler in use (normal or practice);
// under the shoot-out and presentation handlers only the sequences are reset.
void Match_raisePeriodEnd(World& w);
// The walk-over result against `loser`: 0-2, no goals on record, the team
// marked as having conceded the match.
void Match_awardWalkOver(World& w, int loser);
// The walk-over check before the first kick-off; 1 when it ended the match.
int Match_checkAbandon(World& w);
bool Team_tooFewPlayers(World const& w, int team);

} // namespace vd26::sim
