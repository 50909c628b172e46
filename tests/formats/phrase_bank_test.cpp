/*
 * Builds synthetic phrase banks and checks what PhraseBank::parse reports for them. A phrase is a
 * 20-byte prefix, a PT header and filler. Phrases become members of a nested archive, and the bank
 * is itself an archive whose entries are segments: plain, nested or refpack-compressed. Each
 * result is flattened into Listed rows and compared with the expected rows, the per-segment
 * hasPhrases flags and the segment bytes. Other tests cover strict and lenient parsing,
 * countMirrorPrefixMatches, and decoding a phrase's sound from byte 20.
 */
#include "formats/phrase_bank.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/format_error.hpp"
#include "synthtree/audio_writer.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/pt.hpp"

using namespace vd26;
using namespace vd26::formats;
using synthtree::BigWriter;
using synthtree::PtWriter;

namespace {

// A phrase: 20 prefix bytes (id at 18-19), then a PT header and speech bytes.
std::vector<uint8_t> phrase(uint16_t id, std::vector<uint8_t> pt, size_t extra = 8)
{
    // Prefix bytes 0..17 hold 1..18, so a test can see where the prefix starts and ends. The id is
    // stored little-endian, so 0x1234 gives 0x34 and then 0x12.
    std::vector<uint8_t> out(20, 0);
    for (size_t i = 0; i < 18; ++i)
        out[i] = static_cast<uint8_t>(i + 1);
    out[18] = static_cast<uint8_t>(id);
    out[19] = static_cast<uint8_t>(id >> 8);
    out.insert(out.end(), pt.begin(), pt.end());
    // Filler pads the phrase past its header: phrase(0x1234, {}, 80) is 20 + 0 + 80 = 100 bytes,
    // which is the 100-byte member of the first case.
    out.insert(out.end(), extra, 0x5A);
    return out;
}

std::vector<uint8_t> classed(uint16_t id, char letter)
{
    // Tag 6 carries the class letter and 0x88 a data offset of 30. The size is 20 prefix bytes
    // plus the header plus 8 filler bytes.
    return phrase(id, PtWriter().record(6, static_cast<uint8_t>(letter)).record(0x88, 30).build());
}

std::vector<uint8_t> nested(const std::vector<std::vector<uint8_t>>& members)
{
    BigWriter w;
    int i = 0;
    for (const auto& m : members)
        w.add("p" + std::to_string(i++), m);
    return w.build();
}

std::vector<uint8_t> bank(const std::vector<std::vector<uint8_t>>& segments)
{
    BigWriter w;
    int i = 0;
    for (const auto& s : segments)
        w.add("s" + std::to_string(i++), s);
    return w.build();
}

// One phrase, flattened to the fields the tests compare. The defaulted == lets a whole vector of
// rows be checked at once.
struct Listed {
    uint32_t segment, member, size;
    char cls;
    uint16_t id;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> listed(const PhraseBank& b)
{
    std::vector<Listed> out;
    for (size_t k = 0; k < b.phrases.size(); ++k) {
        const auto& p = b.phrases[k];
        // Each phrase's index must also equal its position, so indexes stay contiguous even past
        // segments that hold no phrases.
        EXPECT_EQ(p.index, k);
        out.push_back({p.segment, p.member, p.size, static_cast<char>(p.phraseClass), p.phraseId});
    }
    return out;
}

// gtest finds this by argument-dependent lookup and prints a failing row as
// {segment,member,size,'class',id}.
void PrintTo(const Listed& l, std::ostream* os)
{
    *os << "{" << l.segment << "," << l.member << "," << l.size << ",'" << l.cls << "'," << l.id << "}";
}

} // namespace

TEST(PhraseBank, Cases)
{
    auto cut = classed(7, 'z');
    // 28 bytes is the prefix plus 8 header bytes. The row still lists this phrase, with class '?'
    // and id 7 taken from the prefix.
    cut.resize(20 + 8);  // the PT header breaks off before its end byte
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> segments;
        std::vector<Listed> phrases;
        std::vector<uint8_t> has;
    };
    const Case cases[] = {
        {"members of 10 and 100 bytes",
         {nested({std::vector<uint8_t>(10, 1), phrase(0x1234, {}, 80)})},
         {{0, 1, 100, '?', 0x1234}},
         {1}},
        {"members all 19 bytes or less",
         {nested({std::vector<uint8_t>(19, 1), std::vector<uint8_t>(3, 1)})},
         {},
         {1}},
        {"empty nested archive", {nested({})}, {}, {0}},
        {"22-byte plain segment", {std::vector<uint8_t>(22, 2)}, {{0, 0, 22, '?', 0x0202}}, {1}},
        {"19-byte plain segment", {std::vector<uint8_t>(19, 2)}, {}, {0}},
        {"class a", {classed(5, 'a')}, {{0, 0, static_cast<uint32_t>(classed(5, 'a').size()), 'a', 5}}, {1}},
        {"header breaks off", {cut}, {{0, 0, 28, '?', 7}}, {1}},
        {"indexes across segments",
         {nested({classed(1, 'b'), classed(2, 'c')}), std::vector<uint8_t>(3, 0), classed(3, 'd')},
         {{0, 0, static_cast<uint32_t>(classed(1, 'b').size()), 'b', 1},
          {0, 1, static_cast<uint32_t>(classed(2, 'c').size()), 'c', 2},
          {2, 0, static_cast<uint32_t>(classed(3, 'd').size()), 'd', 3}},
         {1, 0, 1}},
    };
    // false selects the strict mode, which StrictAndLenientArchives shows throwing on a bad entry.
    // The rows show several rules. Members of 19 bytes or fewer are skipped. A plain 22-byte
    // segment is one phrase with member 0, and its bytes of 2 give id 0x0202. Class is '?' when no
    // class can be read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = bank(c.segments);
        const auto b = PhraseBank::parse(bytes, false);
        EXPECT_EQ(listed(b), c.phrases);
        EXPECT_EQ(b.hasPhrases, c.has);
        // This is asserted rather than expected because the loop below indexes b.segments by the
        // input's segment count.
        ASSERT_EQ(b.segments.size(), c.segments.size());
        for (size_t i = 0; i < c.segments.size(); ++i)
            EXPECT_TRUE(std::equal(b.segments[i].begin(), b.segments[i].end(), c.segments[i].begin(),
                                   c.segments[i].end()));
    }
}

TEST(PhraseBank, PackedSegmentsAreIndexedButKeptPacked)
{
    const auto inner = nested({classed(10, 'x'), classed(11, 'y')});
    // Segment 0 packs a whole nested archive, segment 1 packs a single phrase, and segment 2
    // stores that same phrase plain.
    const auto packed = synthtree::refpackCompress(inner);
    const auto single = classed(12, 'w');
    const auto bytes = bank({packed, synthtree::refpackCompress(single), single});
    const auto b = PhraseBank::parse(bytes, false);
    // Members of a packed archive report their unpacked sizes, while a packed single phrase
    // reports its packed size. In both cases the class and id come from the unpacked bytes.
    EXPECT_EQ(listed(b), (std::vector<Listed>{{0, 0, static_cast<uint32_t>(classed(10, 'x').size()), 'x', 10},
                                              {0, 1, static_cast<uint32_t>(classed(11, 'y').size()), 'y', 11},
                                              {1, 0, static_cast<uint32_t>(synthtree::refpackCompress(single).size()), 'w', 12},
                                              {2, 0, static_cast<uint32_t>(single.size()), 'w', 12}}));
    // The segment views are the stored (packed) bytes, inside the bank.
    EXPECT_EQ(b.segments[0].size(), packed.size());
    // Together with the byte comparison below, this shows the view lies in the input buffer and is
    // not a decompressed copy.
    EXPECT_GE(b.segments[0].data(), bytes.data());
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), b.segments[0].begin()));
    // The prefix is the phrase's first 20 bytes, and a phrase decodes from 20.
    EXPECT_EQ(b.phrases[3].prefix[0], 1);
    EXPECT_EQ(b.phrases[3].prefix[17], 18);
    EXPECT_EQ(b.phrases[3].prefix[18], 12);

    auto damaged = synthtree::refpackCompress(inner);
    damaged.resize(damaged.size() / 2);
    // Even lenient parsing throws when a compressed segment is cut in half. A damaged refpack
    // stream is therefore not skipped the way a bad archive entry is.
    EXPECT_THROW(PhraseBank::parse(bank({damaged}), true), FormatError);
}

TEST(PhraseBank, StrictAndLenientArchives)
{
    // A top-level entry whose offset lies past the bank.
    auto bytes = bank({classed(1, 'a'), classed(2, 'b')});
    bytes[16] = 0x7F;  // first entry's offset, big-endian high byte
    EXPECT_THROW(PhraseBank::parse(bytes, false), FormatError);
    // Lenient parsing keeps the bad entry as an empty segment with hasPhrases 0, and the phrase of
    // segment 1 still gets index 0.
    const auto lenient = PhraseBank::parse(bytes, true);
    ASSERT_EQ(lenient.segments.size(), 2u);
    EXPECT_TRUE(lenient.segments[0].empty());
    EXPECT_EQ(lenient.hasPhrases, (std::vector<uint8_t>{0, 1}));
    ASSERT_EQ(lenient.phrases.size(), 1u);
    EXPECT_EQ(lenient.phrases[0].segment, 1u);
    EXPECT_EQ(lenient.phrases[0].index, 0u);

    // A nested archive whose last member runs past its data: strict fails,
    // lenient lists the clipped member.
    auto inner = nested({classed(3, 'c'), classed(4, 'd')});
    // The 4 lost bytes fall within the last member, whose class 'd' is still read from its header.
    inner.resize(inner.size() - 4);
    EXPECT_THROW(PhraseBank::parse(bank({inner}), false), FormatError);
    const auto clipped = PhraseBank::parse(bank({inner}), true);
    ASSERT_EQ(clipped.phrases.size(), 2u);
    EXPECT_EQ(clipped.phrases[1].phraseClass, 'd');

    EXPECT_THROW(PhraseBank::parse(synthtree::bytesOf("not an archive at all"), false), FormatError);
}

TEST(PhraseBank, MirrorPrefixMatches)
{
    const std::vector<uint8_t> s0 = classed(1, 'a'), s1 = classed(2, 'b'), s2 = classed(3, 'c');
    auto s1Longer = s1;
    s1Longer.push_back(9);
    auto s2Other = s2;
    s2Other[0] ^= 1;
    // b keeps segment 0, lengthens segment 1 by a byte and flips the low bit of segment 2's first
    // byte. four has one segment more than a.
    const auto a = bank({s0, s1, s2}), b = bank({s0, s1Longer, s2Other}), four = bank({s0, s1, s2, s2});
    const auto pa = PhraseBank::parse(a, false), pb = PhraseBank::parse(b, false), p4 = PhraseBank::parse(four, false);
    // The counts fit this rule: a segment matches when the first bank's bytes are a prefix of the
    // second's at the same index. a against b gives 2, because a's segment 1 prefixes b's longer
    // one and segment 2 differs. Banks with different segment counts give 0.
    EXPECT_EQ(countMirrorPrefixMatches(pa, pa), 3u);
    EXPECT_EQ(countMirrorPrefixMatches(pa, p4), 0u);
    EXPECT_EQ(countMirrorPrefixMatches(pa, pb), 2u);
    EXPECT_EQ(countMirrorPrefixMatches(pb, pa), 1u);  // b's segment 1 is longer than a's
}

TEST(PhraseBank, PhrasesDecodeFromTheirPrefixEnd)
{
    synthtree::LoquelWriter speech;
    speech.header(false, 0, 0, 0).identityCoefficients();
    for (int s = 0; s < 4; ++s)
        speech.subframe(0, 0, 0).residual(-1, 108);
    std::vector<uint8_t> p(20, 0);
    p[18] = 44;
    const auto sound =
        synthtree::ptSound(PtWriter().codec1(9).count(50).record(6, 'g'), speech.payload(), 20);
    // The data offset of a plain header counts from the phrase start.
    p.insert(p.end(), sound.begin(), sound.end());
    const auto bytes = bank({nested({p})});
    const auto b = PhraseBank::parse(bytes, false);
    ASSERT_EQ(b.phrases.size(), 1u);
    EXPECT_EQ(b.phrases[0].phraseClass, 'g');
    EXPECT_EQ(b.phrases[0].phraseId, 44);
    EXPECT_EQ(decodePlayTrack(p, 20).samples, std::vector<int16_t>(50, -16));
}
