// Clip starts: which sequence a start plays, where and at which time it
// starts, and the blending and non-blending starts on the pool.
#include <algorithm>
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"

namespace vd26::sim {

using namespace anim;

namespace {

// What Anim_play hands to the two start routines.
struct Desc {
    int32_t clip = -1;
    uint32_t flags = 0; // sequence flags >> 15
    // The start time in clip time units.
    int32_t start = 0;
    int32_t seq = 0;
    int32_t player = 0;
    int32_t kind = 0;
    // A 10-bit angle, already wrapped to -511..512 by Anim_play.
    int32_t yaw = 0;
    // The position in 16.16, with y always 0.
    Vec3 origin = {};
};

// Starts re-enter Anim_play through callbacks fired at the start time. Valid
// data chains a few levels at most; a loop of sequences whose clips are all
// missing would recurse for ever, so past this depth a start changes nothing.
constexpr int kMaxStartDepth = 16;
// Counts nested starts now running; DepthGuard keeps it balanced on every return path.
int startDepth = 0;

struct DepthGuard {
    DepthGuard() { ++startDepth; }
    ~DepthGuard() { --startDepth; }
};

// Sets the mark flags of an instance started at or past its marks.
void markCheck(World& w, AnimInstance& x, int32_t start)
{
    const AnimClip& c = clipAt(w, x.clip);
    // These are the same tests advance makes as time moves, so a start inside a mark window leaves
    // the pending flags for the first callback. mark1 counts two frames early: mark1 5 is reached
    // at (5 - 2) x 256 = 768.
    if (c.mark0 >= 0 && start >= c.mark0 * 256 && !(x.flags & (kMark0Passed | kMark1Passed)))
        x.flags |= kMark0Passed | kMark0Pending;
    if (c.mark1 > 1 && start >= (c.mark1 - 2) * 256 && !(x.flags & kMark1Passed))
        x.flags = (x.flags & ~(kMark0Passed | kContactPending | kMark0Pending)) | kMark1Passed | kContactPending;
}

void setUp(World& w, AnimInstance& x, Desc const& d)
{
    const AnimClip& c = clipAt(w, d.clip);
    x.clip = d.clip;
    // Only kInUse and kHasOlder survive from the slot's old flags; the rest come from the
    // sequence.
    x.flags = (x.flags & (kInUse | kHasOlder)) | d.flags;
    x.savedTime = x.time = d.start;
    x.weight = x.weightStep = 0;
    x.speed = 0x10000;
    x.reserved14 = 256;
    // A clip of one frame lasts one frame; a missing one (no frames) gets
    // -512 and ends at its first advance.
    const auto length = static_cast<int32_t>((int64_t{clipSpan(c)} * x.speed + 0x8000) >> 16);
    x.length = length == 0 ? 512 : length;
    x.reserved7 = 0;
    x.sequence = d.seq;
    x.player = d.player;
    x.tickMark = d.start;
    // If the older instance is being rewound for a periodic callback, time sits below savedTime.
    // The new tick mark is then shifted back by the same amount, so the periodic callbacks keep
    // their 1024-unit spacing across the switch.
    if (const AnimInstance* o = slotAt(w, x.older); o && (o->flags & kPeriodic) && o->time < o->savedTime)
        x.tickMark = d.start + (o->time - o->savedTime);
    x.callbackKind = d.kind;
    x.yaw = d.yaw;
    // The yaw's cosine and negated sine are cached here for evalRoot and evalContact.
    x.yawCos = cos10(d.yaw);
    x.yawNegSin = -sin10(d.yaw);
    x.origin = d.origin;
    x.aimYaw = x.aimPitch = 0;
    x.cacheBits = 0;
    // The -1 makes the first evalKeys treat whatever frame it finds as new.
    x.keyFrame = -1;
    // A reset evaluation sets prevRoot to the root at the start time, so the first advance moves
    // the origin only by motion after the start.
    evalRoot(w, x, true);
}

int playNoBlend(World& w, Desc const& d)
{
    PlayerState& p = w.players[static_cast<size_t>(d.player)];
    AnimInstance* x = instanceOf(w, d.player);
    if (x) {
        // Reuses the player's slot. settle first frees any older instances that are blending out.
        settle(w, *x);
    } else {
        x = slotAt(w, w.anim.freeHead);
        if (!x) // only a pool that was never reset has no free slot
            return 0;
        w.anim.freeHead = x->older;
        x->newer = x->older = 0;
        --w.anim.freeCount;
        x->clip = -1;
        x->flags |= kInUse;
        x->time = 0;
        p.animInstance = slotNumber(w, *x);
    }
    setUp(w, *x, d);
    x->flags &= ~kHasOlder;
    x->weight = 0x10000;
    // Time before the start is not counted by the first advance.
    x->lastClock = w.anim.clock;
    if (!x->callbackKind)
        return 0;
    markCheck(w, *x, d.start);
    // The callback runs at once, so marks already passed at the start time and a chain decision
    // take effect in the same frame.
    return runCallback(w, *x);
}

int playBlend(World& w, Desc const& d, int32_t blend)
{
    PlayerState& p = w.players[static_cast<size_t>(d.player)];
    AnimInstance* c = instanceOf(w, d.player);
    AnimInstance* free = slotAt(w, w.anim.freeHead);
    // Blends of 511 units or less (under two ticks) start without blending. So do starts with no
    // current instance or no free slot.
    if (blend <= 511 || !c || w.anim.freeCount <= 0 || !free)
        return playNoBlend(w, d);
    if (c->older)
        settle(w, *c);
    if (!(c->flags & kLooping)) {
        // A non-looping clip cannot blend past its remaining time. For example, length 4608 at
        // time 4000 cuts a blend of 1024 to 608, which still blends.
        blend = std::min(blend, c->length - c->time);
        if (blend <= 511)
            return playNoBlend(w, d);
    }
    AnimInstance& n = *free;
    w.anim.freeHead = n.older;
    --w.anim.freeCount;
    n.time = 0;
    n.flags |= kInUse;
    // The new slot goes between the current instance and any newer one, so it becomes the player's
    // head and the current one becomes its older.
    n.newer = c->newer;
    if (AnimInstance* above = slotAt(w, n.newer))
        above->older = slotNumber(w, n);
    n.older = slotNumber(w, *c);
    c->newer = slotNumber(w, n);
    c->flags |= kBlendingOut;
    p.animInstance = slotNumber(w, n);
    setUp(w, n, d);
    n.flags |= kHasOlder | kBlendingIn | kBlendEntry;
    // blend is at least 512 here, so the divisor is at least 2. For example, 10 ticks give a step
    // of 6553: the new weight starts at 6553 and the old at 58983. Each 256-unit tick then adds
    // 6553, so the blend finishes in about 10 ticks.
    const int32_t step = 65536 / (blend >> 8);
    n.weightStep = n.weight = std::max(step, 256);
    c->weight = step < 256 ? 65280 : 65536 - step;
    n.lastClock = w.anim.clock;
    if (n.callbackKind) {
        markCheck(w, n, d.start);
        runCallback(w, n);
    }
    // The callback's result is not passed on.
    return 0;
}

// Start time of a phase-matched loop: the frame of the new clip whose phase
// and phase step best continue the old instance's.
int32_t phaseMatch(World& w, PlayerState const& p, SeqRecord const& rec)
{
    AnimInstance* o = slotAt(w, p.animInstance);
    if (!o)
        return 0;
    evalKeys(w, *o);
    const AnimClip& oc = clipAt(w, o->clip);
    const int oSign = (o->flags & kMirrored) ? -1 : 1;
    // Channel 2 is the clip's phase: j is the old instance's phase at its next key, and e is its
    // step over the current frame.
    const int j = oSign * frameAt(oc, o->frameB)[2];
    const int e = j - oSign * frameAt(oc, o->frameA)[2];
    const AnimClip& nc = clipAt(w, rec.clip);
    const int n = nc.frameCount;
    const int nSign = (rec.flags & kSeqMirror) ? -1 : 1;
    auto phase = [&](int i) { return nSign * frameAt(nc, std::min(i, n - 1))[2]; };
    // Only the first six frame steps are scored. With fewer than two frames none is tried and best
    // stays -1, which makes the start one frame before 0 plus the fraction.
    const int candidates = std::min(n - 1, 6);
    int best = -1;
    int bestCost = 0;
    for (int k = 0; k < candidates; ++k) {
        const int cost = std::abs(j - phase(k + 1)) + std::abs(phase(k + 1) - phase(k) - e);
        if (best < 0 || cost < bestCost) {
            best = k;
            bestCost = cost;
        }
    }
    // For example, best frame 2 of a 512-unit clip, with an old 1024-unit frame at fraction
    // 0x4000, starts at 1024 + 256 = 1280.
    return best * frameDuration(nc) + rmul(frameDuration(oc), o->keyFraction);
}

} // namespace

int Anim_resolveId(World const& w, int seq)
{
    const SeqRecord rec = seqRecord(w, seq);
    // As in resolvedRecord, the fallback's id is given without checking whether it is playable.
    return playable(w, rec) ? seq : rec.fallback;
}

int Anim_play(World& w, int player, int seq, int chained, unsigned value, int yaw)
{
    if (!validRow(player))
        return seq;
    w.anim.currentPlayer = player;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    const int before = p.animSeq - 1;
    AnimInstance* cur = instanceOf(w, player);
    // animSeq holds the sequence plus one, with 0 meaning none. Asking for the sequence that is
    // already playing and not ended changes nothing.
    if (p.animSeq != 0 && seq == before && cur && !(cur->flags & kEnded))
        return seq;
    if (startDepth >= kMaxStartDepth)
        return seq;
    DepthGuard depth;

    SeqRecord rec = seqRecord(w, seq);
    if (!playable(w, rec)) {
        seq = rec.fallback;
        rec = seqRecord(w, seq);
    }
    // With skillDir at kNoGait, a locomotion sequence is replaced by the gait choice.
    if ((rec.flags & kSeqLoco) && p.skillDir == kNoGait) {
        seq = Anim_selectLocomotion(w, player);
        rec = seqRecord(w, seq);
    }
    if (rec.flags & kSeqLoco) {
        p.animAux = 0;
        p.animAux2 = 0;
    }

    p.animSeq = seq + 1;
    p.animParam = static_cast<int32_t>(value);
    // Only the rechoose and chain-locomotion bits carry over; kPlayBallFollows and the other bits
    // are rebuilt from the new sequence.
    uint8_t flags = p.animFlags & (kPlayRechoose | kPlayChainLoco);
    if (rec.flags & kSeqFollowHeading)
        flags |= kPlayFollowHeading;
    if (rec.flags & kSeqLoco)
        flags |= kPlayLoco;
    if (rec.flags & kSeqFlag10)
        flags |= kPlayFlag4;
    if (rec.flags & kSeqMotionDriven)
        flags |= kPlayMotionDriven;
    p.animFlags = flags;

    const uint32_t tick = w.timing.tickCount;
    p.locoCheckTick = static_cast<uint16_t>(tick + 10);
    // The gait hysteresis that Anim_selectLocomotion reads is held for 30 ticks.
    p.gaitHoldTick = static_cast<uint16_t>(tick + 30);
    p.animReserved1 = 0;

    int32_t kind = (rec.flags & kSeqLoops) ? kCallbackChain : kCallbackDefault;
    // A start is phase-matched only when the sequence is locomotion, looping and motion-driven
    // together.
    const bool phased = (rec.flags & (kSeqLoco | kSeqLoops | kSeqMotionDriven)) == (kSeqLoco | kSeqLoops | kSeqMotionDriven);
    if (phased && (rec.flags & kSeqPhaseKind)) {
        kind = kCallbackPhase;
        p.animFlags &= ~kPlayChainLoco;
    } else if (phased) {
        p.animFlags |= kPlayChainLoco;
    } else {
        p.animFlags &= ~kPlayChainLoco;
        // The instance being replaced loses its pending event flags.
        if (cur)
            cur->flags &= ~(kMark0Pending | kContactPending | kWrapped | kPeriodic);
    }

    const int32_t px = pos16(p.pos.x, p.posFrac[0]);
    const int32_t pz = pos16(p.pos.z, p.posFrac[2]);
    Desc d;
    int blendTicks = 0;
    if (!chained) {
        // A fresh start is placed at the player's 16.16 position, and the yaw is the given yaw
        // plus the sequence offset.
        d.origin = {px, 0, pz};
        d.yaw = rec.yawOffset + yaw;
        blendTicks = rec.stateBlend;
    } else {
        blendTicks = rec.chainBlend;
        if (cur) {
            evalRoot(w, *cur);
            // A chained start continues from the origin that the current clip's root has carried.
            d.origin = {cur->origin.x, 0, cur->origin.z};
        }
        const bool keepYaw = (seqRecord(w, before).flags & kSeqKeepYaw) && cur;
        if (keepYaw)
            d.yaw = rec.yawOffset + ((cur->flags & kFixedYaw) ? cur->yaw : instanceYaw(w, *cur));
        else
            d.yaw = rec.yawOffset + angleOf(int64_t{d.origin.x} - px, int64_t{d.origin.z} - pz);
    }
    d.yaw = signedAngle(d.yaw);
    p.animYaw = static_cast<int16_t>(d.yaw);

    // A non-phased start begins at the sub-tick fraction, which is 0..255 units.
    d.start = phased ? phaseMatch(w, p, rec) : (w.timing.subTick & 0xFFFF) >> 8;
    d.clip = rec.clip;
    // Shifting by 15 maps kSeqMirror 0x8000 to kMirrored 0x1 and kSeqLoops 0x20000 to kLooping
    // 0x4.
    d.flags = rec.flags >> 15;
    d.seq = seq;
    d.player = player;
    d.kind = kind;
    playBlend(w, d, blendTicks * 256);
    return seq;
}

int Anim_start(World& w, int player, int seq, int value, int yaw)
{
    if (!validRow(player))
        return seq;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    p.animFlags &= ~kPlayRechoose;
    // Resetting skillDir to kNoGait makes a locomotion sequence be chosen by gait, and the drift
    // stops.
    p.skillDir = kNoGait;
    p.driftTicks = 0;
    return Anim_play(w, player, seq, 0, static_cast<unsigned>(value), yaw);
}

int Anim_trySkill(World& w, int player, int skill, int yaw)
{
    if (!validRow(player))
        return 0;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    // A moveFlagsHigh of exactly 1 refuses any skill move.
    if (p.moveFlagsHigh == 1)
        return 0;
    // A skillDir of kNoGait or above reads column 2; the skill row is clamped to the table.
    const int column = p.skillDir >= kNoGait ? 2 : p.skillDir;
    const MatchData& data = matchData(w);
    const SeqTable& table = (p.moveFlagsHigh & 0x800) ? data.skillMovesAlt : data.skillMoves;
    const int id = table[static_cast<size_t>(std::clamp(skill, 0, kAnimRows - 1))][static_cast<size_t>(column)];
    if (id == kNoSkillMove)
        return 0;
    p.animFlags &= ~kPlayRechoose;
    p.skillDir = kNoGait;
    p.driftTicks = 0;
    Anim_play(w, player, id, 0, 0, yaw);
    return 1;
}

bool Anim_setDrift(World& w, int player, int dx, int dz, int ticks)
{
    if (!validRow(player))
        return false;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    // The drift is refused during locomotion sequences, for zero ticks (which also avoids a
    // division by zero) and for a zero move.
    if ((p.animFlags & kPlayLoco) || ticks == 0)
        return false;
    if (dx == 0 && dz == 0)
        return false;
    p.driftTicks = ticks;
    // Whole and fraction together: dx x 65536 leaves 32 bits past 32767 units.
    p.driftVel[0] = static_cast<int32_t>(int64_t{dx} * 65536 / ticks);
    p.driftVel[2] = static_cast<int32_t>(int64_t{dz} * 65536 / ticks);
    return true;
}

} // namespace vd26::sim
