// Phrase banks from anywhere, strict and lenient: the index either throws
// FormatError or lists phrases inside their segments, and every phrase goes
// through the one-shot decoder at offset 20 as the commentary plays it.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "core/format_error.hpp"
#include "formats/big.hpp"
#include "formats/phrase_bank.hpp"
#include "formats/pt.hpp"
#include "formats/refpack.hpp"

namespace {

void play(std::span<const uint8_t> phrase)
{
    try {
        (void)vd26::formats::decodePlayTrack(phrase, 20);
    } catch (const vd26::FormatError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    std::span<const uint8_t> bytes(data, size);
    for (bool lenient : {false, true}) {
        PhraseBank bank;
        try {
            bank = PhraseBank::parse(bytes, lenient);
        } catch (const vd26::FormatError&) {
            continue;
        }
        if (bank.segments.size() != bank.hasPhrases.size())
            std::abort();
        // Phrases come segment by segment: each segment is unpacked once for
        // all of its phrases, and members naming the same bytes play once.
        vd26::Bytes unpacked;
        BigArchive nested;
        bool isNested = false;
        std::set<std::pair<uint32_t, uint32_t>> played;
        for (size_t k = 0; k < bank.phrases.size(); ++k) {
            const auto& p = bank.phrases[k];
            if (p.index != k || p.segment >= bank.segments.size() || (k > 0 && p.segment < bank.phrases[k - 1].segment))
                std::abort();
            const auto segment = bank.segments[p.segment];
            if (!segment.empty() && (segment.data() < data || segment.data() + segment.size() > data + size))
                std::abort();
            if (k == 0 || p.segment != bank.phrases[k - 1].segment) {
                // Unpacking worked during the parse, so it works again here.
                unpacked = refpack::decompressIfNeeded(segment);
                isNested = BigArchive::isBig(unpacked);
                if (isNested)
                    nested = BigArchive::parse(unpacked, lenient);
                played.clear();
            }
            if (!isNested) {
                play(unpacked);
                continue;
            }
            if (p.member >= nested.entries.size())
                std::abort();
            const auto& m = nested.entries[p.member];
            if (!played.insert({m.offset, m.size}).second)
                continue;
            play(std::span<const uint8_t>(unpacked).subspan(m.offset, std::min<size_t>(m.size, unpacked.size() - m.offset)));
        }
    }
    return 0;
}
