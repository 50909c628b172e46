/*
 * Parses PT headers and decodes the sounds they describe. parse reads "PT", a 16-bit version, a
 * header size for v2, then tag-length-value records up to a 0xFF byte; apply copies known tags
 * into named fields, and a 0x65 record's bytes are walked again as nested records. decodePtData
 * picks a decoder by codec and trims the output to the header's sample count; decodePlayTrack
 * chains parse and decodePtData for one sound. toWav wraps a Pcm as a 16-bit RIFF WAVE file.
 */
#include "formats/pt.hpp"

#include <algorithm>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/lqk.hpp"
#include "formats/qkxa.hpp"

namespace vd26::formats {

namespace {

// Big-endian for 1 to 4 bytes; longer or empty values read as 0.
uint32_t recordValue(std::span<const uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > 4)
        return 0;
    // For example, the bytes {0x01, 0x02} give 0x0102 = 258.
    uint32_t v = 0;
    for (uint8_t b : bytes)
        v = (v << 8) | b;
    return v;
}

// Later records overwrite earlier ones with the same tag. Unknown tags only end up in h.tags.
void apply(PtHeader& h, uint8_t tag, uint32_t value, size_t offset)
{
    switch (tag) {
    case 0x82: h.channels = value; break;
    case 0x83: h.codec1 = value; break;
    case 0x84: h.sampleRate = value; break;
    case 0x85: h.sampleCount = value; break;
    case 0x86: h.tag86 = value; break;
    case 0x87: h.tag87 = value; break;
    // In v2 the value counts from the header's start. For example, 0x40 in a header at 100 gives
    // 164. In v1 it is already absolute.
    case 0x88: h.dataOffset = h.isV2 ? uint64_t{value} + offset : uint64_t{value}; break;
    default: break;
    }
}

// Same record layout as the outer loop. But damage ends the walk quietly instead of throwing, and
// every byte other than 0xFF is read as a tag followed by a length.
void walkNested(PtHeader& h, std::span<const uint8_t> block, size_t offset)
{
    const size_t size = block.size();
    size_t p = 0;
    // Both the tag byte and the length byte must be inside the block.
    while (p + 1 < size) {
        const uint8_t tag = block[p];
        if (tag == 0xFF)
            break;
        const size_t n = block[p + 1];
        // For example, in an 8-byte block, a record at 4 with length 3 needs bytes 4 to 8 and ends
        // the walk.
        if (p + n + 2 > size)
            break;
        const uint32_t value = recordValue(block.subspan(p + 2, n));
        h.tags.push_back({tag, value});
        apply(h, tag, value, offset);
        p += n + 2;
    }
}

} // namespace

const char* codecName(QkCodec codec)
{
    switch (codec) {
    case QkCodec::pcm16le: return "pcm16le";
    case QkCodec::qkxaV1: return "qk-xa-v1";
    case QkCodec::loquel10: return "loquel10";
    }
    return "?";
}

PtHeader PtHeader::parse(std::span<const uint8_t> data, size_t offset)
{
    Reader r(data);
    r.seek(offset);
    if (r.u8() != 'P' || r.u8() != 'T')
        throw FormatError(format("expected PT header at {}", offset));
    PtHeader h;
    h.version = r.u16le();
    // The high byte of the little-endian version selects v2, e.g. 0x0200 or 0x0201.
    if ((h.version >> 8) == 2) {
        h.isV2 = true;
        h.headerSize = r.u32le();
        if (h.headerSize < 12 || h.headerSize > 65536)
            throw FormatError(format("PT v2 header size {} implausible", h.headerSize));
    }
    for (;;) {
        const uint8_t tag = r.u8();
        if (tag == 0xFF)
            break;
        // Tags 0xFC to 0xFE stand alone, with no length byte or value.
        if (tag >= 0xFC)
            continue;
        const uint8_t length = r.u8();
        const auto bytes = r.bytes(length);
        const uint32_t value = recordValue(bytes);
        h.tags.push_back({tag, value});
        apply(h, tag, value, offset);
        // The 0x65 record stays in tags as well, ahead of its nested records. Its own value is 0
        // when it is longer than 4 bytes.
        if (tag == 0x65)
            walkNested(h, bytes, offset);
    }
    h.length = r.pos() - offset;
    // Checked after all records, so a header without channel or rate records passes on the
    // defaults of 1 and 22050.
    if (h.channels != 1 && h.channels != 2)
        throw FormatError(format("PT header: {} channels unsupported", h.channels));
    if (h.sampleRate < 4000 || h.sampleRate > 96000)
        throw FormatError(format("PT header: sample rate {} implausible", h.sampleRate));
    return h;
}

std::optional<uint32_t> PtHeader::tag(uint8_t id) const
{
    for (const auto& t : tags)
        if (t.tag == id)
            return t.value;
    return std::nullopt;
}

QkCodec PtHeader::codec() const
{
    // A header without a codec1 record counts as PCM.
    const uint32_t c = codec1.value_or(0);
    switch (c) {
    case 0: return QkCodec::pcm16le;
    case 7: return QkCodec::qkxaV1;
    case 9: return QkCodec::loquel10;
    default: throw FormatError(format("QK codec1 {} not used by Vendaro and not implemented", c));
    }
}

// For example, 30 QK-XA bytes give (2 + 1) × 28 = 84, one frame more than two mono frames hold.
uint64_t maxDecodedSamples(QkCodec codec, uint64_t bytes)
{
    switch (codec) {
    case QkCodec::pcm16le: return bytes / 2;
    // 28 samples per 15 bytes and channel, whole frames only.
    case QkCodec::qkxaV1: return (bytes / 15 + 1) * 28;
    // A 432-sample frame needs at least its 64 coefficient bits.
    case QkCodec::loquel10: return (bytes * 8 / 64 + 1) * lqk::kFrameSamples;
    }
    return 0;
}

Pcm decodePlayTrack(std::span<const uint8_t> data, size_t offset)
{
    // Size is checked before data[offset + 1] is read. An offset at or past the end gives an empty
    // Pcm rather than a throw.
    if (offset > data.size() || data.size() - offset < 2 || data[offset] != 'P' || data[offset + 1] != 'T')
        return {};
    const PtHeader h = PtHeader::parse(data, offset);
    if (!h.dataOffset)
        throw FormatError("PT play track has no data offset (tag 0x88)");
    if (*h.dataOffset > data.size())
        throw FormatError(format("PT play track: data offset {} past end", *h.dataOffset));
    // The data offset counts from the start of data, not from the header.
    return decodePtData(h, data.subspan(static_cast<size_t>(*h.dataOffset)), "PT play track");
}

Pcm decodePtData(const PtHeader& h, std::span<const uint8_t> payload, std::string_view who)
{
    Pcm pcm;
    pcm.sampleRate = h.sampleRate;
    pcm.channels = h.channels;
    // In 64 bits, so channels × sampleCount cannot wrap.
    const uint64_t total = uint64_t{h.channels} * h.sampleCount;
    switch (h.codec()) {
    case QkCodec::pcm16le:
        // Compared in halves, so total is never doubled. For example, 5 bytes hold 2 samples.
        if (payload.size() / 2 < total)
            throw FormatError(format("{}: PCM data truncated", who));
        pcm.samples.resize(static_cast<size_t>(total));
        for (size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = static_cast<int16_t>(payload[2 * i] | (payload[2 * i + 1] << 8));
        break;
    case QkCodec::qkxaV1: {
        // Whole frames cover the count, and the frame decoder has checked
        // them against the data, so this only ever cuts.
        int32_t history[4] = {};
        // The frame count rounds up, e.g. 30 samples per channel need 2 frames of 28. History
        // starts at zero for each sound.
        qkxa::decodeFrames(payload, h.channels, (uint64_t{h.sampleCount} + 27) / 28, history, pcm.samples);
        pcm.samples.resize(static_cast<size_t>(total));
        break;
    }
    case QkCodec::loquel10: {
        lqk::Decoder decoder;
        decoder.decodeSpeechPayload(payload, h.sampleCount, pcm.samples);
        // resize cuts any excess or, if fewer samples came out, pads with zeros.
        pcm.samples.resize(h.sampleCount);
        break;
    }
    }
    return pcm;
}

std::vector<uint8_t> toWav(const Pcm& pcm)
{
    // Two bytes per sample.
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    // 44 header bytes: 12 for RIFF/WAVE, 24 for the fmt chunk, 8 for the data chunk header.
    std::vector<uint8_t> out(44 + size_t{dataBytes});
    size_t at = 0;
    auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<uint8_t>(s[i]);
    };
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    tag("RIFF");
    // The RIFF size excludes the first 8 bytes: 36 header bytes after them plus the data.
    le(dataBytes + 36, 4);
    tag("WAVE");
    tag("fmt ");
    le(16, 4);
    // Format 1 is integer PCM, with 16-bit samples given below.
    le(1, 2);
    le(pcm.channels, 2);
    le(pcm.sampleRate, 4);
    // Byte rate, e.g. 22050 × 2 channels × 2 = 88200.
    le(pcm.sampleRate * pcm.channels * 2, 4);
    le(pcm.channels * 2, 2);
    le(16, 2);
    tag("data");
    le(dataBytes, 4);
    for (int16_t s : pcm.samples)
        le(static_cast<uint16_t>(s), 2);
    return out;
}

} // namespace vd26::formats
