// The non-taking restart roles: the substitution walk-off, the wall member
// and the walks and placements of the presentation phases.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_common.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/anim/anim.hpp"
#include "sim/match/match_events.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/team/formation.hpp"
#include "sim/team/squad.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace restart;

namespace {

// Clip ids passed to Anim_start by the wall and the walks below.
constexpr int kClipBench = 235;
constexpr int kClipWallSetUp = 361;
constexpr int kClipJump = 359;
constexpr int kClipJumpTurn = 234;
constexpr int kClipStand = 358;
constexpr int kClipWallIdle = 360;
// Where players of the end-of-period and presentation scenes are put: far
// outside the pitch, and never measured against anything there.
constexpr Vec3 kAway{160000, 0, 160000};

// The bench point lies 720 beyond the touch line at +x, 80 from halfway on a side chosen by the
// team's own end.
Vec3 benchPoint(World const& w, int team)
{
    return {w.pitch.halfWidth + 720, 0, ownEnd(w, team) == 0 ? -80 : 80};
}

// Phases 14 to 17 and 21 send players to kAway in State18A and keep them standing there.
bool awayPhase(int phase) { return (phase >= 14 && phase <= 17) || phase == 21; }

// Clears the 0x100 flag that State186 and State187 set, clears match run flag 0x4, and puts the
// player in state 0.
void finishSubstitution(World& w, int row)
{
    w.players[row].flags &= ~0x100;
    w.match.runFlags &= ~0x4u;
    Player_setState(w, row, 0, 0, 0, false, true);
}

} // namespace

void State186(World& w, int row)
{
    PlayerState& p = w.players[row];
    p.moveFlags |= 0x100;
    // moveFlagsHigh mirrors the upper 16 bits of moveFlags and is refreshed after each change to
    // it.
    p.moveFlagsHigh = p.moveFlags >> 16;
    if (p.subStep > 4)
        return;
    const int team = p.team;
    const Vec3 bench = benchPoint(w, team);
    // Where the substitute comes on: 160 inside the far touch line for an
    // inactive player, else where he stands. The walk-off runs whole in the
    // tick of entry, so the point needs no keeping.
    const Vec3 entry = (p.flags & 0x40) != 0 ? Vec3{160 - w.pitch.halfWidth, 0, p.pos.z} : p.pos;
    if (p.subStep == 0)
        p.subStep = 1;
    // Steps 1 and 2 fall through: face and walk to the bench, then warp there, remove the injured,
    // play the bench clip and turn back toward the entry point.
    if (p.subStep == 1) {
        p.flags |= 0x100;
        p.flags &= ~0x10;
        Motion_facePoint(w, row, bench);
        Player_moveToward_4BE804(w, row, bench);
        advance(p);
    }
    if (p.subStep == 2) {
        Motion_warpTo(w, row, &bench, nullptr);
        Team_removeInjured_49F684(w, team);
        Player_clearArrivalCb(w, row);
        Anim_start(w, row, kClipBench, 0, p.heading);
        // Flag 0x40 is cleared only after entry was computed from it above.
        p.flags &= ~0x41;
        Motion_facePoint(w, row, entry);
        Player_moveToward_4BE804(w, row, entry);
        advance(p);
    }
    finishSubstitution(w, row);
}

// The same hand-over without the bench walk or warp: the injured are removed and the substitution
// finishes at once.
void State187(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (p.subStep == 0)
        p.subStep = 1;
    p.flags |= 0x100;
    Team_removeInjured_49F684(w, p.team);
    Player_clearArrivalCb(w, row);
    p.flags &= ~0x41;
    finishSubstitution(w, row);
}

void State18C(World& w, int row)
{
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    // While match run flag 0x4, the bit finishSubstitution clears, is up, the wall member is
    // reset.
    if ((m.runFlags & 0x4u) != 0) {
        Player_dropBallAndReset(w, row);
        return;
    }
    const bool open = m.phase == kPhaseOpen;
    if (p.subStep == 0) {
        p.flags |= 0x80;
        // Step 0 waits until motion flag 0x1 is clear and he is within 8 of his target, then faces
        // the restart spot.
        if ((p.motionFlags & 0x1) != 0 || p.targetDist > 8)
            return;
        p.flags &= ~0x10;
        Motion_facePoint(w, row, w.ball.restartSpot);
        advance(p);
    }
    if (p.subStep == 1) {
        if (!Motion_turnSettled(w, row))
            return;
        Anim_start(w, row, kClipWallSetUp, 0, p.facing);
        const uint32_t r = Rng_step(w.rng);
        // seqCount packs a limit in its upper 16 bits and a count in its lower 16; here the limit
        // is 120..375 and the count starts at 0.
        p.seqCount = static_cast<int32_t>(((r & 0xFFu) + 120u) << 16);
        p.flags &= ~0x80;
        p.seqWord = static_cast<int32_t>(static_cast<uint32_t>(p.seqWord) & ~seq::kRunning);
        advance(p);
        return;
    }
    if (p.subStep == 2) {
        const auto count = [&] { return static_cast<uint32_t>(p.seqCount) & 0xFFFFu; };
        const auto limit = [&] { return static_cast<uint32_t>(p.seqCount) >> 16; };
        const auto stopLoop = [&] {
            p.seqCount = static_cast<int32_t>(count() | (1u << 16));
            p.seqWord = static_cast<int32_t>(static_cast<uint32_t>(p.seqWord) & ~seq::kRunning);
        };
        // When the count passes the limit and no loop runs, a new idle loop starts: limit 45..172,
        // set (b & 7) * 3, seqWord's low half set + 1 with kRunning. Example: b & 7 = 5 gives set
        // 15 and low word 16.
        if (count() > limit()) {
            if ((static_cast<uint32_t>(p.seqWord) & seq::kRunning) != 0) {
                // Until the phase is open he waits; once open, a running loop is stopped by
                // setting the limit to 1 and clearing kRunning, and the jump follows in the same
                // tick.
                if (!open)
                    return;
                stopLoop();
            } else {
                const uint32_t a = Rng_step(w.rng);
                const uint32_t b = Rng_step(w.rng);
                p.seqCount = static_cast<int32_t>(((a & 0x7Fu) + 45u) << 16);
                const uint32_t set = (b & 7u) * 3u;
                p.seqWord = static_cast<int32_t>((static_cast<uint32_t>(p.seqWord) & 0xFFFF0000u) | (set + 1u) |
                                                 seq::kRunning);
                Anim_start(w, row, kIdleAnims[set], kCbIdleLoop, p.facing);
                if (!open)
                    return;
                if ((static_cast<uint32_t>(p.seqWord) & seq::kRunning) != 0)
                    stopLoop();
            }
        } else if (!open) {
            return;
        } else if ((static_cast<uint32_t>(p.seqWord) & seq::kRunning) != 0) {
            stopLoop();
        }
        // The free kick has been taken: the jump.
        int clip = kClipJump;
        // Within 160 of the ball and with rng bit 2 set, a player still in the wall idle clip
        // jumps with the turn instead.
        if (p.ballDist < 160) {
            const uint32_t c = Rng_step(w.rng);
            if ((c & 4u) != 0 && Player_animId(w, row) == kClipWallIdle)
                clip = kClipJumpTurn;
        }
        Anim_start(w, row, clip, 0, p.facing);
        p.flags &= ~0x04;
        advance(p);
        return;
    }
    // Step 3 ends after 5 ticks (stateTimer above 4) or when anim flag 0x02 is up.
    if (p.subStep == 3 && (p.stateTimer > 4 || (p.animFlags & 0x02) != 0))
        Player_dropBallAndReset(w, row);
}

bool Player_walkOff_557A24(World& w, int row, int step, int speed, bool useAlt)
{
    PlayerState& p = w.players[row];
    // Acts only near an end line, |z| at least halfLength - 80; otherwise false and nothing
    // changes.
    if (std::abs(p.pos.z) < w.pitch.halfLength - 80)
        return false;
    p.speedCap = speed << 16;
    Vec3 point = p.pos;
    if (point.x < 180) {
        const uint32_t r = Rng_step(w.rng);
        // Adds 0, 16, 32 or 48 to x, from the two low bits of r.
        point.x += static_cast<int>((r << 4) & 0x30u);
    }
    // Steps toward halfway; z of 0 or below moves up. Example: step 160 at z -5000 aims at z
    // -4840.
    point.z += point.z < 1 ? step : -step;
    if (useAlt)
        Motion_setTargetAlt(w, row, point);
    else
        Player_moveToward_4BE804(w, row, point);
    return true;
}

void State18D(World& w, int row)
{
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    p.moveFlags |= 0x4000001;
    p.moveFlagsHigh = p.moveFlags >> 16;
    const bool shootout = m.periodKind == kPeriodShootout;
    if (p.subStep == 0) {
        Vec3 t = p.pos;
        // In a shootout he steps 80 toward halfway; otherwise 32 toward x 0 and 96 away from
        // halfway, z 0 counting as the negative half.
        if (shootout) {
            t.z += t.z > 0 ? -80 : 80;
        } else {
            t.x += t.x > 0 ? -32 : (t.x < 0 ? 32 : 0);
            t.z += t.z <= 0 ? -96 : 96;
        }
        p.speedCap = 0x20000;
        p.flags = (p.flags & ~0x20) | 0x10;
        Player_moveToward_4BE804(w, row, t);
        advance(p);
        return;
    }
    if (p.subStep == 1) {
        if (!shootout) {
            Player_walkOff_557A24(w, row, 160, 3, false);
            // Once within 16 of his target he heads for the kRoutineZone point
            // Formation_attackParticipation gives.
            if (p.targetDist < 16) {
                Vec3 home = p.pos;
                Formation_attackParticipation(w, kRoutineZone, row, home, -1, false);
                Player_moveToward_4BE804(w, row, home);
            }
        }
        // Step 1 waits while run flag 0x20 is up; step 2 waits for CutScene_playerReady, step 3
        // for cut-scene flag bit 0 or run flag 0x80.
        if ((m.runFlags & 0x20u) != 0)
            return;
        advance(p);
    }
    if (p.subStep == 2) {
        if (CutScene_playerReady(w, row) == 0)
            return;
        advance(p);
    }
    if (p.subStep == 3) {
        if ((m.cutSceneFlags & 0x1u) == 0 && (m.runFlags & 0x80u) == 0)
            return;
        advance(p);
    }
    if (p.subStep == 4) {
        Vec3 out = p.pos;
        // Slot routine 6 in a shootout, 0 otherwise; he is warped there and handed back.
        Formation_evalSlotCallback(w, shootout ? 6 : 0, row, out, -1, 0, true);
        Motion_warpTo(w, row, &out, nullptr);
        Player_dropBallAndReset(w, row);
    }
}

void State18A(World& w, int row)
{
    PlayerState& p = w.players[row];
    MatchState& m = w.match;
    p.moveFlags |= 0x4000001;
    p.moveFlagsHigh = p.moveFlags >> 16;
    const int phase = m.phase;
    if (p.subStep == 0) {
        p.flags &= ~0x20;
        p.speedCap = 0x20000;
        if ((m.runFlags & 0x20u) != 0)
            return;
        p.subStep = 1;
        p.stateTimer = 0;
    }
    if (p.subStep == 1) {
        p.flags &= ~0x20;
        // With a cut scene running he waits for CutScene_playerReady, standing still in phase 12;
        // without one he skips straight to step 3.
        if (CutScene_active663420(w) != 0) {
            p.speedCap = phase == 12 ? 0 : 0x20000;
            if (CutScene_playerReady(w, row) == 0)
                return;
            advance(p);
        } else {
            p.subStep = 3;
            p.stateTimer = 0;
        }
    }
    if (p.subStep == 2) {
        if ((m.cutSceneFlags & 0x1u) == 0 && (m.runFlags & 0x80u) == 0)
            return;
        p.subStep = 3;
        p.stateTimer = 0;
    }
    if (p.subStep == 3) {
        if ((m.runFlags & 0x20u) != 0)
            return;
        // A phase without its own routine leaves `out` where he stands.
        Vec3 out = p.pos;
        if (awayPhase(phase)) {
            out = kAway;
        } else {
            // Phases map to slot routines: 10 to 5, 12 to 0, 20 to 3, any other phase to its own
            // number.
            const int routine = phase == 10 ? 5 : phase == 12 ? 0 : phase == 20 ? 3 : phase;
            Formation_evalSlotCallback(w, routine, row, out, -1, 0, true);
        }
        Motion_warpTo(w, row, &out, nullptr);
        // Step 6 follows the warp in the same tick; a non-away phase hands him back at once.
        p.subStep = 6;
        p.stateTimer = 0;
    }
    if (p.subStep != 6)
        return;
    if (!awayPhase(phase)) {
        Player_dropBallAndReset(w, row);
        return;
    }
    // In an away phase he stays at kAway each tick with the stand clip, speed cap 0 and his own
    // position as target.
    Anim_start(w, row, kClipStand, 0, p.heading);
    p.speedCap = 0;
    Motion_setTarget(w, row, p.pos);
}

} // namespace vd26::sim
