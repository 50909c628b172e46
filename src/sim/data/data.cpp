/*
 * Builds the match inputs from a data tree: loadFcdb reads the team database, makeTeamSheet copies
 * one team and its rostered players into a TeamSheet, sheetByte reads those players back by record
 * offset, and loadFormationTables copies the parsed GEN4TBLS tables into a MatchData.
 */
#include "sim/data/data.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/files.hpp"
#include "formats/gen4tbls.hpp"

namespace vd26::sim {

uint8_t sheetByte(const TeamSheet& sheet, size_t squadIndex, unsigned offset)
{
    if (squadIndex >= sheet.players.size())
        return 0;
    const formats::FcdbPlayer& p = sheet.players[squadIndex];
    constexpr unsigned kFirstAttribute = 11;
    // Example: offset 15 reads attributes[4]; an offset outside the attribute range falls through
    // to the switch and reads 0 unless it is 4 or 48.
    if (offset >= kFirstAttribute && offset < kFirstAttribute + p.attributes.size())
        return p.attributes[offset - kFirstAttribute];
    switch (offset) {
    case 4:
        return p.rating;
    case 48:
        return p.position;
    default:
        return 0;
    }
}

TeamSheet makeTeamSheet(const formats::FcdbDatabase& db, unsigned teamIndex)
{
    if (teamIndex >= db.teams.size())
        throw std::runtime_error("team index out of range");
    TeamSheet sheet;
    sheet.team = db.teams[teamIndex];
    // Each roster id is matched by a linear scan, first match wins; an id with no player record is
    // skipped, so players can be shorter than the roster.
    for (const uint16_t id : sheet.team.roster) {
        if (db.players.empty())
            break;
        for (const formats::FcdbPlayer& p : db.players) {
            if (p.id == id) {
                sheet.players.push_back(p);
                break;
            }
        }
    }
    return sheet;
}

formats::FcdbDatabase loadFcdb(const std::filesystem::path& root)
{
    const std::filesystem::path file = findCaseInsensitive(root, "COMMON/FCDB.DBI");
    if (file.empty())
        throw std::runtime_error("FCDB.DBI not found under " + root.string());
    return formats::FcdbDatabase::parse(readFile(file), formats::FcdbSchema::Layout68);
}

bool loadFormationTables(MatchData& data, const std::filesystem::path& root)
{
    const std::filesystem::path file = findCaseInsensitive(root, "COMMON/GEN4TBLS.VIV");
    if (file.empty())
        return false;
    formats::Gen4Tables tables;
    // Parsing into a local first keeps data untouched when the archive is malformed.
    try {
        tables = formats::Gen4Tables::parse(readFile(file));
    } catch (const std::exception&) {
        return false;
    }
    data.header = std::move(tables.header);
    data.prefix = std::move(tables.prefix);
    data.ko = tables.ko;
    data.pl = tables.pl;
    data.pk = tables.pk;
    data.fk = tables.fk;
    data.at = tables.at;
    data.df = tables.df;
    data.hasAtDf = tables.hasAtDf;
    return true;
}

} // namespace vd26::sim
