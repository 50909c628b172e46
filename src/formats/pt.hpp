#pragma once
// PT headers: the tagged record in front of every sound (in SCHl streams, BNK
// banks and commentary phrases) naming channels, rate, sample count, codec and
// where the data start. Also the decoded-sound type and the one-shot decoder
// of a PT-headed sound.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vd26::formats {

struct Pcm {
    uint32_t sampleRate = 0;
    uint32_t channels = 0;          // 0: nothing to play
    std::vector<int16_t> samples;   // interleaved frame by frame
};

enum class QkCodec : uint32_t { pcm16le = 0, qkxaV1 = 1, loquel10 = 2 };

const char* codecName(QkCodec codec);

struct PtTag {
    uint8_t tag = 0;
    uint32_t value = 0;
    bool operator==(const PtTag&) const = default;
};

struct PtHeader {
    uint16_t version = 0;
    bool isV2 = false;
    uint32_t headerSize = 0;
    uint32_t channels = 1;
    std::optional<uint32_t> codec1;
    uint32_t sampleRate = 22050;
    uint32_t sampleCount = 0;  // per channel
    std::optional<uint32_t> tag86;
    std::optional<uint32_t> tag87;
    // Into the span that was parsed. Wider than the record so that a v2
    // header's relative value plus its position cannot wrap.
    std::optional<uint64_t> dataOffset;
    std::vector<PtTag> tags;  // every record in parse order, nested ones included
    size_t length = 0;        // from "PT" through the 0xFF end byte

    // Throws FormatError.
    static PtHeader parse(std::span<const uint8_t> data, size_t offset);

    // The first record with this tag (the named fields hold the last).
    std::optional<uint32_t> tag(uint8_t id) const;
    // Throws FormatError for a codec1 the game never uses.
    QkCodec codec() const;
};

// A single PT-headed sound whose header starts at offset. Bytes that are not
// a PT header give an empty Pcm; a damaged sound throws FormatError.
Pcm decodePlayTrack(std::span<const uint8_t> data, size_t offset);

// The sound a parsed header describes, from its data bytes: exactly
// channels × sample count samples (sample count for Loquel, which is mono).
// `who` starts the truncation message ("PT play track", "BNK sound 3").
Pcm decodePtData(const PtHeader& header, std::span<const uint8_t> data, std::string_view who);

// A RIFF WAVE file of the sound.
std::vector<uint8_t> toWav(const Pcm& pcm);

// How many samples `bytes` of coded data can decode to at most: what a
// header's sample count may reserve before anything is decoded.
uint64_t maxDecodedSamples(QkCodec codec, uint64_t bytes);

} // namespace vd26::formats
