#pragma once
// Shared internals of the animation engine: how it reads sequence records and
// clips, the instance evaluations, the pool's lists and the callbacks.
#include <array>
#include <cstdint>

#include "sim/data/data.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::anim {

// Instance flags.
inline constexpr uint32_t kMirrored = 0x1;
inline constexpr uint32_t kBlendEntry = 0x2;
inline constexpr uint32_t kLooping = 0x4;
inline constexpr uint32_t kEnded = 0x10;
inline constexpr uint32_t kHasOlder = 0x20;
inline constexpr uint32_t kBlendingOut = 0x40;
inline constexpr uint32_t kBlendingIn = 0x80;
inline constexpr uint32_t kFrozen = 0x100;
inline constexpr uint32_t kNoRootX = 0x200;
inline constexpr uint32_t kNoRootZ = 0x400;
inline constexpr uint32_t kKeepOlder = 0x800;
inline constexpr uint32_t kFixedYaw = 0x1000;
inline constexpr uint32_t kCallAtNow = 0x2000;
inline constexpr uint32_t kMark0Pending = 0x4000;
inline constexpr uint32_t kContactPending = 0x8000;
inline constexpr uint32_t kMark0Passed = 0x10000;
inline constexpr uint32_t kWrapped = 0x20000;
inline constexpr uint32_t kMark1Passed = 0x40000;
inline constexpr uint32_t kPeriodic = 0x80000;
inline constexpr uint32_t kInUse = 0x80000000u;

// Cache bits.
inline constexpr int32_t kRootDone = 0x1;
inline constexpr int32_t kContactDone = 0x2;
inline constexpr int32_t kYawDone = 0x4;
inline constexpr int32_t kKeysDone = 0x8;

// Sequence flags the engine reads.
inline constexpr uint32_t kSeqLoco = 0x1;
inline constexpr uint32_t kSeqFollowHeading = 0x2;
inline constexpr uint32_t kSeqMotionDriven = 0x4;
inline constexpr uint32_t kSeqKeepYaw = 0x8;
inline constexpr uint32_t kSeqFlag10 = 0x10;
inline constexpr uint32_t kSeqPhaseKind = 0x40;
inline constexpr uint32_t kSeqPlayable = 0x80;
inline constexpr uint32_t kSeqMirror = 0x8000;
inline constexpr uint32_t kSeqLoops = 0x20000;

// Player animFlags.
inline constexpr uint8_t kPlayFollowHeading = 0x1;
inline constexpr uint8_t kPlayLoco = 0x2;
inline constexpr uint8_t kPlayFlag4 = 0x4;
inline constexpr uint8_t kPlayMotionDriven = 0x8;
inline constexpr uint8_t kPlayBallFollows = 0x10;
inline constexpr uint8_t kPlayRechoose = 0x20;
inline constexpr uint8_t kPlayChainLoco = 0x80;

// Callback kinds, stored in the instance by these numbers.
inline constexpr int32_t kCallbackPhase = 0x4CC2A4;
inline constexpr int32_t kCallbackDefault = 0x4CC408;
inline constexpr int32_t kCallbackChain = 0x4CC520;
inline constexpr int32_t kPlayerCallback = 0x6757FC;

inline constexpr int kStandingSeq = 358;
inline constexpr int kNoGait = 11;

// A sequence record as the engine reads it. The table stores the words
// wordA, wordB, fallback, wordC, clip, markA, markB, flags; the engine takes
// wordA as the next sequence, wordC as the yaw offset and the two marks as
// the state and chain blend times (ticks). wordB is not read.
struct SeqRecord {
    int next = 0;
    int fallback = 0;
    int yawOffset = 0;
    int clip = -1;
    int stateBlend = 0;
    int chainBlend = 0;
    uint32_t flags = 0;
};

// The records a match without data reads: no sequences, no clips; a clip
// without frames.
MatchData const& emptyMatchData();
AnimClip const& emptyClip();
inline constexpr std::array<int16_t, 9> kZeroFrame = {};

// The accessors below are called millions of times a match: they stay in the
// header so that every build inlines them.
inline MatchData const& matchData(World const& w)
{
    return w.matchData ? *w.matchData : emptyMatchData();
}
// An id outside the loaded table reads as an empty record (no clip, words 0).
SeqRecord seqRecord(World const& w, int seq);
inline bool clipValid(World const& w, int clip)
{
    return clip >= 0 && static_cast<size_t>(clip) < matchData(w).animData.clips.size();
}
// The static empty clip for a negative or out-of-table index.
inline AnimClip const& clipAt(World const& w, int clip)
{
    return clipValid(w, clip) ? matchData(w).animData.clips[static_cast<size_t>(clip)] : emptyClip();
}
// The record itself when playable (flag 0x80, or a loaded clip), else its
// fallback's record (whose clip is then used without the loaded test).
bool playable(World const& w, SeqRecord const& rec);
SeqRecord resolvedRecord(World const& w, int seq);

// 512 or 1024 time units a frame.
inline int frameDuration(AnimClip const& c) { return (c.flags & 1) ? 1024 : 512; }
// Frame duration x (frame count - 1): -512 for a clip without frames.
int clipSpan(AnimClip const& c);
// The nine channels of frame i, the index clamped to the frames there are;
// zeros for a clip without frames.
inline std::array<int16_t, 9> const& frameAt(AnimClip const& c, int i)
{
    // The frame count and the keys read agree for a loaded clip; a clip that
    // plays unloaded (flag 0x80) may hold fewer keys than its count.
    const int keys = static_cast<int>(c.rootTrack.size());
    const int n = c.frameCount < keys ? c.frameCount : keys;
    if (n <= 0)
        return kZeroFrame;
    return c.rootTrack[static_cast<size_t>(i < 0 ? 0 : i > n - 1 ? n - 1 : i)];
}

// (a x b + 0x8000) >> 16 with an arithmetic shift.
inline int32_t rmul(int64_t a, int64_t b) { return static_cast<int32_t>((a * b + 0x8000) >> 16); }
// Sign-extended 10-bit angle, -511..512.
inline int signedAngle(int a)
{
    return Math_signedAngle(a);
}
int sin10(int angle);
int cos10(int angle);
// The 10-bit angle of (dx, dz): 0 along +z, 256 along +x; (0, 0) gives 128.
int angleOf(int64_t dx, int64_t dz);
// The player's position in 16.16: integer << 16 plus the stored fraction.
int32_t pos16(int32_t whole, int32_t frac);

// Slot n (1..69); nullptr for 0 or a number outside the pool.
inline AnimInstance* slotAt(World& w, int n)
{
    return n >= 1 && n <= kAnimSlots ? &w.anim.slots[n - 1] : nullptr;
}
inline AnimInstance const* slotAt(World const& w, int n)
{
    return n >= 1 && n <= kAnimSlots ? &w.anim.slots[n - 1] : nullptr;
}
inline int slotNumber(World const& w, AnimInstance const& x) { return static_cast<int>(&x - w.anim.slots) + 1; }
inline bool validRow(int row) { return row >= 0 && row < kRowCount; }
// The player's instance, nullptr when he has none (or the word is bad).
inline AnimInstance* instanceOf(World& w, int player)
{
    return validRow(player) ? slotAt(w, w.players[static_cast<size_t>(player)].animInstance) : nullptr;
}
inline AnimInstance const* instanceOf(World const& w, int player)
{
    return validRow(player) ? slotAt(w, w.players[static_cast<size_t>(player)].animInstance) : nullptr;
}

void evalKeys(World& w, AnimInstance& x);
// Brings the root up to date unless it is current; in reset mode the root
// moves without moving the origin.
void evalRoot(World& w, AnimInstance& x, bool reset = false);
void evalContact(World& w, AnimInstance& x);
// The instance yaw: the fixed base yaw, or the clip's yaw plus the base yaw.
int instanceYaw(World& w, AnimInstance& x);

// The instance becomes the only one of its chain.
void settle(World& w, AnimInstance& x);
// Frees the instance, handing the player over to its older or newer one.
void release(World& w, AnimInstance& x);

// Frame event bits as the callbacks read them: a mirrored clip swaps left and
// right (bits 1 and 2, bits 3..5 with 6..8); bits 0, 9 and 10 stay and the
// rest are dropped.
int eventBits(int raw, bool mirrored);

// Runs the instance's callback (by its kind); the result of any start.
int runCallback(World& w, AnimInstance& x);
// Fires the callback as at event time t.
void fireAt(World& w, AnimInstance& x, int32_t t);

// Advances the player's instance and then its older ones.
void advanceChain(World& w, int player);

} // namespace vd26::sim::anim
