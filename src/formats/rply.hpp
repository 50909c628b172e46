#pragma once
// Replay files (a 572-byte header and length-prefixed per-tick records) and the
// replay index "rplyindx.dat", both in the data tree's "user" folder. Header
// words after the count and record payloads are opaque here.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::formats {

inline constexpr size_t kRplyHeaderWords = 143;
inline constexpr size_t kRplyHeaderBytes = kRplyHeaderWords * 4;
// A record's length field counts itself and is 16 bits wide.
inline constexpr size_t kRplyMaxPayload = 0xFFFF - 2;

struct RplyFile {
    // Word 0 is the record count written to the file; whoever builds the file
    // keeps it equal to records.size().
    std::array<uint32_t, kRplyHeaderWords> headerWords{};
    // Each record's bytes including its big-endian length prefix.
    std::vector<std::vector<uint8_t>> records;

    // Throws FormatError.
    static RplyFile parse(std::span<const uint8_t> data);
    std::vector<uint8_t> serialize() const;

    bool operator==(const RplyFile&) const = default;
};

// The big-endian length (payload + 2) followed by the payload. Throws
// FormatError for a payload over kRplyMaxPayload bytes.
std::vector<uint8_t> makeRplyRecord(std::span<const uint8_t> payload);
// The stored length of a record, 0 when it is shorter than its prefix.
uint16_t rplyRecordSize(const std::vector<uint8_t>& record);

inline constexpr size_t kRplyIndexEntries = 100;
inline constexpr size_t kRplyIndexEntryBytes = 25;
inline constexpr size_t kRplyIndexBytes = kRplyIndexEntries * kRplyIndexEntryBytes;
inline constexpr size_t kRplyIndexNameBytes = 20;
inline constexpr std::string_view kRplyIndexFileName = "rplyindx.dat";

struct RplyIndexEntry {
    uint32_t reserved = 0;
    uint8_t number = 0;
    std::string name; // empty: a free entry

    bool operator==(const RplyIndexEntry&) const = default;
};

// Always 100 entries, used or not; throws FormatError unless exactly 2,500 bytes.
std::vector<RplyIndexEntry> parseRplyIndex(std::span<const uint8_t> data);
// 2,500 bytes from the first 100 entries; names are cut to 20 bytes.
std::vector<uint8_t> serializeRplyIndex(std::span<const RplyIndexEntry> entries);

// True for the only names the game gives replays: "rply", four digits, ".dat"
// (letters in any case, as a copied Windows folder may have them).
bool isRplyFileName(std::string_view name);
// The replay file an index name refers to inside the user folder, or nothing
// when the name is not a replay file name, so that an index entry can never
// reach outside that folder.
std::optional<std::filesystem::path> rplyFilePath(const std::filesystem::path& userFolder,
                                                  std::string_view name);

// Replace a replay file or the index atomically, so a crash mid-write leaves
// the previous file intact. Write a new replay before the index that names
// it, so the index never lists a file that is not there yet. writeRply throws
// std::invalid_argument for a name that is not a replay file name; both throw
// the errors of vd26::writeFile.
void writeRply(const std::filesystem::path& userFolder, std::string_view name, const RplyFile& file);
// The index goes under `fileName`, so that a folder copied from a Windows CD
// keeps its own spelling of the index's name.
void writeRplyIndex(const std::filesystem::path& userFolder, std::span<const RplyIndexEntry> entries,
                    std::string_view fileName = kRplyIndexFileName);

} // namespace vd26::formats
