#pragma once
// The synthetic tree's match inputs: the AI sequence table and the contact
// clips that kicks, traps and tackles play, added to the tree's clip archive.
#include <string>
#include <vector>

#include "synthtree/aiseqs_writer.hpp"
#include "synthtree/anim_writer.hpp"

namespace vd26::synthtree {

inline constexpr const char* kTreeSeqTable = "COMMON/AISEQS.TBI";

// Clips with a ball-follow mark and a contact mark, in archive order.
std::vector<TreeClip> contactClips();

// The sequence table of the tree: one record for every id up to and including
// the skill tables' "none" id, each naming a clip of the archive (the tree's
// player clips first, then the contact clips, then the clips of the sequence
// table in tree_clips.hpp); every one falls back to kTreeFallbackSeq, which
// stands.
const AiSeqTable& syntheticSeqTable();

} // namespace vd26::synthtree
