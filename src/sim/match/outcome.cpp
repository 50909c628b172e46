// The outcome of a period: score targets, draws, two-legged ties, golden
// goals and walk-overs.
#include "sim/match/periods.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Match_decideByTargets' answer when no target is reached, apart from the team indices 0 and 1.
constexpr int kNoTarget = 2;

// End signal 2 ends the match; status bit 0x10 marks it decided, which Match_checkAbandon tests
// and Match_periodResult reads.
void decideByTarget(MatchState& m, int winner)
{
    m.outcome = kOutcomeByTarget;
    m.endSignal = 2;
    m.winner = winner;
    m.status |= 0x10u;
}

void decideByScore(MatchState& m, int winner)
{
    m.outcome = kOutcomeByScore;
    m.endSignal = 2;
    m.winner = winner;
    m.status |= 0x10u;
}

// Winner 2 means none, and bit 0x10 stays clear.
void playNextPeriod(MatchState& m)
{
    m.outcome = kOutcomeNextPeriod;
    m.endSignal = 1;
    m.winner = 2;
}

// The comparison is unsigned, so a negative value would rank above any positive one; level values
// give 1, e.g. atLeast(2, 2) is 1.
int atLeast(int32_t a, int32_t b)
{
    return static_cast<uint32_t>(a) >= static_cast<uint32_t>(b) ? 1 : 0;
}

// Words 20 and 21 of the shoot-out record hold the two teams' shoot-out goals.
int shootoutWinner(const MatchState& m)
{
    return m.shootout[21] >= m.shootout[20] ? 1 : 0;
}

// The pair a decision looks at: the goals, or for a second leg the
// aggregate, then the away goals, then the common level value.
struct ScorePair {
    int32_t a;
    int32_t b;
};

ScorePair decidingPair(const World& w)
{
    const int32_t g0 = w.match.goals[0];
    const int32_t g1 = w.match.goals[1];
    if (w.options.tieRule != 4)
        return {g0, g1};
    const int32_t first0 = w.options.firstLegGoals[0];
    const int32_t a0 = first0 + g0;
    const int32_t a1 = w.options.firstLegGoals[1] + g1;
    if (a0 != a1)
        return {a0, a1};
    // Level aggregate: team 0's first-leg goals against team 1's goals in this match. First leg
    // 0-1 and this match 2-1 give an aggregate of 2-2, then 0 against 1, so team 1 wins.
    return {first0, g1};
}

} // namespace

// The targets tested depend on who leads: level scores test T[1] for team 0, then T[4] for team 1;
// team 0 ahead tests T[2], then team 1's score against T[3]; team 1 ahead tests T[5], then team
// 0's score against T[0]. With T[2] = 3, a score of 3-1 returns 0.
int Match_decideByTargets(int a, int b, World const& w)
{
    const uint32_t* const T = w.options.scoreTargets;
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    if (ua == ub) {
        if (ua >= T[1])
            return 0;
        if (ua >= T[4])
            return 1;
    } else if (ua > ub) {
        if (ua >= T[2])
            return 0;
        if (ub >= T[3])
            return 1;
    } else {
        if (ub >= T[5])
            return 1;
        if (ua >= T[0])
            return 0;
    }
    return kNoTarget;
}

void Match_requestPeriodEnd(World& w, int endSignal, int outcome, int winner)
{
    MatchState& m = w.match;
    m.endSignal = endSignal;
    m.outcome = outcome;
    m.winner = winner;
    if (outcome != kOutcomeNextPeriod)
        m.status |= 0x10u;
}

void Match_decidePeriodOutcome(World& w)
{
    MatchState& m = w.match;
    const int32_t g0 = m.goals[0];
    const int32_t g1 = m.goals[1];
    const bool shootout = m.periodKind == kPeriodShootout;

    if (w.options.tieRule != 4) {
        const int target = Match_decideByTargets(g0, g1, w);
        if (target != kNoTarget)
            decideByTarget(m, target);
        else if (g0 != g1 || shootout)
            decideByScore(m, shootout ? shootoutWinner(m) : atLeast(g1, g0));
        else if (w.options.tieRule == 0 || w.options.mode == 6) {
            // Level: the draw stands under tie rule 0 or mode 6; otherwise play goes into the next
            // period.
            m.outcome = kOutcomeDrawStands;
            m.endSignal = 2;
            m.winner = 2;
            m.status |= 0x10u;
        } else {
            playNextPeriod(m);
        }
        return;
    }

    // Second leg: aggregate, then away goals, then the level case.
    const ScorePair pair = decidingPair(w);
    if (pair.a != pair.b) {
        const int target = Match_decideByTargets(pair.a, pair.b, w);
        if (target != kNoTarget)
            decideByTarget(m, target);
        else
            decideByScore(m, pair.a < pair.b ? 1 : 0);
        return;
    }
    // All level: the equal-score targets are tried first; failing them, mode 1 or both teams above
    // six players play on, else the match ends on its score with level goals going to team 1.
    const int target = Match_decideByTargets(pair.a, pair.a, w);
    if (target != kNoTarget)
        decideByTarget(m, target);
    else if (w.options.mode == 1)
        playNextPeriod(m);
    else if (w.teams[0].playersOnPitch > 6 && w.teams[1].playersOnPitch > 6)
        playNextPeriod(m);
    else
        decideByScore(m, atLeast(g1, g0));
}

void Match_endPeriodSuddenDeath(World& w, int team)
{
    MatchState& m = w.match;
    const uint32_t* const T = w.options.scoreTargets;
    m.pendingRestart = 8;
    const ScorePair pair = decidingPair(w);
    const uint32_t a = static_cast<uint32_t>(pair.a);
    const uint32_t b = static_cast<uint32_t>(pair.b);

    // Each case: a target reached by the first test, or the team given
    // unless the second test's target is reached.
    int byTarget = -1;
    // Mirrors Match_decideByTargets case by case, with -1 standing for its 2.
    if (a == b)
        byTarget = a >= T[1] ? 0 : (a < T[4] ? -1 : 1);
    else if (a > b)
        byTarget = a >= T[2] ? 0 : (b < T[3] ? -1 : 1);
    else
        byTarget = b >= T[5] ? 1 : (a < T[0] ? -1 : 0);

    // No target reached: the team passed in wins, with end signal 0 rather than 2.
    if (byTarget < 0) {
        m.outcome = kOutcomeByScore;
        m.endSignal = 0;
        m.winner = team;
    } else {
        m.outcome = kOutcomeByTarget;
        m.endSignal = 2;
        m.winner = byTarget;
    }
    m.status |= 0x10u;

    // Queue the match-end sequence unless the queue is full.
    if (m.seqWrite < 0 || m.seqWrite > 4)
        return;
    const int32_t next = m.seqWrite == 4 ? 0 : m.seqWrite + 1;
    // The five-slot ring keeps one slot empty to tell full from empty: with write 4 and read 0 the
    // next slot equals read, so the request is dropped.
    if (next != m.seqRead) {
        m.seqQueue[m.seqWrite] = 9;
        m.seqWrite = next;
    }
}

int Match_checkAbandon(World& w)
{
    MatchState& m = w.match;
    if ((m.status & 0x10u) || m.totalSeconds + m.clockSubTicks != 0 || w.options.mode == 1)
        return 0;
    const int32_t p0 = w.teams[0].playersOnPitch;
    const int32_t p1 = w.teams[1].playersOnPitch;
    if (p0 > 6 && p1 > 6)
        return 0;

    int loser;
    // The team with six or fewer loses; if both are that low, the one with fewer players loses,
    // and at equal counts a random bit picks it.
    if (p1 > 6)
        loser = 0;
    else if (p0 > 6)
        loser = 1;
    else if (p0 != p1)
        loser = p0 < p1 ? 0 : 1;
    else
        loser = 1 - static_cast<int>(Rng_step(w.rng) & 1u);

    // The walk-over score must be written before the decision reads the goals; the period end is
    // raised last.
    Match_awardWalkOver(w, loser);
    Match_decidePeriodOutcome(w);
    Match_raisePeriodEnd(w);
    return 1;
}

void Match_awardWalkOver(World& w, int loser)
{
    MatchState& m = w.match;
    m.goals[loser] = 0;
    m.goals[1 - loser] = 2;
    m.goalCount = 0;
    m.teamStats[loser].flags |= 0x1;
    // Every attribute entry, of both teams, loses its goal tallies, so no player keeps a goal from
    // the awarded match.
    for (PlayerAttr& attr : w.attrs) {
        attr.matchTallies[kTallyGoals] = 0;
        attr.matchTallies[kTallyOwnGoals] = 0;
    }
}

} // namespace vd26::sim
