/*
 * Reads one formation-table member as 17 equal columns stored one after another, picks signed
 * bytes or big-endian 16-bit values from the size alone, and stores the values column by column in
 * one flat vector.
 */
#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/gen4tbls.hpp"

namespace vd26::formats {

Gen4FmtTable Gen4FmtTable::parse(std::span<const uint8_t> data, std::string_view name)
{
    Gen4FmtTable table;
    table.name = std::string(name);
    const uint64_t n = data.size();
    if (n == 0 || n % 17 != 0)
        throw FormatError(format("G98 fmt table '{}' size {} is not a multiple of {}", table.name, n, 17));
    // Example: 4352 bytes give 256-byte columns, so the table is wide with 128 rows; 1700 bytes
    // give 100-byte columns, which stay narrow with 100 rows.
    const uint64_t columnBytes = n / 17;
    // 4352 = 17 x 256: a table at least that large with an even column size
    // holds 16-bit values.
    table.wide = n >= 4352 && columnBytes % 2 == 0;
    table.rows = table.wide ? n / 34 : columnBytes;
    table.values.reserve(static_cast<size_t>(table.columns * table.rows));
    for (uint64_t c = 0; c < table.columns; ++c) {
        Reader r(data.subspan(static_cast<size_t>(c * columnBytes), static_cast<size_t>(columnBytes)));
        for (uint64_t row = 0; row < table.rows; ++row)
            table.values.push_back(table.wide ? be16(r) : static_cast<uint16_t>(static_cast<int8_t>(r.u8())));
    }
    return table;
}

bool Gen4FmtTable::isFmtMember(std::string_view name)
{
    return name.size() > 8 && name.starts_with("G98") && name.ends_with(".FMT");
}

std::array<const char*, 17> Gen4FmtTable::attributeNames()
{
    return {
        "Aggression", "Acceleration", "Attack Bias", "Agility",   "Ball Control", "Awareness",
        "Fitness",    "Creativity",   "Passing",     "Heading",   "Reaction",     "Pass Bias",
        "Shot Power", "Shot Bias",    "Speed",       "Shot Accuracy", "Tackle",
    };
}

} // namespace vd26::formats
