#pragma once
// The commentary's phrase bank: a BIG archive of segments, each stored plain
// or RefPack-packed, each either a nested archive of phrases or one phrase.
// A phrase is a 20-byte prefix, a PT header and its speech data. The index
// keeps views of the caller's bytes and a small record per phrase; segments
// are unpacked again when a phrase is played.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vd26::formats {

struct PhraseEntry {
    uint32_t index = 0;    // own position in PhraseBank::phrases
    uint32_t segment = 0;
    uint32_t member = 0;   // in the segment's nested archive; 0 when the segment is the phrase
    uint32_t size = 0;     // as the directory states it
    uint8_t phraseClass = '?';
    uint16_t phraseId = 0;
    std::array<uint8_t, 20> prefix{};
};

struct PhraseBank {
    std::vector<std::span<const uint8_t>> segments;  // views of the bank, still packed
    std::vector<uint8_t> hasPhrases;                  // one per segment
    std::vector<PhraseEntry> phrases;

    // Throws FormatError for a damaged archive (outer or nested, by the
    // leniency given) or packed segment, for segments (or members of one
    // segment) that share bytes other than as exact aliases of members, and
    // for an index past 64 times the bank's size plus 1 MiB.
    static PhraseBank parse(std::span<const uint8_t> bank, bool lenient);
};

// Leading segments of a that are byte prefixes of b's at the same position;
// 0 when the banks have different segment counts.
uint32_t countMirrorPrefixMatches(const PhraseBank& a, const PhraseBank& b);

} // namespace vd26::formats
