#pragma once
// Writers for BNK sound banks and DCT movies, for tests, fuzz seeds and the
// synthetic tree. DCT code words come from the writer's own short list of
// MPEG-1 words, not from the decoder's tables.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "synthtree/audio_writer.hpp"

namespace vd26::synthtree {

class BnkWriter {
public:
    explicit BnkWriter(uint8_t version = 2) : version_(version) {}
    BnkWriter& headerValue(uint32_t v);
    // A slot count other than the slots added (a table running past the file).
    BnkWriter& declaredCount(uint16_t n);
    BnkWriter& empty();
    // A slot with a sound: the header gets a 0x88 record pointing at the data
    // that follow it (relative in the v2 header form, absolute otherwise).
    BnkWriter& sound(PtWriter header, std::vector<uint8_t> data);
    std::vector<uint8_t> build() const;

private:
    struct Slot {
        bool used;
        PtWriter header;
        std::vector<uint8_t> data;
    };
    uint8_t version_;
    uint32_t headerValue_ = 0;
    int declared_ = -1;
    std::vector<Slot> slots_;
};

// One mTCD chunk: bits most significant first, byte pairs swapped from chunk
// offset 16 on, the display time big-endian at chunk bytes 18-19.
class DctFrameWriter {
public:
    DctFrameWriter(uint16_t width, uint16_t height, uint16_t displayMs = 66);
    DctFrameWriter& bits(uint32_t value, int n);
    DctFrameWriter& word(std::string_view bitsInOrder);
    DctFrameWriter& prefix(bool eleven = false);  // "00", or "11" and 9 more bits
    DctFrameWriter& skip();                       // a block that is not coded
    DctFrameWriter& coded();
    // A table code when the writer knows one for the pair (level > 0), else escape.
    DctFrameWriter& coefficient(int run, int level);
    DctFrameWriter& escape(int run, int level);
    DctFrameWriter& end();  // "10"
    // A coded block of the given pairs, then end of block.
    DctFrameWriter& block(const std::vector<std::pair<int, int>>& pairs);
    DctFrameWriter& emptyMacroblock();
    size_t bitCount() const { return bitCount_; }
    std::vector<uint8_t> chunk() const;

private:
    uint16_t width_, height_, displayMs_;
    std::vector<uint8_t> stream_;  // frame header (64 bits) then the picture
    size_t bitCount_ = 0;
};

// An SCHl chunk of 12 bytes followed by the chunks given.
std::vector<uint8_t> dctFile(const std::vector<std::vector<uint8_t>>& chunks);

} // namespace vd26::synthtree
