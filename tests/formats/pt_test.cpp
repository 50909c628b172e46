/*
 * Tests the PT header parser, the SCHl stream scanner and block decoders, play-track decoding and
 * WAV output. Inputs are built with the synthtree writers, and most failures are checked by their
 * FormatError text through throwsFormat, so the messages and the offsets they name are part of
 * what is tested. A PT header is parsed at a given offset into a tag list plus fields such as
 * channels, rate, count and data offset. scanSchl and parseSchl find streams and their block
 * offsets, and SchlDecoder or decodeSchl turn those blocks into samples checked against the header
 * count.
 */
#include "formats/pt.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/audio_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/qkxa.hpp"
#include "formats/schl.hpp"

using namespace vd26;
using namespace vd26::formats;
using synthtree::LoquelWriter;
using synthtree::PtWriter;
using synthtree::SchlWriter;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::fixtures::throwsFormat;

// Sanitizer builds refuse any single allocation above 256 MiB here, so a
// header count that reserves memory the data cannot fill fails the test.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }

namespace {

// Lets each table row be checked against the fixtures' throwsFormat matcher for its message.
void expectError(const std::function<void()>& f, const std::string& message)
{
    EXPECT_THAT(f, throwsFormat(message));
}

std::vector<uint8_t> at(size_t offset, std::vector<uint8_t> bytes)
{
    // The 0xAA filler means nothing before the offset looks like a header.
    std::vector<uint8_t> out(offset, 0xAA);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// A stream of the given header and 16-bit blocks, ended with SCEl.
std::vector<uint8_t> pcmStream(const std::vector<std::vector<int16_t>>& blocks, uint32_t channels = 1)
{
    SchlWriter w;
    // The header count is 0, so these streams scan fine but decodeSchl rejects them, as
    // DecodesPcmBlocks shows with "decoded 4 samples, header says 0".
    w.header(PtWriter().channels(channels).count(0));
    for (const auto& b : blocks)
        w.pcmBlock(channels, b);
    return w.end().build();
}

std::vector<int16_t> ramp(size_t n, int start = 0)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<int16_t>(start + static_cast<int>(i) * 37));
    return out;
}

} // namespace

TEST(PtHeader, ParsesRecords)
{
    const auto bytes = PtWriter()
                           .marker(0xFD)
                           .channels(2)
                           .codec1(7)
                           .marker(0xFC)
                           .rate(44100)
                           .count(123456)
                           .record(0x86, 0x0102)
                           .record(0x87, 9)
                           .marker(0xFE)
                           .record(0x88, 77)
                           .record(0x06, 'a')
                           .build();
    // The header is parsed at offset 5, and length still equals the header's own size, so length
    // counts from the header start. The eight tags are channels, codec1, rate, count, 0x86, 0x87,
    // 0x88 and 6.
    const auto h = PtHeader::parse(at(5, bytes), 5);
    EXPECT_FALSE(h.isV2);
    EXPECT_EQ(h.channels, 2u);
    EXPECT_EQ(h.codec1, 7u);
    EXPECT_EQ(h.codec(), QkCodec::qkxaV1);
    EXPECT_EQ(h.sampleRate, 44100u);
    EXPECT_EQ(h.sampleCount, 123456u);
    EXPECT_EQ(h.tag86, 0x0102u);
    EXPECT_EQ(h.tag87, 9u);
    EXPECT_EQ(h.dataOffset, 77u);
    EXPECT_EQ(h.tag(6), uint32_t{'a'});
    EXPECT_EQ(h.length, bytes.size());
    EXPECT_EQ(h.tags.size(), 8u);  // markers are not records
}

TEST(PtHeader, EdgeCases)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t offset;
        std::string message;  // empty: parses
    };
    // build(false) leaves out the end byte, so the parser reads one byte past the data looking for
    // the next record.
    const auto noEnd = PtWriter().rate(22050).build(false);
    auto cutRecord = PtWriter().recordBytes(0x84, {0, 0x56, 0x22}).build(false);
    // Record 0x84 declares 3 value bytes. Dropping the last byte leaves 8 bytes in all, so a
    // 3-byte read at 6 fails.
    cutRecord.pop_back();
    const Case cases[] = {
        {"records run out", noEnd, 0, vd26::format("read of 1 bytes at {0} past end ({0})", noEnd.size())},
        {"not PT", synthtree::bytesOf("PX\0\0\xFF"), 0, "expected PT header at 0"},
        {"offset past end", synthtree::bytesOf("PT"), 3, "seek to 3 past end (2)"},
        {"3 channels", PtWriter().channels(3).rate(22050).build(), 0, "PT header: 3 channels unsupported"},
        {"0 channels", PtWriter().channels(0).build(), 0, "PT header: 0 channels unsupported"},
        {"rate 3999", PtWriter().rate(3999).build(), 0, "PT header: sample rate 3999 implausible"},
        {"rate 4000", PtWriter().rate(4000).build(), 0, ""},
        {"rate 96000", PtWriter().rate(96000).build(), 0, ""},
        {"rate 96001", PtWriter().rate(96001).build(), 0, "PT header: sample rate 96001 implausible"},
        {"channels checked before rate", PtWriter().rate(1).channels(5).build(), 0,
         "PT header: 5 channels unsupported"},
        {"v2 size 11", PtWriter().v2(11).build(), 0, "PT v2 header size 11 implausible"},
        {"v2 size 12", PtWriter().v2(12).build(), 0, ""},
        {"v2 size 65536", PtWriter().v2(65536).build(), 0, ""},
        {"v2 size 65537", PtWriter().v2(65537).build(), 0, "PT v2 header size 65537 implausible"},
        {"record cut short", cutRecord, 0, "read of 3 bytes at 6 past end (8)"},
    };
    // The rows show that rates 4000 and 96000 and v2 header sizes 12 and 65536 are accepted, with
    // one step beyond each bound failing. Channels are validated before the rate when both are
    // wrong.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message.empty())
            EXPECT_NO_THROW(PtHeader::parse(c.bytes, c.offset));
        else
            expectError([&] { PtHeader::parse(c.bytes, c.offset); }, c.message);
    }
}

TEST(PtHeader, RecordValues)
{
    const auto h = PtHeader::parse(PtWriter()
                                       .record(0x85, 0xAABBCCDD)
                                       .recordBytes(0x30, {1, 2, 3, 4, 5})
                                       .recordBytes(0x31, {})
                                       .record(0x32, 0x0000ABCD, 4)
                                       .rate(8000)
                                       .rate(11025)
                                       .build(),
                                   0);
    // The six tags are 0x85, 0x30, 0x31, 0x32 and two rate records under 0x84; tag(0x84) below
    // shows that 0x84 is the rate tag.
    ASSERT_EQ(h.tags.size(), 6u);
    EXPECT_EQ(h.tags[0], (PtTag{0x85, 0xAABBCCDD}));
    EXPECT_EQ(h.tags[1], (PtTag{0x30, 0}));  // length 5: value 0, bytes skipped
    EXPECT_EQ(h.tags[2], (PtTag{0x31, 0}));  // length 0
    EXPECT_EQ(h.tags[3], (PtTag{0x32, 0xABCD}));
    // `tag` gives the first of two, the field the last.
    EXPECT_EQ(h.tag(0x84), 8000u);
    EXPECT_EQ(h.sampleRate, 11025u);
    EXPECT_EQ(h.tag(0x99), std::nullopt);
    // Without any codec1 record the codec is pcm16le.
    EXPECT_EQ(h.codec(), QkCodec::pcm16le);
}

TEST(PtHeader, NestedBlock)
{
    std::vector<uint8_t> block = PtWriter::nestedRecord(0x84, 32000);
    for (uint8_t b : PtWriter::nestedRecord(0xFC, 1))  // no marker meaning inside
        block.push_back(b);
    for (uint8_t b : PtWriter::nestedRecord(0x65, 2))  // not opened again
        block.push_back(b);
    for (uint8_t b : PtWriter::nestedRecord(0x82, 2))
        block.push_back(b);
    block.push_back(0xFF);
    block.push_back(0x85);  // after the nested end: ignored
    // The nested block appears as its own tag {0x65, 0}, followed by each nested record in order.
    // Inside it, 0xFC is an ordinary record and 0x65 a plain tag. Rate 32000 and channels 2 (tag
    // 0x82) set their fields. After the block's 0xFF the walk returns to the outer records, so
    // 0x87 comes last.
    const auto h = PtHeader::parse(PtWriter().count(5).nested(block).record(0x87, 1).build(), 0);
    EXPECT_EQ(h.sampleRate, 32000u);
    EXPECT_EQ(h.channels, 2u);
    const std::vector<PtTag> tags = {{0x85, 5}, {0x65, 0}, {0x84, 32000}, {0xFC, 1}, {0x65, 2}, {0x82, 2}, {0x87, 1}};
    EXPECT_EQ(h.tags, tags);

    // A nested record running past its block ends the walk; one byte left ends it too.
    std::vector<uint8_t> cut = PtWriter::nestedRecord(0x84, 12000);
    cut.push_back(0x85);
    cut.push_back(9);
    cut.push_back(1);
    // The trailing 0x85 record declares 9 bytes but only 1 follows, so the walk stops. The count
    // stays 0, and only {0x65, 0} and the rate are listed.
    const auto g = PtHeader::parse(PtWriter().nested(cut).build(), 0);
    EXPECT_EQ(g.sampleRate, 12000u);
    EXPECT_EQ(g.sampleCount, 0u);
    EXPECT_EQ(g.tags.size(), 2u);
}

TEST(PtHeader, DataOffsetForms)
{
    const auto plain = PtHeader::parse(at(100, PtWriter().record(0x88, 16).build()), 100);
    // A plain header's 0x88 value is kept as given, 16 even with the header at 100. A v2 header
    // adds the header's start: 100 + 16 = 116.
    EXPECT_EQ(plain.dataOffset, 16u);
    const auto v2 = PtHeader::parse(at(100, PtWriter().v2().record(0x88, 16).build()), 100);
    EXPECT_TRUE(v2.isV2);
    EXPECT_EQ(v2.headerSize, 12u);
    EXPECT_EQ(v2.dataOffset, 116u);
    // Nested 0x88 records are made absolute the same way.
    const auto nested =
        PtHeader::parse(at(100, PtWriter().v2().nested(PtWriter::nestedRecord(0x88, 20)).build()), 100);
    EXPECT_EQ(nested.dataOffset, 120u);
    // A relative offset near 2^32 cannot wrap to a small one.
    const auto far = PtHeader::parse(at(100, PtWriter().v2().record(0x88, 0xFFFFFFF0).build()), 100);
    // In 32 bits, 0xFFFFFFF0 + 100 would wrap to 84. The field holds 2^32 + 84 instead.
    EXPECT_EQ(far.dataOffset, 0xFFFFFFF0ull + 100);
}

TEST(PtHeader, Codecs)
{
    struct Case {
        std::optional<uint32_t> codec1;
        QkCodec codec;
    };
    // A missing codec1 and codec1 0 both mean pcm16le. 7 maps to qkxaV1 and 9 to loquel10.
    for (const Case c : {Case{std::nullopt, QkCodec::pcm16le}, Case{0, QkCodec::pcm16le}, Case{7, QkCodec::qkxaV1},
                         Case{9, QkCodec::loquel10}}) {
        PtWriter w;
        if (c.codec1)
            w.codec1(*c.codec1);
        EXPECT_EQ(PtHeader::parse(w.build(), 0).codec(), c.codec);
    }
    expectError([] { PtHeader::parse(PtWriter().codec1(5).build(), 0).codec(); },
                "QK codec1 5 not used by Vendaro and not implemented");
    EXPECT_STREQ(codecName(QkCodec::pcm16le), "pcm16le");
    EXPECT_STREQ(codecName(QkCodec::qkxaV1), "qk-xa-v1");
    EXPECT_STREQ(codecName(QkCodec::loquel10), "loquel10");
    // A cast value with no codec name prints as "?".
    EXPECT_STREQ(codecName(static_cast<QkCodec>(7)), "?");
}

TEST(Schl, StreamStructure)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string message;  // empty: scans
        size_t streams = 0;
    };
    const auto one = pcmStream({ramp(4)});
    const auto h = PtWriter().count(0);
    auto withTail = [](std::vector<uint8_t> f, std::vector<uint8_t> tail) {
        f.insert(f.end(), tail.begin(), tail.end());
        return f;
    };
    std::vector<uint8_t> twoStreams = one;
    SchlWriter between;
    // twoStreams is one stream, then a 12-byte XXXX chunk (8 header bytes plus "skip"), then a
    // stream of two blocks. That chunk size is why streams[1].offset below is one.size() + 12.
    between.chunk("XXXX", synthtree::bytesOf("skip"));
    twoStreams = withTail(twoStreams, between.build());
    twoStreams = withTail(twoStreams, pcmStream({ramp(2), ramp(3)}));
    // The rows show that four zero bytes after a stream pass as padding but other trailing bytes
    // do not. An SCCl block count must equal the blocks found, and sizes 7 and 4 fail for any
    // chunk. The PT header inside SCHl is read only up to that chunk's end. Offsets such as 8 +
    // h.build().size() are the 8-byte SCHl tag and size plus the header.
    const Case cases[] = {
        {"SCCl 3, two blocks", SchlWriter().header(h).count(3).block(0, {}).block(0, {}).end().build(),
         "stream at 0: SCCl declares 3 blocks, found 2"},
        {"SCCl 2, two blocks", SchlWriter().header(h).count(2).block(0, {}).block(0, {}).end().build(), "", 1},
        {"no SCCl, no blocks", SchlWriter().header(h).end().build(), "", 1},
        {"two streams, chunk between", twoStreams, "", 2},
        {"four zero bytes after", withTail(one, {0, 0, 0, 0}), "", 1},
        {"00 00 00 01 after", withTail(one, {0, 0, 0, 1}), vd26::format("trailing data at {}", one.size())},
        {"no SCEl", SchlWriter().header(h).block(0, {}).build(),
         vd26::format("read of 4 bytes at {0} past end ({0})", SchlWriter().header(h).block(0, {}).build().size())},
        {"second SCHl", SchlWriter().header(h).header(h).build(),
         vd26::format("SCHl at {} before SCEl of stream at 0", 8 + h.build().size())},
        {"SCHl size 11", withTail(synthtree::bytesOf("SCHl"), {11, 0, 0, 0, 0, 0, 0, 0}), "SCHl at 0: bad size 11"},
        {"SCHl past end", withTail(synthtree::bytesOf("SCHl"), {99, 0, 0, 0, 0, 0, 0, 0}), "SCHl at 0: bad size 99"},
        {"header past SCHl", SchlWriter().chunk("SCHl", PtWriter().build(false)).end().build(),
         "read of 1 bytes at 12 past end (12)"},
        {"chunk size 7", SchlWriter().header(h).raw(std::vector<uint8_t>{'S', 'C', 'D', 'l', 7, 0, 0, 0}).build(),
         vd26::format("chunk at {}: bad size 7", 8 + h.build().size())},
        {"other chunk size 4", withTail(synthtree::bytesOf("ABCD"), {4, 0, 0, 0}), "chunk at 0: bad size 4"},
        {"only zeros", {0, 0, 0, 0, 0}, "", 0},
        {"empty", {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message.empty())
            EXPECT_EQ(scanSchl(c.file).size(), c.streams);
        else
            expectError([&] { scanSchl(c.file); }, c.message);
    }
    const auto streams = scanSchl(twoStreams);
    EXPECT_EQ(streams[0].offset, 0u);
    // end is one past the stream's SCEl, which is where the next chunk begins.
    EXPECT_EQ(streams[0].end, one.size());
    EXPECT_EQ(streams[1].offset, one.size() + 12);
    EXPECT_EQ(streams[1].blocks.size(), 2u);
    // parseSchl needs SCHl exactly at the offset it is given. Offset 1 and one past the end fail
    // the same way.
    expectError([&] { parseSchl(twoStreams, 1); }, "expected SCHl at 1");
    expectError([&] { parseSchl(twoStreams, twoStreams.size() + 1); },
                vd26::format("expected SCHl at {}", twoStreams.size() + 1));
}

TEST(Schl, DecodesPcmBlocks)
{
    const auto a = ramp(6), b = ramp(4, 1000);
    SchlWriter w;
    // Header count 5 matches the 6 + 4 = 10 interleaved values across 2 channels.
    w.header(PtWriter().channels(2).count(5).rate(11025)).count(2).pcmBlock(2, a).pcmBlock(2, b).end();
    const auto file = w.build();
    const auto stream = parseSchl(file, 0);
    const auto pcm = decodeSchl(file, stream);
    EXPECT_EQ(pcm.channels, 2u);
    EXPECT_EQ(pcm.sampleRate, 11025u);
    std::vector<int16_t> all = a;
    all.insert(all.end(), b.begin(), b.end());
    EXPECT_EQ(pcm.samples, all);

    expectError([&] { decodeSchl(pcmStream({ramp(4)}), parseSchl(pcmStream({ramp(4)}), 0)); },
                "stream at 0: decoded 4 samples, header says 0");

    // One byte short of 3 samples.
    SchlWriter s;
    s.header(PtWriter()).block(3, std::vector<uint8_t>(5, 0)).end();
    const auto shortFile = s.build();
    SchlDecoder d(shortFile, parseSchl(shortFile, 0));
    std::vector<int16_t> out;
    // The block chunk starts right after the SCHl chunk, which is its 8-byte tag and size plus the
    // header.
    const size_t blockAt = 8 + PtWriter().build().size();
    expectError([&] { d.next(out); }, vd26::format("PCM block at {}: 5 bytes for 3 samples", blockAt));
    EXPECT_FALSE(d.next(out));  // moved past the failing block
    // After a failure, next() has already moved past the block, and rewind() restarts at the first
    // block, so the same error comes back.
    d.rewind();
    EXPECT_THROW(d.next(out), FormatError);
}

// A header count far beyond the data must not reserve memory for it.
TEST(Schl, HugeHeaderCountReservesOnlyWhatTheDataHold)
{
    // Each stream has no blocks, so decoding must fail by comparing counts. Reserving room for
    // 4294967295 samples would break the 256 MiB sanitizer limit. Loquel gets one channel because
    // it rejects stereo.
    for (uint32_t codec : {0u, 7u, 9u}) {
        SCOPED_TRACE(codec);
        SchlWriter w;
        w.header(PtWriter().channels(codec == 9 ? 1 : 2).codec1(codec).count(0xFFFFFFFF)).end();
        const auto file = w.build();
        expectError([&] { decodeSchl(file, parseSchl(file, 0)); },
                    "stream at 0: decoded 0 samples, header says 4294967295");
    }
}

TEST(Schl, DecodesQkXaBlocksFromTheirOwnHistory)
{
    std::vector<int16_t> signal;
    for (int i = 0; i < 60; ++i)
        signal.push_back(static_cast<int16_t>(i * i * 7 - 3000));
    // Each mono frame is 15 bytes holding 28 samples, so 60 samples take 3 frames and subspan(15)
    // starts at the second frame.
    const auto frames = qkxa::encodeMono(signal);  // 3 frames
    const int16_t history[] = {120, -40};
    const int16_t zero[] = {0, 0};
    SchlWriter w;
    // The second block restarts from history {120, -40} and declares 30 samples. Only 30 of its
    // two frames' 56 samples are kept, 90 in all.
    w.header(PtWriter().codec1(7).count(60 + 30))
        .block(60, synthtree::qkxaBlockPayload(zero, frames))
        .block(30, synthtree::qkxaBlockPayload(history, std::span(frames).subspan(15)))
        .end();
    const auto file = w.build();
    const auto pcm = decodeSchl(file, parseSchl(file, 0));
    ASSERT_EQ(pcm.samples.size(), 90u);

    std::vector<int16_t> expected;
    int32_t h0[2] = {0, 0};
    qkxa::decodeFrames(frames, 1, 3, h0, expected);
    expected.resize(60);
    int32_t h1[2] = {120, -40};
    qkxa::decodeFrames(std::span(frames).subspan(15), 1, 2, h1, expected);
    expected.resize(90);
    EXPECT_EQ(pcm.samples, expected);
    // History is taken from each block, not carried over or zeroed: from
    // silence the same frame decodes differently.
    ASSERT_NE(frames[15] >> 4, 0) << "the frame should predict from its history";
    std::vector<int16_t> fromSilence;
    int32_t h2[2] = {0, 0};
    qkxa::decodeFrames(std::span(frames).subspan(15), 1, 1, h2, fromSilence);
    EXPECT_NE(pcm.samples[60], fromSilence[0]);
}

TEST(Schl, LoquelStreamRewindsToItsHeader)
{
    LoquelWriter first, second;
    // The first block carries the header (block(true)) and its coefficients. The second is a
    // continuation with its own coefficients and no header.
    first.header(false, 0, 0, 0).coefficients({40, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32});
    for (int s = 0; s < 4; ++s)
        first.subframe(100, 7, 1).residual(1, 108);
    second.coefficients({45, 30, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32});
    for (int s = 0; s < 4; ++s)
        second.subframe(120, 12, 0).residual(-1, 108);
    SchlWriter w;
    // Each block holds 4 subframes of 108, 432 samples. The count 632 keeps all of the first block
    // and 200 samples of the second.
    w.header(PtWriter().codec1(9).count(432 + 200)).block(432, first.block(true)).block(200, second.block(false)).end();
    const auto file = w.build();
    const auto stream = parseSchl(file, 0);
    SchlDecoder d(file, stream);
    std::vector<int16_t> a, b;
    while (d.next(a)) {
    }
    d.rewind();
    while (d.next(b)) {
    }
    ASSERT_EQ(a.size(), 632u);
    EXPECT_EQ(a, b);  // the filter, pitch history and gains start from zero again

    // Without its header block the continuation fails after a rewind as at the start.
    SchlStream tail = stream;
    // Dropping the header block makes a continuation the first block, which the decoder refuses
    // from the start.
    tail.blocks.erase(tail.blocks.begin());
    SchlDecoder t(file, tail);
    std::vector<int16_t> out;
    expectError([&] { t.next(out); }, "Loquel stream starts without header block");

    SchlWriter stereo;
    stereo.header(PtWriter().codec1(9).channels(2)).end();
    const auto sf = stereo.build();
    // Stereo Loquel is refused when the decoder is built, before any block is read.
    expectError([&] { SchlDecoder(sf, parseSchl(sf, 0)); }, "Loquel: only mono supported");
}

// The decoder trusts no block offset or size it was handed: a stream record
// that does not describe the bytes fails cleanly.
TEST(Schl, DecoderRechecksBlockChunks)
{
    const auto file = pcmStream({ramp(3)});
    const auto good = parseSchl(file, 0);
    struct Case {
        const char* what;
        size_t block;
        std::string message;
    };
    // blockAt is the real block chunk's offset in the file. Each case hands the decoder a single
    // made-up offset instead.
    const size_t blockAt = good.blocks[0];
    // The "block size past the end" row starts 2 bytes early, so its size is the little-endian
    // word at blockAt + 2..5, which straddles the real tag and size, as the expected message
    // computes. A block inside the samples is only required to throw FormatError.
    const Case cases[] = {
        {"block past end", file.size() + 10, vd26::format("seek to {} past end ({})", file.size() + 14, file.size())},
        {"block at the SCEl (size 8)", file.size() - 8, "read of 4 bytes at 8 past end (8)"},
        {"block 4 bytes before the end", file.size() - 4, vd26::format("read of 4 bytes at {0} past end ({0})", file.size())},
        {"block size past the end", blockAt - 2, 
         vd26::format("chunk at {}: bad size {}", blockAt - 2,
                      file[blockAt + 2] | file[blockAt + 3] << 8 | file[blockAt + 4] << 16 | file[blockAt + 5] << 24)},
        {"block at the SCEl header tail", file.size() - 6, vd26::format("read of 4 bytes at {} past end ({})",
                                                                         file.size() - 2, file.size())},
        {"block inside the samples", blockAt + 12, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SchlStream s = good;
        s.blocks = {c.block};
        SchlDecoder d(file, s);
        std::vector<int16_t> out;
        if (c.message.empty())
            EXPECT_THROW(d.next(out), FormatError);
        else
            expectError([&] { d.next(out); }, c.message);
    }
    // A size field of 8..11 leaves no sample count inside the chunk.
    auto small = file;
    // Setting the size field's low byte to 10 makes the chunk 10 bytes long. The sample count at
    // chunk offset 8 needs 4 bytes, so the read fails, and the message's offsets count from the
    // chunk start.
    small[blockAt + 4] = 10;
    SchlStream s = good;
    SchlDecoder d(small, s);
    std::vector<int16_t> out;
    expectError([&] { d.next(out); }, "read of 4 bytes at 8 past end (10)");
}

TEST(PlayTrack, Decodes)
{
    // Not a PT header at all: an empty sound, no error.
    EXPECT_EQ(decodePlayTrack(synthtree::bytesOf("PXPT"), 0).channels, 0u);
    EXPECT_EQ(decodePlayTrack(synthtree::bytesOf("P"), 0).channels, 0u);
    EXPECT_EQ(decodePlayTrack(synthtree::bytesOf("PT"), 7).channels, 0u);

    // PCM after a prefix; v2 and plain offsets.
    const auto samples = ramp(5);
    for (bool v2 : {false, true}) {
        PtWriter h;
        if (v2)
            h.v2();
        h.channels(1).count(5).rate(16000);
        // Plain and v2 headers must both lead to the same samples behind a 20-byte prefix.
        const auto bytes = at(20, synthtree::ptSound(h, synthtree::le16s(samples), 20));
        const auto pcm = decodePlayTrack(bytes, 20);
        EXPECT_EQ(pcm.sampleRate, 16000u);
        EXPECT_EQ(pcm.samples, samples);
    }

    // Stereo QK-XA of 30 samples: 2 frames, the first 30 of each channel kept.
    std::vector<int16_t> left, right;
    for (int i = 0; i < 56; ++i) {
        left.push_back(static_cast<int16_t>(i * 300));
        right.push_back(static_cast<int16_t>(-i * 100));
    }
    const auto stereo = synthtree::qkxaStereoFromMono(qkxa::encodeMono(left), qkxa::encodeMono(right));
    const auto pcm = decodePlayTrack(synthtree::ptSound(PtWriter().channels(2).codec1(7).count(30), stereo), 0);
    std::vector<int16_t> all;
    int32_t history[4] = {};
    // Each stereo frame gives 28 samples per channel, so 2 frames decode to 112 interleaved
    // values. Count 30 keeps 30 per channel, the first 60 values.
    qkxa::decodeFrames(stereo, 2, 2, history, all);
    ASSERT_EQ(all.size(), 112u);
    all.resize(60);
    EXPECT_EQ(pcm.channels, 2u);
    EXPECT_EQ(pcm.samples, all);

    // Loquel: the payload starts with the header fields.
    LoquelWriter lq;
    lq.header(false, 0, 0, 0).identityCoefficients();
    for (int s = 0; s < 4; ++s)
        lq.subframe(0, 0, 0).residual(1, 108);
    const auto speech = decodePlayTrack(synthtree::ptSound(PtWriter().codec1(9).count(400), lq.payload()), 0);
    // Residual 1 through identity coefficients gives 16 per sample. Four subframes of 108 make
    // 432, cut to the header's 400.
    EXPECT_EQ(speech.samples, std::vector<int16_t>(400, 16));
}

TEST(PlayTrack, Errors)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // PCM short needs 2 channels × 2 samples × 2 bytes = 8 bytes and has 7. In the QK-XA row,
    // 4294967295 samples at 28 per frame need 153391690 frames, since 153391689 × 28 = 4294967292
    // falls short. At 15 bytes each that is 2300875350 bytes, computed without wrapping.
    const Case cases[] = {
        {"no 0x88", PtWriter().count(1).build(), "PT play track has no data offset (tag 0x88)"},
        {"offset past end", PtWriter().record(0x88, 50).build(), "PT play track: data offset 50 past end"},
        {"v2 offset near 2^32", at(4, PtWriter().v2().record(0x88, 0xFFFFFFFE).build()),
         vd26::format("PT play track: data offset {} past end", 0xFFFFFFFEull + 4)},
        {"PCM short", synthtree::ptSound(PtWriter().channels(2).count(2), std::vector<uint8_t>(7, 0)),
         "PT play track: PCM data truncated"},
        {"PCM huge count", synthtree::ptSound(PtWriter().channels(2).count(0xFFFFFFFF), {}),
         "PT play track: PCM data truncated"},
        {"QK-XA huge count", synthtree::ptSound(PtWriter().codec1(7).count(0xFFFFFFFF), {}),
         "QK-XA: 153391690 frames need 2300875350 bytes, have 0"},
        {"Loquel no data", synthtree::ptSound(PtWriter().codec1(9).count(10), {}), "Loquel: empty VD26 speech payload"},
        {"unknown codec", synthtree::ptSound(PtWriter().codec1(3), {}),
         "QK codec1 3 not used by Vendaro and not implemented"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the v2 row places its header at 4, chosen by the row name's first letter.
        expectError([&] { decodePlayTrack(c.bytes, c.what[0] == 'v' ? 4 : 0); }, c.message);
    }
    // The data offset may equal the span's size: an empty PCM sound.
    EXPECT_TRUE(decodePlayTrack(synthtree::ptSound(PtWriter().count(0), {}), 0).samples.empty());
}

TEST(Wav, Header)
{
    Pcm pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 1;
    pcm.samples = {1, -2, 0x1234};
    const auto wav = toWav(pcm);
    // 3 samples of 2 bytes follow a 44-byte header, 50 bytes in all, so the RIFF size is 50 - 8 =
    // 42.
    ASSERT_EQ(wav.size(), 50u);
    auto le32 = [&](size_t o) { return wav[o] | wav[o + 1] << 8 | wav[o + 2] << 16 | wav[o + 3] << 24; };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(le32(4), 42);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(16), 16);
    EXPECT_EQ(wav[20] | wav[21] << 8, 1);
    EXPECT_EQ(wav[22] | wav[23] << 8, 1);
    EXPECT_EQ(le32(24), 22050);
    // The byte rate is 22050 × 1 channel × 2 bytes = 44100, and the block align is 2.
    EXPECT_EQ(le32(28), 44100);
    EXPECT_EQ(wav[32] | wav[33] << 8, 2);
    EXPECT_EQ(wav[34] | wav[35] << 8, 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(le32(40), 6);
    // Samples are little-endian: -2 is FE FF and 0x1234 is 34 12.
    EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.end()), (std::vector<uint8_t>{1, 0, 0xFE, 0xFF, 0x34, 0x12}));
}
