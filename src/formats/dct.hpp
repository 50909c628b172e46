#pragma once
// DCT movies: chunk files in the SCHl family whose "mTCD" chunks each hold one
// intra-coded picture of 8×8 DCT blocks (MPEG-1 run/level code words, a fixed
// weighting table) of which only a 4×4 corner is shown.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::formats {

struct DctFrameHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t size = 0;    // whole chunk
    size_t offset = 0;    // of the chunk in the file
};

struct DctFrame {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> y;       // width × height, starts 0
    std::vector<uint8_t> cb, cr;  // (4 ⌊width/8⌋) × (4 ⌊height/8⌋), start 128
};

// The largest width or height accepted: the least 2D image size every
// Vulkan device supports, and far above the game's movies.
constexpr uint32_t kDctMaxDimension = 4096;

// Frames in file order. Throws FormatError.
std::vector<DctFrameHeader> dctScan(std::span<const uint8_t> file);
// One frame from its chunk bytes. A damaged picture stops decoding and keeps
// what was decoded; only a chunk too short or bad dimensions throw.
DctFrame dctDecode(std::span<const uint8_t> chunk, const DctFrameHeader& header);
// Resizes rgba to width × height × 4 and fills it row by row.
void dctToRgba(const DctFrame& frame, std::vector<uint8_t>& rgba);

namespace dct {

// Run/level pairs of the 111 code words after the first coefficient.
extern const std::array<uint8_t, 111> kRun;
extern const std::array<uint8_t, 111> kLevel;
// Code word of each pair, the bits as a number, and its length (no sign bit).
struct CodeWord {
    uint16_t bits;
    uint8_t length;
};
extern const std::array<CodeWord, 111> kCodeWords;
constexpr int kEscape = 111;
constexpr int kEndOfBlock = 112;

// The next 16 bits → {symbol, length}: 0-110 a pair, 111 escape, 112 end of
// block, -1 no code (twelve leading zeros).
struct Lookup {
    int8_t symbol;
    uint8_t length;
};
extern const std::array<Lookup, 65536> kLookup;

extern const std::array<uint8_t, 64> kZigzag;
extern const std::array<uint8_t, 64> kMat;

} // namespace dct

} // namespace vd26::formats
