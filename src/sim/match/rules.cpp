#include "sim/match/rules.hpp"

#include <algorithm>

#include "sim/ball/ball.hpp"
#include "sim/team/formation.hpp"
#include "sim/match/match_events.hpp"
#include "sim/players/motion.hpp"
#include "sim/world/world.hpp"

// Words of the ball record used here: holder = possessor, last holder =
// lastPossessor, last kicker = lastKicker (per team: teamLastKicker), the
// deflection word = kickExtra (1 after a block or a parry), out-of-play
// point = outPoint. A player's formation (home) slot is `slot`, his position
// slot, which searches exclude by, is `slotKey`.

namespace vd26::sim {

namespace {

// Match event codes raised here.
enum class Raise : int {
    ThrowIn = 1,
    Corner = 2,
    GoalKick = 3,
    Goal = 6,
    NearMissGoalKick = 16,
};

void raise(World& w, Raise code, int team)
{
    Match_dispatchEvent(w, static_cast<int>(code), team);
}

constexpr uint32_t kBallInGoal = 0x2;
constexpr int kPeriodShootout = 3;
constexpr int kModePractice = 1;

int64_t abs64(int32_t v)
{
    return v < 0 ? -static_cast<int64_t>(v) : v;
}

// Stores a value computed in 64 bits as the 32-bit word the rules keep;
// values that cannot occur on a real pitch wrap instead of overflowing.
int32_t word(int64_t v)
{
    return static_cast<int32_t>(v);
}

int64_t clamp64(int64_t v, int64_t lo, int64_t hi)
{
    return std::min(std::max(v, lo), hi);
}

bool isKeeper(World const& w, int row)
{
    return w.players[row].slot == 0;
}

// ---- goal attribution -------------------------------------------------

struct GoalCredit {
    int scorer = -1;
    int ownGoal = -1;
};

GoalCredit scoredBy(int row)
{
    return {row, -1};
}

GoalCredit ownGoalBy(int row)
{
    return {row, row};
}

int scoringTeam(World const& w)
{
    if (w.match.periodKind == kPeriodShootout)
        return static_cast<int>(w.match.shootoutState & 1u);
    // The side attacking the goal the ball went into.
    return w.ball.pos.z > 0 ? (w.teams[0].direction != 0 ? 1 : 0) : (w.teams[0].direction != 1 ? 1 : 0);
}

GoalCredit attributeGoal(World const& w, int F)
{
    const int C = 1 - F;
    const auto& ball = w.ball;
    const int K = rules::isPlayerRow(ball.lastKicker) ? ball.lastKicker : -1;
    const int A = rules::isPlayerRow(ball.possessor) ? ball.possessor : -1;
    const bool D = ball.kickExtra != 0;
    const int LF = rules::isPlayerRow(ball.teamLastKicker[F]) ? ball.teamLastKicker[F] : -1;

    const bool aOnF = A >= 0 && rules::rowTeam(A) == F;
    const bool aIsCKeeper = A >= 0 && !aOnF && isKeeper(w, A);

    if (K < 0) {
        if (A >= 0)
            return aOnF ? scoredBy(A) : ownGoalBy(A);
        // Nobody touched it: blame the conceding player nearest where it
        // went out, if there is one.
        const Vec3 out{w.ball.outPoint.x, 0, w.ball.outPoint.z};
        const int nearest = Team_nearestPlayer_4523E4(w, out, C, 0, nullptr);
        return nearest >= 0 ? ownGoalBy(nearest) : GoalCredit{};
    }

    if (rules::rowTeam(K) == F) {
        if (A < 0)
            return scoredBy(K);
        if (aOnF)
            return scoredBy(A);
        if (aIsCKeeper)
            return D ? scoredBy(K) : ownGoalBy(A);
        return ownGoalBy(A);
    }

    // K is on the conceding team.
    const bool kIsKeeper = isKeeper(w, K);
    if (A < 0) {
        if (kIsKeeper && D && LF >= 0)
            return scoredBy(LF);
        return ownGoalBy(K);
    }
    if (aOnF) {
        if (kIsKeeper && D)
            return LF >= 0 ? scoredBy(LF) : ownGoalBy(K);
        return scoredBy(A);
    }
    if (aIsCKeeper && kIsKeeper && D && LF >= 0)
        return scoredBy(LF);
    return ownGoalBy(A);
}

void scoreGoal(World& w)
{
    const int F = scoringTeam(w);
    const int C = 1 - F;
    w.match.ownGoalPlayer = -1;
    w.match.scorer = -1;
    // A goal nobody can be credited with leaves both at -1; the goal event
    // must then skip whatever needs a scorer row.
    const GoalCredit credit = attributeGoal(w, F);
    w.match.scorer = credit.scorer;
    w.match.ownGoalPlayer = credit.ownGoal;
    w.match.afterGoalFlag[F] = 1;
    w.match.afterGoalFlag[C] = w.teams[F].humanControllers == 0 ? 1 : 0;
    raise(w, Raise::Goal, F);
}

// ---- goal-line decision -----------------------------------------------

void countWideShot(World& w)
{
    const auto& ball = w.ball;
    if (Ball_markerInForecast(w, 0) || w.match.periodKind == kPeriodShootout ||
        abs64(ball.outPoint.x) > w.pitch.boxHalfWidth)
        return;
    // X defends the goal line the ball crossed.
    const int X = ball.pos.z > 0 ? (w.teams[0].direction != 1 ? 1 : 0) : (w.teams[0].direction != 0 ? 1 : 0);
    int shooter = ball.lastKicker;
    if (!rules::isPlayerRow(shooter) && !rules::isPlayerRow(ball.possessor))
        shooter = ball.lastPossessor;
    if (rules::isPlayerRow(shooter) && rules::rowTeam(shooter) != X)
        w.match.teamStats[1 - X].shotsWide += 1;
}

void decideGoalLine(World& w, int T)
{
    countWideShot(w);
    const int team = rules::rowTeam(T);
    const int opponent = 1 - team;
    const int32_t bz = w.ball.pos.z;
    if (w.teams[team].direction == (bz >= 0 ? 1 : 0)) {
        raise(w, Raise::Corner, opponent);
        return;
    }
    // A toucher standing just off the goal area when it went out: a near
    // miss, staged differently from a plain goal kick.
    const Vec3& p = w.players[T].pos;
    const int64_t az = abs64(p.z);
    const bool nearMiss = (p.z < 0) == (bz < 0) && az >= int64_t{w.pitch.boxLine} - 288 &&
                          az <= int64_t{w.pitch.boxLine} + 240 &&
                          abs64(p.x) <= int64_t{w.pitch.goalAreaWidth} + 288;
    raise(w, nearMiss ? Raise::NearMissGoalKick : Raise::GoalKick, opponent);
}

// ---- referee ----------------------------------------------------------

// The point the referee takes up diagonally off a position, out of the way
// of play.
Vec3 diagonalPoint(Vec3 const& p)
{
    const int32_t px = p.x;
    const int32_t pz = p.z;
    const int32_t q = pz >> 2;
    int64_t tx = (int64_t{q} - pz) >> 1;
    int64_t tz = int64_t{pz} - q;
    const int64_t a = tx - px < 0 ? px - tx : tx - px;
    const int64_t b = abs64(q);
    if (a + b - (std::min(a, b) >> 1) <= 287) {
        tx += tx - px < 0 ? -288 : 288;
        tz += q > 0 ? -288 : 288;
    }
    return {word(tx), 0, word(tz)};
}

// Moves v by d toward the centre line of its axis.
int64_t towardCentre(int32_t v, int d)
{
    return v >= 0 ? int64_t{v} - d : int64_t{v} + d;
}

// A box of the given half width and depth on the goal line of end 1, or
// for any other side of end 0, lines included.
bool inEndBox(World const& w, int side, Vec3 const& p, int32_t halfWidth, int32_t depth)
{
    const int64_t hl = w.pitch.halfLength;
    if (abs64(p.x) > halfWidth || abs64(p.z) > hl)
        return false;
    return side == 1 ? p.z >= hl - depth : p.z <= depth - hl;
}

} // namespace

// ---- ball out ---------------------------------------------------------

void Rules_checkBallOut(World& w)
{
    const auto& ball = w.ball;
    int T = ball.possessor;
    if (!rules::isPlayerRow(T))
        T = ball.lastPossessor;
    if (!rules::isPlayerRow(T))
        T = ball.lastKicker;
    if (!rules::isPlayerRow(T))
        return;

    const uint32_t outX = static_cast<uint32_t>(abs64(ball.outPoint.x));
    if (outX >= static_cast<uint32_t>(w.pitch.halfWidth) + static_cast<uint32_t>(ball.radius)) {
        if (w.match.phase == kPhaseOpenPlay)
            raise(w, Raise::ThrowIn, 1 - rules::rowTeam(T));
        return;
    }

    const bool straightFromThrow =
        w.match.previousPhase == kPhaseThrowIn && w.match.throwInTaker >= 0 && T == w.match.throwInTaker;
    if ((ball.ballFlags & kBallInGoal) != 0 && !straightFromThrow)
        scoreGoal(w);
    else if (w.match.phase == kPhaseOpenPlay)
        decideGoalLine(w, T);
}

// ---- restart spots ----------------------------------------------------

void Match_lineUpRestart(World& w, int kind)
{
    const auto& pitch = w.pitch;
    const int64_t hw = pitch.halfWidth;
    const int64_t hl = pitch.halfLength;
    int64_t x = w.ball.outPoint.x;
    int64_t y = 0;
    int64_t z = w.ball.outPoint.z;

    switch (kind) {
    case kPhaseKickOff:
        x = z = 0;
        break;
    case kPhaseThrowIn:
        x += x > 0 ? 32 : -32;
        break;
    case kPhaseCorner:
        x = x < 0 ? 16 - hw : hw - 16;
        z = z < 0 ? 28 - hl : hl - 28;
        break;
    case kPhaseGoalKick:
    case kPhaseNearMissGoalKick: {
        const int64_t gx = int64_t{pitch.goalAreaHalfWidth} - 16;
        const int64_t gz = hl - pitch.goalAreaDepth + 32;
        x = x < 0 ? -gx : gx;
        z = z < 0 ? -gz : gz;
        break;
    }
    case kPhasePenalty:
        // The spot at the end the restarting team attacks.
        x = 0;
        z = w.match.restartEnd == 0 ? pitch.spotZ[1] : pitch.spotZ[0];
        break;
    case kPhaseShootoutKick:
        x = 0;
        z = pitch.spotZ[w.match.restartEnd != 0 ? 1 : 0];
        break;
    case kPhaseFreeKick: {
        const Vec3& foul = w.match.foulPlace;
        x = clamp64(foul.x, 80 - hw, hw - 80);
        y = foul.y;
        z = clamp64(foul.z, 80 - hl, hl - 80);
        // Never closer than the goal-area depth to the goal line in front of
        // the goal.
        if (abs64(word(x)) < pitch.goalAreaHalfWidth)
            z = clamp64(z, 288 - hl, hl - 288);
        break;
    }
    default:
        break;
    }

    Vec3& spot = w.ball.restartSpot;
    spot.x = word(clamp64(x, -hw - 64, hw + 64));
    spot.y = word(y);
    spot.z = word(clamp64(z, -hl - 64, hl + 64));
    const Vec3 spot16{word(int64_t{spot.x} * 65536), word(int64_t{spot.y} * 65536), word(int64_t{spot.z} * 65536)};
    Formation_ballZone(w, spot16, w.ball.restartZone, false);
}

// ---- referee ----------------------------------------------------------

void Referee_onPhase_470C80(World& w, int phase)
{
    if (w.options.mode == kModePractice)
        return;
    // The referee's current speed is speedCap; his base speed sprintSpeed.
    auto& ref = w.players[kRefereeRow];
    ref.speedCap = ref.sprintSpeed;
    const Vec3 s = w.ball.restartSpot;
    const int32_t centre = w.pitch.centreCircleRadius;

    Vec3 target;
    switch (phase) {
    case kPhaseKickOff:
        target = {centre, 0, 0};
        break;
    case kPhaseGoalShow:
    case kPhaseShootoutMissShow:
        ref.speedCap = 0x60000;
        target = {centre, 0, 0};
        break;
    case kPhaseThrowIn:
    case kPhaseCorner:
    case 7:
        ref.speedCap = 0xA0000;
        target = diagonalPoint(s);
        break;
    case kPhaseOpenPlay:
        target = diagonalPoint(w.ball.pos);
        break;
    case kPhaseGoalKick:
    case kPhaseNearMissGoalKick:
        ref.speedCap = 0xA0000;
        target = {160, 0, 0};
        break;
    case kPhasePenalty:
    case kPhaseShootoutKick:
        target = s.z >= 0 ? Vec3{word(int64_t{s.x} - 384), s.y, word(int64_t{s.z} - 480)}
                          : Vec3{word(int64_t{s.x} + 384), s.y, word(int64_t{s.z} + 480)};
        break;
    case kPhaseFreeKick: {
        ref.speedCap = 0xA0000;
        // Stand off the line of the kick, the long way along the nearer
        // axis.
        const bool alongZ = int64_t{w.pitch.halfLength} - abs64(s.z) >= abs64(s.x);
        const int dx = alongZ ? 576 : 288;
        const int dz = alongZ ? 288 : 576;
        target = {word(towardCentre(s.x, dx)), s.y, word(towardCentre(s.z, dz))};
        break;
    }
    case kPhaseWhistleWait:
        target = ref.pos;
        break;
    case kPhaseKickOffShow:
    case 14:
    case 15:
    case 16:
    case 17:
        ref.speedCap = 0x30000;
        target = w.pitch.entryPoint[0];
        break;
    default:
        // Stoppages and presentations keep his current target.
        return;
    }
    Motion_setTarget(w, kRefereeRow, target);
}

Vec3 const& Referee_posI(World const& w)
{
    return w.players[kRefereeRow].pos;
}

// ---- pitch tests ------------------------------------------------------

bool Pitch_onField(World const& w, Vec3 const& p)
{
    return abs64(p.x) <= w.pitch.halfWidth && abs64(p.z) <= w.pitch.halfLength;
}

void Pitch_clampToField(World const& w, Vec3& p)
{
    p.x = std::min(std::max(p.x, -w.pitch.halfWidth), w.pitch.halfWidth);
    p.z = std::min(std::max(p.z, -w.pitch.halfLength), w.pitch.halfLength);
}

bool Pitch_inPenaltyArea(World const& w, Vec3 const& p)
{
    return abs64(p.z) > w.pitch.boxLine && abs64(p.x) < w.pitch.boxHalfWidth;
}

bool Pitch_inPenaltyBox(World const& w, int side, Vec3 const& p)
{
    return inEndBox(w, side, p, w.pitch.boxHalfWidth, w.pitch.boxDepth);
}

bool Pitch_inGoalArea(World const& w, int side, Vec3 const& p)
{
    return inEndBox(w, side, p, w.pitch.goalAreaHalfWidth, w.pitch.goalAreaDepth);
}

bool Pitch_inGoal(World const& w, int side, Vec3 const& p)
{
    const auto& pitch = w.pitch;
    // Both goal lines lie at the half length, so a point in either net
    // passes for either side.
    const int64_t line = abs64(pitch.goalLineZ[side == 1 ? 1 : 0]);
    const int64_t az = abs64(p.z);
    return abs64(p.x) <= pitch.goalHalfWidth && p.y <= pitch.crossbarHeight && az >= line &&
           az <= line + pitch.netDepth;
}

// ---- team searches ----------------------------------------------------

PlayerAttr const* rules::rowAttr(World const& w, int row)
{
    if (!isPlayerRow(row))
        return nullptr;
    const int index = w.players[row].attrIndex;
    return index >= 0 && index < kAttrCount ? &w.attrs[index] : nullptr;
}

PlayerAttr* rules::rowAttr(World& w, int row)
{
    return const_cast<PlayerAttr*>(rowAttr(static_cast<World const&>(w), row));
}

uint32_t rules::octagonalDistance(Vec3 const& a, Vec3 const& b)
{
    auto magnitude = [](uint32_t d) { return static_cast<int32_t>(d) < 0 ? 0u - d : d; };
    const uint32_t dx = magnitude(static_cast<uint32_t>(a.x) - static_cast<uint32_t>(b.x));
    const uint32_t dz = magnitude(static_cast<uint32_t>(a.z) - static_cast<uint32_t>(b.z));
    return dx + dz - (std::min(dx, dz) >> 1);
}

int rules::nearestOnPitch(World const& w, Vec3 const& point, int team, int excludedSlot, int skipFlags,
                          MeasureFrom from, int* distance)
{
    uint32_t best = kNoDistance;
    int found = -1;
    if (team == 0 || team == 1) {
        const auto& t = w.teams[team];
        for (int i = 0; i < onPitchCount(t); ++i) {
            const int row = t.onPitch[i];
            if (!isPlayerRow(row))
                continue;
            const auto& p = w.players[row];
            if ((p.flags & skipFlags) != 0 || p.slotKey == excludedSlot)
                continue;
            const Vec3& at = from == MeasureFrom::Position ? p.pos : Motion_targetVec(w, row);
            const uint32_t d = octagonalDistance(at, point);
            if (d < best) {
                best = d;
                found = row;
            }
        }
    }
    if (distance != nullptr)
        *distance = static_cast<int>(best);
    return found;
}

int Team_nearestPlayer_4523E4(World const& w, Vec3 const& point, int team, int excludedSlot, int* distance)
{
    return rules::nearestOnPitch(w, point, team, excludedSlot, 0x3, rules::MeasureFrom::Position, distance);
}

int Team_findKeeper_45299C(World& w, int team)
{
    if (team != 0 && team != 1)
        return -1;
    const auto& t = w.teams[team];
    for (int i = 0; i < rules::onPitchCount(t); ++i) {
        const int row = t.onPitch[i];
        if (rules::isPlayerRow(row) && w.players[row].slot == 0)
            return row;
    }
    return -1;
}

} // namespace vd26::sim
