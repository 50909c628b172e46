/*
 * Runs the penalty shoot-out on the match state. Match_onShootoutEvent clears the sequence ring
 * and sends each event code to one of three paths: startShootout, afterKick or kickTaken. Each
 * path queues fresh sequences and makes the next one current. recordShootoutKick keeps the
 * shootout word array (goals, kicks left, the display box and the kicker row for each turn) and
 * the shootoutState bits. It picks the next kicker through setKicker, which reads the order that
 * buildKickOrder wrote. startShootout must come before any kick, because it zeroes the words and
 * builds both orders.
 */
#include "sim/match/shootout.hpp"

#include <algorithm>
#include <cstring>

#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/team/formation.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/periods.hpp"
#include "sim/players/player.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/match/sequences.hpp"
#include "sim/team/team.hpp"
#include "sim/team/team_phase.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// These values equal kSeqRestart, kSeqGoal, kSeqShootoutMiss and kSeqDeadBall of
// MatchSequenceKind.
constexpr int kSeqLineUp = 4;
constexpr int kSeqScored = 7;
constexpr int kSeqMissed = 8;
constexpr int kSeqBallDead = 12;
constexpr int kStanding = 358;
constexpr int kKeeperRoutine = 6;
constexpr int kGoalListCap = 80;

int onPitchCount(World const& w, int team) { return rules::onPitchCount(w.teams[team]); }

int rowAtSlot(World const& w, int team, int slot)
{
    // Any slot out of range, including the -1 from kickerSlot, gives row -1.
    return slot >= 0 && slot < kTeamPlayers ? w.teams[team].onPitch[slot] : -1;
}

// The team's next kicker for a turn: its place in the kick order wraps
// round the players on the pitch. A side with nobody left has no kicker.
int kickerSlot(World const& w, int team, int turn)
{
    const int n = onPitchCount(w, team);
    if (n == 0)
        return -1;
    // The unsigned cast keeps the index in 0..n-1 even for a negative turn. For example, with 11
    // players on the pitch, turn 13 uses kickOrder[team][2].
    return w.match.kickOrder[team][static_cast<unsigned>(turn) % static_cast<unsigned>(n)];
}

void setKicker(World& w, int team, int turn)
{
    const int slot = kickerSlot(w, team, turn);
    w.match.shootout[kShootSlot + team] = slot;
    // The box for this turn within the current block of five is marked as still to kick. For
    // example, turn 7 marks box 2.
    w.match.shootout[kShootDisplay + team * 5 + turn % 5] = kShotToKick;
    w.match.shootoutTaker = rowAtSlot(w, team, slot);
}

void setPenaltySpot(World& w)
{
    const Pitch& p = w.pitch;
    // x stays at the centre, and z is the spot of the end the restart attacks. The clamps hold
    // both within 64 units of the pitch edges.
    Vec3 spot{0, 0, p.spotZ[w.match.restartEnd & 1]};
    spot.x = std::clamp(spot.x, -p.halfWidth - 64, p.halfWidth + 64);
    spot.z = std::clamp(spot.z, -p.halfLength - 64, p.halfLength + 64);
    w.ball.restartSpot = spot;
    // fx turns whole units into 16.16 by shifting the unsigned bits, so negative coordinates shift
    // without undefined behaviour.
    const auto fx = [](int v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); };
    Formation_ballZone(w, Vec3{fx(spot.x), fx(spot.y), fx(spot.z)}, w.ball.restartZone, false);
}

void startShootout(World& w, int first)
{
    MatchState& m = w.match;
    m.shootoutState = 0;
    // The words are zeroed before the orders are built and before the first side and the kicks
    // left are written over them.
    std::fill(std::begin(m.shootout), std::end(m.shootout), 0);
    buildKickOrder(w, 0);
    buildKickOrder(w, 1);
    m.shootout[kShootFirst] = first;
    m.shootoutState = static_cast<uint32_t>(first) & kShootNextSide;
    // Each side starts with five kicks in the regular round.
    m.shootout[kShootLeft] = 5;
    m.shootout[kShootLeft + 1] = 5;
    setKicker(w, first, 0);

    // This clears the goal flag that afterKick sets.
    m.runFlags &= ~0x20000u;
    m.pendingRestart = kPhaseShootoutKick;
    m.restartEnd = w.teams[first].direction;
    setPenaltySpot(w);
    const Vec3 spot = w.ball.restartSpot;
    Ball_placeAt(w, spot, false, 0);
    w.timing.footPossessor = -1;

    const int other = 1 - first;
    // Only the side that does not kick first gets its keeper reset, to face the opening kick.
    if (w.teams[other].keeper >= 0) {
        const int keeper = Team_findKeeper_45299C(w, other);
        if (keeper >= 0)
            Player_reset(w, keeper, nullptr, kKeeperRoutine, false);
    }

    m.kickOffCue = 1;
    m.previousPhase = m.phase;
    m.phase = kPhaseKickOffShow;
    m.restartTeam = m.restartTeam == 1 ? 1 : 0;
    m.restartEnd = w.teams[m.restartTeam].direction;
    detail::phaseChangeTeams(w);
    // The kick-off show and then the line-up are queued. With run 0, startNext makes the show
    // current without running its first step.
    MatchSeq_push(w, kSeqKickOffShow);
    MatchSeq_push(w, kSeqLineUp);
    MatchSeq_startNext(w, 0);
}

void afterKick(World& w, bool scored, int team)
{
    MatchState& m = w.match;
    const int taker = m.shootoutTaker;
    // The kicking side is read here, before recordShootoutKick flips the next-side bit.
    const unsigned kicking = m.shootoutState & kShootNextSide;
    const int result = recordShootoutKick(w, scored ? 1 : 0);

    // After a goal, the favoured side is the scoring team; after a miss, it is the side opposite
    // the kicker. For example, if side 0 misses, favoured is 1, so 0x40000 is set and 0x20000
    // stays clear.
    const unsigned favoured = scored ? (static_cast<unsigned>(team) & 1u) : (kicking ^ 1u);
    m.runFlags = (m.runFlags & ~0x60000u) | (favoured ? 0x40000u : 0u) | (scored ? 0x20000u : 0u);
    // After a go-on result this bit names the side that kicks next. A decided result leaves the
    // bit as it was.
    m.restartTeam = static_cast<int>(m.shootoutState & kShootNextSide);

    const bool takerValid = taker >= 0 && taker < kRowCount - 1;
    // Event 30 is a goal and event 31 a miss. The team is derived as row / kTeamPlayers, and both
    // running goal totals are sent.
    detail::appendSimEvent(w, scored ? 30 : 31, takerValid ? taker / kTeamPlayers : -1, takerValid ? taker : -1,
                   m.shootout[kShootGoals], m.shootout[kShootGoals + 1]);

    // Any other result is the winning side, which is handed to the sudden-death period end.
    if (result == kShootGoOn) {
        m.pendingRestart = kPhaseShootoutKick;
        setPenaltySpot(w);
        MatchSeq_push(w, scored ? kSeqScored : kSeqMissed);
        MatchSeq_push(w, kSeqLineUp);
    } else {
        Match_endPeriodSuddenDeath(w, result);
    }
    MatchSeq_startNext(w, 0);
}

void kickTaken(World& w, int team)
{
    MatchState& m = w.match;
    // Event 29 reports the kick, and the dead-ball sequence then waits for the outcome.
    detail::resumeOpenPlay(w, team);
    m.sequenceTicks = 0;
    detail::appendSimEvent(w, 29, team, m.shootoutTaker, 0, 0);
    MatchSeq_push(w, kSeqBallDead);
    MatchSeq_startNext(w, 0);
}

} // namespace

// The order holds indices into onPitch. The listed takers come first (takers[4..8], resolved
// through the squad), then the other players in pitch order. The keeper (slot 0) is held back to
// go last.
void buildKickOrder(World& w, int team)
{
    TeamState const& t = w.teams[team];
    int* order = w.match.kickOrder[team];
    const int n = onPitchCount(w, team);
    bool used[kTeamPlayers] = {};
    int count = 0;

    for (int e = 4; e <= 8; ++e) {
        const int row = Team_playerBySquad(w, team, t.takers[e]);
        if (row < 0 || row >= kRowCount)
            continue;
        const int at = w.players[row].teamIndex;
        // A taker listed twice kicks once, so the order never outgrows the side.
        if (at < 0 || at >= kTeamPlayers || used[at])
            continue;
        order[count++] = at;
        used[at] = true;
    }
    int keeper = -1;
    for (int i = 0; i < n && count < kTeamPlayers; ++i) {
        if (used[i])
            continue;
        const int row = t.onPitch[i];
        if (row >= 0 && row < kRowCount && w.players[row].slot == 0)
            keeper = i;
        else
            order[count++] = i;
    }
    // A side of one player gets no keeper entry, so its order stays empty.
    if (n > 1 && keeper >= 0 && count < kTeamPlayers)
        order[count] = keeper;
}

int recordShootoutKick(World& w, int scored)
{
    MatchState& m = w.match;
    int* s = m.shootout;
    // Once the shoot-out is decided, later calls record nothing and return the stored winner.
    if (m.shootoutState & kShootDecided)
        return m.winner;

    const int b = static_cast<int>(m.shootoutState & kShootNextSide);
    const int o = 1 - b;
    // c is the kicking side's kicks left after this kick.
    const int c = --s[kShootLeft + b];
    const int turn = s[kShootTurn];
    const int slot = s[kShootSlot + b];
    const int taker = rowAtSlot(w, b, slot);
    const uint32_t squad = slot >= 0 && slot < kTeamPlayers ? w.shared.subs[b].current[slot] : 0xFFu;

    // Bit 0 is the side, bit 1 a miss, bit 2 is always set, bit 3 the shoot-out period, bits 8..15
    // the squad number and bits 16..31 the turn.
    const uint32_t goalWord = static_cast<uint32_t>(b) | (scored ? 0u : 0x2u) | 0x4u |
                              (m.periodKind == kPeriodShootout ? 0x8u : 0u) | (squad & 0xFFu) << 8 |
                              (static_cast<uint32_t>(turn) & 0xFFFFu) << 16;
    detail::appendPackedWord(m.goalList, m.goalCount, kGoalListCap, goalWord, 0xF0u);

    if (scored)
        s[kShootGoals + b] += 1;
    const int f = s[kShootGoals + b];
    s[kShootDisplay + b * 5 + turn % 5] = scored ? kShotScored : kShotMissed;
    s[kShootRows + b * 5 + turn % 5] = taker;

    const int mGoals = s[kShootGoals + o];
    const int t = s[kShootLeft + o];
    // The shoot-out goes on while the other side can still reach this side's total and this side
    // can still reach the other's. For example, side 0 scores to lead 3-1 with 1 kick left and
    // side 1 has 1 left: 1 + 1 < 3, so side 0 wins.
    if (mGoals + t >= f && c + f >= mGoals) {
        int reach = c + f;
        // Both inequalities with nothing left mean the scores are level.
        if (c == 0 && t == 0) { // sudden death: one more kick each
            s[kShootLeft] = 1;
            s[kShootLeft + 1] = 1;
            reach = f + 1;
        }
        int next = turn;
        // The turn advances only when the first side is due again, so once per pair of kicks.
        // Every fifth turn clears the display boxes of both teams, but not the rows.
        if (o == s[kShootFirst]) {
            next = ++s[kShootTurn];
            if (next % 5 == 0)
                std::fill(s + kShootDisplay, s + kShootRows, 0);
        }
        setKicker(w, o, next);
        // The next-side bit flips. AtBestLevel is set when this side's best possible total cannot
        // pass the other's goals. MustScore is set when a miss on the other side's next kick would
        // leave it behind f.
        m.shootoutState = ((m.shootoutState & ~(kShootAtBestLevel | kShootMustScore)) ^ kShootNextSide) |
                          (reach <= mGoals ? kShootAtBestLevel : 0u) |
                          (mGoals + s[kShootLeft + o] - 1 < f ? kShootMustScore : 0u);
        return kShootGoOn;
    }

    // The other side wins if it could still have reached f; otherwise the kicker's side wins.
    const int winner = mGoals + t >= f ? o : b;
    m.goals[winner] += 1; // the shoot-out adds one goal to the winner's score
    m.shootoutState = (m.shootoutState & ~(kShootAtBestLevel | kShootMustScore)) | kShootDecided;
    m.shootoutTaker = taker;
    return winner;
}

// Codes 1-4, 12 and 16 count as misses and code 6 as a goal. Code 0 starts the shoot-out and code
// 11 means a kick was taken.
void Match_onShootoutEvent(World& w, int code, int team)
{
    if (code == 7) // a foul during a shoot-out changes nothing
        return;
    MatchSeq_clear(w);
    w.match.restartTeam = team;
    switch (code) {
    // Any team other than 1 starts as side 0.
    case 0: startShootout(w, team == 1 ? 1 : 0); return;
    case 6: afterKick(w, true, team); return;
    case 1: case 2: case 3: case 4: case 12: case 16: afterKick(w, false, team); return;
    case 11: kickTaken(w, team); return;
    default: MatchSeq_startNext(w, 0); return;
    }
}

void keeperRelease(World& w, int team)
{
    const int keeper = Team_findKeeper_45299C(w, team);
    // The function acts only when this team's keeper holds the ball with ball flag 0x20 set.
    if (keeper < 0 || w.ball.possessor != keeper || !(w.ball.ballFlags & 0x20))
        return;
    Ball_releaseFromPossessor(w, keeper);
    Anim_start(w, keeper, kStanding, 0, w.players[keeper].facing);
    Keeper_release_4BF29C(w, keeper);
}

int teamActionPending(World const& w, int team)
{
    // A running foul sequence counts as pending for both teams.
    if (w.match.sequence == kSeqFoul)
        return 1;
    const int n = onPitchCount(w, team);
    for (int i = 0; i < n; ++i) {
        const int row = w.teams[team].onPitch[i];
        if (row < 0 || row >= kRowCount)
            continue;
        if (Player_isState100Kind1(w, row) || Player_isState100Kind0(w, row) || Player_isState100Kind2(w, row))
            return 1;
        const int state = w.players[row].stateId;
        // These state ids, along with the three state-100 kinds, keep a period end waiting.
        if ((state >= 0x80 && state <= 0x85) || state == 0x18F)
            return 1;
    }
    return 0;
}

} // namespace vd26::sim
