// The ball record: placement, new paths, the per-frame update that consumes
// the forecast, and the surface set-up.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "sim/ball/ball.hpp"
#include "sim/ball/ball_detail.hpp"
#include "sim/ball/ball_tables.hpp"
#include "sim/ball/flight.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/player.hpp"
#include "sim/team/formation.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace ballx;

namespace {

// The compare is unsigned, so a negative value reads as huge and clamps to max: -1 and 7 both give
// 4 when max is 4.
int clampUnsigned(int value, unsigned max)
{
    return static_cast<unsigned>(value) > max ? static_cast<int>(max) : value;
}

void applySurface(World& w, int kind, int bank)
{
    kind = clampUnsigned(kind, 4);
    bank = clampUnsigned(bank, 1);
    // The tables hold five kinds for each bank: kind 3 in bank 1 is row 8.
    const int row = kind + 5 * bank;
    BallState& b = w.ball;
    b.rollFriction = balltab::kRollFriction[row];
    b.bounceRetain = balltab::kBounceRetain[row];
    b.restitution = balltab::kRestitution[row];
    // Bank 0 always selects flight set 1. The lob table is rebuilt only after the surface values
    // and the flight set have been set.
    Flight_selectSet(w, bank != 0 ? kind : 1);
    Ball_buildLobTable(w);
}

void emptyRing(BallState& b)
{
    // An empty ring: head at 0, no last entry, every entry free and none ahead.
    b.ringHead = 0;
    b.ringLast = -1;
    b.ringFree = kBallRingSize;
    b.ringAhead = 0;
}

// Path words shared by a new path and a bounce the holder controls.
void restartPath(World& w)
{
    BallState& b = w.ball;
    emptyRing(b);
    b.pathSteps = 0;
    b.kickTick = static_cast<int32_t>(w.timing.tickCount);
    b.netMode = 0;
    b.netRegion = 0;
    b.pathCounter = wrapAdd(b.pathCounter, 1);
    // Each event stamp is set to -1, which reads as "not yet on this path".
    int16_t* stamps[] = {&b.stampVxStop, &b.stampVzStop, &b.stampRest,   &b.stampReserved,
                         &b.stampFirstBounce, &b.stampOut, &b.stampNet,  &b.stampBoards,
                         &b.stampWoodwork, &b.stampPenaltyArea, &b.stampGoalArea, &b.stampRolling};
    for (int16_t* s : stamps)
        *s = -1;
    b.apexCount = 0;
    b.bounceCount = 0;
    b.cross142Count = 0;
    b.cross85Count = 0;
}

// The holder takes a bounce: a new path from here at a quarter of the
// vertical speed. pathAge runs on.
void controlBounce(World& w)
{
    BallState& b = w.ball;
    // Only the vertical speed is quartered: vy = 8<<16 becomes 2<<16. If the whole velocity is
    // zero, newPath refuses it and nothing is integrated.
    const Vec3 v{b.velocity.x, b.velocity.y >> 2, b.velocity.z};
    if (!newPath(w, v, b.spin))
        return;
    Ball_integrateTrajectory(w, 60);
    // The head starts at entry 1, with one entry moved from ahead to free to match. consumeOne
    // then advances the head past it when this returns.
    b.ringHead = 1;
    b.ringAhead -= 1;
    b.ringFree += 1;
}

// The holder loses the ball to the net.
void loseToNet(World& w, int holder)
{
    BallState& b = w.ball;
    // The history shifts first; doing it the other way round would make prevLastPossessor equal
    // the holder.
    b.prevLastPossessor = b.lastPossessor;
    b.lastPossessor = holder;
    b.ballFlags &= ~0x20u;
    w.match.skillMoveCount = 0;
    b.possessor = -1;
    w.timing.possessionTicks = 0;
    // These calls run after the possessor has been cleared.
    Player_onBallLost(w, holder);
    keeperHandlingRule(w, holder);
}

void countWoodwork(World& w, uint32_t flags, bool* skipControl)
{
    const BallState& b = w.ball;
    // Only post or bar bits count. Nothing counts while a forecast marker is pending, during a
    // shootout, or while someone holds the ball.
    if ((flags & 0x3000) == 0 || Ball_markerInForecast(w, 0) || w.match.periodKind == kPeriodShootout ||
        b.possessor >= 0)
        return;
    const int own = w.teams[0].direction;
    // The end the ball is at comes from the sign of z and team 0's direction. With own = 0, z =
    // 100 gives end 1 and z = -100 gives end 0.
    const int end = b.pos.z >= 1 ? (own != 1 ? 1 : 0) : own;
    // A shot by the team defending that end, or a tick carrying bit 0x8000, is not counted.
    if (!isPlayerRow(b.lastKicker) || w.teams[b.lastKicker / kTeamPlayers].teamIndex == end || (flags & 0x8000) != 0)
        return;
    // The wide shot goes to the team that is not defending that end. It also stops the holder from
    // taking the bounce this tick.
    ++w.match.teamStats[1 - end].shotsWide;
    *skipControl = true;
}

// A post or bar event when the ball reaches the woodwork, not when its path
// is forecast: a forecast that a kick or a save replaces never happens. A
// ball that lies on the bar for a few ticks before rolling off touches it
// once.
void tellWoodwork(World& w, uint32_t flags, uint32_t previous)
{
    const int kicker = w.ball.lastKicker;
    const bool known = isPlayerRow(kicker);
    // Fires only on the tick a bit first appears compared with the previous tick. The team is 255
    // when the kicker is unknown.
    for (const auto& [bit, kind] : {std::pair{0x1000u, kEventPost}, std::pair{0x2000u, kEventCrossbar}})
        if ((flags & bit) != 0 && (previous & bit) == 0)
            w.events.push_back(SimEvent{w.timing.tickCount, static_cast<uint8_t>(kind),
                                        static_cast<uint8_t>(known ? w.teams[kicker / kTeamPlayers].teamIndex : 255),
                                        static_cast<uint8_t>(kicker), 0, 0, 0});
}

void advanceQueues(BallState& b)
{
    if (b.apexCount > 0) {
        // Each queue holds 12 path-step stamps, shifted left as they are used. A stamp's ring
        // entry is its step plus the head. It is read only once pathSteps has reached it and the
        // slot wraps validly.
        const int s = b.apexStamps[0];
        std::copy(b.apexStamps + 1, b.apexStamps + 12, b.apexStamps);
        b.apexStamps[11] = 0;
        --b.apexCount;
        const int slot = wrapOnce(static_cast<int64_t>(s) + b.ringHead);
        if (b.pathSteps >= s && slot >= 0)
            b.nextApexHeight = b.ring[slot].y >> 16;
    }
    if (b.bounceCount > 0) {
        const int s = b.bounceStamps[0];
        std::copy(b.bounceStamps + 1, b.bounceStamps + 12, b.bounceStamps);
        b.bounceStamps[11] = 0;
        --b.bounceCount;
        const int slot = wrapOnce(static_cast<int64_t>(s) + b.ringHead);
        // A set ballFlags bit 0x80 leaves the landing point as it was.
        if (b.pathSteps >= s && slot >= 0 && (b.ballFlags & 0x80) == 0)
            b.landingPoint = Vec3{b.ring[slot].x >> 16, 0, b.ring[slot].z >> 16};
    }
}

void consumeOne(World& w, int i)
{
    BallState& b = w.ball;
    // The ring is tested for emptiness before anything moves.
    const bool empty = b.ringAhead < 1;
    const Vec3 old = b.pos16;
    b.prevPos16 = old;
    b.prevPos = toInt(old);
    // An empty ring (a bounce the holder stopped dead) reads the ball where
    // it rests, with no event bits.
    if (!empty)
        b.pos16 = Vec3{b.ring[b.ringHead].x, b.ring[b.ringHead].y, b.ring[b.ringHead].z};
    b.pos = toInt(b.pos16);
    // The velocity is the displacement over this tick, with wrapping subtraction.
    b.velocity = Vec3{wrapSub(b.pos16.x, old.x), wrapSub(b.pos16.y, old.y), wrapSub(b.pos16.z, old.z)};
    b.groundSpeed = octagonal(b.velocity.x, b.velocity.z);
    // The trail keeps the first six ticks of a frame, matching the cap on frameTicks.
    if (i < 6)
        b.frameTrail[i] = b.pos;

    uint32_t flags = empty ? 0u : b.ring[b.ringHead].flags;
    // Keepers react only on ticks that carry none of these bits. The flags are then read again
    // from the head entry as it stands after the keepers have reacted.
    if ((flags & 0xFFB000) == 0) {
        for (int team = 0; team < 2; ++team) {
            const int keeper = w.teams[team].keeper;
            if (keeper >= 0 && keeper < kRowCount)
                Keeper_reactToBall(w, keeper);
        }
        flags = b.ringAhead < 1 ? 0u : b.ring[b.ringHead].flags;
    }
    const uint32_t previous = b.tickFlags;
    b.tickFlags = flags;

    // On a tick without out bits, flag 0x1 is cleared. Out bits are recorded only in free kick,
    // open play or a shootout, with the out point set one unit further from z = 0 than the ball.
    if ((flags & 0x600010) == 0) {
        b.ballFlags &= ~0x1u;
    } else if (w.match.phase == kPhaseFreeKick || w.match.phase == kPhaseOpenPlay ||
               w.match.periodKind == kPeriodShootout) {
        w.teams[0].designatedReceiver = -1;
        w.teams[1].designatedReceiver = -1;
        b.outPoint = Vec3{b.pos.x, b.pos.y, b.pos.z >= 1 ? b.pos.z + 1 : b.pos.z - 1};
        b.ballFlags = (b.ballFlags & ~0x20u) | 0x1u | (b.stampNet != -1 ? 0x2u : 0u);
    }

    if ((flags & 0xFF0000) != 0) {
        // The code is the lowest set bit of bits 16 to 23, plus one: flags 0x040000 give 3. The
        // enclosing test ensures a bit is set, so ctz is defined.
        b.netCodeIndex = __builtin_ctz((flags >> 16) & 0xFF) + 1;
        b.pendingKicker = -1;
        if (isPlayerRow(b.possessor))
            loseToNet(w, b.possessor);
        b.netHold = (flags & 0x1000000) != 0 ? 2 : 1;
    } else {
        b.netHold = 0;
        b.netCodeIndex = 0;
    }

    bool skipControl = false;
    countWoodwork(w, flags, &skipControl);
    tellWoodwork(w, flags, previous);

    if ((flags & 0x8000) != 0) {
        b.ballFlags |= 0x8;
        b.pendingKicker = -1;
    }

    // A bounce within 64 units of a holder becomes a controlled bounce, unless a wide shot was
    // just counted; any other bounce advances the stamp queues. Both cases add to the tally.
    if ((flags & 0x40) != 0) {
        const int holder = b.possessor;
        if (!skipControl && isPlayerRow(holder) && w.players[holder].ballDist < 64)
            controlBounce(w);
        else
            advanceQueues(b);
        ++b.bounceTally;
    }
    if ((flags & 0x4000000) != 0)
        b.nextApexHeight = 0;

    // The head wraps around the ring. A ring that has run dry is reset rather than counted past
    // its size.
    b.ringHead = b.ringHead + 1 >= kBallRingSize ? 0 : b.ringHead + 1;
    if (b.ringAhead < 1) {
        emptyRing(b);
    } else {
        ++b.ringFree;
        --b.ringAhead;
    }
}

} // namespace

namespace ballx {

bool newPath(World& w, Vec3 const& velocity, int32_t spin)
{
    BallState& b = w.ball;
    restartPath(w);
    // The launch, flight and current copies are set together. A zero velocity sets flight flag 0x1
    // and returns false, so callers skip integration.
    b.launchPos = b.flightPos = b.pos16;
    b.launchVel = b.flightVel = b.velocity = velocity;
    b.launchSpin = b.flightSpin = b.spin = spin;
    b.flightFlags &= ~0x3;
    if (velocity.x == 0 && velocity.y == 0 && velocity.z == 0) {
        b.flightFlags |= 0x1;
        return false;
    }
    return true;
}

} // namespace ballx

void Ball_init(World& w)
{
    BallState& b = w.ball;
    b.ballFlags &= ~0x20u;
    b.pathCounter = 0;
    b.frozen = 0;
    b.prevLastPossessor = b.possessor = b.lastPossessor = -1;
    b.frameTicks = -1;
    b.radius = 5;
    // The surface comes from the match options.
    applySurface(w, w.options.surfaceIndex, w.options.surfaceBank);
}

void Ball_setSurface(World& w, int kind)
{
    applySurface(w, kind, w.options.surfaceBank);
}

void Ball_placeAt(World& w, Vec3 const& pos, bool fixedPoint, int keepDribble)
{
    BallState& b = w.ball;
    b.pathAge = 0;
    b.descent142Stamp = b.descent85Stamp = -1;
    b.frameTicks = -1;
    b.nextApexHeight = -1;
    b.firstBounceStamp = -1;
    b.lastKicker = -1;
    b.positionHoldTicks = 0;
    b.spin = 0;
    b.landingDist = b.landingDx = b.landingDz = 0;
    std::fill(std::begin(b.reserved0), std::end(b.reserved0), 0);
    b.velocity = {};
    b.groundSpeed = 0;
    b.velocityHoldTicks = 0;
    b.bounceTally = 0;
    b.netHold = b.netCodeIndex = 0;
    // The low byte keeps only bits 0x01, 0x20 and 0x40 and gains 0x10, and higher bits stay: 0x1F7
    // becomes 0x171.
    b.ballFlags = (b.ballFlags & ~0xFFu) | (b.ballFlags & 0x61u) | 0x10u;

    // fixedPoint means pos is already 16.16. Whole and fixed forms are both derived from it.
    const Vec3 point = fixedPoint ? toInt(pos) : pos;
    const Vec3 point16 = fixedPoint ? pos : toFixed(pos);
    b.pos = b.placePos = b.landingPoint = b.descent142Pos = b.descent85Pos = point;
    b.pos16 = b.frameStartPos = point16;
    Formation_ballZone(w, b.pos16, b.zone, false);
    b.zoneHeld = b.zone[0];
    if (keepDribble == 0) {
        b.ballFlags &= ~0x40u;
        b.pendingKicker = -1;
    }
    // A zero-velocity path leaves the ring empty and the ball at rest.
    newPath(w, Vec3{}, 0);
}

void Ball_kick(World& w, int vx, int vy, int vz, int spin, int ticks)
{
    if (newPath(w, Vec3{vx, vy, vz}, spin))
        Ball_integrateTrajectory(w, ticks == -1 ? 60 : ticks);
}

void Ball_resetForPeriod(World& w)
{
    BallState& b = w.ball;
    b.possessor = b.lastPossessor = b.prevLastPossessor = -1;
    if (w.match.periodKind == kPeriodShootout) {
        // Modes 1 and 3 line up for a shootout kick and place the ball on the restart spot, while
        // other modes place it at the origin. Outside a shootout the ball stays where it is.
        if (w.options.mode == 1 || w.options.mode == 3) {
            Match_lineUpRestart(w, kPhaseShootoutKick);
            Ball_placeAt(w, b.restartSpot, false, 0);
        } else {
            Ball_placeAt(w, Vec3{}, false, 0);
        }
    } else {
        Ball_placeAt(w, b.pos, false, 0);
    }
    b.teamLastKicker[0] = b.teamLastKicker[1] = -1;
    b.rollPhase = 0;
    b.prevPos = b.outPoint = b.pos;
    b.ballFlags &= ~0x44u;
    b.spin = 0;
}

void Ball_update(World& w)
{
    BallState& b = w.ball;
    const int t = w.timing.ticksThisFrame;
    // A frame without a whole tick leaves the ball where it is.
    if (t <= 0)
        return;
    b.frameStartPos = b.pos16;
    if ((b.ballFlags & 0x40) != 0 && b.netHold == 0) {
        b.pos = b.prevPos;
        restartPath(w);
        b.launchPos = b.flightPos = b.pos16;
        b.launchVel = b.flightVel = b.velocity = Vec3{};
        b.launchSpin = b.flightSpin = b.spin = 0;
        b.flightFlags &= ~0x3;

        const int n = std::min(t, kBallRingSize);
        // For t up to the ring size, d is 65536 / t in 16.16, the reciprocal of the frame's ticks:
        // t = 4 gives 16384, a quarter.
        const int64_t d = t > kBallRingSize ? 364 : (static_cast<int64_t>(1) << 32) / (static_cast<int64_t>(t) << 16);
        const Vec3 target = toFixed(b.dribbleTarget);
        // This is the per-tick velocity that reaches the dribble target in t ticks. Each axis is
        // clamped to 15, 10 or 15 units.
        int32_t v[3] = {mul(d, wrapSub(target.x, b.flightPos.x)), mul(d, wrapSub(target.y, b.flightPos.y)),
                        mul(d, wrapSub(target.z, b.flightPos.z))};
        const int32_t limit[3] = {kOne * 15, kOne * 10, kOne * 15};
        uint32_t sum = 0;
        for (int a = 0; a < 3; ++a) {
            if (v[a] > limit[a] || v[a] < -limit[a]) {
                v[a] = v[a] > 0 ? limit[a] : -limit[a];
                sum += static_cast<uint32_t>((limit[a] >> 16) * limit[a]); // 225.0 or 100.0
            } else {
                sum += static_cast<uint32_t>(sq(v[a]));
            }
        }
        // The total speed is capped at 30 units a tick by scaling every axis: a length of 60 gives
        // a scale of one half.
        const int32_t length = Math_sqrtFx(sum);
        if (length > kOne * 30) {
            const int64_t scale = (static_cast<int64_t>(kOne) * 30 << 16) / length;
            for (int32_t& c : v)
                c = mul(c, scale);
        }
        b.flightVel = Vec3{v[0], v[1], v[2]};
        // Only this frame's entries are integrated and consumed. Clearing bit 0x40 sends the next
        // frame back to the forecast path.
        integrateEntries(w, n, false);
        Ball_consumeTrajectory(w, t);
        b.ballFlags &= ~0x40u;
    } else {
        // The forecast is extended by eight ticks for each tick this frame consumes.
        Ball_integrateTrajectory(w, 8 * t);
        Ball_consumeTrajectory(w, t);
    }
    // A hold freezes its snapshot until its count, reduced by t each frame and floored at 0,
    // reaches zero.
    if (b.velocityHoldTicks != 0)
        b.velocityHoldTicks = std::max(b.velocityHoldTicks - t, 0);
    else
        b.velocitySnapshot = b.velocity;
    if (b.positionHoldTicks != 0)
        b.positionHoldTicks = std::max(b.positionHoldTicks - t, 0);
    else
        b.positionSnapshot = b.pos;
}

void Ball_consumeTrajectory(World& w, int n)
{
    BallState& b = w.ball;
    // frameTicks is capped at 6, the size of the trail.
    b.frameTicks = std::min(n, 6);
    for (int i = 0; i < n; ++i)
        consumeOne(w, i);

    Vec3 ref = b.pos16;
    // The zone is judged at the first bounce when that bounce is already in the forecast, and
    // otherwise at the ball.
    if (b.stampFirstBounce != -1 && b.stampFirstBounce <= b.pathSteps) {
        const int slot = wrapOnce(static_cast<int64_t>(b.stampFirstBounce) + b.ringHead);
        if (slot >= 0)
            ref = Vec3{b.ring[slot].x, b.ring[slot].y, b.ring[slot].z};
    }
    Formation_ballZone(w, ref, b.zone, true);
    if (b.zone[0] == b.zoneHeld) {
        b.zoneHeldTicks += n;
    } else {
        b.zoneHeld = b.zone[0];
        b.zoneHeldTicks = 0;
    }

    b.pathAge += n;
    // Once pathAge passes firstBounceStamp, the landing point follows the ball. After Ball_placeAt
    // sets the stamp to -1, this happens at once.
    if (b.firstBounceStamp < b.pathAge)
        b.landingPoint = b.pos;

    if (b.frozen == 0 && (b.ballFlags & 0x20) == 0) {
        const int32_t s = b.groundSpeed;
        // The rate is piecewise in ground speed. The phase wraps at 18 bits, so rollFrame takes
        // values 0 to 3.
        const int32_t rate = s < 0x8000 ? mul(s, 25032) : mul(s, 1134) + 12516;
        b.rollPhase = static_cast<int32_t>((static_cast<uint32_t>(n) * static_cast<uint32_t>(rate) +
                                            static_cast<uint32_t>(b.rollPhase)) & 0x3FFFFu);
        b.rollFrame = b.rollPhase >> 16;
        // A ball that is not moving keeps its last heading.
        if (b.velocity.x != 0 || b.velocity.z != 0)
            b.heading = vectorAngle(b.velocity.x, b.velocity.z);
    }
}

void Ball_setDribblePosition(World& w, Vec3 const& p)
{
    BallState& b = w.ball;
    // Only the possessor who is both the current row and the pending kicker moves the ball. Bit
    // 0x40 makes the next Ball_update steer the ball to this target.
    if (b.possessor < 0 || b.possessor != w.shared.currentRow || b.possessor != b.pendingKicker)
        return;
    b.prevPos = b.pos;
    b.pos = p;
    b.dribbleTarget = p;
    b.ballFlags |= 0x40;
}

} // namespace vd26::sim
