#pragma once
// QK-XA: 4-bit ADPCM with the four fixed second-order predictors of CD-ROM XA.
// A frame codes 28 samples per channel; mono frames are 15 bytes, stereo 30.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::formats::qkxa {

// Predictor pairs {c1, c2} in 1/256 units (the XA K0/K1 values times 4),
// filter 0 to 3.
extern const std::array<std::array<int32_t, 2>, 4> kXaCoef;

// Decodes `frames` frames from the start of data, appending 28 × channels
// samples per frame (stereo interleaved). history holds {s1, s2} per channel,
// most recent first, and is updated in place. Throws FormatError; a bad filter
// index leaves the frames before it appended.
void decodeFrames(std::span<const uint8_t> data, uint32_t channels, size_t frames, int32_t* history,
                  std::vector<int16_t>& out);

// Mono frames, one per started group of 28 samples, choosing for each the
// filter and shift with the least squared error; decodable from zero history.
std::vector<uint8_t> encodeMono(std::span<const int16_t> samples);

} // namespace vd26::formats::qkxa
