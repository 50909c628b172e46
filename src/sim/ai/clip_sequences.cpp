// Clip sequences: short scripts of clips (a run-up, an idle loop) that the
// animation advance steps through the end-of-clip chooser; and the random
// goal-kick aim.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_common.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/anim/anim.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace seq;

namespace {

// Packs n into bits 17 and up of a sequence entry, so it can be ORed with a clip number and flags;
// rep(60) is 60 << 17 = 7864320.
constexpr int32_t rep(int n) { return n << 17; }


// The word is read and written unsigned, so masks and shifts act on its raw bits with no sign
// effects.
uint32_t word(PlayerState const& p) { return static_cast<uint32_t>(p.seqWord); }
void setWord(PlayerState& p, uint32_t v) { p.seqWord = static_cast<int32_t>(v); }

} // namespace

const int32_t kSeq[13] = {
    337 | kSingle | rep(1),      358 | kSingle | rep(1), 358 | kSingle | rep(1), 358 | kSingle | rep(1),
    333 | rep(1),                334 | kHold | rep(60),  335 | rep(1),           340 | rep(1),
    341 | kHold | rep(60),       342 | rep(1),           1 | rep(1),             42 | kHold | rep(20),
    43 | rep(1),
};

const uint16_t kIdleAnims[24] = {360, 360, 360, 354, 355, 356, 354, 355, 356, 354, 355, 356,
                                 354, 355, 356, 354, 355, 356, 354, 355, 356, 354, 355, 356};

// Start entries into kSeq at indices 1, 4, 7 and 10.
const int32_t kSeqPtr[4] = {seqAddressOf(1), seqAddressOf(4), seqAddressOf(7), seqAddressOf(10)};

// Only the kRunning bit of the old word survives, and the step counter restarts at zero. A first
// entry marked kSingle starts its clip with no callback and is flagged as the last one started, so
// nothing steps further. Otherwise kCbSeqStep lets the end-of-clip chooser advance the sequence.
void Seq_start_535A38(World& w, int row, int heading, int32_t base, int length)
{
    PlayerState& p = w.players[row];
    p.seqBase = base;
    p.seqCount = 0;
    uint32_t sw = (word(p) & kRunning) | ((static_cast<uint32_t>(length) << 16) & kLengthMask);
    const int e = entryAt(base, 0);
    if (e < 0) {
        // Nothing to play: the sequence is over before it starts.
        setWord(p, sw & ~kRunning);
        return;
    }
    const int32_t first = kSeq[e];
    if ((first & kSingle) != 0) {
        setWord(p, sw | 1u | kLastStarted | kRunning);
        Anim_start(w, row, clipOf(first), 0, heading);
    } else {
        setWord(p, sw | kRunning);
        Anim_start(w, row, clipOf(first), kCbSeqStep, heading);
    }
}

// Returns 1 once the sequence has stopped, 2 while it runs with its last entry started, and 0
// while entries remain.
int Seq_status_535870(World const& w, int row)
{
    const uint32_t sw = static_cast<uint32_t>(w.players[row].seqWord);
    if ((sw & kRunning) == 0)
        return 1;
    return (sw & kLastStarted) != 0 ? 2 : 0;
}

void Player_randomPointInHalf_4BF358(World& w, int row, KickVec& out)
{
    const Pitch& pitch = w.pitch;
    const uint32_t r1 = Rng_step(w.rng);
    const uint32_t r2 = Rng_step(w.rng);
    const uint32_t r3 = Rng_step(w.rng);
    // The three draws are always taken in this order. The spread is (width / 3) >> 3, kept at
    // least 1 so the modulo never divides by zero: a width of 3000 gives 125, so x lies in
    // -124..124. z runs from halfLength up to twice it less one, and is negated when ownEnd
    // returns 1.
    const uint32_t spread = static_cast<uint32_t>(std::max(1, (pitch.width / 3) >> 3));
    const uint32_t half = static_cast<uint32_t>(std::max(1, pitch.halfLength));
    int x = static_cast<int>(r1 % spread);
    if ((r2 & 1u) != 0)
        x = -x;
    int z = pitch.halfLength + static_cast<int>(r3 % half);
    if (restart::ownEnd(w, w.players[row].team) == 1)
        z = -z;
    out.length = octDistance(std::abs(x), std::abs(z));
    out.x = x;
    out.z = z;
}

} // namespace vd26::sim
