/*
 * Checks SlotSave, a save slot carried as one SLOT-tagged record of the save-frame container whose
 * payload is a 24-byte summary of six little-endian 32-bit words followed by the body, along with
 * slot file names and the directory scan. Parsing judges the first SLOT record, ignores records
 * with other tags, and rejects a wrong format id or a payload shorter than the summary; frame
 * errors come through with their own messages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/saveframe.hpp"
#include "formats/slot.hpp"

using namespace vd26::formats;
using vd26::FormatError;
using vd26::fixtures::TempDir;
using vd26::fixtures::throwsFormat;

namespace {

// A SLOT record whose payload is payloadBytes copies of 0x11, so any summary word read from it is
// 0x11111111.
SaveChunk slotChunk(uint32_t formatId, size_t payloadBytes)
{
    return {kSlotTag, formatId, std::vector<uint8_t>(payloadBytes, 0x11)};
}

std::vector<uint8_t> streamOf(std::vector<SaveChunk> chunks)
{
    return SaveFrameStream{std::move(chunks)}.serialize();
}

} // namespace

TEST(Slot, EmptyBodyIsThe38ByteExample)
{
    const SlotSave save{{1, 2, 3, 0xDEADBEEF, 5, 6}, {}};
    const auto bytes = save.serialize();
    // 14 framing bytes plus the 24-byte summary.
    ASSERT_EQ(bytes.size(), 38u);
    // Tag, format id 0x10000, size 24 and the first summary word, each little-endian.
    const std::vector<uint8_t> head = {'S', 'L', 'O', 'T', 0, 0, 1, 0, 24, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // Summary word 3 starts at 12 + 3 * 4 = 24, low byte first.
    EXPECT_EQ(bytes[24], 0xEF);
    EXPECT_EQ(bytes[27], 0xDE);
    const uint16_t crc = crc16SaveFormat(std::span(bytes).first(36), kSaveFrameCrcInit);
    EXPECT_EQ(bytes[36] | (bytes[37] << 8), crc);
    EXPECT_EQ(SlotSave::parse(bytes), save);
}

TEST(Slot, RoundTripsAndSkipsOtherChunks)
{
    const SlotSave save{{9, 8, 7, 6, 5, 4}, {1, 2, 3, 4, 5, 6, 7}};
    const auto bytes = save.serialize();
    EXPECT_EQ(bytes.size(), save.body.size() + 38);
    EXPECT_EQ(SlotSave::parse(bytes), save);

    // A chunk tagged otherwise before the SLOT chunk is ignored.
    auto stream = SaveFrameStream::parse(bytes);
    stream.chunks.insert(stream.chunks.begin(), SaveChunk{0x58585858, 1, {1, 2, 3}});
    EXPECT_EQ(SlotSave::parse(stream.serialize()), save);

    // Exactly a summary: empty body.
    const SlotSave bare = SlotSave::parse(streamOf({slotChunk(kSlotFormatId, 24)}));
    EXPECT_TRUE(bare.body.empty());
    EXPECT_EQ(bare.summary[0], 0x11111111u);
}

TEST(Slot, RejectsBadContainers)
{
    auto damaged = SlotSave{}.serialize();
    // Offset 20 lies inside the summary, which the record CRC covers.
    damaged[20] ^= 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // In the wrong-id case the first SLOT record is fatal even though a valid one follows it.
    const Case cases[] = {
        {"no records", {}, "slot: no SLOT record in stream"},
        {"only other tags", streamOf({{0x58585858, kSlotFormatId, std::vector<uint8_t>(24)}}),
         "slot: no SLOT record in stream"},
        {"wrong format id", streamOf({slotChunk(0xABC, 24), slotChunk(kSlotFormatId, 24)}),
         "slot: format id 0xABC != 0x10000"},
        {"23-byte payload", streamOf({slotChunk(kSlotFormatId, 23)}), "slot: payload shorter than summary record"},
        {"damaged frame", damaged, "saveframe: CRC mismatch in record at 0"},
        {"cut frame", {damaged.begin(), damaged.begin() + 37}, "read of 2 bytes at 36 past end (37)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { SlotSave::parse(c.bytes); }, throwsFormat(c.message));
    }
}

TEST(Slot, FileNames)
{
    EXPECT_EQ(slotFileName(0), "SLOT00.SAV");
    EXPECT_EQ(slotFileName(7), "SLOT07.SAV");
    EXPECT_EQ(slotFileName(19), "SLOT19.SAV");
    EXPECT_EQ(slotFileName(99), "SLOT99.SAV");
    // Two digits with zero padding; wider numbers are not cut.
    EXPECT_EQ(slotFileName(100), "SLOT100.SAV");
}

TEST(Slot, ScanTellsFreeFromDamaged)
{
    TempDir dir;
    const SlotSave good{{1, 2, 3, 4, 5, 6}, {42}};
    auto damaged = good.serialize();
    damaged.back() ^= 0xFF;
    vd26::writeFile(dir / "SLOT03.SAV", damaged);
    vd26::writeFile(dir / "SLOT07.SAV", good.serialize());
    vd26::writeFile(dir / "slot09.sav", good.serialize()); // exact names only
    std::filesystem::create_directory(dir / "SLOT11.SAV");

    // Slots 0 to 19 are listed. present follows any entry with the exact name, a directory
    // included; valid needs a parse that succeeds, and summary stays zero unless valid. The
    // lower-case name is not taken.
    const auto slots = scanSlots(dir.path());
    ASSERT_EQ(slots.size(), 20u);
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const SlotInfo& s = slots[n];
        EXPECT_EQ(s.slot, n);
        EXPECT_EQ(s.valid, n == 7);
        EXPECT_EQ(s.present, n == 3 || n == 7 || n == 11);
        const std::array<uint32_t, 6> zero{};
        EXPECT_EQ(s.summary, n == 7 ? good.summary : zero);
    }

    // A missing directory gives twenty absent slots rather than an error.
    const auto none = scanSlots(dir / "missing");
    ASSERT_EQ(none.size(), 20u);
    for (const SlotInfo& s : none)
        EXPECT_FALSE(s.present || s.valid);
}
