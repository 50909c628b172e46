// Team searches, the pair cache and the hand-over of a human controller.
#include <cstdint>

#include "sim/ball/ball.hpp"
#include "sim/control/input.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_detail.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace players;

namespace {

// Starting bound for distance searches, so any real distance qualifies.
constexpr uint32_t kFar = 0x7FFF8000u;
// Passed as a key when no slot should be excluded; only a slotKey of 255 would match it.
constexpr int kNoKey = 255;
// The set-piece words: stage, aim side, aiming controller, aim point (3),
// taker, receiver, the receiver's copy.
constexpr int kSetPieceTaker = 6;
constexpr int kSetPieceReceiver = 7;

// Indexed by angleGap/16 (0..32). The weights rise from 7500 to 27500, so a player whose ball
// direction is further from A measures larger.
constexpr int32_t kW[33] = {7500,  7521,  7583,  7688,  7838,  8034,  8280,  8580,  8937,  9356,  9843,
                            10401, 11036, 11749, 12542, 13415, 14361, 15375, 16444, 17555, 18689, 19829,
                            20954, 22044, 23079, 24040, 24909, 25672, 26315, 26827, 27199, 27424, 27500};

bool human(PlayerState const& p)
{
    return p.controller != 0;
}

bool keeper(PlayerState const& p)
{
    return p.slot == 0;
}

uint32_t distanceTo(PlayerState const& p, Vec3 const& point)
{
    return static_cast<uint32_t>(octDistance(point.x - p.pos.x, point.z - p.pos.z));
}

// Walks the team's list in order over available players that `skip` lets
// through and keeps the first strictly smallest measure below `start`.
template <class Skip, class Measure>
int search(World const& w, int team, uint32_t start, Skip skip, Measure measure)
{
    const TeamState& t = w.teams[team];
    uint32_t best = start;
    int found = -1;
    // Clamps the count to 0..kTeamPlayers before indexing onPitch.
    const int count = t.playersOnPitch < 0 ? 0 : t.playersOnPitch > kTeamPlayers ? kTeamPlayers : t.playersOnPitch;
    for (int i = 0; i < count; ++i) {
        const int row = t.onPitch[i];
        if (!isFieldRow(row))
            continue;
        const PlayerState& p = w.players[row];
        // Players with flag bit 0x1 or 0x2 set are never candidates.
        if ((p.flags & 0x3) != 0 || skip(row, p))
            continue;
        const uint32_t m = measure(p);
        // Strict less-than: on equal measures the earlier player in list order wins.
        if (m < best) {
            best = m;
            found = row;
        }
    }
    return found;
}

uint32_t goalSideMeasure(World const& w, int team, PlayerState const& p)
{
    // G is the z of the goal line picked by the team's direction. A is the angle from that line's
    // centre to the ball.
    const int G = w.teams[team].direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
    const int A = atan2i(w.ball.pos.x, w.ball.pos.z - G);
    const int d = angleGap(p.ballAngle, A);
    return static_cast<uint32_t>(p.ballDist) * static_cast<uint32_t>(kW[d >> 4]);
}

// Gives player F the controller of player T, when T has one and F none.
void handOver(World& w, int F, int T)
{
    if (!isFieldRow(F) || !isFieldRow(T))
        return;
    PlayerState& f = w.players[F];
    PlayerState& t = w.players[T];
    if (t.controller == 0 || f.controller != 0)
        return;
    f.controller = t.controller;
    // controlledPlayer is one-based, F+1; an out-of-range controller index leaves it unset.
    const int c = f.controller - 1;
    if (c >= 0 && c < kControllerCount)
        w.controllers[c].controlledPlayer = F + 1;
    f.steerOffset.x = t.steerOffset.x;
    f.steerOffset.z = t.steerOffset.z;
    t.controller = 0;
    Input_clearEdges(w, c);
}

bool fresh(World const& w, uint32_t stamp)
{
    // Unsigned subtraction: stamp 100 is fresh up to tick 110 and stale at 111.
    return w.timing.tickCount - stamp <= 10u;
}

// The choice of step 2 of the switch: the next computer outfield player in
// list order after the human one, not the set-piece taker.
int nextInList(World const& w, int row, int taker)
{
    const TeamState& t = w.teams[teamOfRow(row)];
    const int count = t.playersOnPitch < 0 ? 0 : t.playersOnPitch > kTeamPlayers ? kTeamPlayers : t.playersOnPitch;
    if (count == 0)
        return -1;
    int place = w.players[row].teamIndex;
    // Starts at the row's own list place and wraps to 0. It tries each of the count places once,
    // so a full pass without a match gives -1.
    for (int tried = 0; tried < count; ++tried, ++place) {
        if (place < 0 || place >= count)
            place = 0;
        const int r = t.onPitch[place];
        if (isFieldRow(r) && r != taker && !keeper(w.players[r]) && !human(w.players[r]))
            return r;
    }
    return -1;
}

// Close searches near P and may pick the switching player himself. Far takes the nearest free
// player, then the nearest uncontrolled one. Nearest uses the goal-side weighting at the landing
// point.
enum class Rule { Close, Far, Nearest };

} // namespace

int Player_pairIndex(int a, int b)
{
    if (!isFieldRow(a) || !isFieldRow(b) || a == b)
        return 0;
    if (a > b)
        std::swap(a, b);
    // Numbers the pairs a<b row by row. Examples: (0,1) is 1, (1,2) is 22, and (20,21) is 231.
    return b + 22 * a - (a + 1) * (a + 2) / 2 + 1;
}

int Player_cachedDistance(World& w, int row, int other)
{
    // The same row, or a row outside the player range, gives 0.
    if (row == other || !isRow(row) || !isRow(other))
        return 0;
    const int i = Player_pairIndex(row, other);
    PairCacheEntry* e = i == 0 ? nullptr : &w.shared.pairCache[i];
    if (e && fresh(w, e->distanceTick))
        return e->distance;
    const PlayerState& p = w.players[row];
    const PlayerState& o = w.players[other];
    const int d = octDistance(o.pos.x - p.pos.x, o.pos.z - p.pos.z);
    // A pair with no cache entry is measured on every call and not stored.
    if (!e)
        return d;
    e->distance = d;
    e->distanceTick = w.timing.tickCount;
    return d;
}

int Player_cachedAngle(World& w, int row, int other)
{
    if (!isRow(row) || !isRow(other))
        return 0;
    const int i = Player_pairIndex(row, other);
    const int a = row < other ? row : other;
    const int b = row < other ? other : row;
    const PlayerState& pa = w.players[a];
    const PlayerState& pb = w.players[b];
    int stored;
    if (i == 0) {
        stored = atan2i(pb.pos.x - pa.pos.x, pb.pos.z - pa.pos.z);
    } else {
        PairCacheEntry& e = w.shared.pairCache[i];
        if (!fresh(w, e.angleTick)) {
            // The cached angle always runs from the lower row to the higher. Refreshing it also
            // refreshes the distance and its tick.
            e.angle = atan2i(pb.pos.x - pa.pos.x, pb.pos.z - pa.pos.z);
            e.distance = octDistance(pb.pos.x - pa.pos.x, pb.pos.z - pa.pos.z);
            e.distanceTick = e.angleTick = w.timing.tickCount;
        }
        stored = e.angle;
    }
    if (row == a)
        return stored;
    // For the higher row the angle turns half a turn. Example: stored -100 gives 412, stored 300
    // gives -212.
    return stored <= 0 ? (stored + 512) & 1023 : signed10(stored - 512);
}

int Team_findKeeper(World const& w, int team)
{
    const TeamState& t = w.teams[team];
    const int count = t.playersOnPitch < 0 ? 0 : t.playersOnPitch > kTeamPlayers ? kTeamPlayers : t.playersOnPitch;
    for (int i = 0; i < count; ++i)
        if (isFieldRow(t.onPitch[i]) && keeper(w.players[t.onPitch[i]]))
            return t.onPitch[i];
    return -1;
}

int Team_nearestFree_451F4C(World const& w, Vec3 const& point, int team, int key)
{
    const int receiver = w.teams[team].receiver;
    return search(
        w, team, kFar,
        [&](int row, PlayerState const& p) { return p.slotKey == key || human(p) || keeper(p) || row == receiver; },
        [&](PlayerState const& p) { return distanceTo(p, point); });
}

int Team_nearestUncontrolled_4521EC(World const& w, Vec3 const& point, int team, int key)
{
    return search(
        w, team, kFar, [&](int, PlayerState const& p) { return p.slotKey == key || human(p); },
        [&](PlayerState const& p) { return distanceTo(p, point); });
}

int Team_nearestPlayer_452018(World const& w, Vec3 const& point, int team, int key, int key2, bool outfieldOnly)
{
    const int receiver = w.teams[team].receiver;
    return search(
        w, team, kFar,
        [&](int row, PlayerState const& p) {
            // Humans are skipped unless their slotKey equals key2, so one human can stay a
            // candidate.
            return p.slotKey == key || (human(p) && p.slotKey != key2) || (outfieldOnly && keeper(p)) ||
                   row == receiver;
        },
        [&](PlayerState const& p) { return distanceTo(p, point); });
}

int Team_nearestPlayer_4522A0(World const& w, Vec3 const& point, int team, int key, bool outfieldOnly)
{
    // The key goes in as key2, so the human holding that slot is kept; no slot is skipped by the
    // key.
    return Team_nearestPlayer_452018(w, point, team, kNoKey, key, outfieldOnly);
}

int Team_nearestPlayer_4522B0(World const& w, Vec3 const& point, int team, int key)
{
    const int found = Team_nearestFree_451F4C(w, point, team, key);
    // Falls back to uncontrolled players, which include the keeper and the receiver.
    return found >= 0 ? found : Team_nearestUncontrolled_4521EC(w, point, team, key);
}

int Team_bestFacing_452100(World const& w, int team, int key)
{
    return search(
        w, team, 0x80000000u, [&](int, PlayerState const& p) { return p.slotKey == key || human(p) || keeper(p); },
        [&](PlayerState const& p) { return goalSideMeasure(w, team, p); });
}

int Team_nearestPlayer_4522D8(World const& w, Vec3 const& point, int team, int key)
{
    const int found = Team_bestFacing_452100(w, team, key);
    // If bestFacing finds nobody, falls back to the nearest free player to point.
    return found >= 0 ? found : Team_nearestFree_451F4C(w, point, team, key);
}

int Team_nearestToBall_4522FC(World const& w, int team, int key)
{
    return search(
        w, team, kFar, [&](int, PlayerState const& p) { return p.slotKey == key; },
        [&](PlayerState const& p) { return static_cast<uint32_t>(p.ballDist); });
}

void Player_transferControl(World& w, int from, int to)
{
    // handOver takes the receiver first: `to` gets the controller of `from`.
    if (from >= 0 && to >= 0)
        handOver(w, to, from);
}

void Player_assignControlToReceiver(World& w, int row, int excluded)
{
    const int team = teamOfRow(row);
    if (team < 0 || human(w.players[row]))
        return;
    const TeamState& t = w.teams[team];
    if (t.humanControllers == 0)
        return;
    int farthest = -1;
    // Starting at -1 lets a human at distance 0 be chosen.
    int best = -1;
    const int count = t.playersOnPitch < 0 ? 0 : t.playersOnPitch > kTeamPlayers ? kTeamPlayers : t.playersOnPitch;
    for (int i = 0; i < count; ++i) {
        const int r = t.onPitch[i];
        if (!isFieldRow(r) || r == excluded || !human(w.players[r]))
            continue;
        const PlayerState& p = w.players[r];
        const int d = octDistance(p.pos.x - w.players[row].pos.x, p.pos.z - w.players[row].pos.z);
        if (d > best) {
            best = d;
            farthest = r;
        }
    }
    if (farthest >= 0)
        handOver(w, row, farthest);
}

int Player_switchControl(World& w, int row, int apply)
{
    const int team = teamOfRow(row);
    if (team < 0 || w.ball.possessor == row)
        return team < 0 ? 1 : 0;
    TeamState& t = w.teams[team];
    const TeamState& opp = w.teams[1 - team];
    MatchState& m = w.match;
    const int phase = m.phase;
    const int R = m.setPiece[kSetPieceTaker];
    int choice = -1;
    const bool takerPhase = phase == 1 || phase == 2 || phase == 3 || phase == 5 || phase == 7;
    // Set-piece phases 1, 2, 3, 5 and 7, or a taker in keeper-holding state, take the next
    // computer outfield player in list order.
    if (R >= 0 && (takerPhase || (isFieldRow(R) && w.players[R].stateId == kStateKeeperHolding))) {
        choice = nextInList(w, row, R);
    } else {
        const int holder = w.ball.possessor;
        const bool holds = holder >= 0;
        const bool open = phase == kPhaseOpenPlay;
        const bool inPossession = (t.teamFlags & 0x2u) != 0;
        const int D = t.designatedReceiver;
        const bool hasD = isFieldRow(D);
        const Vec3 landing = w.ball.landingPoint;
        Vec3 P = hasD ? w.players[D].pos : landing;
        const bool holderIsGoalKick = isFieldRow(holder) && w.players[holder].stateId == kStateGoalKickKeeper;
        const auto phaseRule = [&] { return !open || (holds && !holderIsGoalKick) ? Rule::Far : Rule::Close; };
        Rule rule;
        const int C = ballChaserOf(opp);
        if (isFieldRow(C)) {
            const int own = ballChaserOf(t);
            // k is the opponents' chaser's ball distance minus ours. Example: 300 against 500
            // gives k -200, below -127, so the opponents are clearly closer.
            const int k = w.players[C].ballDist - (isFieldRow(own) ? w.players[own].ballDist : 0);
            if (!holds) {
                rule = k < -127 && !inPossession ? Rule::Nearest : open ? Rule::Close : Rule::Far;
            } else if (inPossession || k >= 0) {
                if (!hasD) {
                    P = landing;
                    rule = open && holderIsGoalKick ? Rule::Close : Rule::Far;
                } else {
                    rule = phaseRule();
                }
            } else {
                rule = Rule::Nearest;
            }
        } else {
            rule = phaseRule();
        }
        // The rules cascade. Nearest needs fewer than two human controllers, else it falls to
        // phaseRule. Close needs at most one, else it falls to Far.
        if (rule == Rule::Nearest) {
            if (t.humanControllers < 2)
                choice = Team_nearestPlayer_4522D8(w, landing, team, kNoKey);
            else
                rule = phaseRule();
        }
        if (rule == Rule::Close) {
            if (t.humanControllers > 1)
                rule = Rule::Far;
            else
                choice = Team_nearestPlayer_4522A0(w, P, team, w.players[row].slotKey, true);
        }
        if (rule == Rule::Far) {
            choice = Team_nearestFree_451F4C(w, P, team, kNoKey);
            if (choice < 0)
                choice = Team_nearestUncontrolled_4521EC(w, P, team, kNoKey);
        }
    }
    if (choice < 0)
        return 1;
    if (choice == row)
        return 2;
    // With apply 0 the choice is only reported.
    if (apply == 0)
        return 1;
    // The set-piece receiver follows the controller to its new player.
    if (row == m.setPiece[kSetPieceReceiver])
        m.setPiece[kSetPieceReceiver] = choice;
    handOver(w, choice, row);
    // Cleared after every applied switch.
    oneTouchPlayerOf(t) = -1;
    return 1;
}

int Player_inputAimAngle(World const& w, int row)
{
    const PlayerState& p = w.players[row];
    const int c = p.controller - 1;
    // A computer player, or an out-of-range controller, keeps the current heading.
    if (c < 0 || c >= kControllerCount)
        return p.heading;
    const ControllerState& ctl = w.controllers[c];
    if (ctl.dirX != 0)
        return atan2i(ctl.dirX, ctl.dirZ);
    // Pure z input maps to 512 or 0; no input keeps the heading.
    if (ctl.dirZ < 0)
        return 512;
    if (ctl.dirZ > 0)
        return 0;
    return p.heading;
}

void Player_skillMoveBall(World& w, int seq, int angle, int row)
{
    int turn;
    int32_t base;
    switch (seq) {
    case 109: case 119: turn = 28, base = 10 << 16; break;
    case 110: case 118: turn = -28, base = 10 << 16; break;
    case 111: turn = 28, base = 8 << 16; break;
    case 112: turn = -28, base = 8 << 16; break;
    case 122: case 124: turn = 128, base = 8 << 16; break;
    case 123: case 125: turn = -128, base = 8 << 16; break;
    default: return;
    }
    // Speed is scaled by attribute 42. Example: attribute 20 gives 91036/65536 of base; base
    // 10<<16 then gives about 13.89 units a tick.
    const int64_t s = (int64_t{base} * (int64_t{Player_attr(w, row, 42)} * 1275 + 65536)) >> 16;
    int32_t sn, cs;
    sinCos10(angle + turn, sn, cs);
    w.ball.velocitySnapshot = {scale16(s, sn), 0, scale16(s, cs)};
    // Example: attribute 50 at 0 holds for 45 ticks, and at 20 for 61 ticks.
    w.ball.velocityHoldTicks = (Player_attr(w, row, 50) * 54000 + 0x2D8000) >> 16;
}

} // namespace vd26::sim
