/*
 * Reads and writes replay files and the replay index as byte buffers, and writes them into the
 * user folder. RplyFile::parse reads the fixed header words, then walks length-prefixed records up
 * to the count held in word 0. It stores each record together with its prefix, so serialize can
 * write the header back followed by the records byte for byte. makeRplyRecord and rplyRecordSize
 * build and read that prefix. The index is a fixed array of equal-size entries with zero-padded
 * names, and writeRply accepts only names that isRplyFileName passes.
 */
#include "core/ascii.hpp"
#include "core/bytes_out.hpp"
#include "formats/rply.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/files.hpp"
#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

RplyFile RplyFile::parse(std::span<const uint8_t> data)
{
    // A file of exactly kRplyHeaderBytes yields no records, whatever count word 0 holds, because
    // the loop finds no bytes left.
    if (data.size() < kRplyHeaderBytes)
        throw FormatError("rply: short header");
    Reader r(data);
    RplyFile file;
    for (uint32_t& word : file.headerWords)
        word = r.u32le();

    // The count comes straight from the file. For example, a count of 1,000,000 with 10 bytes left
    // reserves only 5 slots.
    const uint32_t count = file.headerWords[0];
    // Records are never shorter than 2 bytes, so the data bounds how many can follow.
    file.records.reserve(std::min<uint64_t>(count, r.remaining() / 2));
    // The loop stops at count records or at the end of the data; any bytes after the count-th
    // record are left unread.
    while (file.records.size() < count) {
        // A replay cut at a record boundary loads with the records it has.
        if (r.remaining() == 0)
            break;
        // A single leftover byte cannot hold a 16-bit length, so it is an error rather than a
        // clean cut.
        if (r.remaining() == 1)
            throw FormatError("rply: truncated record size");
        const size_t start = r.pos();
        const uint16_t length = be16(r);
        // The length counts its own two bytes, and the check for below 2 runs first, so the
        // unsigned subtraction cannot wrap. For example, length 5 needs 3 more bytes.
        if (length < 2 || length - 2u > r.remaining())
            throw FormatError("rply: bad record size");
        r.skip(length - 2u);
        // The copy starts at the prefix, so each stored record keeps its length bytes and
        // serialize needs no re-encoding.
        const auto record = data.subspan(start, length);
        file.records.emplace_back(record.begin(), record.end());
    }
    return file;
}

std::vector<uint8_t> RplyFile::serialize() const
{
    std::vector<uint8_t> out;
    // The exact output size is 572 header bytes plus every record's size, prefixes included.
    uint64_t total = kRplyHeaderBytes;
    for (const auto& record : records)
        total += record.size();
    out.reserve(total);
    // Word 0 is written as stored and is not recomputed from records.size().
    for (uint32_t word : headerWords)
        putLe32(out, word);
    for (const auto& record : records)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

std::vector<uint8_t> makeRplyRecord(std::span<const uint8_t> payload)
{
    if (payload.size() > kRplyMaxPayload)
        throw FormatError(format("rply: record payload of {} bytes over {}", payload.size(), kRplyMaxPayload));
    // For example, a 3-byte payload gives length 5, written high byte first as 0x00, 0x05; the
    // kRplyMaxPayload bound keeps length within 16 bits.
    const size_t length = payload.size() + 2;
    std::vector<uint8_t> record;
    record.reserve(length);
    record.push_back(static_cast<uint8_t>(length >> 8));
    record.push_back(static_cast<uint8_t>(length));
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

uint16_t rplyRecordSize(const std::vector<uint8_t>& record)
{
    if (record.size() < 2)
        return 0;
    // Any record built by makeRplyRecord reads back at least 2, so 0 only marks a record too short
    // to have a prefix.
    return static_cast<uint16_t>((record[0] << 8) | record[1]);
}

std::vector<RplyIndexEntry> parseRplyIndex(std::span<const uint8_t> data)
{
    if (data.size() != kRplyIndexBytes)
        throw FormatError("rply: index size");
    Reader r(data);
    // Every entry is filled from its 25 bytes: a 4-byte little-endian word, one number byte and a
    // 20-byte name field.
    std::vector<RplyIndexEntry> entries(kRplyIndexEntries);
    for (RplyIndexEntry& entry : entries) {
        entry.reserved = r.u32le();
        entry.number = r.u8();
        const auto field = r.bytes(kRplyIndexNameBytes);
        // The name ends at the first zero byte; a field with no zero keeps all 20 bytes.
        const auto end = std::find(field.begin(), field.end(), uint8_t{0});
        entry.name.assign(field.begin(), end);
    }
    return entries;
}

std::vector<uint8_t> serializeRplyIndex(std::span<const RplyIndexEntry> entries)
{
    // The buffer starts zeroed, so unused entries read back with empty names, that is, as free
    // entries.
    std::vector<uint8_t> out(kRplyIndexBytes, 0);
    // Entries past the hundredth are dropped.
    const size_t used = std::min(entries.size(), kRplyIndexEntries);
    for (size_t i = 0; i < used; ++i) {
        const RplyIndexEntry& entry = entries[i];
        uint8_t* at = out.data() + i * kRplyIndexEntryBytes;
        for (int b = 0; b < 4; ++b)
            at[b] = static_cast<uint8_t>(entry.reserved >> (8 * b));
        at[4] = entry.number;
        // A name of 20 bytes or more fills the field with no terminating zero, and parseRplyIndex
        // then reads all 20 bytes.
        std::copy_n(entry.name.begin(), std::min(entry.name.size(), kRplyIndexNameBytes), at + 5);
    }
    return out;
}

bool isRplyFileName(std::string_view name)
{
    // The fixed length of 12 makes the three checked parts cover the whole name. For example,
    // "RPLY0042.DAT" passes but "rply42.dat" does not.
    return name.size() == 12 && asciiEqualNoCase(name.substr(0, 4), "rply") &&
           std::all_of(name.begin() + 4, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
           asciiEqualNoCase(name.substr(8), ".dat");
}

std::optional<std::filesystem::path> rplyFilePath(const std::filesystem::path& userFolder, std::string_view name)
{
    if (!isRplyFileName(name))
        return std::nullopt;
    return userFolder / std::string(name);
}

void writeRply(const std::filesystem::path& userFolder, std::string_view name, const RplyFile& file)
{
    const auto path = rplyFilePath(userFolder, name);
    if (!path)
        throw std::invalid_argument(format("rply: not a replay file name: {:?}", std::string(name)));
    writeFile(*path, file.serialize());
}

void writeRplyIndex(const std::filesystem::path& userFolder, std::span<const RplyIndexEntry> entries,
                    std::string_view fileName)
{
    writeFile(userFolder / fileName, serializeRplyIndex(entries));
}

} // namespace vd26::formats
