// What sequences will do (contact timing and move, heights, yaws, marks) and
// what a player's playing instance is doing now.
#include <cstdlib>

#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"
#include "sim/world/fixmath.hpp"

namespace vd26::sim {

using namespace anim;

namespace {

// A time code or a time in ticks, resolved on the clip to time units;
// negative when the clip lacks the mark (or the code is unknown).
int32_t resolveTime(AnimClip const& c, int t)
{
    // Time units are ticks times 256. A mark code reads the clip's mark: contact is two ticks
    // before mark1, and mark2 falls back to mark0. A plain tick count is taken up to 0x7FFFFF, so
    // that times 256 still fits in 32 bits; t = 10 gives 2560. A mark that is itself negative also
    // comes out negative, which callers read as absent.
    switch (t) {
    case kAnimAtMark0: return c.mark0 * 256;
    case kAnimAtContact: return (c.mark1 - 2) * 256;
    case kAnimAtMark2: return (c.mark2 >= 0 ? c.mark2 : c.mark0) * 256;
    case kAnimAtEnd: return clipSpan(c);
    default: return t >= 0 && t <= 0x7FFFFF ? t * 256 : -1;
    }
}

// Ground length of a 16.16 move, whole units.
int groundLength(int32_t dx, int32_t dz)
{
    // The absolute values are taken in 64 bits so that INT32_MIN cannot overflow, and the
    // fractions are dropped before the length is taken: dx = 3<<16 and dz = 4<<16 reach
    // Math_length as 3 and 4.
    return Math_length(static_cast<int>(std::abs(int64_t{dx}) >> 16), static_cast<int>(std::abs(int64_t{dz}) >> 16));
}

// Height above the ground of a 16.16 contact height, pitch units.
int contactHeight(int32_t y)
{
    // Anything under 8 units reads as ground level, and higher values lose those 8 units: y =
    // 20<<16 gives 12, and y = 5<<16 gives 0.
    return y < (8 << 16) ? 0 : (y >> 16) - 8;
}

} // namespace

bool Anim_clipUnavailable(World const& w, int seq)
{
    return playable(w, seqRecord(w, seq));
}

// Returns the ticks from t0 to t1 and writes the ground distance and the yaw between the two clip
// points. A kind of 1 asks clipPoint for its true point, and any other kind asks for its false
// point.
int Anim_contactInfo(World const& w, int seq, int t0, int kind0, int t1, int kind1, int* dist, int* yaw)
{
    const SeqRecord rec = resolvedRecord(w, seq);
    int d = 0;
    int a = 0;
    int result = -1;
    if (rec.clip >= 0) {
        const AnimClip& c = clipAt(w, rec.clip);
        const int32_t from = resolveTime(c, t0);
        const int32_t to = resolveTime(c, t1);
        // Both times must resolve and must not run backwards. If they don't, the outputs stay 0
        // and the result is -1.
        if (from >= 0 && to >= 0 && to >= from) {
            const bool mirror = (rec.flags & kSeqMirror) != 0;
            const Vec3 p0 = clipPoint(c, from, kind0 == 1, mirror);
            const Vec3 p1 = clipPoint(c, to, kind1 == 1, mirror);
            const int32_t dx = p1.x - p0.x;
            const int32_t dz = p1.z - p0.z;
            d = groundLength(dx, dz);
            // A zero move has no direction, so the yaw stays 0.
            if (d != 0)
                a = signedAngle(rec.yawOffset + angleOf(dx, dz));
            // The span converts to whole ticks: from 512 and to 2560 give 8.
            result = (to - from) >> 8;
        }
    }
    // Both outputs are optional. When given, they are written even on failure.
    if (dist)
        *dist = d;
    if (yaw)
        *yaw = a;
    return result;
}

int Anim_boneHeightAt(World const& w, int seq, int t)
{
    const SeqRecord rec = resolvedRecord(w, seq);
    if (rec.clip < 0)
        return -1;
    const AnimClip& c = clipAt(w, rec.clip);
    const int32_t at = resolveTime(c, t);
    if (at < 0)
        return -1;
    // No mirroring is applied, since only the height of the point is read.
    return contactHeight(clipPoint(c, at, true, false).y);
}

int Anim_clipFrames(World const& w, int seq)
{
    const SeqRecord rec = resolvedRecord(w, seq);
    if (rec.clip < 0)
        return 0;
    // The clip span in whole ticks.
    return clipSpan(clipAt(w, rec.clip)) >> 8;
}

int Anim_markFrame0(World const& w, int seq)
{
    const SeqRecord rec = seqRecord(w, seq);
    if (rec.clip < 0)
        return -1;
    const AnimClip& c = clipAt(w, rec.clip);
    return c.mark0 >= 0 ? c.mark0 : -1;
}

int Anim_markFrame1(World const& w, int seq)
{
    const SeqRecord rec = seqRecord(w, seq);
    if (rec.clip < 0)
        return -1;
    const AnimClip& c = clipAt(w, rec.clip);
    // mark1 is kept two ticks past the frame it names, so any value of 1 or less means no mark.
    // mark1 = 5 gives 3, the same frame that kAnimAtContact resolves to.
    return c.mark1 > 1 ? c.mark1 - 2 : -1;
}

int Anim_yawAt(World const& w, int seq, int t)
{
    const SeqRecord rec = resolvedRecord(w, seq);
    // 1024 is the answer for a missing clip or an unresolved time.
    if (rec.clip < 0)
        return 1024;
    const AnimClip& c = clipAt(w, rec.clip);
    const int32_t at = resolveTime(c, t);
    if (at < 0)
        return 1024;
    // With an empty root track, or no frames, the yaw is the sequence's offset alone.
    const int n = std::min<int>(c.frameCount, static_cast<int>(c.rootTrack.size()));
    int y = 0;
    if (n > 0) {
        // The time maps to a root frame: a shift of 10 for clips with flag bit 1 and 9 otherwise,
        // so at = 2560 gives frame 2 or 5. Channel 1 of that frame is read as the yaw, and a
        // mirrored sequence negates it.
        y = frameAt(c, at >> ((c.flags & 1) ? 10 : 9))[1];
        if (rec.flags & kSeqMirror)
            y = -y;
    }
    return signedAngle(y + rec.yawOffset);
}

int Anim_frame(World const& w, int player)
{
    const AnimInstance* x = instanceOf(w, player);
    // The playing time in whole ticks, or 0 when the player has no instance.
    return x ? x->time >> 8 : 0;
}

int Anim_lengthFrames(World const& w, int player)
{
    const AnimInstance* x = instanceOf(w, player);
    return x ? x->length >> 8 : 0;
}

int Anim_currentMark2(World const& w, int player)
{
    const AnimInstance* x = instanceOf(w, player);
    if (!x)
        return -1;
    const AnimClip& c = clipAt(w, x->clip);
    // Uses the same fallback as kAnimAtMark2, but gives -1 when the clip has neither mark.
    return c.mark2 >= 0 ? c.mark2 : c.mark0 >= 0 ? c.mark0 : -1;
}

Vec3 Anim_contactPos(World& w, int player)
{
    const Vec3 p = Anim_ballBonePos(w, player);
    // x and z become whole units, and the height goes through contactHeight.
    return {p.x >> 16, contactHeight(p.y), p.z >> 16};
}

Vec3 Anim_ballBonePos(World& w, int player)
{
    AnimInstance* x = instanceOf(w, player);
    if (!x) {
        // Every player has an instance while he plays; a lost one reads as
        // his own spot on the ground.
        if (!validRow(player))
            return {};
        const PlayerState& p = w.players[static_cast<size_t>(player)];
        return {pos16(p.pos.x, p.posFrac[0]), 0, pos16(p.pos.z, p.posFrac[2])};
    }
    // The contact point is evaluated at the instance's current state before it is read.
    evalContact(w, *x);
    return x->contact;
}

int Anim_rootHeight(World& w, int player)
{
    AnimInstance* x = instanceOf(w, player);
    if (!x)
        return 0;
    // The root is evaluated before its height is read.
    evalRoot(w, *x);
    return x->origin.y;
}

AnimEndPos Anim_predictEndPos(World& w, int player)
{
    if (!validRow(player))
        return {};
    const PlayerState& p = w.players[static_cast<size_t>(player)];
    // animSeq is read one-based, so a stored 0 reaches resolvedRecord as -1.
    const SeqRecord rec = resolvedRecord(w, p.animSeq - 1);
    const AnimInstance* x = instanceOf(w, player);
    int length = 0;
    int angle = 0;
    if (rec.clip >= 0) {
        const AnimClip& c = clipAt(w, rec.clip);
        // The current time is cut down to a whole tick by clearing its low 8 bits.
        const int32_t from = (x ? x->time : 0) & ~0xFF;
        const int32_t end = clipSpan(c);
        // The clip's root move from now to its end. If end is before from, the move is zero and
        // only the drift counts.
        if (end >= 0 && end >= from) {
            const bool mirror = (rec.flags & kSeqMirror) != 0;
            const Vec3 a = clipPoint(c, from, false, mirror);
            const Vec3 b = clipPoint(c, end, false, mirror);
            length = groundLength(b.x - a.x, b.z - a.z);
            if (length != 0)
                angle = signedAngle(rec.yawOffset + angleOf(b.x - a.x, b.z - a.z));
        }
    }
    // The direction is wrapped to the 1024-step circle. Drift and root move are then summed with
    // 16 fractional bits and added to the whole-unit position: 100 drift ticks at a driftVel of
    // 3<<16 add 300 units.
    const int m = (p.animYaw + angle) & 1023;
    // Drift and root move are summed in 64 bits: a long drift overflows 32.
    const int64_t sx = int64_t{p.driftTicks} * p.driftVel[0] + int64_t{length} * sin10(m);
    const int64_t sz = int64_t{p.driftTicks} * p.driftVel[2] + int64_t{length} * cos10(m);
    return {static_cast<int32_t>(p.pos.x + (sx >> 16)), static_cast<int32_t>(p.pos.z + (sz >> 16))};
}

} // namespace vd26::sim
