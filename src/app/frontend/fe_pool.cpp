// Team pool and team database access: the head-to-head resource's team list,
// each entry named and given a flag stem from the team database, and the
// lookups every screen uses. Every lookup is a linear search done afresh.
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app/frontend/fe_flow.hpp"
#include "core/ascii.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "core/wrap.hpp"
#include "formats/fcdb_names.hpp"
#include "tournament/zvdro.hpp"

namespace vd26::app {

namespace fs = std::filesystem;
using formats::FcdbPlayer;
using formats::FcdbTeam;

namespace {

// The first database row (team or player) with the id; null when none.
template <class Row>
const Row* firstWithId(const std::vector<Row>& rows, uint16_t id)
{
    // A plain linear scan; when ids repeat, the earliest row wins.
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const Row& row) { return row.id == id; });
    return it == rows.end() ? nullptr : &*it;
}

// The language becomes part of a file name: only a plain word of letters is
// taken (as the text kit does), anything else reads the English names.
std::string playerFileCode(std::string_view language)
{
    // Only 1 to 8 ASCII letters pass; empty, longer or other codes fall back to eng. Upper-casing
    // gives names such as FCDBPENG.DBI.
    const bool plain = !language.empty() && language.size() <= 8
                       && std::all_of(language.begin(), language.end(), [](char c) {
                              return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                          });
    return asciiUppered(plain ? language : "eng");
}

// None yields null whenever no team is found; FirstWhenEmpty yields the first database team only
// when the pool is empty; First also yields it when a pool id is not in the database.
enum class Fallback { None, FirstWhenEmpty, First };

// The team of pool entry index (modulo the pool's size), with the accessor's
// fallback to the first database team.
const FcdbTeam* lookup(const FeFlow& fe, int index, Fallback fallback)
{
    // Without a database or with no teams, every fallback gives null.
    if (!fe.teamDb || fe.teamDb->teams.empty())
        return nullptr;
    const FcdbTeam* first = &fe.teamDb->teams.front();
    if (fe.poolIds.empty())
        return fallback == Fallback::None ? nullptr : first;
    // Callers hold indices of 0 or more; a negative one still lands inside.
    const int n = static_cast<int>(fe.poolIds.size());
    const FcdbTeam* team = fe.findTeam(fe.poolIds[static_cast<size_t>(wrapIndex(index, n))]);
    return team || fallback != Fallback::First ? team : first;
}

int occupiedSlots(const FcdbTeam* team)
{
    if (!team)
        return 0;
    // A roster id of 0 marks an empty slot; the other ids are counted without being checked
    // against the player table.
    return static_cast<int>(std::count_if(team->roster.begin(), team->roster.end(), [](uint16_t id) { return id != 0; }));
}

} // namespace

void FeFlow::loadTeams()
{
    try {
        // Found in any letter case, as every path into the tree.
        const fs::path resPath = findCaseInsensitive(root, "FE/TEAMHIST.ENG/ZVDRO.RES");
        if (resPath.empty())
            throw std::runtime_error("cannot open " + (root / "FE/TEAMHIST.ENG/ZVDRO.RES").string());
        tournament::ZvdroRes res;
        // A resource that fails to parse returns at once, so no pool field, poolCount and
        // teamCursor included, is changed.
        if (!tournament::parseZvdroRes(readFile(resPath), res))
            return;
        poolIds = res.teamIds;

        const fs::path dbPath = findCaseInsensitive(root, "COMMON/FCDB.DBI");
        const fs::path namesPath = findCaseInsensitive(root, "COMMON/FCDB_ENG.DBI");
        if (dbPath.empty() || namesPath.empty()) {
            // Without the database files each pool entry gets an empty name and stem, appended
            // after whatever the lists already held.
            poolNames.resize(poolNames.size() + poolIds.size());
            poolArt.resize(poolArt.size() + poolIds.size());
        } else {
            formats::FcdbDatabase db = formats::FcdbDatabase::parse(readFile(dbPath), formats::FcdbSchema::Layout68);
            const formats::FcdbNames names = formats::FcdbNames::parse(readFile(namesPath));
            // teamDb is set only after both files parse; a throw from either leaves it unchanged
            // and clears the pool in the outer catch.
            teamDb = std::move(db);

            const fs::path playerPath = findCaseInsensitive(root, "COMMON/FCDBP" + playerFileCode(language) + ".DBI");
            if (!playerPath.empty()) {
                // A bad player-name file does not clear the pool or the database, as the outer
                // catch would.
                try {
                    playerNames = formats::FcdbNames::parse(readFile(playerPath)).playerNames;
                } catch (const std::exception&) {
                    // The rows then show numbers only.
                }
            }

            teamNames.clear();
            for (const formats::FcdbTeamName& record : names.teamNames)
                teamNames.push_back(record.name);

            const std::vector<FcdbTeam>& teams = teamDb->teams;
            for (uint16_t id : poolIds) {
                const auto it = std::find_if(teams.begin(), teams.end(), [&](const FcdbTeam& t) { return t.id == id; });
                std::string name, stem;
                if (it != teams.end()) {
                    // The team's position in the database, not its id, indexes the parallel name
                    // list and forms the flag stem: the team at position 7 gets F007.
                    const size_t t = static_cast<size_t>(it - teams.begin());
                    if (t < names.teamNames.size())
                        name = names.teamNames[t].name;
                    stem = vd26::format("F{:03}", t);
                }
                poolNames.push_back(std::move(name));
                poolArt.push_back(std::move(stem));
            }
        }
    } catch (const std::exception&) {
        poolIds.clear();
        poolNames.clear();
        poolArt.clear();
    }
    // poolCount follows the pool on every path that reaches here, and a cursor past its end goes
    // back to the first entry.
    poolCount = static_cast<int>(poolIds.size());
    if (teamCursor >= poolCount)
        teamCursor = 0;
}

const FcdbTeam* FeFlow::findTeam(uint16_t id) const
{
    // Null whenever no database is loaded.
    return teamDb ? firstWithId(teamDb->teams, id) : nullptr;
}

const FcdbPlayer* FeFlow::findPlayer(uint16_t id) const
{
    return teamDb ? firstWithId(teamDb->players, id) : nullptr;
}

int FeFlow::playerIndex(const FcdbPlayer& player) const
{
    if (!teamDb)
        return -1;
    const auto& players = teamDb->players;
    // Matching by id rather than address means a copied row still finds its position, which is
    // also its index into playerNames.
    const auto it = std::find_if(players.begin(), players.end(), [&](const FcdbPlayer& p) { return p.id == player.id; });
    return it == players.end() ? -1 : static_cast<int>(it - players.begin());
}

const FcdbTeam* FeFlow::poolTeamFor(int index) const
{
    return lookup(*this, index, Fallback::None);
}

TeamPair FeFlow::exhibitionTeams() const
{
    // Until teams are chosen the pair stays default-constructed.
    if (!teams07Chosen)
        return {};
    const auto databaseIndex = [&](int poolIndex) {
        const FcdbTeam* team = poolTeamFor(poolIndex);
        // The database index is the team's offset in the teams array; -1 when the pool gives no
        // team for that index.
        return team ? static_cast<int32_t>(team - teamDb->teams.data()) : int32_t{-1};
    };
    return {databaseIndex(homeTeam), databaseIndex(awayTeam)};
}

const FcdbTeam* FeFlow::cfgTeam() const
{
    return lookup(*this, cfgTeamIndex, Fallback::FirstWhenEmpty);
}

int FeFlow::rosterSize() const
{
    return occupiedSlots(cfgTeam());
}

const FcdbTeam* FeFlow::gridSquad() const
{
    return lookup(*this, gridTeam, Fallback::First);
}

int FeFlow::gridRosterSize() const
{
    return occupiedSlots(gridSquad());
}

const FcdbPlayer* FeFlow::gridPlayer(int slot) const
{
    const FcdbTeam* team = gridSquad();
    if (!team || slot < 0 || static_cast<size_t>(slot) >= team->roster.size())
        return nullptr;
    const uint16_t id = team->roster[static_cast<size_t>(slot)];
    return id != 0 ? findPlayer(id) : nullptr;
}

std::array<int, 5> FeFlow::teamBars(const FcdbTeam* team) const
{
    // Every bar starts at 2; that value stays when there is no database, team or roster, or when
    // no roster id finds a player.
    std::array<int, 5> bars = {2, 2, 2, 2, 2};
    if (!teamDb || !team || team->roster.empty())
        return bars;
    // Rating indices: 12 Shot Power, 15 Shot Accuracy, 8 Passing, 14 Speed,
    // 1 Acceleration, 16 Tackle; the last bar takes all 17.
    std::array<long, 5> sum{};
    std::array<long, 5> count{};
    for (uint16_t id : team->roster) {
        const FcdbPlayer* p = id != 0 ? findPlayer(id) : nullptr;
        if (!p)
            continue;
        const auto& a = p->attributes;
        // Bar 0 averages two ratings and bar 2 another two, so their counts rise by 2 per player.
        sum[0] += a[12] + a[15];
        count[0] += 2;
        sum[1] += a[8];
        count[1] += 1;
        sum[2] += a[14] + a[1];
        count[2] += 2;
        sum[3] += a[16];
        count[3] += 1;
        // The last bar adds every attribute and counts 17 per player.
        for (uint8_t v : a)
            sum[4] += v;
        count[4] += 17;
    }
    for (size_t b = 0; b < bars.size(); ++b)
        if (count[b] > 0) {
            // A mean of 0..15 onto 0..10, rounded half up, in this order of
            // operations.
            const double value = double(sum[b]) / double(count[b]) * 2.0 / 3.0 + 0.5;
            bars[b] = std::clamp(static_cast<int>(value), 0, 10);
        }
    return bars;
}

std::string FeFlow::poolName(unsigned teamId) const
{
    // The cast keeps only the low 16 bits of teamId; an entry not found or without a name shows as
    // "team N".
    const auto it = std::find(poolIds.begin(), poolIds.end(), static_cast<uint16_t>(teamId));
    if (it != poolIds.end()) {
        const size_t i = static_cast<size_t>(it - poolIds.begin());
        if (i < poolNames.size() && !poolNames[i].empty())
            return poolNames[i];
    }
    return vd26::format("team {}", teamId);
}

std::string FeFlow::flagFileForTeam(unsigned teamId) const
{
    const auto it = std::find(poolIds.begin(), poolIds.end(), static_cast<uint16_t>(teamId));
    // The index is worked out before the found check but is used only when the id was found.
    const size_t i = static_cast<size_t>(it - poolIds.begin());
    return it != poolIds.end() && i < poolArt.size() ? poolArt[i] : std::string();
}

std::string FeFlow::rosterText(const FcdbPlayer& player) const
{
    // The shirt number always shows; the name is added only when the player's database position
    // has a non-empty name.
    std::string out = vd26::format("#{}", player.shirtNumber);
    const int index = playerIndex(player);
    if (index >= 0 && static_cast<size_t>(index) < playerNames.size() && !playerNames[static_cast<size_t>(index)].empty())
        out += " " + playerNames[static_cast<size_t>(index)];
    return out;
}

} // namespace vd26::app
