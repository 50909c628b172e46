/*
 * Unpacks the tables archive, decides the member prefix from which header member exists, then
 * copies the header, the four required tables and, when announced, the AT and DF pair into the
 * fixed arrays of Gen4Tables. The prefix must be settled before any loadTable call, since every
 * member name is built from it.
 */
#include "formats/gen4tbls.hpp"

#include <algorithm>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "formats/big.hpp"
#include "formats/refpack.hpp"

namespace vd26::formats {

namespace {

// A table member under "<P><T>.FMT", or "<P><T>.FMM" as a fallback, of
// exactly the size the formation code reads.
template <size_t N>
void loadTable(const BigArchive& archive, std::span<const uint8_t> bytes, const std::string& prefix,
               const char* table, std::array<uint8_t, N>& out)
{
    // The .FMT name wins when both exist; the error names only .FMT even when neither is found.
    const BigEntry* entry = archive.find(format("{}{}.FMT", prefix, table));
    if (!entry)
        entry = archive.find(format("{}{}.FMM", prefix, table));
    if (!entry)
        throw FormatError(format("GEN4TBLS: member {}{}.FMT missing", prefix, table));
    // Checking the size first means the copy fills the array exactly and never writes past it.
    if (entry->size != N)
        throw FormatError(format("GEN4TBLS: {} is {} bytes, expected {}", entry->name, entry->size, N));
    const auto payload = BigArchive::payload(bytes, *entry);
    std::copy(payload.begin(), payload.end(), out.begin());
}

} // namespace

Gen4Tables Gen4Tables::parse(std::span<const uint8_t> data)
{
    const Bytes bytes = refpack::decompressIfNeeded(data);
    const BigArchive archive = BigArchive::parse(bytes, false);

    Gen4Tables t;
    const BigEntry* header = archive.find("G98HD");
    // G98HD is tried first, so an archive holding both headers is read with the G98 prefix.
    if (!header) {
        t.prefix = "G99";
        header = archive.find("G99HD");
    }
    if (!header)
        throw FormatError("GEN4TBLS: member G98HD / G99HD missing");
    const auto text = BigArchive::payload(bytes, *header);
    t.header.assign(text.begin(), text.end());

    loadTable(archive, bytes, t.prefix, "KO", t.ko);
    loadTable(archive, bytes, t.prefix, "PL", t.pl);
    loadTable(archive, bytes, t.prefix, "PK", t.pk);
    loadTable(archive, bytes, t.prefix, "FK", t.fk);
    // Only the .FMT names announce the optional tables; once announced, both
    // must be there (under either extension).
    t.hasAtDf = archive.find(t.prefix + "AT.FMT") || archive.find(t.prefix + "DF.FMT");
    if (t.hasAtDf) {
        loadTable(archive, bytes, t.prefix, "AT", t.at);
        loadTable(archive, bytes, t.prefix, "DF", t.df);
    }
    return t;
}

} // namespace vd26::formats
