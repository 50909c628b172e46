#include "formats/phrase_bank.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "formats/big.hpp"
#include "formats/pt.hpp"
#include "formats/refpack.hpp"

namespace vd26::formats {

namespace {

constexpr size_t kPrefix = 20;
// Directories may name one stretch of bytes many times over; what the index
// holds is kept to a budget no real bank approaches: 64 times the bank's size
// plus 1 MiB.
constexpr uint64_t kIndexPerBankByte = 64;
constexpr uint64_t kIndexFloor = uint64_t{1} << 20;

// The byte ranges already indexed at one level (a bank's segments, or one
// segment's members), disjoint and keyed by their start.
class Extents {
public:
    struct Holder {
        uint64_t end;
        uint32_t id;
    };
    // The holder of a range that shares bytes with [start, end), if any; empty
    // ranges share nothing.
    std::optional<std::pair<uint64_t, Holder>> overlapping(uint64_t start, uint64_t end) const
    {
        if (start >= end)
            return std::nullopt;
        auto after = ranges_.lower_bound(end);
        if (after == ranges_.begin())
            return std::nullopt;
        --after;  // the last range starting before end; disjoint ranges end in the same order
        if (after->second.end <= start)
            return std::nullopt;
        return *after;
    }
    void add(uint64_t start, uint64_t end, uint32_t id)
    {
        if (start < end)
            ranges_.emplace(start, Holder{end, id});
    }

private:
    std::map<uint64_t, Holder> ranges_;
};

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
    const uint64_t indexLimit = kIndexPerBankByte * bank.size() + kIndexFloor;
    PhraseBank out;
    // Segments lie side by side: one that shares bytes with another would
    // index them again, and nested archives of segments spanning the whole
    // bank would make the index grow with the square of the file.
    Extents segmentExtents;
    for (uint32_t s = 0; s < archive.entries.size(); ++s) {
        const auto& entry = archive.entries[s];
        const auto segment = clipped(bank, entry.offset, entry.size);
        if (!segment.empty()) {
            const uint64_t start = static_cast<uint64_t>(segment.data() - bank.data());
            if (const auto other = segmentExtents.overlapping(start, start + segment.size()))
                throw FormatError(format("phrase bank segment {} overlaps segment {}", s, other->second.id));
            segmentExtents.add(start, start + segment.size(), s);
        }
        out.segments.push_back(segment);
        const Bytes buffer = refpack::decompressIfNeeded(segment);
        const std::span<const uint8_t> b(buffer);
        uint8_t has = 0;
        auto add = [&](PhraseEntry e) {
            if ((out.phrases.size() + 1) * sizeof(PhraseEntry) > indexLimit)
                throw FormatError(format("phrase bank segment {}: index passes {} bytes for a {}-byte bank", s,
                                         indexLimit, bank.size()));
            e.index = static_cast<uint32_t>(out.phrases.size());
            out.phrases.push_back(e);
        };
        if (BigArchive::isBig(b)) {
            const auto nested = BigArchive::parse(b, lenient);
            has = nested.entries.empty() ? 0 : 1;
            // Members may name the same bytes twice (the class letter is read
            // once); members that partly share bytes would read them again.
            Extents memberExtents;
            for (uint32_t i = 0; i < nested.entries.size(); ++i) {
                const auto& m = nested.entries[i];
                if (m.offset > b.size())
                    continue;
                const auto phrase = clipped(b, m.offset, m.size);
                if (phrase.size() < kPrefix)
                    continue;
                const uint64_t from = m.offset, to = from + phrase.size();
                char cls = 0;
                if (const auto other = memberExtents.overlapping(from, to)) {
                    const PhraseEntry& same = out.phrases[other->second.id];
                    if (other->first != from || other->second.end != to)
                        throw FormatError(
                            format("phrase bank segment {}: member {} overlaps member {}", s, i, same.member));
                    cls = static_cast<char>(same.phraseClass);
                } else {
                    memberExtents.add(from, to, static_cast<uint32_t>(out.phrases.size()));
                    cls = classLetter(phrase);
                }
                add(entryOf(phrase, s, i, m.size, cls));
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
