#include "formats/phrase_bank.hpp"

#include <algorithm>

#include "core/format_error.hpp"
#include "formats/big.hpp"
#include "formats/pt.hpp"
#include "formats/refpack.hpp"

namespace vd26::formats {

namespace {

constexpr size_t kPrefix = 20;

char classLetter(std::span<const uint8_t> phrase)
{
    if (phrase.size() <= 23 || phrase[20] != 'P' || phrase[21] != 'T')
        return '?';
    try {
        const auto letter = PtHeader::parse(phrase, kPrefix).tag(6);
        return letter ? static_cast<char>(*letter & 0xFF) : '?';
    } catch (const FormatError&) {
        return '?';
    }
}

PhraseEntry entryOf(std::span<const uint8_t> phrase, uint32_t segment, uint32_t member, uint32_t size, char cls)
{
    PhraseEntry e;
    e.segment = segment;
    e.member = member;
    e.size = size;
    e.phraseClass = static_cast<uint8_t>(cls);
    e.phraseId = static_cast<uint16_t>(phrase[18] | phrase[19] << 8);
    std::copy_n(phrase.begin(), kPrefix, e.prefix.begin());
    return e;
}

// The part of [offset, offset + size) that lies inside data; empty when the
// offset is past the end.
std::span<const uint8_t> clipped(std::span<const uint8_t> data, uint64_t offset, uint64_t size)
{
    if (offset > data.size())
        return {};
    return data.subspan(static_cast<size_t>(offset), static_cast<size_t>(std::min<uint64_t>(size, data.size() - offset)));
}

} // namespace

PhraseBank PhraseBank::parse(std::span<const uint8_t> bank, bool lenient)
{
    const auto archive = BigArchive::parse(bank, lenient);
    PhraseBank out;
    for (uint32_t s = 0; s < archive.entries.size(); ++s) {
        const auto& entry = archive.entries[s];
        const auto segment = clipped(bank, entry.offset, entry.size);
        out.segments.push_back(segment);
        const std::vector<uint8_t> buffer = refpack::decompressIfNeeded(segment);
        const std::span<const uint8_t> b(buffer);
        uint8_t has = 0;
        auto add = [&](PhraseEntry e) {
            e.index = static_cast<uint32_t>(out.phrases.size());
            out.phrases.push_back(e);
        };
        if (BigArchive::isBig(b)) {
            const auto nested = BigArchive::parse(b, lenient);
            has = nested.entries.empty() ? 0 : 1;
            for (uint32_t i = 0; i < nested.entries.size(); ++i) {
                const auto& m = nested.entries[i];
                if (m.offset > b.size())
                    continue;
                const auto phrase = clipped(b, m.offset, m.size);
                if (phrase.size() < kPrefix)
                    continue;
                add(entryOf(phrase, s, i, m.size, classLetter(phrase)));
            }
        } else if (b.size() >= 24 && b[20] == 'P' && b[21] == 'T') {
            add(entryOf(b, s, 0, entry.size, classLetter(b)));
            has = 1;
        } else if (b.size() >= kPrefix) {
            add(entryOf(b, s, 0, entry.size, '?'));
            has = 1;
        }
        out.hasPhrases.push_back(has);
    }
    return out;
}

uint32_t countMirrorPrefixMatches(const PhraseBank& a, const PhraseBank& b)
{
    if (a.segments.size() != b.segments.size())
        return 0;
    uint32_t n = 0;
    for (size_t i = 0; i < a.segments.size(); ++i) {
        const auto x = a.segments[i], y = b.segments[i];
        if (x.size() > y.size() || !std::equal(x.begin(), x.end(), y.begin()))
            break;
        ++n;
    }
    return n;
}

} // namespace vd26::formats
