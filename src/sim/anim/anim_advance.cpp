// The per-frame advance of a player's instances: play time, mark, end, loop
// and periodic events with the callbacks they fire, blend weights, and the
// release of finished instances.
#include <algorithm>
#include <cassert>

#include "sim/ai/player_states.hpp"
#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"
#include "sim/ball/ball.hpp"
#include "sim/kicks/kick.hpp"

namespace vd26::sim::anim {

namespace {

// Largest advance in time units (12 ticks): one slow frame cannot run a clip
// far past its events.
constexpr int32_t kMaxElapsed = 3072;

// The contact event of the callbacks; `flags` are the instance's flags as
// they were when the callback began.
void contactEvent(World& w, AnimInstance& x, uint32_t flags)
{
    PlayerState& p = w.players[static_cast<size_t>(x.player)];
    if (flags & kContactPending) {
        if (p.animFlags & kPlayBallFollows) {
            evalContact(w, x);
            const Vec3 at{x.contact.x >> 16, x.contact.y < (8 << 16) ? 0 : (x.contact.y >> 16) - 8, x.contact.z >> 16};
            Ball_setDribblePosition(w, at);
        }
        p.animFlags &= ~kPlayBallFollows;
        Player_onAnimContact(w);
    } else if (flags & kMark0Passed) {
        p.animFlags |= kPlayBallFollows;
    }
}


// The same locomotion sequence keeps playing: it takes the speed asked for.
void keepLocomotion(World& w, PlayerState& p, int player)
{
    if (p.animSpeedRequest != 0) {
        if (AnimInstance* i = instanceOf(w, player))
            i->speed = std::max(0, p.animSpeedRequest);
        p.animSpeedRequest = 0;
    }
    p.locoCheckTick = static_cast<uint16_t>(w.timing.tickCount + 10);
}

int phaseCallback(World& w, AnimInstance& x)
{
    const int player = x.player;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    evalKeys(w, x);
    const int bits = eventBits(static_cast<uint16_t>(frameAt(clipAt(w, x.clip), x.frameA)[0]), (x.flags & kMirrored) != 0);
    const uint32_t before = x.flags;
    x.flags &= ~(kPeriodic | kWrapped | kContactPending | kMark0Pending);
    if (x.flags & kBlendingOut)
        return 0;
    contactEvent(w, x, before);
    // The tick words are 16 bits compared with the 32-bit tick counter, as the
    // game does: past tick 65535 the re-check is due at every callback.
    const bool due = (bits & 0x6) || w.timing.tickCount >= p.locoCheckTick || (p.animFlags & kPlayRechoose);
    if ((before & kBlendingIn) || !due)
        return 0;
    p.animFlags &= ~kPlayRechoose;
    const int choice = Anim_selectLocomotion(w, player);
    if (choice != p.animSeq - 1) {
        const int who = w.anim.currentPlayer >= 0 && validRow(w.anim.currentPlayer) ? w.anim.currentPlayer : player;
        const PlayerState& q = w.players[static_cast<size_t>(who)];
        return Anim_play(w, player, choice, 0, 0, p.skillDir != 0 ? q.heading : q.facing);
    }
    keepLocomotion(w, p, player);
    return 0;
}

int defaultCallback(World& w, AnimInstance& x)
{
    const int player = x.player;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    if (x.flags & kBlendingOut)
        return 0;
    contactEvent(w, x, x.flags);
    x.flags &= ~(kPeriodic | kContactPending | kMark0Pending);
    const int cur = p.animSeq - 1;
    const SeqRecord rec = seqRecord(w, cur);
    if (!(x.flags & kEnded) && ((x.length - x.time) >> 8) >= rec.chainBlend)
        return 0;
    int next = rec.next;
    unsigned value = 0;
    if (p.animParam != 0)
        next = Player_animChooser(w, player, p.animParam, cur, next, &value);
    return Anim_play(w, player, next, 1, value, 0);
}

int chainCallback(World& w, AnimInstance& x)
{
    const int player = x.player;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    const uint32_t before = x.flags;
    x.flags &= ~(kPeriodic | kWrapped | kContactPending | kMark0Pending);
    if (x.flags & kBlendingOut)
        return 0;
    contactEvent(w, x, before);
    if (!(before & kWrapped) || p.animParam == 0)
        return 0;
    const int cur = p.animSeq - 1;
    unsigned value = 0;
    const int next = Player_animChooser(w, player, p.animParam, cur, cur, &value);
    if (next == cur) {
        p.animParam = static_cast<int32_t>(value);
        return 0;
    }
    return Anim_play(w, player, next, 1, value, 0);
}

void evalKeysWithOlder(World& w, AnimInstance& x)
{
    evalKeys(w, x);
    if (AnimInstance* o = slotAt(w, x.older))
        evalKeys(w, *o);
}

// Subtracts the length until the time is below it.
int32_t wrapTime(int32_t time, int32_t length)
{
    return time % length;
}

void advance(World& w, AnimInstance& x)
{
    AnimShared& pool = w.anim;
    if ((x.flags & kBlendingOut) || x.lastClock >= pool.clock)
        return;
    const int32_t elapsed = rmul(std::min(pool.clock - x.lastClock, kMaxElapsed), x.speed);
    if (elapsed == 0)
        return; // lastClock stays, so short frames add up
    if (!(x.flags & kFrozen)) {
        x.cacheBits = 0;
        x.time += elapsed;
        AnimInstance* y = (x.flags & kHasOlder) ? slotAt(w, x.older) : nullptr;
        if (y) {
            y->cacheBits = 0;
            y->time += elapsed;
            if (y->time >= y->length) {
                // A looping instance without length cannot wrap: it ends.
                if ((y->flags & kLooping) && y->length > 0)
                    y->time = wrapTime(y->time, y->length);
                else if (!(y->flags & kKeepOlder))
                    settle(w, x);
            }
        }
    }

    if (x.time < x.length) {
        // A callback may restart the instance on another clip: read it anew.
        const AnimClip& c = clipAt(w, x.clip);
        if (c.mark0 >= 0 && x.time >= c.mark0 * 256 && !(x.flags & (kMark0Passed | kMark1Passed))) {
            x.flags |= kMark0Passed | kMark0Pending;
            if (x.callbackKind)
                fireAt(w, x, c.mark0 * 256);
        }
        const AnimClip& d = clipAt(w, x.clip);
        if (d.mark1 > 1 && x.time >= (d.mark1 - 2) * 256 && !(x.flags & kMark1Passed)) {
            x.flags = (x.flags & ~(kMark0Passed | kContactPending | kMark0Pending)) | kMark1Passed | kContactPending;
            if (x.callbackKind)
                fireAt(w, x, (d.mark1 - 2) * 256);
        }
    } else if ((x.flags & kLooping) && x.length > 0) {
        x.flags |= kWrapped;
        const int32_t wrapped = wrapTime(x.time - x.length, x.length);
        x.tickMark += wrapped - x.time;
        x.savedTime = wrapped;
        x.time = x.length;
        x.cacheBits = 0;
        evalRoot(w, x); // the motion up to the end counts
        if (x.callbackKind) {
            if (!(x.flags & kCallAtNow))
                x.tickMark = x.time;
            evalKeysWithOlder(w, x);
            runCallback(w, x);
        }
        x.time = x.savedTime;
        x.cacheBits = 0;
        evalRoot(w, x, true); // no motion for the jump back
        if (!(x.flags & kCallAtNow))
            x.tickMark = -1;
    } else {
        x.flags |= kEnded;
        if (x.callbackKind)
            fireAt(w, x, x.length);
    }

    if (x.callbackKind && x.time - x.tickMark > 1023) {
        x.savedTime = x.time;
        x.flags |= kPeriodic;
        x.tickMark += 1024;
        x.time = x.tickMark;
        evalKeysWithOlder(w, x);
        runCallback(w, x);
        x.time = x.savedTime;
    }

    if (x.flags & kEnded) {
        release(w, x);
        return;
    }
    if (x.flags & kBlendingIn) {
        x.weight += static_cast<int32_t>((int64_t{elapsed} * x.weightStep) >> 8);
        if (x.weight > 0xFFFF) {
            settle(w, x);
            x.flags &= ~kBlendEntry;
            x.weight = 0x10000;
        } else if (x.weight < 1) {
            release(w, x);
            return;
        }
    }
    x.lastClock = pool.clock;
}

} // namespace

int eventBits(int raw, bool mirrored)
{
    if (!mirrored)
        return raw;
    return (raw & 0x601) | ((raw & 0x2) << 1) | ((raw & 0x4) >> 1) | ((raw & 0x38) << 3) | ((raw & 0x1C0) >> 3);
}

void fireAt(World& w, AnimInstance& x, int32_t t)
{
    x.savedTime = x.time;
    if (!(x.flags & kCallAtNow)) {
        x.time = t;
        x.tickMark = t;
    }
    evalKeysWithOlder(w, x);
    runCallback(w, x);
    // Evaluations made at t stay cached until the time next moves.
    x.time = x.savedTime;
}

int runCallback(World& w, AnimInstance& x)
{
    if (!validRow(x.player))
        return 0;
    switch (x.callbackKind) {
    case kCallbackPhase: return phaseCallback(w, x);
    case kCallbackDefault: return defaultCallback(w, x);
    case kCallbackChain: return chainCallback(w, x);
    default: return 0;
    }
}

void advanceChain(World& w, int player)
{
    int n = w.players[static_cast<size_t>(player)].animInstance;
    for (int links = 0; links < kAnimSlots; ++links) {
        AnimInstance* x = slotAt(w, n);
        if (!x || !(x->flags & kInUse))
            return;
        advance(w, *x);
        if (!(x->flags & kInUse))
            return;
        n = x->older;
    }
    assert(!"animation chain loops");
}

} // namespace vd26::sim::anim
