#pragma once
// Every animation sequence the player, goalkeeper and team code can start,
// what that code reads from the sequence's clip, and the generated clip the
// synthetic tree plays for it. The tree's sequence table is built from this
// list, and a test walks it, so a state that starts a sequence without a
// fitting clip fails a test instead of quietly playing a fallback.
#include <cstdint>
#include <string>
#include <vector>

#include "synthtree/anim_writer.hpp"

namespace vd26::synthtree {

// What the code reads from a clip.
enum ClipRead : uint32_t {
    kReadMark0 = 0x1,       // mark 0: the ball starts to follow, time code -100
    kReadContact = 0x2,     // mark 1 > 1: the contact tick, time code -99
    kReadMark2 = 0x4,       // time code -98: mark 2, or mark 0 without one
    kReadEnds = 0x8,        // the clip ends and chains on (states wait for it)
    kReadLoops = 0x10,      // the clip loops until the state starts another
    kReadGait = 0x20,       // a locomotion choice: measured speed and the locomotion bits
    kReadNoClip = 0x40,     // always playable and ends at once (a kick without a clip)
};

// Locomotion sequence flags: the locomotion family, following the heading,
// moved by the player's motion (not the clip's root), looping.
inline constexpr uint32_t kSeqLocomotion = 0x1 | 0x2 | 0x4 | 0x20000;
inline constexpr uint32_t kSeqLooping = 0x20000;
inline constexpr uint32_t kSeqAlwaysPlayable = 0x80;
inline constexpr uint32_t kSeqMirrored = 0x8000;

// A family of sequences that read the same things from their clips.
struct ClipUse {
    const char* name;  // the family's own, unique among them
    const char* clip;  // the clip the tree plays for it; null: chosen per sequence (gaits)
    uint32_t reads;    // ClipRead bits
};

struct TreeSeq {
    uint16_t id;
    const ClipUse* use;
    const char* clip = nullptr; // a clip of its own instead of the use's
    uint32_t flags = 0;         // extra sequence flags (mirrored moves)
};

// The sequences, in the order their users were listed; an id with two users
// appears twice (the first entry names its clip, every entry's reads hold).
const std::vector<TreeSeq>& treeSequences();

// The clip a sequence of the table plays, and its extra sequence flags.
const char* treeSeqClip(const TreeSeq& s);

// The generated clips the table names that the models do not write already,
// in archive order.
std::vector<TreeClip> sequenceClips();

// The id every sequence of the tree falls back to. It stands, like the
// standing sequence, but nothing starts it on purpose, so a player found in it
// played a fallback.
inline constexpr uint16_t kTreeFallbackSeq = 452;

} // namespace vd26::synthtree
