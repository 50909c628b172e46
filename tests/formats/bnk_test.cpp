/*
 * Checks the BNKl sound-bank reader and its per-sound decoders. A bank has the magic, a version
 * byte, a 16-bit sound count and a 32-bit header value; version 4 has a longer header than version
 * 2. Then comes a table of 32-bit slots, each zero for an empty slot or a distance from the slot
 * to a PT header. Bnk::parse turns the table into sounds whose PT header supplies codec, channels,
 * count and a data offset (tag 0x88). Bnk::decode turns one sound into samples, and the allocation
 * cap below makes any decoder that reserves for a count the data cannot back fail the test.
 */
#include "formats/bnk.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/audio_writer.hpp"
#include "synthtree/bank_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/qkxa.hpp"

using namespace vd26;
using namespace vd26::formats;
using synthtree::BnkWriter;
using synthtree::PtWriter;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::fixtures::throwsFormat;

// Sanitizer builds refuse any single allocation above 256 MiB here, so a
// sample count that reserves memory the data cannot fill fails the test.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }

namespace {

std::vector<uint8_t> rawBank(uint8_t version, uint16_t count, std::vector<uint8_t> rest)
{
    // The fixed version 2 header is 12 bytes: magic, version, a zero byte, the count and the value
    // 0xABCD; the slot table follows in rest.
    std::vector<uint8_t> out = synthtree::bytesOf("BNKl");
    out.push_back(version);
    out.push_back(0);
    synthtree::putLe16(out, count);
    synthtree::putLe32(out, 0xABCD);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<int16_t> ramp(size_t n, int step)
{
    std::vector<int16_t> out;
    // The int product is narrowed to int16_t, so large steps wrap.
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<int16_t>(static_cast<int>(i) * step));
    return out;
}

} // namespace

TEST(Bnk, ParseCases)
{
    // Three slots sit at 12, 16 and 20; the middle one holds 8, pointing 8 bytes past its own
    // position to the PT header at 24, and the sound keeps its slot index, 1.
    std::vector<uint8_t> slots = {0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    const auto header = PtWriter().record(0x88, 40).build();
    slots.insert(slots.end(), header.begin(), header.end());
    std::vector<uint8_t> noData = {4, 0, 0, 0};
    const auto bare = PtWriter().count(3).build();
    noData.insert(noData.end(), bare.begin(), bare.end());
    struct Case {
        const char* what;
        std::vector<uint8_t> bank;
        std::string message;
        std::vector<uint32_t> indexes;
    };
    // A version 4 bank needs 8 more header bytes, so 12 bytes fail with a seek to 20; "slot past
    // the end" shows the slot value added to its position 12 without 32-bit wrap.
    const Case cases[] = {
        {"v2, count 0", rawBank(2, 0, {}), "", {}},
        {"v4, count 0, 12 bytes", rawBank(4, 0, {}), "seek to 20 past end (12)", {}},
        {"v4, count 0", rawBank(4, 0, std::vector<uint8_t>(8, 0)), "", {}},
        {"version 3", rawBank(3, 0, {}), "BNKl version 3 not used by Vendaro", {}},
        {"slots 0, 8, 0", rawBank(2, 3, slots), "", {1}},
        {"no 0x88", rawBank(2, 1, noData), "BNK sound 0 has no data offset (tag 0x88)", {}},
        {"count past the table", BnkWriter().empty().empty().declaredCount(5).build(),
         "read of 4 bytes at 20 past end (20)", {}},
        {"slot past the end", rawBank(2, 1, {0xF0, 0xFF, 0xFF, 0xFF}),
         vd26::format("seek to {} past end (16)", 12 + 0xFFFFFFF0ull), {}},
        {"not a bank", synthtree::bytesOf("BNK"), "not a BNKl bank", {}},
        {"wrong magic", {'B', 'N', 'K', 'L', 2, 0, 0, 0, 0, 0, 0, 0}, "not a BNKl bank", {}},
        {"cut in the header", {'B', 'N', 'K', 'l', 2, 0, 0}, "read of 2 bytes at 6 past end (7)", {}},
        {"bad PT header", rawBank(2, 1, {4, 0, 0, 0, 'P', 'T', 0, 0, 0x82, 1, 3, 0xFF}),
         "PT header: 3 channels unsupported", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty message marks a bank that must parse, whose sounds' slot indexes are then
        // compared.
        if (!c.message.empty()) {
            EXPECT_THAT([&] { Bnk::parse(c.bank); }, throwsFormat(c.message));
            continue;
        }
        const auto bank = Bnk::parse(c.bank);
        std::vector<uint32_t> indexes;
        for (const auto& s : bank.sounds)
            indexes.push_back(s.index);
        EXPECT_EQ(indexes, c.indexes);
    }
    const auto bank = Bnk::parse(rawBank(2, 3, slots));
    EXPECT_EQ(bank.version, 2);
    EXPECT_EQ(bank.count, 3);
    EXPECT_EQ(bank.headerValue, 0xABCDu);
    EXPECT_EQ(bank.sounds[0].offset, 24u);
    EXPECT_EQ(bank.find(1), &bank.sounds[0]);
    // find looks sounds up by slot index, not by position in the sounds list.
    EXPECT_EQ(bank.find(0), nullptr);
}

TEST(Bnk, DecodesEachCodec)
{
    const auto pcm = ramp(10, 300);
    std::vector<int16_t> left = ramp(56, 500), right = ramp(56, -200);
    const auto stereo = synthtree::qkxaStereoFromMono(qkxa::encodeMono(left), qkxa::encodeMono(right));
    synthtree::LoquelWriter speech;
    speech.header(false, 0, 0, 0).identityCoefficients();
    for (int s = 0; s < 4; ++s)
        speech.subframe(0, 0, 1).residual(1, 108);

    for (uint8_t version : {uint8_t{2}, uint8_t{4}}) {
        SCOPED_TRACE(int{version});
        // The PCM sound declares 2 channels and count 5 and all 10 samples come back, so the count
        // is per channel; the empty second slot gives the Loquel sound index 3.
        const auto bytes = BnkWriter(version)
                               .sound(PtWriter().channels(2).count(5).rate(11025), synthtree::le16s(pcm))
                               .empty()
                               .sound(PtWriter().v2().channels(2).codec1(7).count(30), stereo)
                               .sound(PtWriter().codec1(9).count(100), speech.payload())
                               .build();
        const auto bank = Bnk::parse(bytes);
        ASSERT_EQ(bank.sounds.size(), 3u);
        EXPECT_EQ(bank.sounds[2].index, 3u);

        const auto a = Bnk::decode(bytes, bank.sounds[0]);
        EXPECT_EQ(a.sampleRate, 11025u);
        EXPECT_EQ(a.channels, 2u);
        EXPECT_EQ(a.samples, pcm);

        // 30 samples: two frames decoded from zero history, 30 per channel kept.
        const auto b = Bnk::decode(bytes, bank.sounds[1]);
        std::vector<int16_t> expected;
        int32_t history[4] = {};
        qkxa::decodeFrames(stereo, 2, 2, history, expected);
        // Kept interleaved: 30 samples per channel, 60 values.
        expected.resize(60);
        EXPECT_EQ(b.samples, expected);

        const auto c = Bnk::decode(bytes, bank.sounds[2]);
        EXPECT_EQ(c.samples, std::vector<int16_t>(100, 17));
    }
}

TEST(Bnk, DecodeErrors)
{
    // PCM whose data start at the very end of the bank.
    auto endBank = [](uint32_t count) {
        std::vector<uint8_t> out = rawBank(2, 1, {4, 0, 0, 0});
        const auto h = PtWriter().count(count).record(0x88, 0, 4).build();
        out.insert(out.end(), h.begin(), h.end());
        const size_t size = out.size();
        // Only one byte of the offset is written, which holds while the bank stays under 256
        // bytes.
        out[size - 2] = static_cast<uint8_t>(size);  // 0x88 = the bank size
        return out;
    };
    const auto empty = endBank(0);
    // Count 0 with data starting at the bank's end decodes to no samples.
    EXPECT_TRUE(Bnk::decode(empty, Bnk::parse(empty).sounds[0]).samples.empty());

    struct Case {
        const char* what;
        std::vector<uint8_t> bank;
        std::string message;
    };
    // For QK-XA, 0xFFFFFFFF samples at 28 per frame need ceil(4294967295 / 28) = 153391690 frames
    // of 15 bytes, 2300875350 bytes, so the size check must fire before the allocation cap is
    // reached.
    const Case cases[] = {
        {"PCM count 1 at the end", endBank(1), "BNK sound 0: PCM data truncated"},
        {"data past end", BnkWriter().sound(PtWriter(), {}).build(), ""},
        {"PCM huge count", BnkWriter().sound(PtWriter().channels(2).count(0xFFFFFFFF), {1, 2}).build(),
         "BNK sound 0: PCM data truncated"},
        {"QK-XA huge count", BnkWriter().sound(PtWriter().codec1(7).count(0xFFFFFFFF), std::vector<uint8_t>(15)).build(),
         "QK-XA: 153391690 frames need 2300875350 bytes, have 15"},
        {"Loquel huge count", BnkWriter().sound(PtWriter().codec1(9).count(0xFFFFFFFF), {0, 0, 0}).build(), "Loquel"},
        {"unknown codec", BnkWriter().sound(PtWriter().codec1(1), {}).build(),
         "QK codec1 1 not used by Vendaro and not implemented"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bank = Bnk::parse(c.bank);
        // An empty message selects the check on a data offset moved past the end after parsing.
        if (c.message.empty()) {
            // A data offset moved past the end after parsing.
            BnkSound s = bank.sounds[0];
            s.header.dataOffset = c.bank.size() + 1;
            EXPECT_THAT([&] { Bnk::decode(c.bank, s); },
                        throwsFormat(vd26::format("BNK sound 0: data offset {} past end",
                                                                      c.bank.size() + 1)));
        } else {
            EXPECT_THAT([&] { Bnk::decode(c.bank, bank.sounds[0]); },
                        ThrowsMessage<FormatError>(testing::StartsWith(c.message)));
        }
    }
}
