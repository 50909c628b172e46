// Sound banks, phrase banks and movies crafted to make their readers hold
// far more than their input: each is refused or handled within a fixed
// allowance plus 64 times its size. This program counts every byte live
// through operator new, so it keeps the peak a parse reaches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "core/format_error.hpp"
#include "synthtree/audio_writer.hpp"
#include "synthtree/bank_writer.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/bnk.hpp"
#include "formats/dct.hpp"
#include "formats/phrase_bank.hpp"

namespace {
std::atomic<size_t> live{0};
std::atomic<size_t> peak{0};
} // namespace

void* operator new(size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    const size_t now = live += malloc_usable_size(p);
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    if (p)
        live -= malloc_usable_size(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}

using namespace vd26;
using namespace vd26::formats;
using synthtree::putBe32;
using synthtree::putLe16;
using synthtree::putLe32;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

constexpr size_t kAllowance = size_t{16} << 20;

// The most bytes live at once while `run` ran, above what was live before.
size_t peakOf(const std::function<void()>& run)
{
    const size_t before = live.load();
    peak = before;
    run();
    return peak.load() - before;
}

struct Outcome {
    std::string error;  // empty when the input was accepted
    size_t peak = 0;
};

template <class Parse>
Outcome attempt(Parse parse)
{
    Outcome out;
    out.peak = peakOf([&] {
        try {
            parse();
        } catch (const FormatError& e) {
            out.error = e.what();
        }
    });
    return out;
}

// A version-2 bank of one slot per offset into `body`, which follows the table.
std::vector<uint8_t> bankPointingInto(const std::vector<size_t>& offsets, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out = synthtree::bytesOf("BNKl");
    out.push_back(2);
    out.push_back(0);
    putLe16(out, static_cast<uint32_t>(offsets.size()));
    putLe32(out, 0);
    const size_t start = 12 + 4 * offsets.size();
    for (size_t i = 0; i < offsets.size(); ++i)
        putLe32(out, static_cast<uint32_t>(start + offsets[i] - (12 + 4 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// `slots` slots all pointing at one PT header of `tags` empty records
// (2 bytes each) and a data offset.
std::vector<uint8_t> bankSharingOneHeader(uint16_t slots, size_t tags)
{
    auto pt = synthtree::PtWriter().dataOffset(0);
    for (size_t i = 0; i < tags; ++i)
        pt.recordBytes(1, {});
    return bankPointingInto(std::vector<size_t>(slots, 0), pt.build());
}

// Slots pointing at every second byte of a run of "PT" pairs: each is a
// header of its own that reads the pairs after it as 86-byte records, so
// headers overlap and the bytes parsed grow with the square of the run.
std::vector<uint8_t> bankOfOverlappingHeaders(uint16_t slots, size_t pairs)
{
    std::vector<size_t> offsets;
    for (size_t i = 0; i < slots; ++i)
        offsets.push_back(2 * i);
    std::vector<uint8_t> run;
    for (size_t i = 0; i < pairs; ++i) {
        run.push_back('P');
        run.push_back('T');
    }
    // Wherever a record's 84 value bytes end, markers lead on to the end.
    run.insert(run.end(), 90, 0xFC);
    for (uint8_t b : {0x88, 0x01, 0x00, 0xFF})
        run.push_back(b);
    return bankPointingInto(offsets, run);
}

// A BIG archive of `count` entries with empty names, each at `offset` and of
// `size` bytes, padded with zeros to `total` bytes.
std::vector<uint8_t> bigOfSameEntries(uint32_t count, uint32_t offset, uint32_t size, size_t total)
{
    std::vector<uint8_t> out = synthtree::bytesOf("BIGF");
    putBe32(out, static_cast<uint32_t>(total));
    putBe32(out, count);
    putBe32(out, static_cast<uint32_t>(16 + 9 * size_t{count}));
    for (uint32_t i = 0; i < count; ++i) {
        putBe32(out, offset);
        putBe32(out, size);
        out.push_back(0);
    }
    out.resize(total, 0);
    return out;
}

// A phrase bank of one segment: a nested archive whose members all start at
// a different byte and run to its end.
std::vector<uint8_t> bankOfOverlappingMembers(uint32_t members, size_t total)
{
    std::vector<uint8_t> inner = synthtree::bytesOf("BIGF");
    putBe32(inner, static_cast<uint32_t>(total));
    putBe32(inner, members);
    const uint32_t data = 16 + 9 * members;
    putBe32(inner, data);
    for (uint32_t i = 0; i < members; ++i) {
        putBe32(inner, data + i);
        putBe32(inner, static_cast<uint32_t>(total) - (data + i));
        inner.push_back(0);
    }
    inner.resize(total, 0);
    return synthtree::BigWriter().add("s", inner).build();
}

// A phrase bank of one packed segment that unpacks to a nested archive of
// `members` entries naming the same 20 bytes.
std::vector<uint8_t> bankOfPackedAliases(uint32_t members)
{
    std::vector<uint8_t> inner = synthtree::bytesOf("BIGF");
    const uint32_t data = 16 + 12 * members;
    putBe32(inner, data + 20);
    putBe32(inner, members);
    putBe32(inner, data);
    for (uint32_t i = 0; i < members; ++i) {
        putBe32(inner, data);
        putBe32(inner, 20);
        for (uint8_t b : {'a', 'b', 'c', '\0'})
            inner.push_back(b);
    }
    inner.resize(data + 20, 7);
    return synthtree::BigWriter().add("s", synthtree::refpackCompress(inner)).build();
}

// An SCHl chunk and `frames` empty mTCD chunks of width x height.
std::vector<uint8_t> movieOfEmptyFrames(size_t frames, uint16_t width, uint16_t height)
{
    std::vector<std::vector<uint8_t>> chunks(frames, synthtree::DctFrameWriter(width, height).chunk());
    return synthtree::dctFile(chunks);
}

} // namespace

TEST(CraftedBanks, RefusedOrHandledWithinBounds)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(std::span<const uint8_t>)> parse;
        std::string error;  // the message starts with it; empty: accepted
    };
    auto bnk = [](std::span<const uint8_t> b) { (void)Bnk::parse(b); };
    auto phrases = [](std::span<const uint8_t> b) { (void)PhraseBank::parse(b, false); };
    auto movie = [](std::span<const uint8_t> b) { EXPECT_EQ(dctScan(b).size(), 100u); };
    const Case cases[] = {
        {"64 KB bank: 8192 slots on one header of 16372 tags", bankSharingOneHeader(8192, 16372), bnk,
         "BNK sound "},
        {"16 KB bank: 2048 slots on one header of 4086 tags", bankSharingOneHeader(2048, 4086), bnk, "BNK sound "},
        {"64 KB bank of 10000 overlapping headers", bankOfOverlappingHeaders(10000, 12000), bnk, "BNK sound "},
        {"300 slots on one small header", bankSharingOneHeader(300, 4), bnk, ""},
        {"64 KB phrase bank: 5461 segments spanning the bank", bigOfSameEntries(5461, 0, 65536, 65536), phrases,
         "phrase bank segment 1 overlaps segment 0"},
        {"phrase bank: 4000 members each a byte on from the last", bankOfOverlappingMembers(4000, 60000), phrases,
         "phrase bank segment 0: member 1 overlaps member 0"},
        {"phrase bank: a packed segment of 40000 members on the same bytes", bankOfPackedAliases(40000), phrases,
         "phrase bank segment 0: index passes "},
        {"movie of 100 empty 4096 x 4096 frames", movieOfEmptyFrames(100, 4096, 4096), movie, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = attempt([&] { c.parse(c.bytes); });
        if (c.error.empty())
            EXPECT_EQ(outcome.error, "");
        else
            EXPECT_THAT(outcome.error, StartsWith(c.error));
        EXPECT_LE(outcome.peak, kAllowance + 64 * c.bytes.size()) << c.bytes.size() << "-byte input";
    }
}

TEST(CraftedBanks, SlotsSharingAHeaderReadAsParsedApart)
{
    const auto bytes = bankSharingOneHeader(300, 4);
    const auto bank = Bnk::parse(bytes);
    ASSERT_EQ(bank.sounds.size(), 300u);
    const auto alone = PtHeader::parse(bytes, 12 + 4 * 300);
    for (uint32_t i = 0; i < 300; ++i) {
        const auto& s = bank.sounds[i];
        EXPECT_EQ(s.index, i);
        EXPECT_EQ(s.offset, 12u + 4 * 300);
        EXPECT_EQ(s.header.tags, alone.tags);
        EXPECT_EQ(s.header.dataOffset, alone.dataOffset);
        EXPECT_EQ(s.header.length, alone.length);
    }
    EXPECT_TRUE(Bnk::decode(bytes, bank.sounds[299]).samples.empty());
}

TEST(CraftedBanks, PhraseMembersNamingTheSameBytesShareTheirClass)
{
    std::vector<uint8_t> phrase(20, 0);
    phrase[18] = 9;
    const auto pt = synthtree::PtWriter().record(6, 'k').record(0x88, 40).build();
    phrase.insert(phrase.end(), pt.begin(), pt.end());
    // Two directory entries for the first member's bytes, then a member of its own.
    auto inner = synthtree::BigWriter().add("a", phrase).add("b", phrase).add("c", phrase).build();
    const size_t second = 16 + 8 + 2;  // the second entry's offset field, after "a" and its NUL
    std::copy_n(inner.begin() + 16, 4, inner.begin() + static_cast<long>(second));
    const auto bytes = synthtree::BigWriter().add("s", inner).build();
    const auto bank = PhraseBank::parse(bytes, false);
    ASSERT_EQ(bank.phrases.size(), 3u);
    for (const auto& p : bank.phrases) {
        EXPECT_EQ(p.phraseClass, 'k');
        EXPECT_EQ(p.phraseId, 9);
    }
    EXPECT_EQ(bank.phrases[1].member, 1u);
}
