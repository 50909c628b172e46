/*
 * Decodes the team database into leagues, teams and players. parse reads three table offsets from
 * the header and loads each table through the dbi helpers. It picks the schema from the team
 * record size, 68 or 80 bytes, and rejects a file whose schema is not the one the caller expects.
 * League records are read straight from the file. Each team and player record is first copied into
 * a zeroed raw array by readWords, then a schema-specific decoder pulls bit fields out of that
 * copy with bits().
 */
#include "formats/fcdb.hpp"

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

namespace {

// Bits [first, first + width) of a record, lowest bit first: bit n is bit
// n % 8 of byte n / 8, so a field may straddle bytes.
uint32_t bits(std::span<const uint8_t> record, unsigned first, unsigned width)
{
    // Bits are gathered one at a time, so any start and width up to 32 work. For example, first =
    // 11 and width = 17 take bits 3-7 of byte 1, all of byte 2 and bits 0-3 of byte 3. Callers
    // keep first + width within the record's bytes.
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const unsigned n = first + i;
        value |= uint32_t((record[n / 8] >> (n % 8)) & 1u) << i;
    }
    return value;
}

const char* layoutName(FcdbSchema schema)
{
    return schema == FcdbSchema::Layout68 ? "Vendaro" : "ZARN 99";
}

// Records are read as whole little-endian words, as the game does, into a
// zeroed buffer that becomes the record's raw copy.
template <size_t N>
std::array<uint8_t, N> readWords(std::span<const uint8_t> data, uint64_t at, size_t recordSize)
{
    // Each u32le call advances four bytes, and every size parse accepts (68, 80, 20) is a multiple
    // of 4, so i + k stays below recordSize. N must be at least recordSize. A 68-byte team leaves
    // bytes 68-79 of the 80-byte array zero.
    Reader r = dbi::readerAt(data, at);
    std::array<uint8_t, N> out{};
    for (size_t i = 0; i < recordSize; i += 4) {
        const uint32_t w = r.u32le();
        for (size_t k = 0; k < 4; ++k)
            out[i + k] = static_cast<uint8_t>(w >> (8 * k));
    }
    return out;
}

FcdbLeague readLeague(std::span<const uint8_t> data, uint64_t at)
{
    Reader r = dbi::readerAt(data, at);
    // One word packs two 12-bit values (bits 0-11 and 12-23), two flags (bits 24 and 25) and a
    // 6-bit team count (bits 26-31). At most 63 16-bit team ids follow; head 0x08000000 gives n =
    // 2.
    const uint32_t head = r.u32le();
    FcdbLeague league;
    league.value0 = static_cast<uint16_t>(head & 0xFFF);
    league.value12 = static_cast<uint16_t>((head >> 12) & 0xFFF);
    league.flag24 = static_cast<uint8_t>((head >> 24) & 1);
    league.flag25 = static_cast<uint8_t>((head >> 25) & 1);
    const uint32_t n = head >> 26;
    for (uint32_t i = 0; i < n; ++i)
        league.teamIds.push_back(r.u16le());
    return league;
}

void decodeTeam68(FcdbTeam& t)
{
    const std::span<const uint8_t> rec(t.raw);
    auto b8 = [&](unsigned first, unsigned width) { return static_cast<uint8_t>(bits(rec, first, width)); };
    // Fields are decoded in bit order. The index into values is the field's slot in the struct,
    // not its place in the record. Bits between the listed fields, such as 58-61, are not read.
    t.id = static_cast<uint16_t>(bits(rec, 0, 11));
    t.value11 = bits(rec, 11, 17);
    t.value28 = b8(28, 4);
    t.kit.colour1 = b8(32, 5);
    t.kit.colour2 = b8(37, 5);
    t.kit.value42 = b8(42, 6);
    t.kit.colour3 = b8(48, 5);
    t.values[1] = b8(53, 5);
    t.values[0] = b8(62, 2);
    t.values[2] = b8(64, 5);
    t.values[4] = b8(69, 5);
    t.values[5] = b8(80, 5);
    t.values[3] = b8(94, 2);
    t.values[7] = b8(96, 5);
    t.values[8] = b8(101, 5);
    t.values[6] = b8(106, 6);
    t.values[9] = b8(112, 5);
    t.values[11] = b8(117, 5);
    t.values[10] = b8(126, 2);
    t.values[12] = b8(128, 5);
    t.values[14] = b8(133, 5);
    t.value141 = b8(141, 3);
    t.values[15] = b8(144, 5);
    t.values[13] = b8(156, 2);
    t.styleCode = b8(170, 6);
    t.shared180 = b8(180, 8);
    // Empty slots are dropped; the game's rosters are packed from slot 0.
    for (unsigned slot = 0; slot < 20; ++slot) {
        // Twenty 16-bit little-endian ids sit at bytes 24-63, after the last bit field, which ends
        // in byte 23. A zero anywhere is skipped, so rosterCount counts only the non-zero ids.
        const uint16_t id = static_cast<uint16_t>(rec[24 + 2 * slot] | (rec[25 + 2 * slot] << 8));
        if (id != 0)
            t.roster.push_back(id);
    }
    t.rosterCount = static_cast<uint8_t>(t.roster.size());
}

void decodeTeam80(FcdbTeam& t)
{
    const std::span<const uint8_t> rec(t.raw);
    t.id = static_cast<uint16_t>(bits(rec, 0, 11));
    t.ext11 = bits(rec, 11, 17);
    t.ext158 = static_cast<uint8_t>(bits(rec, 158, 1));
    // The count is 5 bits wide, so it can reach 31 before the check below limits it to 26.
    const uint32_t count = bits(rec, 175, 5);
    t.shared180 = static_cast<uint8_t>(bits(rec, 180, 8));
    t.ext203 = static_cast<uint16_t>(bits(rec, 203, 11));
    // 26 ids from byte 28 end exactly at the record's last byte.
    if (count > 26)
        throw FormatError(format("FCDB team {} roster count {} > 26", t.id, count));
    for (unsigned i = 0; i < count; ++i)
        t.roster.push_back(static_cast<uint16_t>(rec[28 + 2 * i] | (rec[29 + 2 * i] << 8)));
}

void decodePlayer68(FcdbPlayer& p)
{
    const std::span<const uint8_t> rec(p.raw);
    // value32Wide is a copy of the same 16 bits; this layout has no wider field.
    p.id = static_cast<uint16_t>(bits(rec, 0, 14));
    p.value14 = static_cast<uint16_t>(bits(rec, 14, 10));
    p.value24 = static_cast<uint8_t>(bits(rec, 24, 8));
    p.value32 = static_cast<uint16_t>(bits(rec, 32, 16));
    p.value32Wide = p.value32;
    p.lookA = static_cast<uint8_t>(bits(rec, 48, 2));
    p.lookB = static_cast<uint8_t>(bits(rec, 50, 2));
    p.hair = static_cast<uint8_t>(bits(rec, 52, 4));
    p.facialHair = static_cast<uint8_t>(bits(rec, 56, 3));
    p.face = static_cast<uint8_t>(bits(rec, 59, 5));
    // High nibble first: byte 8 holds attributes 0 and 1, byte 15 14 and 15.
    for (unsigned i = 0; i < 16; ++i)
        p.attributes[i] = static_cast<uint8_t>(i % 2 == 0 ? rec[8 + i / 2] >> 4 : rec[8 + i / 2] & 0xF);
    // Only the low nibble of byte 16 is an attribute. Its high nibble is the low half of
    // shirtNumber, which starts at bit 132.
    p.attributes[16] = rec[16] & 0xF;
    p.shirtNumber = static_cast<uint8_t>(bits(rec, 132, 8));
    p.position = static_cast<uint8_t>(bits(rec, 140, 4));
    // No rating is stored: it is the mean of 4a + 39 over the attributes.
    uint32_t sum = 0;
    for (uint8_t a : p.attributes)
        sum += 4u * a + 39u;
    // Each attribute maps to 39..99. All attributes at 15 give 17 × 99 / 17 = 99, and all at 0
    // give 39, so the result fits in a byte.
    p.rating = static_cast<uint8_t>(sum / 17);
}

// Nibble k of the words at bytes 8, 12 and 16 holds this attribute.
constexpr uint8_t kNibbleAttribute80[17] = {0, 14, 1, 2, 3, 4, 5, 6, 7, 8, 15, 9, 16, 10, 11, 12, 13};

void decodePlayer80(FcdbPlayer& p)
{
    const std::span<const uint8_t> rec(p.raw);
    p.id = static_cast<uint16_t>(bits(rec, 0, 14));
    p.value14 = static_cast<uint16_t>(bits(rec, 14, 11));
    p.rating = static_cast<uint8_t>(bits(rec, 25, 7));
    p.value32 = static_cast<uint16_t>(bits(rec, 32, 16));
    // The 17 nibbles fill bits 64-131, just before shirtNumber. For example, k = 1 (bits 68-71)
    // lands in attributes[14]. This layout stores rating directly as a 7-bit field.
    for (unsigned k = 0; k < 17; ++k)
        p.attributes[kNibbleAttribute80[k]] = static_cast<uint8_t>(bits(rec, 64 + 4 * k, 4));
    p.shirtNumber = static_cast<uint8_t>(bits(rec, 132, 6));
    p.ext138 = static_cast<uint8_t>(bits(rec, 138, 5));
    p.ext143 = static_cast<uint8_t>(bits(rec, 143, 5));
}

} // namespace

FcdbDatabase FcdbDatabase::parse(std::span<const uint8_t> data, FcdbSchema expected)
{
    dbi::checkHeader(data, "FCDB");
    // The header holds the file offsets of the league, team and player tables at bytes 8, 12 and
    // 16.
    const uint32_t leagueOffset = dbi::u32At(data, 8);
    const uint32_t teamOffset = dbi::u32At(data, 12);
    const uint32_t playerOffset = dbi::u32At(data, 16);

    FcdbDatabase db;
    const DbiTable leagues = dbi::readTable(data, leagueOffset);
    // A record size of 0 marks a variable-size table, which league records need because their team
    // lists vary in length.
    if (leagues.recordSize != 0)
        throw FormatError("FCDB league table must be variable-size");
    db.leagues.reserve(leagues.entries.size());
    for (uint64_t at : leagues.entries)
        db.leagues.push_back(readLeague(data, at));

    const DbiTable teams = dbi::readTable(data, teamOffset);
    if (teams.recordSize != 68 && teams.recordSize != 80)
        throw FormatError(format("FCDB team record size {} is neither 68 (VD26) nor 80 (ZARN 99)",
                                 teams.recordSize));
    // The schema is set before it is compared with expected, so the error message can name both
    // layouts.
    db.schema = teams.recordSize == 68 ? FcdbSchema::Layout68 : FcdbSchema::Layout80;
    if (db.schema != expected)
        throw FormatError(format("FCDB uses the {} layout (team record {} B), not {}", layoutName(db.schema),
                                 teams.recordSize, layoutName(expected)));
    db.teams.reserve(teams.entries.size());
    for (uint64_t at : teams.entries) {
        FcdbTeam& t = db.teams.emplace_back();
        // The raw array is always 80 bytes, so records of both sizes share one type. The zero tail
        // of a 68-byte record takes part in operator==.
        t.raw = readWords<80>(data, at, teams.recordSize);
        if (db.schema == FcdbSchema::Layout68)
            decodeTeam68(t);
        else
            decodeTeam80(t);
    }

    const DbiTable players = dbi::readTable(data, playerOffset);
    if (players.recordSize != 20)
        throw FormatError(format("FCDB player record size {} != 20", players.recordSize));
    db.players.reserve(players.entries.size());
    for (uint64_t at : players.entries) {
        FcdbPlayer& p = db.players.emplace_back();
        // Player records are 20 bytes in both layouts; only their bit layout follows the team
        // schema.
        p.raw = readWords<20>(data, at, 20);
        if (db.schema == FcdbSchema::Layout68)
            decodePlayer68(p);
        else
            decodePlayer80(p);
    }
    return db;
}

} // namespace vd26::formats
