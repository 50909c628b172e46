#pragma once
// Encoder for ANIM clips, the format the game only reads: a header, an
// optional table of bit widths and key blocks, the later keys as deltas packed
// MSB-first into little-endian 16-bit words.
#include <cstdint>
#include <string>
#include <vector>

namespace vd26::synthtree {

// Packs numbers most significant bit first into a stream read as consecutive
// little-endian u16 words, each from its top bit down.
class BitPacker {
public:
    // The low `width` bits of value (0..16). Throws std::invalid_argument when
    // value does not fit in `width` bits as a two's-complement number.
    void put(int32_t value, unsigned width);
    // The stream so far, padded with zero bits to a whole word.
    std::vector<uint8_t> bytes() const;
    size_t bitCount() const { return bits_.size(); }

private:
    std::vector<bool> bits_;
};

struct AnimSpec {
    uint16_t header4 = 0;
    int16_t mark0 = -1;
    int16_t mark1 = -1;
    int16_t mark2 = -1;
    uint16_t flags = 0; // bit 15 is managed by the writer from deltaKeys
    uint16_t header18 = 0;
    uint16_t triplets = 0;
    uint16_t quaternions = 0;
    bool deltaKeys = true;          // false: no width table, every key whole
    std::vector<uint8_t> bitWidths; // delta keys only; empty: the smallest widths that fit
    // One list of channels per key. Channel 0 is written as a raw u16, the
    // whole channels as i16.
    std::vector<std::vector<int32_t>> frames;
};

uint16_t animChannels(uint16_t triplets, uint16_t quaternions);

// Smallest width per channel that holds every key-to-key difference (channels
// 0..8 are stored whole and get 0).
std::vector<uint8_t> minimalWidths(const std::vector<std::vector<int32_t>>& frames, size_t channels);

std::vector<uint8_t> writeAnim(const AnimSpec& spec);

// A key of a player clip (5 triplets, 14 quaternions): every joint at its
// identity rotation, root and triplets at zero.
std::vector<int32_t> playerKey();
// Channel of quaternion q (0..13) component c (0 x .. 3 w) in a player key.
constexpr size_t playerQuatChannel(size_t q, size_t c) { return 24 + 4 * q + c; }

inline constexpr const char* kTreeAnimArchive = "COMMON/ANIM.MO";
inline constexpr const char* kTreePlayerModel = "INGAME/PLAYER/MODELS/HIG_30.PC";

// The player clips of COMMON/ANIM.MO in the synthetic tree, in archive order
// (defined with the tree's models).
struct TreeClip {
    std::string name; // clip name, without folder or extension
    std::vector<uint8_t> bytes;
};
std::vector<TreeClip> treeClips();
const std::vector<std::string>& treeClipNames();

} // namespace vd26::synthtree
