/*
 * Locates SCHl audio streams in a chunked file and decodes their samples. Each chunk is a 4-byte
 * id and a little-endian 32-bit size that counts the id and size fields too. parseSchl reads a
 * stream's header and walks the chunks after it, recording SCDl offsets until SCEl. scanSchl
 * repeats this across the file, stepping over other chunks. SchlDecoder turns one block per next
 * call into 16-bit samples with the header's codec, and decodeSchl drives it to the end and checks
 * the total.
 */
#include "formats/schl.hpp"

#include <algorithm>
#include <cstring>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/qkxa.hpp"

namespace vd26::formats {

namespace {

// Compares exactly 4 bytes; every caller passes a span of at least 4.
bool idIs(std::span<const uint8_t> id, const char* want) { return std::memcmp(id.data(), want, 4) == 0; }

[[noreturn]] void badChunk(uint64_t at, uint32_t size)
{
    throw FormatError(format("chunk at {}: bad size {}", at, size));
}

// Size of the chunk at `at`, checked to lie inside the file.
uint32_t chunkSize(Reader& r, size_t at)
{
    // The size field sits right after the 4-byte id.
    r.seek(at + 4);
    const uint32_t size = r.u32le();
    // 8 is the smallest chunk: an id and a size with no body. The 64-bit sum cannot wrap. For
    // example, at 100 with size 20 in a 110-byte file, the end is 120, past the file, so this
    // throws.
    if (size < 8 || uint64_t{at} + size > r.size())
        badChunk(at, size);
    return size;
}

} // namespace

SchlStream parseSchl(std::span<const uint8_t> file, size_t a)
{
    // a is checked against the size first, so file.size() - a cannot wrap.
    if (a > file.size() || file.size() - a < 4 || !idIs(file.subspan(a, 4), "SCHl"))
        throw FormatError(format("expected SCHl at {}", a));
    Reader r(file);
    r.seek(a + 4);
    const uint32_t s = r.u32le();
    // The SCHl chunk must be longer than 11 bytes and end inside the file. Its PT header is read
    // from offset 8 within file.first(a + s), so it cannot run past the chunk.
    if (s <= 11 || uint64_t{a} + s > file.size())
        throw FormatError(format("SCHl at {}: bad size {}", a, s));

    SchlStream stream;
    stream.offset = a;
    stream.header = PtHeader::parse(file.first(a + s), a + 8);

    bool declared = false;
    uint32_t declaredCount = 0;
    size_t h = a + s;
    // The loop only ends by returning at SCEl or by throwing; since every t is at least 8, h moves
    // forward on each pass.
    for (;;) {
        r.seek(h);
        const auto id = r.bytes(4);
        const uint32_t t = r.u32le();
        if (t < 8 || uint64_t{h} + t > file.size())
            badChunk(h, t);
        if (idIs(id, "SCCl")) {
            declared = true;
            // A later SCCl replaces the count of an earlier one.
            declaredCount = r.u32le();
        } else if (idIs(id, "SCDl")) {
            stream.blocks.push_back(h);
        } else if (idIs(id, "SCHl")) {
            throw FormatError(format("SCHl at {} before SCEl of stream at {}", h, a));
        } else if (idIs(id, "SCEl")) {
            stream.end = h + t;
            // The count is compared only when an SCCl was seen. For example, an SCCl of 3 with two
            // SCDl chunks throws.
            if (declared && declaredCount != stream.blocks.size())
                throw FormatError(format("stream at {}: SCCl declares {} blocks, found {}", a, declaredCount,
                                         stream.blocks.size()));
            return stream;
        }
        h += t;
    }
}

std::vector<SchlStream> scanSchl(std::span<const uint8_t> file)
{
    std::vector<SchlStream> streams;
    Reader r(file);
    size_t d = 0;
    // Fewer than 8 remaining bytes cannot hold a chunk header, so scanning ends there.
    while (file.size() - d >= 8) {
        if (idIs(file.subspan(d, 4), "SCHl")) {
            streams.push_back(parseSchl(file, d));
            // Scanning resumes just past the stream's SCEl chunk.
            d = streams.back().end;
        } else {
            d += chunkSize(r, d);
        }
    }
    // Everything after the last whole chunk must be zero bytes. For example, 5 zero bytes of
    // padding are accepted.
    for (size_t i = d; i < file.size(); ++i)
        if (file[i] != 0)
            throw FormatError(format("trailing data at {}", d));
    return streams;
}

SchlDecoder::SchlDecoder(std::span<const uint8_t> file, const SchlStream& stream)
    : file_(file), stream_(stream), codec_(stream.header.codec())
{
    if (codec_ == QkCodec::loquel10 && stream_.header.channels != 1)
        throw FormatError("Loquel: only mono supported");
}

bool SchlDecoder::next(std::vector<int16_t>& out)
{
    if (nextBlock_ >= stream_.blocks.size())
        return false;
    // The index moves on before the block is checked, so a throw below leaves the decoder on the
    // following block.
    const size_t h = stream_.blocks[nextBlock_++];
    // The stream record is a copy that may not describe these bytes: check
    // the chunk against the file again before trusting its size.
    Reader fileReader(file_);
    const uint32_t z = chunkSize(fileReader, h);
    Reader r(file_.subspan(h, z));
    r.seek(8);
    // n is the per-channel sample count. For example, with stereo PCM and n of 100, the payload
    // must be exactly 400 bytes.
    const uint32_t n = r.u32le();
    const auto payload = file_.subspan(h + 12, z - 12);
    const uint32_t channels = stream_.header.channels;

    switch (codec_) {
    case QkCodec::pcm16le: {
        if (payload.size() != uint64_t{channels} * n * 2)
            throw FormatError(format("PCM block at {}: {} bytes for {} samples", h, payload.size(), n));
        out.reserve(out.size() + payload.size() / 2);
        // Samples are taken as little-endian pairs, channels interleaved as stored.
        for (size_t i = 0; i + 1 < payload.size(); i += 2)
            out.push_back(static_cast<int16_t>(payload[i] | (payload[i + 1] << 8)));
        break;
    }
    case QkCodec::qkxaV1: {
        Reader hr(payload);
        int32_t history[4] = {};
        for (uint32_t c = 0; c < channels; ++c) {
            // Each channel's two 16-bit history values come before the frames and are
            // sign-extended to 32 bits.
            history[2 * c] = static_cast<int16_t>(hr.u16le());
            history[2 * c + 1] = static_cast<int16_t>(hr.u16le());
        }
        scratch_.clear();
        // Frames hold 28 samples, rounded up. For example, n of 100 decodes 4 frames (112 samples
        // per channel), and only channels * n are kept below.
        qkxa::decodeFrames(payload.subspan(hr.pos()), channels, (uint64_t{n} + 27) / 28, history, scratch_);
        const size_t take = static_cast<size_t>(uint64_t{channels} * n);
        out.insert(out.end(), scratch_.begin(), scratch_.begin() + static_cast<ptrdiff_t>(take));
        break;
    }
    case QkCodec::loquel10:
        // The Loquel decoder keeps state across blocks, which is why rewind resets it along with
        // the index.
        loquel_.decodeBlock(payload, n, out);
        break;
    }
    return true;
}

void SchlDecoder::rewind()
{
    nextBlock_ = 0;
    loquel_.reset();
}

Pcm decodeSchl(std::span<const uint8_t> file, const SchlStream& stream)
{
    Pcm pcm;
    pcm.sampleRate = stream.header.sampleRate;
    pcm.channels = stream.header.channels;
    SchlDecoder decoder(file, stream);
    // The header's count only reserves what the stream's bytes could decode to.
    const uint64_t wanted = uint64_t{pcm.channels} * stream.header.sampleCount;
    // The header's count is capped by what the codec could produce from a file this large before
    // it is reserved.
    pcm.samples.reserve(static_cast<size_t>(std::min(wanted, maxDecodedSamples(decoder.codec(), file.size()))));
    while (decoder.next(pcm.samples)) {
    }
    // For example, 2000 stereo samples are 1000 frames, and they must equal the header's
    // sampleCount.
    const size_t frames = pcm.samples.size() / pcm.channels;
    if (frames != stream.header.sampleCount)
        throw FormatError(format("stream at {}: decoded {} samples, header says {}", stream.offset, frames,
                                 stream.header.sampleCount));
    return pcm;
}

} // namespace vd26::formats
