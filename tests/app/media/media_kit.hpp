#pragma once
// Shared by the media tests: phrase banks built sentence by sentence, and the
// loopback mixer's output read as levels. The loopback device renders at
// 22050 Hz, starts every source 22 frames late and pans a mono source to both
// sides at 11913/20000.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/mixer.hpp"
#include "synthtree/audio_writer.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"

namespace vd26::media_kit {

constexpr unsigned kRate = 22050;
constexpr double kMonoLevel = 11913.0;  // a mono sample of 20000 at gain 1
constexpr int16_t kLoud = 20000;

struct PhraseSpec {
    uint16_t id = 0;
    char cls = 'b';
    uint32_t frames = 2205;
    int16_t value = kLoud;          // every sample
    std::optional<uint32_t> word;   // prefix word; the sentence's own by default
    uint32_t channels = 1;
};

inline PhraseSpec phrase(uint16_t id, char cls = 'b', uint32_t frames = 2205)
{
    PhraseSpec p;
    p.id = id;
    p.cls = cls;
    p.frames = frames;
    return p;
}

struct SegmentSpec {
    std::vector<PhraseSpec> phrases;
    bool packed = false;
    // A bare phrase instead of an archive of phrases (one phrase only).
    bool bare = false;
    // Raw bytes instead of phrases, when set.
    std::optional<std::vector<uint8_t>> raw;
};

// A phrase: 20-byte prefix (sentence word at 4-5, id at 18-19), then a PCM
// sound of constant samples.
inline std::vector<uint8_t> phraseBytes(uint32_t sentence, const PhraseSpec& p)
{
    std::vector<uint8_t> out(20, 0);
    const uint32_t word = p.word.value_or(sentence * 16 + 4);
    out[4] = static_cast<uint8_t>(word);
    out[5] = static_cast<uint8_t>(word >> 8);
    out[18] = static_cast<uint8_t>(p.id);
    out[19] = static_cast<uint8_t>(p.id >> 8);
    const std::vector<int16_t> samples(size_t{p.frames} * p.channels, p.value);
    const auto sound = synthtree::ptSound(synthtree::PtWriter()
                                             .record(6, static_cast<uint8_t>(p.cls))
                                             .channels(p.channels)
                                             .rate(kRate)
                                             .count(p.frames),
                                         synthtree::le16s(samples), 20);
    out.insert(out.end(), sound.begin(), sound.end());
    return out;
}

inline std::vector<uint8_t> bankBytes(const std::vector<SegmentSpec>& segments)
{
    synthtree::BigWriter bank;
    for (uint32_t s = 0; s < segments.size(); ++s) {
        const SegmentSpec& seg = segments[s];
        std::vector<uint8_t> bytes;
        if (seg.raw) {
            bytes = *seg.raw;
        } else if (seg.bare) {
            bytes = phraseBytes(s, seg.phrases.at(0));
        } else {
            synthtree::BigWriter nested;
            for (const auto& p : seg.phrases)
                nested.add("P" + std::to_string(p.id), phraseBytes(s, p));
            bytes = nested.build();
        }
        bank.add("S" + std::to_string(s), seg.packed ? synthtree::refpackCompress(bytes) : bytes);
    }
    return bank.build();
}

inline std::shared_ptr<const std::vector<uint8_t>> bank(const std::vector<SegmentSpec>& segments)
{
    return std::make_shared<const std::vector<uint8_t>>(bankBytes(segments));
}

// Sentences of the given phrase counts, ids 100 × sentence + phrase.
inline std::vector<SegmentSpec> sentences(const std::vector<int>& phraseCounts, char cls = 'b', uint32_t frames = 2205)
{
    std::vector<SegmentSpec> out;
    for (size_t s = 0; s < phraseCounts.size(); ++s) {
        SegmentSpec seg;
        for (int p = 0; p < phraseCounts[s]; ++p)
            seg.phrases.push_back(phrase(static_cast<uint16_t>(100 * s + static_cast<size_t>(p)), cls, frames));
        out.push_back(seg);
    }
    return out;
}

inline std::vector<int16_t> render(audio::Mixer& m, size_t frames)
{
    std::vector<int16_t> out(2 * frames);
    m.render(out);
    return out;
}

// The left channel's smallest and largest sample over the last `frames`.
struct Span {
    int lo, hi;
};
inline Span lastFrames(const std::vector<int16_t>& out, size_t frames)
{
    Span s{32767, -32768};
    for (size_t n = out.size() / 2 - frames; n < out.size() / 2; ++n) {
        s.lo = std::min<int>(s.lo, out[2 * n]);
        s.hi = std::max<int>(s.hi, out[2 * n]);
    }
    return s;
}

} // namespace vd26::media_kit
