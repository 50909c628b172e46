// The end-of-clip chooser of the animation engine: it steps the clip
// sequences and idle loops. Kept apart from the sequence starts so that a
// program may bring its own chooser.
#include <cstdint>
#include <iterator>

#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace seq;

namespace {


uint32_t word(PlayerState const& p) { return static_cast<uint32_t>(p.seqWord); }
void setWord(PlayerState& p, uint32_t v) { p.seqWord = static_cast<int32_t>(v); }

// While the low half of seqCount is below its high half, the loop clip at the word's index
// repeats. Otherwise a new limit of 180 plus a random byte (180 to 435) goes into the high half
// with the low half zeroed, kRunning is cleared, and the next clip in the table is returned with
// no callback.
int idleStep(World& w, PlayerState& p, int b, unsigned* keep)
{
    const uint32_t sw = word(p);
    const int index = static_cast<int>(sw & 0xFFFFu);
    const uint32_t count = static_cast<uint32_t>(p.seqCount);
    if ((count & 0xFFFFu) < (count >> 16)) {
        if (index >= static_cast<int>(std::size(kIdleAnims))) {
            *keep = 0;
            return b;
        }
        *keep = kCbIdleLoop;
        return kIdleAnims[index];
    }
    const uint32_t r = Rng_step(w.rng);
    p.seqCount = static_cast<int32_t>(((r & 0xFFu) + 180u) << 16);
    setWord(p, sw & ~kRunning);
    *keep = 0;
    // The end clip follows the loop clip of the same set.
    if (index + 1 >= static_cast<int>(std::size(kIdleAnims)))
        return b;
    return kIdleAnims[index + 1];
}

// Non-hold entries count plays in the high half of seqCount, while hold entries read the low half.
// A non-hold entry with repeat 2 replays on the first call (plays 1) and advances on the second
// (plays 2).
int sequenceStep(PlayerState& p, int b, unsigned* keep)
{
    uint32_t sw = word(p);
    int index = static_cast<int>(sw & 0xFFFFu);
    const int length = static_cast<int>((sw & kLengthMask) >> 16);
    // Captures sw by reference, so an end reached after advancing also stores the advanced index.
    const auto end = [&] {
        setWord(p, sw & ~kRunning);
        *keep = 0;
        return b;
    };
    const int e = entryAt(p.seqBase, index);
    if (e < 0)
        return end();
    const int32_t entry = kSeq[e];
    uint32_t count = static_cast<uint32_t>(p.seqCount);
    uint32_t value = 0;
    if ((entry & kHold) == 0) {
        const uint32_t plays = (count >> 16) + 1u;
        count = (count & 0xFFFFu) | (plays << 16);
        p.seqCount = static_cast<int32_t>(count);
        value = plays & 0xFFFFu;
    } else {
        value = count & 0xFFFFu;
    }
    if (value < static_cast<uint32_t>(repeatOf(entry))) {
        *keep = kCbSeqStep;
        return clipOf(entry);
    }
    ++index;
    sw = (sw & ~0xFFFFu) | static_cast<uint32_t>(index & 0xFFFF);
    if (index >= length)
        return end();
    p.seqCount = 0;
    const int n = entryAt(p.seqBase, index);
    if (n < 0)
        return end();
    const int32_t next = kSeq[n];
    // An entry with end flags plays as the last clip: the index moves past it, kLastStarted is
    // set, and no further callback is asked for.
    if ((next & kEndFlags) != 0) {
        ++index;
        sw = (sw & ~0xFFFFu) | static_cast<uint32_t>(index & 0xFFFF) | kLastStarted;
        if (index >= length)
            sw &= ~kRunning;
        *keep = 0;
    } else {
        *keep = kCbSeqStep;
    }
    setWord(p, sw);
    return clipOf(next);
}

} // namespace

// Returns the next clip, with b as the fallback whenever nothing applies. keep receives the
// callback to request at the next clip end, or 0; a null keep is written to a local instead.
int Player_animChooser(World& w, int /*row*/, int callback, int a, int b, unsigned* keep)
{
    unsigned scratch = 0;
    if (keep == nullptr)
        keep = &scratch;
    // The chooser serves the player being updated, whatever row it is handed.
    const int current = w.shared.currentRow;
    if (current < 0 || current >= kRowCount) {
        *keep = 0;
        return b;
    }
    PlayerState& p = w.players[current];
    switch (callback) {
    case kCbIdleLoop:
        return idleStep(w, p, b, keep);
    case kCbKeeperSave:
        return Keeper_nextAnimCb(w, a, b, keep);
    case kCbSeqStep:
        return sequenceStep(p, b, keep);
    default:
        *keep = 0;
        return b;
    }
}

} // namespace vd26::sim
