#pragma once
// Writer of FNTF fonts for tests and the synthetic tree.
#include <cstdint>
#include <optional>
#include <vector>

#include "synthtree/fsh_writer.hpp"
#include "formats/ffn.hpp"

namespace vd26::synthtree {

struct FfnWriter {
    uint32_t header4 = 0;
    uint16_t header8 = 0;
    uint16_t header12 = 0;
    uint16_t cellHeight = 0;
    uint16_t tableOffset = 32;
    // The atlas chain always follows the glyph table; an override only changes
    // the stored offset (for damaged fonts).
    std::optional<uint32_t> atlasOffset;
    std::vector<formats::FfnFont::Glyph> glyphs;
    std::vector<FshRecord> atlas; // the atlas chain

    std::vector<uint8_t> serialize() const;
};

} // namespace vd26::synthtree
