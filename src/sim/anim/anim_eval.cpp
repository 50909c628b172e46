// How the engine reads the match's sequences and clips, and the lazy
// evaluations of an instance: key frames, root motion, contact point and clip
// yaw, plus the pool's chain and free-list handling.
#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/world/fixmath.hpp"

namespace vd26::sim::anim {

// A single default-built MatchData that is shared by every world without match data; matchData
// falls back to it, so table reads find empty tables instead of following a null pointer.
MatchData const& emptyMatchData()
{
    static const MatchData empty;
    return empty;
}

// Returned by reference to callers of clipAt, so it needs the program's lifetime; the
// function-local static gives it that.
AnimClip const& emptyClip()
{
    static const AnimClip empty;
    return empty;
}

namespace {

// A + round((B - A) x fraction) of channel k between the two key frames; a
// negative frame A reads frame 0 at both ends.
int32_t lerpChannel(AnimClip const& c, AnimInstance const& x, int k)
{
    const int a = x.frameA < 0 ? 0 : x.frameA;
    const int b = x.frameA < 0 ? 0 : x.frameB;
    // Channels are stored as 16-bit keys and scaled by 4096. For example, keys 0 and 2 become 0
    // and 8192, and a fraction of 0x8000 rounds to 4096, the midpoint.
    const int32_t va = frameAt(c, a)[static_cast<size_t>(k)] * 4096;
    const int32_t vb = frameAt(c, b)[static_cast<size_t>(k)] * 4096;
    return va + rmul(vb - va, x.keyFraction);
}

// Joins y's newer and older neighbours to each other. y keeps its own links, so a caller can still
// read y.older afterwards. A newer instance left with no older loses kHasOlder, so advance stops
// stepping a slot that is gone.
void unlink(World& w, AnimInstance& y)
{
    AnimInstance* newer = slotAt(w, y.newer);
    AnimInstance* older = slotAt(w, y.older);
    if (newer) {
        newer->older = y.older;
        if (newer->older == 0)
            newer->flags &= ~kHasOlder;
    }
    if (older)
        older->newer = y.newer;
}

// The free list is threaded through the older field and counted in freeCount. Clearing kInUse is
// what stops chain walks at a freed slot.
void pushFree(World& w, AnimInstance& y)
{
    y.clip = -1;
    y.flags &= ~kInUse;
    y.older = w.anim.freeHead;
    w.anim.freeHead = slotNumber(w, y);
    ++w.anim.freeCount;
}

} // namespace

// The empty record for an unknown id has clip -1 and flags 0, so playable rejects it and Anim_play
// falls back to sequence 0.
SeqRecord seqRecord(World const& w, int seq)
{
    const auto& seqs = matchData(w).animData.sequences;
    if (seq < 0 || static_cast<size_t>(seq) >= seqs.size())
        return {};
    const AnimSeq& s = seqs[static_cast<size_t>(seq)];
    SeqRecord r;
    r.next = s.wordA;
    r.fallback = s.fallback;
    // wordC is read as a signed 16-bit value, so 0xFFF0 gives a yaw offset of -16.
    r.yawOffset = static_cast<int16_t>(s.wordC);
    r.clip = s.clip;
    r.stateBlend = s.markA;
    r.chainBlend = s.markB;
    r.flags = s.flags;
    return r;
}

bool playable(World const& w, SeqRecord const& rec)
{
    return (rec.flags & kSeqPlayable) || (rec.clip >= 0 && clipAt(w, rec.clip).loaded);
}

SeqRecord resolvedRecord(World const& w, int seq)
{
    const SeqRecord rec = seqRecord(w, seq);
    // Only one fallback step is taken: the fallback's record is returned even if it is not
    // playable itself.
    return playable(w, rec) ? rec : seqRecord(w, rec.fallback);
}

int clipSpan(AnimClip const& c)
{
    // For example, 10 frames of 512 units span 4608. One frame spans 0, which setUp lengthens to
    // 512.
    return frameDuration(c) * (int{c.frameCount} - 1);
}

int sin10(int angle)
{
    // A turn is 1024 units: the low 8 bits index the quarter-wave table and bits 8..9 pick the
    // quadrant. Because i = 0 reads entry 256, the table needs at least 257 entries.
    const int i = angle & 255;
    const int32_t s = detail::kSinQuarter[static_cast<size_t>(i)];
    const int32_t c = detail::kSinQuarter[static_cast<size_t>(256 - i)];
    switch ((angle >> 8) & 3) {
    case 0: return s;
    case 1: return c;
    case 2: return -s;
    default: return -c;
    }
}

int cos10(int angle)
{
    // A quarter turn on, the sine table gives the cosine quadrant for quadrant.
    return sin10(static_cast<int>(static_cast<unsigned>(angle) + 256u));
}

int angleOf(int64_t dx, int64_t dz)
{
    return geom::vecAngle(dx, dz);
}

int32_t pos16(int32_t whole, int32_t frac)
{
    // The shift is done unsigned so that a negative whole part is well defined. For example, whole
    // 3 and frac 0x8000 give 0x38000, which is 3.5.
    return static_cast<int32_t>((static_cast<uint32_t>(whole) << 16) + static_cast<uint32_t>(frac));
}

void evalKeys(World& w, AnimInstance& x)
{
    const AnimClip& c = clipAt(w, x.clip);
    // The frame index lands in the high 16 bits and the fraction in the low 16. For example, with
    // 512-unit frames, time 768 becomes 384 << 8 = 0x18000: frame 1, fraction 0x8000.
    const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(x.time >> ((c.flags & 1) ? 2 : 1)) << 8);
    x.keyFraction = p & 0xFFFF;
    if ((p >> 16) != x.keyFrame) {
        x.keyFrame = x.frameA = p >> 16;
        x.frameB = x.frameA + 1;
        // Entering a new frame drops the root, contact and yaw caches. Callers that move time
        // within a frame clear cacheBits themselves.
        x.cacheBits = kKeysDone;
    }
}

void evalRoot(World& w, AnimInstance& x, bool reset)
{
    if (!reset && (x.cacheBits & kRootDone))
        return;
    if (!(x.cacheBits & kKeysDone))
        evalKeys(w, x);
    const AnimClip& c = clipAt(w, x.clip);
    x.rootPos = {lerpChannel(c, x, 3), lerpChannel(c, x, 4), lerpChannel(c, x, 5)};
    if (x.flags & kMirrored)
        x.rootPos.x = -x.rootPos.x;
    int32_t dx = x.rootPos.x - x.prevRoot.x;
    int32_t dz = x.rootPos.z - x.prevRoot.z;
    if (x.flags & kNoRootX)
        dx = 0;
    if (x.flags & kNoRootZ)
        dz = 0;
    // prevRoot always takes the new root. A reset evaluation therefore makes the next one measure
    // from here, and the jump itself never moves the origin.
    x.prevRoot = x.rootPos;
    x.cacheBits |= kRootDone;
    if (reset || (dx == 0 && dz == 0))
        return;
    // With 0 = +z, a clip walking along its own +z walks along the yaw.
    x.origin.x += rmul(dz, -int64_t{x.yawNegSin}) + rmul(x.yawCos, dx);
    // Height is taken absolutely rather than accumulated, and only on a frame with horizontal
    // motion.
    x.origin.y = x.rootPos.y;
    x.origin.z += rmul(x.yawCos, dz) + rmul(dx, x.yawNegSin);
}

void evalContact(World& w, AnimInstance& x)
{
    if (x.cacheBits & kContactDone)
        return;
    evalRoot(w, x);
    const AnimClip& c = clipAt(w, x.clip);
    int32_t cx = lerpChannel(c, x, 6);
    const int32_t cy = lerpChannel(c, x, 7);
    const int32_t cz = lerpChannel(c, x, 8);
    if (x.flags & kMirrored)
        cx = -cx;
    // The contact point is never placed below the ground.
    x.contact.y = std::max(0, cy);
    const int32_t mx = cx - x.rootPos.x;
    const int32_t mz = cz - x.rootPos.z;
    // The contact's offset from the root is rotated by the same yaw as root motion and placed
    // around the origin.
    x.contact.x = x.origin.x + rmul(x.yawCos, mx) + rmul(mz, -int64_t{x.yawNegSin});
    x.contact.z = x.origin.z + rmul(mx, x.yawNegSin) + rmul(x.yawCos, mz);
    x.cacheBits |= kContactDone;
}

namespace {

void evalClipYaw(World& w, AnimInstance& x)
{
    if (x.cacheBits & kYawDone)
        return;
    if (!(x.cacheBits & kKeysDone))
        evalKeys(w, x);
    const AnimClip& c = clipAt(w, x.clip);
    int v = 0;
    if (c.frameCount > 0 && !c.rootTrack.empty()) {
        const int a = frameAt(c, x.frameA)[1];
        const int b = frameAt(c, x.frameB)[1];
        // Channel 1 is an angle of 1024 units a turn. For example, a = 1000 and b = 20 give fwd 44
        // and back 980, so the yaw runs from 1000 up to 1044.
        const int fwd = (b - a) & 1023;
        const int back = (a - b) & 1023;
        // The short way round; the result is left unwrapped.
        v = fwd < back ? a + rmul(fwd, x.keyFraction) : b + rmul(back, 65536 - x.keyFraction);
    }
    if (x.flags & kMirrored)
        v = -v;
    x.clipYaw = v;
    x.cacheBits |= kYawDone;
}

} // namespace

int instanceYaw(World& w, AnimInstance& x)
{
    if (x.flags & kFixedYaw)
        return x.yaw;
    evalClipYaw(w, x);
    return x.clipYaw + x.yaw;
}

// Frees older instances from the nearest down, and stops at the first one that is not blending out
// or at the end of the chain. Each unlink makes x.older the next one down. The kAnimSlots bound
// catches links that form a cycle.
void settle(World& w, AnimInstance& x)
{
    x.flags &= ~(kHasOlder | kBlendingIn);
    x.weight = 0x10000;
    for (int links = 0; links < kAnimSlots; ++links) {
        AnimInstance* y = slotAt(w, x.older);
        if (!y || !(y->flags & kBlendingOut))
            return;
        unlink(w, *y);
        pushFree(w, *y);
    }
    assert(!"animation chain loops");
}

void release(World& w, AnimInstance& x)
{
    if (x.flags & kHasOlder)
        settle(w, x);
    const int self = slotNumber(w, x);
    // The heir is read before unlink and prefers the older neighbour, so the player's slot word
    // moves down the chain. It is only moved if the player still points at this slot.
    const int heir = x.older ? x.older : x.newer;
    unlink(w, x);
    if (validRow(x.player) && w.players[static_cast<size_t>(x.player)].animInstance == self)
        w.players[static_cast<size_t>(x.player)].animInstance = heir;
    pushFree(w, x);
}

} // namespace vd26::sim::anim

namespace vd26::sim {

Vec3 clipPoint(AnimClip const& clip, int time, bool contact, bool mirror)
{
    const int n = std::min<int>(clip.frameCount, static_cast<int>(clip.rootTrack.size()));
    if (n <= 0)
        return {};
    // Takes the key at or before the time, without interpolation. For example, with 512-unit
    // frames, time 1300 gives frame 2. Negative times read frame 0, and times past the end read
    // the last frame.
    const int frame = std::min(std::max(time, 0) >> ((clip.flags & 1) ? 10 : 9), n - 1);
    const auto& f = clip.rootTrack[static_cast<size_t>(frame)];
    const size_t k = contact ? 6 : 3;
    Vec3 p{f[k] * 4096, f[k + 1] * 4096, f[k + 2] * 4096};
    if (mirror)
        p.x = -p.x;
    return p;
}

} // namespace vd26::sim
