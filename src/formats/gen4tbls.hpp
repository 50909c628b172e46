#pragma once
// COMMON/GEN4TBLS.VIV: a BIG archive (possibly RefPack-packed as a whole) of
// the formation code's positional tables, kept as plain bytes in fixed arrays.
// The member prefix is "G98" for this game's data, "G99" for the next-year one.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::formats {

struct Gen4Tables {
    std::string header; // header member bytes as stored, NULs included
    std::string prefix = "G98";
    std::array<uint8_t, 68> ko{};    // 17 slots x two x/z pairs of i8
    std::array<uint8_t, 20332> pl{}; // 17 slots x 299 zones x 4 i8
    std::array<uint8_t, 136> pk{};   // 17 slots x two x/z pairs of i16le
    std::array<uint8_t, 20332> fk{}; // 17 slots x 299 zones x 2 sides x 2 i8
    std::array<uint8_t, 100> at{};   // 25 i32le, zeros when absent
    std::array<uint8_t, 20> df{};    // 5 i32le, zeros when absent
    bool hasAtDf = false;

    // Throws FormatError for a missing or wrongly sized member; the BIG and
    // RefPack readers' errors pass through.
    static Gen4Tables parse(std::span<const uint8_t> data);
};

// One .FMT member read as 17 columns: signed bytes, or big-endian 16-bit
// values for large tables with an even column size.
struct Gen4FmtTable {
    std::string name;
    uint64_t columns = 17;
    uint64_t rows = 0;
    bool wide = false;
    std::vector<uint16_t> values; // column c, row r at c * rows + r

    static Gen4FmtTable parse(std::span<const uint8_t> data, std::string_view name);
    // Longer than 8 characters, "G98" prefix and ".FMT" suffix, exact case.
    static bool isFmtMember(std::string_view name);
    // The seventeen player-attribute names; they also name the attribute
    // values of the team database.
    static std::array<const char*, 17> attributeNames();
};

} // namespace vd26::formats
