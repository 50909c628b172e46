/*
 * Loads what a match needs from a data tree into MatchBoot. init checks that each listed file
 * exists, installs the palette, builds both team sheets, then loads formation tables, team names
 * and animation data. Any failing step except the names prints one line and returns false, and the
 * later steps do not run. chooseTeams may run first: it checks a pair, reads the database once and
 * builds the sheets, leaving them in database_ and chosen_ for init to use and then clear.
 * bootTeams ties the two, with the default pair playing when chooseTeams refuses.
 */
#include "app/live/match_boot.hpp"

#include <cstdio>
#include <exception>
#include <iostream>

#include "core/files.hpp"
#include "core/format.hpp"
#include "formats/fcdb_names.hpp"
#include "formats/palette.hpp"

namespace vd26::app {

// Checked in this order by init; the first missing file stops it.
const std::array<const char*, 13> kMatchBootFiles = {
    "COMMON/FCDB.DBI",
    "COMMON/AISEQS.TBI",
    "COMMON/ANIM.MO",
    "COMMON/GEN4TBLS.VIV",
    "INGAME/MISC/MISC8.FSH",
    "INGAME/MISC/MISC16.FSH",
    "INGAME/MISC/TURFS0P0.PAK",
    "INGAME/PLAYER/MODELS/HIG_30.PC",
    "INGAME/PLAYER/MODELS/SHI_10.PC",
    "INGAME/PLAYER/MODELS/MED_70.PC",
    "INGAME/PLAYER/MODELS/LOW_90.PC",
    "INGAME/PLAYER/MODELS/SHADOW.PC",
    "INGAME/PLAYER/MODELS/MODELS2.PAK",
};

namespace {

// The palette comes from the front end's pack, or from a copy at the top of
// the tree; a tree with neither keeps whatever palette is installed.
void installPalette(const std::filesystem::path& tree)
{
    // The front end's pack is tried before a copy at the top of the tree.
    auto found = findCaseInsensitive(tree, "FE/PACK/PAL.PAK");
    if (found.empty())
        found = findCaseInsensitive(tree, "PAL.PAK");
    if (found.empty())
        return;
    const auto bytes = readFile(found);
    const auto entries = formats::vd26GlobalPaletteFromPalArchive(bytes);
    formats::setGlobalPalette(entries);
}

} // namespace

bool MatchBoot::init(const std::filesystem::path& tree)
{
    // Replaced on each call, so the existence checks below always look at this tree.
    gameData = std::make_unique<presentation::GameData>(tree);

    for (const char* name : kMatchBootFiles) {
        if (!gameData->exists(name)) {
            std::cerr << "skip: missing " << name << '\n';
            return false;
        }
    }

    installPalette(tree);

    {
        // The database chooseTeams read, or the tree's.
        const formats::FcdbDatabase database = database_ ? std::move(*database_) : sim::loadFcdb(tree);
        database_.reset();
        // Both indices are checked: an out-of-range home index is the same
        // unplayable tree, not a reason to throw out of the match.
        const size_t count = database.teams.size();
        // The unsigned cast turns a negative index into a huge one, e.g. -1 becomes 4294967295, so
        // it fails the same test as an index past the end.
        if (static_cast<uint32_t>(awayTeam) >= count || static_cast<uint32_t>(homeTeam) >= count) {
            std::cerr << "skip: FCDB has " << database.teams.size() << " teams\n";
            return false;
        }
        // The chosen sheets are used only if the pair still equals the fields chooseTeams set;
        // otherwise both are rebuilt here.
        if (chosen_ && chosen_->teams == teams()) {
            matchData.sheets = std::move(chosen_->sheets);
        } else {
            // Home first: its sheet is built before the away index is used.
            sim::TeamSheet home = sim::makeTeamSheet(database, static_cast<unsigned>(homeTeam));
            sim::TeamSheet away = sim::makeTeamSheet(database, static_cast<unsigned>(awayTeam));
            matchData.sheets[0] = std::move(home);
            matchData.sheets[1] = std::move(away);
        }
        // Cleared on both paths, so the sheets are used by one init at most.
        chosen_.reset();
    }

    if (!sim::loadFormationTables(matchData, tree)) {
        std::cerr << "skip: GEN4TBLS.VIV formation tables unreadable\n";
        return false;
    }
    // Applies to both paths, including sheets that chooseTeams already checked.
    if (matchData.sheets[0].players.size() < 11 || matchData.sheets[1].players.size() < 11) {
        std::cerr << "skip: squad under 11 players\n";
        return false;
    }

    // The names only label the scoreboard and the boards: a tree without them
    // still plays.
    try {
        const auto names = formats::FcdbNames::parse(gameData->file("COMMON/FCDB_ENG.DBI"));
        const auto& records = names.teamNames;
        // Each side is bounds-checked on its own; a side past the name records keeps its strings
        // as they were.
        if (static_cast<uint32_t>(homeTeam) < records.size()) {
            teamAbbrev[0] = records[homeTeam].abbreviation;
            teamName[0] = records[homeTeam].name;
        }
        if (static_cast<uint32_t>(awayTeam) < records.size()) {
            teamAbbrev[1] = records[awayTeam].abbreviation;
            teamName[1] = records[awayTeam].name;
        }
    } catch (const std::exception& e) {
        // Goes to standard output and does not fail init.
        std::cout << "hud: no STR0 abbreviations (" << e.what() << ")\n";
    }

    if (!sim::loadMatchAnimData(matchData, tree)) {
        std::cerr << "skip: ANIM.MO clips unreadable\n";
        return false;
    }
    return true;
}

std::string MatchBoot::chooseTeams(const std::filesystem::path& tree, TeamPair teams)
{
    // Refused before the database is read.
    if (teams.home < 0 || teams.away < 0)
        return "a team is not in the team database";
    if (teams.home == teams.away)
        return "both sides are the same team";
    // The database is read once and kept across calls. A read failure returns an empty refusal
    // without taking the pair, so init later reads the tree itself with the teams it already had.
    if (!database_) {
        try {
            database_ = sim::loadFcdb(tree);
        } catch (const std::exception&) {
            return {};
        }
    }
    const formats::FcdbDatabase& database = *database_;
    // The same unsigned cast as in init, though negatives were already refused above.
    for (const int32_t index : {teams.home, teams.away})
        if (static_cast<uint32_t>(index) >= database.teams.size())
            return vd26::format("team {} is past the database's {} teams", index, database.teams.size());
    // The sheets init plays, so that init cannot refuse the pair later.
    ChosenSheets chosen{teams, {}};
    for (size_t side = 0; side < 2; ++side) {
        const int32_t index = side == 0 ? teams.home : teams.away;
        chosen.sheets[side] = sim::makeTeamSheet(database, static_cast<unsigned>(index));
        // A refusal here leaves chosen_, homeTeam and awayTeam as they were, and database_ stays
        // loaded for init.
        if (chosen.sheets[side].players.size() < 11)
            return vd26::format("team {} has a squad under 11 players", index);
    }
    chosen_ = std::move(chosen);
    homeTeam = teams.home;
    awayTeam = teams.away;
    return {};
}

bool bootTeams(MatchBoot& boot, const std::filesystem::path& tree, TeamPair teams)
{
    // The default pair skips chooseTeams, and init then reads the database itself.
    if (!teams.isDefault()) {
        if (const std::string refusal = boot.chooseTeams(tree, teams); !refusal.empty())
            std::cerr << vd26::format("live: teams {} and {} cannot play ({}); playing teams {} and {}\n",
                                      teams.home, teams.away, refusal, kDefaultHomeTeam, kDefaultAwayTeam);
    }
    return boot.init(tree);
}

} // namespace vd26::app
