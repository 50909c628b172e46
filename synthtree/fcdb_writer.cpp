/*
 * Encodes an FCDB database. Leagues, teams and players become byte records whose fields are packed
 * by putBits, and DbiWriter lays them out behind a 20-byte header whose three slot offsets point
 * at the tables appended after it. writeFcdb fixes the table order: leagues go in slot 0 as a
 * variable-size table, then teams and players follow as fixed-size tables whose record sizes
 * depend on the schema.
 */
#include "synthtree/fcdb_writer.hpp"

#include <algorithm>
#include <stdexcept>

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

using formats::FcdbSchema;

// Bit n of the record is bit n % 8 of byte n / 8, and bit i of value goes to bit first + i. Each
// bit is set or cleared, so a field can be rewritten. Writing 5 at bit 26 with width 6 sets bits
// 26 and 28, which is 0x14 in byte 3. A value wider than width throws.
void putBits(std::span<uint8_t> record, unsigned first, unsigned width, uint32_t value)
{
    if (width < 32 && value >> width)
        throw std::invalid_argument("putBits: value does not fit its field");
    for (unsigned i = 0; i < width; ++i) {
        const unsigned n = first + i;
        const uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
        record[n / 8] = static_cast<uint8_t>(((value >> i) & 1u) ? record[n / 8] | mask : record[n / 8] & ~mask);
    }
}

// The magic is cut or zero-padded to 4 bytes and the version follows little-endian. Bytes 8 to 19
// hold three 32-bit table offsets, so slot must be 0, 1 or 2.
DbiWriter::DbiWriter(std::string_view magic, uint32_t version)
{
    out_.assign(magic.begin(), magic.end());
    out_.resize(4);
    putLe32(out_, version);
    out_.resize(20);
}

DbiWriter& DbiWriter::tableOffset(int slot, uint32_t offset)
{
    for (int k = 0; k < 4; ++k)
        out_[8 + 4 * slot + k] = static_cast<uint8_t>(offset >> (8 * k));
    return *this;
}

DbiWriter& DbiWriter::fixedTable(int slot, uint32_t recordSize, const Records& records)
{
    // The offset is taken before the table is appended, so it marks the table's start.
    tableOffset(slot, size());
    putLe32(out_, static_cast<uint32_t>(records.size()));
    putLe32(out_, recordSize);
    for (const auto& rec : records) {
        // Each record is zero-padded or cut to recordSize.
        std::vector<uint8_t> sized(rec);
        sized.resize(recordSize);
        out_.insert(out_.end(), sized.begin(), sized.end());
    }
    return *this;
}

DbiWriter& DbiWriter::variableTable(int slot, const Records& records)
{
    tableOffset(slot, size());
    putLe32(out_, static_cast<uint32_t>(records.size()));
    putLe32(out_, 0);
    // Record offsets count from the table's start, past the 8-byte count/zero pair and the offset
    // list. Records of 5 and 3 bytes get offsets 16 and 21.
    uint32_t at = 8 + 4 * static_cast<uint32_t>(records.size());
    for (const auto& rec : records) {
        putLe32(out_, at);
        at += static_cast<uint32_t>(rec.size());
    }
    for (const auto& rec : records)
        out_.insert(out_.end(), rec.begin(), rec.end());
    return *this;
}

std::vector<uint8_t> encodeLeague(const formats::FcdbLeague& league)
{
    std::vector<uint8_t> rec(4);
    putBits(rec, 0, 12, league.value0);
    putBits(rec, 12, 12, league.value12);
    putBits(rec, 24, 1, league.flag24);
    putBits(rec, 25, 1, league.flag25);
    // The team count has 6 bits, so more than 63 teams throws. The ids follow the 4-byte bit field
    // as little-endian 16-bit values.
    putBits(rec, 26, 6, static_cast<uint32_t>(league.teamIds.size()));
    for (uint16_t id : league.teamIds)
        putLe16(rec, id);
    return rec;
}

namespace {

std::vector<uint8_t> encodeTeam68(const formats::FcdbTeam& t)
{
    if (t.roster.size() > 20)
        throw std::invalid_argument("encodeTeam: a 68-byte team has 20 roster slots");
    std::vector<uint8_t> rec(68);
    putBits(rec, 0, 11, t.id);
    putBits(rec, 11, 17, t.value11);
    putBits(rec, 28, 4, t.value28);
    putBits(rec, 32, 5, t.kit.colour1);
    putBits(rec, 37, 5, t.kit.colour2);
    putBits(rec, 42, 6, t.kit.value42);
    putBits(rec, 48, 5, t.kit.colour3);
    // (first bit, width) of values[0..15].
    static constexpr unsigned kValueBits[16][2] = {
        {62, 2}, {53, 5}, {64, 5}, {94, 2}, {69, 5}, {80, 5}, {106, 6}, {96, 5},
        {101, 5}, {112, 5}, {126, 2}, {117, 5}, {128, 5}, {156, 2}, {133, 5}, {144, 5},
    };
    for (unsigned i = 0; i < 16; ++i)
        putBits(rec, kValueBits[i][0], kValueBits[i][1], t.values[i]);
    putBits(rec, 141, 3, t.value141);
    putBits(rec, 170, 6, t.styleCode);
    putBits(rec, 180, 8, t.shared180);
    // Roster ids fill 16-bit fields from byte 24 on, so 20 ids end at byte 63.
    for (size_t i = 0; i < t.roster.size(); ++i)
        putBits(rec, static_cast<unsigned>(8 * (24 + 2 * i)), 16, t.roster[i]);
    return rec;
}

std::vector<uint8_t> encodeTeam80(const formats::FcdbTeam& t)
{
    if (t.roster.size() > 31)
        throw std::invalid_argument("encodeTeam: the roster count field holds at most 31");
    std::vector<uint8_t> rec(80);
    putBits(rec, 0, 11, t.id);
    putBits(rec, 11, 17, t.ext11);
    putBits(rec, 158, 1, t.ext158);
    // The count takes 5 bits, which matches the limit of 31 above. Ids start at byte 28, so 26 of
    // them fill bytes 28 to 79.
    putBits(rec, 175, 5, static_cast<uint32_t>(t.roster.size()));
    putBits(rec, 180, 8, t.shared180);
    putBits(rec, 203, 11, t.ext203);
    // Ids that would run past the record are left out; the count still says
    // how many there should be, so an over-long roster can be written.
    for (size_t i = 0; i < std::min<size_t>(t.roster.size(), 26); ++i)
        putBits(rec, static_cast<unsigned>(8 * (28 + 2 * i)), 16, t.roster[i]);
    return rec;
}

} // namespace

std::vector<uint8_t> encodeTeam(const formats::FcdbTeam& team, FcdbSchema schema)
{
    // Any schema other than Layout68 gets the 80-byte layout.
    return schema == FcdbSchema::Layout68 ? encodeTeam68(team) : encodeTeam80(team);
}

std::vector<uint8_t> encodePlayer(const formats::FcdbPlayer& p, FcdbSchema schema)
{
    std::vector<uint8_t> rec(20);
    putBits(rec, 0, 14, p.id);
    putBits(rec, 32, 16, p.value32);
    if (schema == FcdbSchema::Layout68) {
        putBits(rec, 14, 10, p.value14);
        putBits(rec, 24, 8, p.value24);
        putBits(rec, 48, 2, p.lookA);
        putBits(rec, 50, 2, p.lookB);
        putBits(rec, 52, 4, p.hair);
        putBits(rec, 56, 3, p.facialHair);
        putBits(rec, 59, 5, p.face);
        for (unsigned i = 0; i < 16; ++i)
            putBits(rec, 8 * (8 + i / 2) + (i % 2 == 0 ? 4 : 0), 4, p.attributes[i]);
        putBits(rec, 128, 4, p.attributes[16]);
        putBits(rec, 132, 8, p.shirtNumber);
        putBits(rec, 140, 4, p.position);
    } else {
        putBits(rec, 14, 11, p.value14);
        putBits(rec, 25, 7, p.rating);
        static constexpr unsigned kNibble[17] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 16, 1, 10, 12};
        // Nibble k starts at bit 64 + 4k, so an even k is a low half. Attribute 14 goes to nibble
        // 1, which is the high half of byte 8.
        for (unsigned a = 0; a < 17; ++a)
            putBits(rec, 64 + 4 * kNibble[a], 4, p.attributes[a]);
        putBits(rec, 132, 6, p.shirtNumber);
        putBits(rec, 138, 5, p.ext138);
        putBits(rec, 143, 5, p.ext143);
    }
    return rec;
}

std::vector<uint8_t> writeFcdb(const formats::FcdbDatabase& db)
{
    Records leagues, teams, players;
    for (const auto& l : db.leagues)
        leagues.push_back(encodeLeague(l));
    for (const auto& t : db.teams)
        teams.push_back(encodeTeam(t, db.schema));
    for (const auto& p : db.players)
        players.push_back(encodePlayer(p, db.schema));
    DbiWriter w("FCDB");
    w.variableTable(0, leagues);
    w.fixedTable(1, db.schema == FcdbSchema::Layout68 ? 68 : 80, teams);
    w.fixedTable(2, 20, players);
    return w.bytes();
}

} // namespace vd26::synthtree
