#pragma once
// Test-side writer of the DBI container and the FCDB team database, which the
// game only reads. Fields are packed from the parsed records, so a test states
// the values it cares about and reads them back through the real parser.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/fcdb.hpp"

namespace vd26::synthtree {

// Sets bits [first, first + width) of `record` to `value`, lowest bit first:
// bit n is bit n % 8 of byte n / 8.
void putBits(std::span<uint8_t> record, unsigned first, unsigned width, uint32_t value);

using Records = std::vector<std::vector<uint8_t>>;

// A DBI file: the 20-byte header, then tables in the order they are added.
class DbiWriter {
public:
    explicit DbiWriter(std::string_view magic, uint32_t version = 501);

    // Appends a table and points header table `slot` (0..2) at it. Fixed-size
    // records are zero-padded or cut to `recordSize`.
    DbiWriter& fixedTable(int slot, uint32_t recordSize, const Records& records);
    DbiWriter& variableTable(int slot, const Records& records);
    // Points a header table slot at any offset.
    DbiWriter& tableOffset(int slot, uint32_t offset);

    uint32_t size() const { return static_cast<uint32_t>(out_.size()); }
    const std::vector<uint8_t>& bytes() const { return out_; }

private:
    std::vector<uint8_t> out_;
};

std::vector<uint8_t> encodeLeague(const formats::FcdbLeague& league);
// 68 bytes: the roster goes into the twenty slots in order (zeros kept, at most
// 20). 80 bytes: the roster count and ids.
std::vector<uint8_t> encodeTeam(const formats::FcdbTeam& team, formats::FcdbSchema schema);
// 20 bytes; the 68-byte layout stores no rating.
std::vector<uint8_t> encodePlayer(const formats::FcdbPlayer& player, formats::FcdbSchema schema);

// A whole FCDB file in the database's schema.
std::vector<uint8_t> writeFcdb(const formats::FcdbDatabase& db);

} // namespace vd26::synthtree
