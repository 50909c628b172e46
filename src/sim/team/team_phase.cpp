/*
 * Sets a team up for each match phase. Team_onPhaseChange clears per-phase words, lines players up
 * by the phase's routine, picks the goalkeeper and the two players nearest the restart spot, then
 * hands out restart states (taker, partner, wall, keeper) by phase and by whether this team takes
 * the restart. Player searches skip players by their flags, so choosing the second player and
 * building the wall briefly set kFlagUnavailable on players already picked and clear it
 * afterwards. The other functions set states or animations for a whole team, find taker rows and
 * move human control to the player nearest the ball.
 */
#include "sim/team/team_phase.hpp"

#include <algorithm>

#include "sim/anim/anim.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/match/rules.hpp"
#include "sim/team/team.hpp"
#include "sim/ai/team_ai.hpp"
#include "sim/world/world.hpp"

// A player's formation (home) slot is `slot` (0 the goalkeeper); his
// position slot, which searches and filters exclude by, is `slotKey`.

namespace vd26::sim {

namespace {

using rules::isPlayerRow;
using rules::onPitchCount;

// Player flags.
constexpr int kFlagDown = 0x1;        // on the ground; also kept out of searches
constexpr int kFlagUnavailable = 0x2; // skipped by every search
constexpr int kFlagWall = 0x4;

constexpr int kKickArmed = 0x4;
constexpr uint32_t kBallHeld = 0x20;
constexpr uint32_t kRunRestartSetUp = 0x1;
constexpr int kPeriodShootout = 3;
constexpr int kNone = 255; // state or slot that matches nobody

// Player states chosen here.
enum : int {
    kStateIdle = 0,
    kStateRestart = 1,
    kStateKickOff = 4,
    kStateKickOffTaker = 0x180,
    kStateKickOffPartner = 0x181,
    kStateThrowInTaker = 0x182,
    kStateCornerTaker = 0x183,
    kStateFreeKickTaker = 0x184,
    kStatePenaltyTaker = 0x185,
    kStateGoalKickKeeper = 0x188,
    kStateShootoutKicker = 0x189,
    kStateKickOffShow = 0x18A,
    kStateWall = 0x18C,
    kStateGoalShow = 0x18D,
    kStatePeriodEnd = 0x18E,
    kStateKeeperHolding = 0x201,
    kStateKeeperFacingKick = 0x203,
};

// Entries of the team's takers list.
enum : int {
    kTakerCornerOpposite = 0,
    kTakerCornerSame = 1,
    kTakerFreeKick = 2,
    kTakerPenalty = 3,
};

// Animation sequences.
constexpr int kSeqStanding = 358;
constexpr int kSeqGetUp = 39;
constexpr int kSeqIdle = 38;

constexpr int kWallReach = 1920;

// Rows outside the players start nothing, so a -1 from a failed search is ignored.
void startState(World& w, int row, int state)
{
    if (isPlayerRow(row))
        Player_setState(w, row, state, 0, 0, false, true);
}

template <typename Fn>
void forEachOnPitch(World& w, int team, Fn fn)
{
    const auto& t = w.teams[team];
    for (int i = 0; i < onPitchCount(t); ++i)
        if (isPlayerRow(t.onPitch[i]))
            fn(t.onPitch[i], w.players[t.onPitch[i]]);
}

// An armed kick is cleared before the state changes.
void cancelKickAndSet(World& w, int row, int state)
{
    if ((w.players[row].kick.kickFlags & kKickArmed) != 0)
        Kick_clearPending(w, row);
    Player_setState(w, row, state, 0, 0, false, false);
}

// Every on-pitch player still in the game.
void setAllPlayers(World& w, int team, int state)
{
    Team_setPlayersState(w, team, state, kNone, kNone);
}

// A goalkeeper of either team has the ball in his hands.
bool keeperHoldsBall(World const& w)
{
    const int holder = w.ball.possessor;
    return isPlayerRow(holder) && (w.ball.ballFlags & kBallHeld) != 0 && w.players[holder].slot == 0;
}

int takerRow(World const& w, int team, int entry)
{
    return Team_playerForSlotTag(w, team, entry);
}

// The other side's goalkeeper at a penalty or a shoot-out kick.
void keeperFacesKick(World& w, int team, int K)
{
    if (K >= 0 && w.teams[team].keeper >= 0)
        startState(w, K, kStateKeeperFacingKick);
}

// A free kick in the taking team's own penalty area is the goalkeeper's.
bool keeperTakesFreeKick(World const& w, int team, int K, Vec3 const& S)
{
    if (K < 0)
        return false;
    const bool ownHalf = w.teams[team].direction == 0 ? S.z < 0 : S.z >= 0;
    return ownHalf && Pitch_inPenaltyArea(w, S);
}

struct Roles {
    int keeper = -1;  // K
    int nearest = -1; // B, nearest the restart spot
    int second = -1;  // L, next nearest
};

// The first search skips downed players and the keeper's position slot 0. If it finds nobody,
// downed players are allowed and the keeper becomes the second. Otherwise the nearest player is
// flagged unavailable while the second is searched for, then unflagged; a final retry excludes his
// position slot instead of 0, which lets the keeper in.
Roles chooseRoles(World& w, int team, Vec3 const& S)
{
    Roles r;
    r.keeper = Team_findKeeper(w, team);
    r.nearest = Team_nearestTargetToPoint(w, S, team, 0, nullptr);
    if (r.nearest < 0) {
        r.nearest = Team_nearestTargetToPointAll(w, S, team, kNone);
        r.second = r.keeper;
        return r;
    }
    auto& b = w.players[r.nearest];
    b.flags |= kFlagUnavailable;
    r.second = Team_nearestTargetToPoint(w, S, team, 0, nullptr);
    b.flags &= ~kFlagUnavailable;
    if (r.second < 0)
        r.second = Team_nearestTargetToPoint(w, S, team, b.slotKey, nullptr);
    return r;
}

// Open play with a keeper holding the ball uses the goal-kick layout.
int formationRoutine(World const& w, int phase)
{
    if (phase == kPhaseOpenPlay && keeperHoldsBall(w))
        return kPhaseGoalKick; // the goal-kick layout
    if (w.match.periodKind == kPeriodShootout)
        return 6; // the centre ring
    return phase;
}

void giveRestartRoles(World& w, int team, int P, bool T, Roles const& r, Vec3 const& S)
{
    auto& t = w.teams[team];
    switch (P) {
    case kPhaseKickOff:
        Input_controlNearestToBall(w);
        setAllPlayers(w, team, kStateKickOff);
        if (T && t.playersOnPitch > 0) {
            startState(w, r.nearest, kStateKickOffTaker);
            if (t.playersOnPitch > 1)
                startState(w, r.second, kStateKickOffPartner);
        }
        break;
    case kPhaseThrowIn:
        t.passTarget = -1;
        setAllPlayers(w, team, kStateRestart);
        if (T)
            startState(w, r.nearest, kStateThrowInTaker);
        break;
    case kPhaseCorner:
        setAllPlayers(w, team, kStateRestart);
        if (T) {
            // The product is taken in 64 bits; x and z with the same sign use the same-side corner
            // entry, so x = -500, z = -3000 gives kTakerCornerSame, and a zero coordinate counts
            // as opposite.
            const bool sameSign = int64_t{S.x} * S.z > 0;
            startState(w, takerRow(w, team, sameSign ? kTakerCornerSame : kTakerCornerOpposite),
                       kStateCornerTaker);
        }
        break;
    case kPhaseGoalKick:
        setAllPlayers(w, team, kStateRestart);
        if (T && r.keeper >= 0 && t.keeper >= 0)
            startState(w, r.keeper, kStateGoalKickKeeper);
        break;
    case kPhasePenalty:
        setAllPlayers(w, team, kStateIdle);
        if (T)
            startState(w, takerRow(w, team, kTakerPenalty), kStatePenaltyTaker);
        else
            keeperFacesKick(w, team, r.keeper);
        break;
    case kPhaseFreeKick:
        // Players in the keeper's position slot 0 keep their state; the defending side then builds
        // a wall, while the taking side gives the kick to the keeper inside his own area or to the
        // free-kick taker.
        Team_setPlayersState(w, team, kStateIdle, kNone, 0);
        if (!T)
            Team_lineUpWall(w, team);
        else if (keeperTakesFreeKick(w, team, r.keeper, S))
            startState(w, r.keeper, kStateFreeKickTaker);
        else
            startState(w, takerRow(w, team, kTakerFreeKick), kStateFreeKickTaker);
        break;
    case kPhaseShootoutKick:
        setAllPlayers(w, team, kStateIdle);
        if (T) {
            // The current kicker's list index, kept per team in the
            // shoot-out record.
            const int index = w.match.shootout[24 + team];
            // An index outside the on-pitch list starts no kicker.
            if (index >= 0 && index < onPitchCount(t))
                startState(w, t.onPitch[index], kStateShootoutKicker);
        } else {
            keeperFacesKick(w, team, r.keeper);
        }
        break;
    case kPhaseWhistleWait:
        setAllPlayers(w, team, kStateIdle);
        break;
    case kPhaseOpenPlay:
        if (keeperHoldsBall(w) && T && r.keeper >= 0 && t.keeper >= 0)
            startState(w, r.keeper, kStateKeeperHolding);
        break;
    case kPhaseFoulStoppage:
    case kPhaseOffsideStoppage:
        // The filtered setter leaves players in states 0x80..0x85 and the three state-100 kinds
        // untouched.
        Team_setPlayersStateFiltered(w, team, kStateRestart, kNone);
        break;
    case kPhaseKickOffShow:
        setAllPlayers(w, team, kStateKickOffShow);
        break;
    case kPhaseGoalShow:
    case kPhaseShootoutMissShow:
        setAllPlayers(w, team, kStateGoalShow);
        break;
    case kPhaseNearMissGoalKick:
        setAllPlayers(w, team, kStateRestart);
        break;
    case kPhasePeriodEndFirst:
    case 15:
    case 16:
    case kPhasePeriodEndLast:
    case kPhasePresentation:
        setAllPlayers(w, team, kStatePeriodEnd);
        break;
    default:
        // 7 and 18 have nothing more.
        break;
    }
}

// ---- wall -------------------------------------------------------------

struct SinCos {
    int32_t s = 0;
    int32_t c = 0;
};

// Sine and cosine of the direction of (dx, dz), 0 along +z and 256 along +x
// in 1024ths of a turn, through the octant table.
SinCos directionOf(int64_t dx, int64_t dz)
{
    SinCos out;
    sinCos10(atan2i(static_cast<int32_t>(dx), static_cast<int32_t>(dz)), out.s, out.c);
    return out;
}

// round(n * v) for a 16.16 value v.
int32_t scaled(int n, int32_t v)
{
    return static_cast<int32_t>((int64_t{n} * v + 0x8000) >> 16);
}

} // namespace

// Roles are chosen after the line-up because searches measure from motion targets, and they are
// chosen for every phase even though phases past kPhasePresentation hand out none.
void Team_onPhaseChange(World& w, int team)
{
    if (team != 0 && team != 1)
        return;
    auto& t = w.teams[team];
    const int P = w.match.phase;
    // The restart spot is taken at ground level, y = 0.
    const Vec3 S{w.ball.restartSpot.x, 0, w.ball.restartSpot.z};

    Team_onPossessionChange(w, team);
    Team_resetAnimFlag4(w, team);
    t.aiPlayerE = -1;
    w.match.inputPhaseWord = 0;
    // Only open play keeps the receiver.
    if (P != kPhaseOpenPlay)
        t.receiver = -1;
    Team_lineUp(w, team, formationRoutine(w, P));
    if ((w.match.runFlags & kRunRestartSetUp) != 0)
        setAllPlayers(w, team, kStateIdle);

    const Roles roles = chooseRoles(w, team, S);
    if (P > kPhasePresentation)
        return;
    giveRestartRoles(w, team, P, team == w.match.restartTeam, roles, S);
}

// Skips downed and unavailable players, measuring from each player's motion target.
int Team_nearestTargetToPoint(World const& w, Vec3 const& point, int team, int excludedSlot, int* distance)
{
    return rules::nearestOnPitch(w, point, team, excludedSlot, kFlagDown | kFlagUnavailable,
                                 rules::MeasureFrom::MotionTarget, distance);
}

// Like the search above but lets downed players in.
int Team_nearestTargetToPointAll(World const& w, Vec3 const& point, int team, int excludedSlot)
{
    return rules::nearestOnPitch(w, point, team, excludedSlot, kFlagUnavailable, rules::MeasureFrom::MotionTarget,
                                 nullptr);
}

void Team_setPlayersState(World& w, int team, int state, int exceptState, int exceptSlot)
{
    if (team != 0 && team != 1)
        return;
    forEachOnPitch(w, team, [&](int row, PlayerState const& p) {
        if (p.stateId != exceptState && p.slotKey != exceptSlot)
            cancelKickAndSet(w, row, state);
    });
}

void Team_setPlayersStateFiltered(World& w, int team, int state, int exceptSlot)
{
    if (team != 0 && team != 1)
        return;
    forEachOnPitch(w, team, [&](int row, PlayerState const& p) {
        if (p.slotKey == exceptSlot || (p.stateId >= 0x80 && p.stateId <= 0x85))
            return;
        if (Player_isState100Kind0(w, row) || Player_isState100Kind1(w, row) || Player_isState100Kind2(w, row))
            return;
        cancelKickAndSet(w, row, state);
    });
}

// A downed player plays the get-up sequence and loses the down flag, unless the requested sequence
// is kSeqIdle, in which case he stays down and plays it.
void Team_resetAnimFlag1(World& w, int team, int keeperSequence, int outfieldSequence)
{
    if (team != 0 && team != 1)
        return;
    forEachOnPitch(w, team, [&](int row, PlayerState& p) {
        int seq = p.slot == 0 ? keeperSequence : outfieldSequence;
        if ((p.flags & kFlagDown) != 0 && seq != kSeqIdle) {
            seq = kSeqGetUp;
            p.flags &= ~kFlagDown;
        }
        Anim_start(w, row, seq, p.animParam, 0);
    });
}

// Players leaving a wall go back to the standing sequence and lose the wall flag.
void Team_resetAnimFlag4(World& w, int team)
{
    if (team != 0 && team != 1)
        return;
    forEachOnPitch(w, team, [&](int row, PlayerState& p) {
        if ((p.flags & kFlagWall) == 0)
            return;
        Anim_start(w, row, kSeqStanding, 0, 0);
        p.flags &= ~kFlagWall;
    });
}

// Accepts entries 0..8 and returns the first on-pitch player, in list order, whose squad index
// matches that entry.
int Team_playerForSlotTag(World const& w, int team, int takerEntry)
{
    if ((team != 0 && team != 1) || takerEntry < 0 || takerEntry >= 9)
        return -1;
    const auto& t = w.teams[team];
    const int count = onPitchCount(t);
    const int squadIndex = t.takers[takerEntry];
    for (int i = 0; i < count; ++i) {
        const int row = t.onPitch[i];
        if (!isPlayerRow(row))
            continue;
        const int attr = w.players[row].attrIndex;
        if (attr >= 0 && attr < kAttrCount && w.attrs[attr].squadIndex == squadIndex)
            return row;
    }
    // A short-handed team gives the job to its last player; an empty list
    // has nobody to give it to.
    if (count == kTeamPlayers || count == 0)
        return -1;
    const int last = t.onPitch[count - 1];
    return isPlayerRow(last) ? last : -1;
}

// The defending team lines up a wall between the ball and its own goal, aimed at the near post or
// the centre.
void Team_lineUpWall(World& w, int team)
{
    if (team != 0 && team != 1)
        return;
    // Old wall flags are cleared first, so a kick too far out leaves no wall.
    forEachOnPitch(w, team, [](int, PlayerState& p) { p.flags &= ~kFlagWall; });

    const auto& pitch = w.pitch;
    const auto& t = w.teams[team];
    const int64_t e = w.ball.restartSpot.x;
    const int64_t l = w.ball.restartSpot.z;
    const int64_t h = pitch.halfWidth / 6;
    // Aim at the near post for a wide kick, the centre of the goal otherwise.
    const int64_t A = e > h ? pitch.goalHalfWidth : e < -h ? -int64_t{pitch.goalHalfWidth} : 0;
    const int64_t goalZ = t.direction == 0 ? -int64_t{pitch.halfLength} : int64_t{pitch.halfLength};
    const int64_t dx = A - e;
    const int64_t dz = goalZ - l;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t adz = dz < 0 ? -dz : dz;
    // adx + adz - min/2 equals max + min/2, a distance estimate: adx 600 and adz 1200 give 1500,
    // within reach.
    if (adx + adz - (std::min(adx, adz) >> 1) > kWallReach)
        return;

    // Four men when the spot is within the box's width and at least boxLine - 192 from the centre
    // line, otherwise three.
    const int n = (e < 0 ? -e : e) <= pitch.boxHalfWidth && (l < 0 ? -l : l) >= int64_t{pitch.boxLine} - 192 ? 4 : 3;
    const SinCos dir = directionOf(dx, dz);
    // The wall's first man stands 560 units from the ball along the shot line.
    int64_t wx = e + scaled(560, dir.s);
    int64_t wz = l + scaled(560, dir.c);
    // One step across the line of the shot.
    int64_t sx = scaled(-38, dir.c);
    int64_t sz = scaled(38, dir.s);
    // Some sides step the other way; otherwise a kick within h of the centre line starts one step
    // back, so the wall spreads across the line.
    if ((e > h && t.direction == 0) || (e < h && t.direction == 1)) {
        sx = -sx;
        sz = -sz;
    } else if ((e < 0 ? -e : e) < h) {
        wx -= sx;
        wz -= sz;
    }

    int k = 0;
    // Each placed player is flagged unavailable so the next search skips him; failed searches
    // still use up an attempt, so fewer than n men may be placed.
    for (int attempt = 0; attempt < onPitchCount(t) && k < n; ++attempt) {
        const Vec3 target{static_cast<int32_t>(wx + k * sx), 0, static_cast<int32_t>(wz + k * sz)};
        const int row = Team_nearestTargetToPoint(w, target, team, 0, nullptr);
        if (row < 0)
            continue;
        Player_setState(w, row, kStateWall, 0, 0, false, false);
        w.players[row].flags |= kFlagUnavailable | kFlagWall;
        Player_moveToward_4BE804(w, row, target);
        ++k;
    }
    // Wall players become searchable again but keep the wall flag.
    forEachOnPitch(w, team, [](int, PlayerState& p) {
        if ((p.flags & kFlagWall) != 0)
            p.flags &= ~kFlagUnavailable;
    });
}

// For each controller with a valid one-based player, searches his team near the ball, passing his
// position slot as the excluded one, and hands control over when another player is found.
void Input_controlNearestToBall(World& w)
{
    for (int c = 0; c < kControllerCount; ++c) {
        const int G = w.controllers[c].controlledPlayer - 1;
        if (!isPlayerRow(G))
            continue;
        const int H = Team_nearestPlayer_4522A0(w, w.ball.pos, rules::rowTeam(G), w.players[G].slotKey, true);
        if (H >= 0 && H != G)
            Player_transferControl(w, G, H);
    }
}

} // namespace vd26::sim
