// The runs a human team's tactics order: the offside-trap step-up, the
// overlap and wide runs and the press run, with the two starters the human
// actions call.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/team_marking.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_common.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace restart;

namespace {

// Tactic numbers as kept in TeamState.activeTactic; each run state below drops its player as soon
// as activeTactic no longer holds its own number.
constexpr int kTacticTrap = 1;
constexpr int kTacticOverlap = 2;
constexpr int kTacticWide = 3;
constexpr int kTacticPress = 4;
// kFlagRun marks a player on a team run; kFlagTackleTry is raised on a presser around his tackle
// attempt and stays set only when Player_tryTackle returns true.
constexpr int kFlagRun = 0x200000;
constexpr int kFlagTackleTry = 0x200;

// Clearing activeTactic ends the tactic for the whole team; each runner sees the change in his own
// state on a later tick and drops out there.
void cancelTactic(TeamState& t)
{
    ai::tacticFlags(t) = 0;
    t.activeTactic = 0;
}

// Clamped to 0..kTeamPlayers so it can bound the loops over t.onPitch whatever the stored count
// holds.
int onPitch(TeamState const& t) { return std::clamp(t.playersOnPitch, 0, kTeamPlayers); }

// A cancelled overlap or wide run: the runner is no longer on a team run.
void dropRunner(World& w, int row)
{
    w.players[row].flags &= ~kFlagRun;
    Player_dropBallAndReset(w, row);
}

// Starts an overlap (tactic 2) or wide run (tactic 3).
void startRun(World& w, int team, int tactic)
{
    // Only teams 0 and 1 start runs, and only against at least two opponents on the pitch;
    // otherwise the team's tactic words stay as they were.
    if (team != 0 && team != 1)
        return;
    TeamState& t = w.teams[team];
    if (onPitch(w.teams[t.opponent & 1]) < 2)
        return;
    // A reference into the team's record, so the final assignment stores the chosen row as the
    // overlap or wide runner.
    int32_t& runner = tactic == kTacticOverlap ? ai::overlapRunner(t) : ai::wideRunner(t);
    // Asking for the tactic that is already running restarts it: the old runner is released, and
    // the search below may pick him again.
    if (t.activeTactic == tactic) {
        cancelTactic(t);
        if (fieldRow(runner))
            dropRunner(w, runner);
    }
    t.activeTactic = tactic;
    ai::tacticTimer(t) = 0;
    ai::tacticFlags(t) = 0;
    const Vec3 ball = w.ball.pos;
    const int hw = w.pitch.halfWidth;
    const int end = t.direction;
    Vec3 corner{};
    // The overlap aims at the touch line away from the ball and the end line forward() points to;
    // the wide run aims at the ball's touch line and the other end line. Example: hw 3000, ball x
    // 300 gives overlap x -3000, wide x 3000 with wideRunSide 1; ball x 0 gives overlap x 3000,
    // wide x -3000, side 0.
    if (tactic == kTacticOverlap) {
        corner.x = ball.x <= 0 ? hw : -hw;
        corner.z = end == 1 ? -w.pitch.halfLength : w.pitch.halfLength;
    } else {
        ai::wideRunSide(t) = ball.x > 0 ? 1 : 0;
        corner.x = ball.x > 0 ? hw : -hw;
        corner.z = end == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
    }
    // The runner is the team-mate nearest the corner by |dx| + |dz|, skipping slot 0, any
    // controlled player and the ball holder; nobody 48000 or more away is picked.
    int best = -1;
    int bestDist = 48000;
    for (int i = 0; i < onPitch(t); ++i) {
        const int row = t.onPitch[i];
        if (!fieldRow(row))
            continue;
        PlayerState const& p = w.players[row];
        if (p.slot == 0 || p.controller != 0 || row == w.ball.possessor)
            continue;
        const int d = std::abs(p.pos.x - corner.x) + std::abs(p.pos.z - corner.z);
        if (d < bestDist) {
            bestDist = d;
            best = row;
        }
    }
    // With nobody eligible, the tactic just switched on is switched off again.
    if (best < 0) {
        cancelTactic(t);
        return;
    }
    runner = best;
    w.players[best].flags |= kFlagRun;
    Player_setState(w, best, tactic == kTacticOverlap ? 0x381 : 0x382, 0, 0, false, false);
}

int forward(int end) { return end == 1 ? -1 : 1; }

// Steps forward by 960 minus the sideways gap when that gap is at most 800, else by 160, with z
// held 160 short of the line on his own side. Example: gap 300 gives a 660 step. True once within
// tolerance of the lane.
bool runApproach(World& w, int row, int x, int line, int tolerance)
{
    PlayerState& p = w.players[row];
    const int end = ownEnd(w, p.team);
    const int d = std::abs(p.pos.x - x);
    const int h = d <= 800 ? 960 - d : 160;
    int z = p.pos.z + forward(end) * h;
    z = end == 1 ? std::max(z, line + 160) : std::min(z, line - 160);
    Player_moveToward_4BE804(w, row, Vec3{x, 0, z});
    Player_requestSprint(w, row);
    return d <= tolerance;
}

void runAhead(World& w, int row, int x, int line)
{
    PlayerState& p = w.players[row];
    TeamState& t = w.teams[p.team];
    const int end = t.direction;
    Player_moveToward_4BE804(w, row, Vec3{x, 0, p.pos.z + forward(end) * 160});
    p.speedCap = 0x50000;
    const int c = p.pos.z - line;
    if (std::abs(c) < 240)
        Player_requestSprint(w, row);
    if (end == 1 ? c < -160 : c > 160) {
        cancelTactic(t);
        dropRunner(w, row);
    }
}

// The overlap (tactic 2) and wide run (tactic 3).
void runState(World& w, int row, int tactic)
{
    PlayerState& p = w.players[row];
    const int team = p.team;
    TeamState& t = w.teams[team];
    const int holder = w.ball.possessor;
    // Rows are grouped per team, so dividing the holder's row by kTeamPlayers gives his team.
    const bool oppHolds = fieldRow(holder) && holder / kTeamPlayers != team;
    if (row == ai::oneTouchPlayer(t) || row == ai::keyPlayer(t) || row == holder || oppHolds ||
        t.activeTactic != tactic || p.controller != 0) {
        cancelTactic(t);
        dropRunner(w, row);
    }
    const int end = t.direction;
    // The line is the farthest of the ball's z, halfway and the opponents' last defender: highest
    // z for end 0, lowest otherwise. Example end 0, ball 500, defender 1200 gives 1200.
    const int lastDef = ai::lastDefender(w.teams[t.opponent & 1]);
    int line = std::min(w.ball.pos.z, 0);
    int lineMax = std::max(w.ball.pos.z, 0);
    if (fieldRow(lastDef)) {
        line = std::min(line, w.players[lastDef].pos.z);
        lineMax = std::max(lineMax, w.players[lastDef].pos.z);
    }
    if (end == 0)
        line = lineMax;
    const int hw = w.pitch.halfWidth;
    // The overlap approaches the centre lane x 0 within 160; the wide run approaches a lane 128
    // inside the touch line on the side noted at its start, within 80.
    const int laneX = tactic == kTacticOverlap ? 0 : (ai::wideRunSide(t) != 0 ? hw - 128 : 128 - hw);
    const int tolerance = tactic == kTacticOverlap ? 160 : 80;
    // Once step 0 reaches the lane, advance moves him to step 1 and the same tick goes on to the
    // forward run.
    if (p.subStep == 0) {
        if (!runApproach(w, row, laneX, line, tolerance))
            return;
        advance(p);
    }
    if (p.subStep != 1)
        return;
    // The overlap's target is 240 toward the ball's x from where he stands; the wide run keeps its
    // lane.
    if (tactic == kTacticOverlap)
        runAhead(w, row, p.pos.x + (p.pos.x < w.ball.pos.x ? 240 : -240), line);
    else
        runAhead(w, row, laneX, line);
}

// While the press is on and he still carries the run flag, pressersSent loses one, so the count
// follows the flagged pressers.
void pressDropTail(World& w, int row)
{
    PlayerState& p = w.players[row];
    TeamState& t = w.teams[p.team];
    if (t.activeTactic == kTacticPress && (p.flags & kFlagRun) != 0) {
        --ai::pressersSent(t);
        p.flags &= ~kFlagRun;
    }
    Player_dropBallAndReset(w, row);
}

} // namespace

void Team_startOverlap_4DA758(World& w, int team) { startRun(w, team, kTacticOverlap); }

void Team_startWideRun_4DADE8(World& w, int team) { startRun(w, team, kTacticWide); }

void State380(World& w, int row)
{
    PlayerState& p = w.players[row];
    TeamState& t = w.teams[p.team];
    // Leaving the trap for any of these reasons always takes one off trapPlayersSent.
    if (t.activeTactic != kTacticTrap || (ai::tacticFlags(t) & 1) != 0 || p.controller != 0) {
        --ai::trapPlayersSent(t);
        p.flags &= ~kFlagRun;
        Player_dropBallAndReset(w, row);
        return;
    }
    p.flags |= kFlagRun;
    // State004's movement runs first; a target on the own side of trapLineZ (z above it for
    // direction 1) is then pulled onto the line and sprinted to.
    State004(w, row);
    const int line = ai::trapLineZ(t);
    Vec3 target = Motion_targetVec(w, row);
    const bool ownSide = t.direction == 1 ? target.z > line : target.z < line;
    if (ownSide) {
        target.z = line;
        Player_requestSprint(w, row);
        Player_moveToward_4BE804(w, row, target);
    }
}

void State381(World& w, int row) { runState(w, row, kTacticOverlap); }

void State382(World& w, int row) { runState(w, row, kTacticWide); }

void State383(World& w, int row)
{
    PlayerState& p = w.players[row];
    TeamState& t = w.teams[p.team];
    const int target = ai::pressTarget(t);
    const int key = ai::keyPlayer(t);
    const bool loose = !fieldRow(w.ball.possessor);
    if (t.activeTactic != kTacticPress || !fieldRow(target) || (ai::tacticFlags(t) & 1) != 0) {
        p.flags &= ~kFlagRun;
        // The key player leaving while the ball is loose becomes pressFollower.
        if (row == key && loose)
            ai::pressFollower(t) = key;
        pressDropTail(w, row);
        return;
    }
    // A player without the run flag is no presser: anyone but the key player is simply reset.
    if ((p.flags & kFlagRun) == 0) {
        if (row != key) {
            Player_dropBallAndReset(w, row);
            return;
        }
        if (loose)
            ai::pressFollower(t) = key;
        pressDropTail(w, row);
        return;
    }
    if (row == key && loose) {
        ai::pressFollower(t) = key;
        pressDropTail(w, row);
        return;
    }
    PlayerState const& T = w.players[target];
    // The point is 96 from the target's motion target toward the presser's own end, opposite
    // forward(), putting him goal side.
    Vec3 point = Motion_targetVec(w, target);
    point.z += t.direction == 1 ? 96 : -96;
    Player_moveToward_4BE804(w, row, point);
    const int d = octDistance(point.x - p.pos.x, point.z - p.pos.z);
    const bool keeper = T.slot == 0;
    // Sprints while over 320 away, except toward a goalkeeper (slot 0) who holds the ball.
    if (d > 320 && (!keeper || loose))
        Player_requestSprint(w, row);
    const int odds = Mark_tackleOdds(w, row, target, p.ballDist);
    const bool holds = w.ball.possessor == target;
    // Tackles only a holder who is not the keeper, within 192, with positive odds and the ball
    // below height 32; a successful try also takes him off the press count.
    if (holds && !keeper && d < 192 && odds > 0 && w.ball.pos.y < 32) {
        p.flags |= kFlagTackleTry;
        if (!Player_tryTackle(w, row, 3)) {
            p.flags &= ~kFlagTackleTry;
        } else if (t.activeTactic == kTacticPress && (p.flags & kFlagRun) != 0) {
            --ai::pressersSent(t);
            p.flags &= ~kFlagRun;
        }
    }
}

} // namespace vd26::sim
