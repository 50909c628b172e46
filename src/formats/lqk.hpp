#pragma once
// Loquel, the commentary's low-rate speech codec: linear prediction with 12
// reflection coefficients per 432-sample frame and four 108-sample subframes,
// each with a pitch lag and gain and a pulse-coded or three-level excitation.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::formats::lqk {

struct Command {
    uint8_t nextModel;
    uint8_t length;  // code word bits
    int8_t value;    // pulse value (commands 4 to 28)
};

extern const std::array<float, 64> kRcTable;
extern const std::array<Command, 29> kCommands;
// Per model: the command whose code word the next 8 stream bits (low bit
// first) begin with.
extern const std::array<std::array<uint8_t, 256>, 2> kBooks;

constexpr int kFrameSamples = 432;
constexpr int kSubframeSamples = 108;
constexpr int kCodebookSamples = 324;

class Decoder {
public:
    // Decodes one block (flag byte, then the bit stream) and appends exactly
    // `samples` samples to out, or throws FormatError. Returns the bits
    // consumed, flag byte included.
    uint64_t decodeBlock(std::span<const uint8_t> block, size_t samples, std::vector<int16_t>& out);
    // A single sound: a header block without its flag byte.
    uint64_t decodeSpeechPayload(std::span<const uint8_t> payload, size_t samples, std::vector<int16_t>& out);

    void decodeFrame();
    void excitation(bool multipulse, float* out, int stride);
    void synthesis(int offset, int blocks);
    uint32_t bits(int n);

    // Back to the zeroed state: the next block must be a header block.
    void reset() { *this = Decoder{}; }

    bool headerSeen() const { return headerSeen_; }
    bool reducedBandwidth() const { return reducedBandwidth_; }
    int threshold() const { return threshold_; }
    float gain(size_t i) const { return gains_[i]; }
    const float* frame() const { return run_.data() + kCodebookSamples; }

private:
    float* frameData() { return run_.data() + kCodebookSamples; }

    // Bit reader over the current block.
    const uint8_t* block_ = nullptr;
    size_t blockSize_ = 0;
    size_t nextByte_ = 0;
    uint32_t buffer_ = 0;
    int valid_ = 0;
    uint64_t consumed_ = 0;

    bool headerSeen_ = false;
    bool reducedBandwidth_ = false;
    int threshold_ = 0;
    std::array<float, 64> gains_{};
    std::array<float, 12> rc_{};
    std::array<float, 12> history_{};
    // The adaptive codebook (the previous frame's last 324 samples) followed
    // by the frame being decoded: the pitch source is one run over both.
    std::array<float, kCodebookSamples + kFrameSamples> run_{};
};

} // namespace vd26::formats::lqk
