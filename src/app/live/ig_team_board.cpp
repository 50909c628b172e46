// The pages of team management (kinds 8 to 15) and the squads they show.
#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/live/ig_boards.hpp"
#include "app/live/ig_paint.hpp"
#include "app/live/match_boot.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "formats/fcdb_names.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"
#include "sim/world/world.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

using namespace ig;

// Title string numbers for kinds 8 to 13, indexed by boardKind - 8.
constexpr std::array<int, 7> kSubtId = {748, 1788, 946, 250, 1379, 1025, 0};
// The hub's six entries and their captions, paired by index. The captions are in a different order
// from kSubtId.
constexpr std::array<const char*, 6> kHub = {"b000", "b001", "b002", "b003", "b004", "b005"};
constexpr std::array<int, 6> kHubId = {748, 1788, 1379, 250, 1025, 946};
// Formation buttons and the feflow72 shapes drawn on them, paired by index.
constexpr std::array<const char*, 3> kBtn = {"b010", "b011", "b012"};
constexpr std::array<const char*, 3> kShape = {"bt10", "bt20", "bt30"};
constexpr uint32_t kDotColor = 0xDC60E0FFu;
constexpr uint32_t kPairOn = 0xE6DC785Au;
constexpr uint32_t kPairOff = 0x96DC785Au;

// Names are matched to players by position: names[k] belongs to db->players[k].
struct Database {
    std::optional<formats::FcdbDatabase> db;
    std::vector<std::string> names;
};

// Read on first use for a tree and kept for the process: the team pages are
// opened many times a match and the files do not change under it.
const Database& databaseOf(const fs::path& tree)
{
    // The lock covers both the lookup and the file reads. A second caller for the same tree waits
    // until the first has filled the entry.
    static std::mutex lock;
    static std::map<std::string, Database> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    // The key is the lexically normal path, so "a/b/../c" and "a/c" share one entry.
    auto [it, fresh] = loaded.try_emplace(tree.lexically_normal().string());
    // A cached entry is returned as it is, even when its reads failed. Failures are never retried
    // for that tree.
    if (!fresh)
        return it->second;
    Database& d = it->second;
    // Each file is read on its own. A missing file or a throwing parse leaves only that part
    // empty. The returned reference stays valid because std::map nodes do not move.
    try {
        if (const fs::path p = findCaseInsensitive(tree, "COMMON/FCDB.DBI"); !p.empty())
            d.db = formats::FcdbDatabase::parse(readFile(p), formats::FcdbSchema{});
    } catch (const std::exception&) {
        d.db.reset();
    }
    try {
        if (const fs::path p = findCaseInsensitive(tree, "COMMON/FCDBPENG.DBI"); !p.empty())
            d.names = formats::FcdbNames::parse(readFile(p)).playerNames;
    } catch (const std::exception&) {
        d.names.clear();
    }
    return d;
}

// An index outside the rows gives an empty caption, which rowLabel then leaves undrawn.
std::string rowText(const std::vector<IgSquadRow>& rows, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= rows.size())
        return {};
    const IgSquadRow& r = rows[static_cast<size_t>(i)];
    return vd26::format("#{} {}", r.shirt, r.name);
}

// An empty caption draws nothing, so layout rows past the end of a squad stay blank.
void rowLabel(IgBoards& b, render::SpriteBatch& batch, const formats::LayoutObject& o, const std::string& caption,
              bool selected, const formats::FcdbKit1998* kit, presentation::FeDrawStats& stats)
{
    if (!caption.empty())
        presentation::paintRowLabel(batch, o, caption, *b.text, 0, selected, kit, stats);
}

// Rows <prefix>00.. showing starters[first + r], selected when row is r.
void starterRows(IgBoards& b, render::SpriteBatch& batch, const IgTeamMgmt& team, const char* prefix, int count,
                 int first, bool selectable, presentation::FeDrawStats& stats)
{
    // Object names are the prefix plus two digits, so prefix "pr" with r 3 looks up "pr03".
    for (int r = 0; r < count; ++r)
        if (const formats::LayoutObject* o = layObj(b.layout, vd26::format("{}{:02}", prefix, r)))
            rowLabel(b, batch, *o, rowText(team.starters, first + r), selectable && b.row == r, &team.kit, stats);
}

// Returns v when it is at least 1 and fallback otherwise. Zero or negative sizes in a layout
// therefore get a default.
int orZero(int v, int fallback)
{
    return v >= 1 ? v : fallback;
}

void formationPage(IgBoards& b, render::SpriteBatch& batch, const IgTeamMgmt& team, presentation::FeDrawStats& stats)
{
    for (size_t i = 0; i < kBtn.size(); ++i) {
        const formats::LayoutObject* o = layObj(b.layout, kBtn[i]);
        if (!o)
            continue;
        // A zero texture means the shape did not resolve; it counts as missing art and the button
        // is skipped.
        const presentation::ScreenArt::Shape s = b.art.shape("..\\feflow72\\", "feflow72", kShape[i], -1);
        if (s.texture == 0) {
            ++stats.missingArt;
            continue;
        }
        // Drawn at the layout object's size, or at the shape's own size where the layout gives
        // none.
        batch.draw(s.texture, {float(o->x), float(o->y), float(orZero(o->width, s.width)),
                               float(orZero(o->height, s.height))},
                   {0, 0, 1, 1}, kWhite);
        ++stats.shapes;
    }

    // Position marks are objects named "p" plus three digits. Sorting them top to bottom, then
    // left to right, decides which starter's shirt number each mark shows.
    std::vector<const formats::LayoutObject*> marks;
    for (const formats::LayoutObject& o : b.layout.objects) {
        const std::string n = lowerName(o.name);
        if (n.size() == 4 && n[0] == 'p' && std::all_of(n.begin() + 1, n.end(), [](char c) { return c >= '0' && c <= '9'; }))
            marks.push_back(&o);
    }
    std::stable_sort(marks.begin(), marks.end(), [](const auto* a, const auto* c) {
        return a->y != c->y ? a->y < c->y : a->x < c->x;
    });
    if (marks.empty())
        return;
    // The bounding box of all marks, with each mark 32 px wide and high when the layout gives no
    // size. The dots below are spread across it.
    int minX = marks[0]->x, minY = marks[0]->y, maxX = INT32_MIN, maxY = INT32_MIN;
    for (const auto* o : marks) {
        minX = std::min(minX, o->x);
        minY = std::min(minY, o->y);
        maxX = std::max(maxX, o->x + orZero(o->width, 32));
        maxY = std::max(maxY, o->y + orZero(o->height, 32));
    }
    for (size_t j = 0; j < marks.size() && j < team.starters.size(); ++j) {
        const auto* o = marks[j];
        // The integer half width is used, so a width of 25 centres at x + 12.
        const float cx = float(o->x) + (o->width >= 1 ? float(o->width / 2) : 16.0f);
        const float y = float(o->y) + (o->height > 0 ? float(o->height / 2) : 16.0f);
        stats.texts += paintCentered(b.text.get(), batch, vd26::format("#{}", team.starters[j].shirt), cx, y, 30,
                                     kTextColor);
    }
    if (minX >= maxX || minY >= maxY)
        return;
    // posX and posZ run from -128 to 127 and span the bounding box, and the -3 centres the 6 px
    // dot. With minX 100 and maxX 300, posX 0 gives 100 + 0.5 * 200 - 3 = 197.
    for (size_t k = 0; k < 16 && k < team.starters.size(); ++k) {
        const float x = float(minX) + float(team.posX[k] + 128) / 256.0f * float(maxX - minX) - 3;
        const float y = float(minY) + float(team.posZ[k] + 128) / 256.0f * float(maxY - minY) - 3;
        drawQuad(batch, x, y, 6, 6, kDotColor);
    }
}

void substitutionPage(IgBoards& b, render::SpriteBatch& batch, const IgTeamMgmt& team,
                      presentation::FeDrawStats& stats)
{
    // pn00 to pn08 show starters 1 to 9 and are never highlighted.
    starterRows(b, batch, team, "pn", 9, 1, false, stats);

    // Entries are objects with four-letter names starting "pl". Sorting by lower-case name fixes
    // their draw order whatever the layout order.
    std::vector<const formats::LayoutObject*> entries;
    for (const formats::LayoutObject& o : b.layout.objects) {
        const std::string n = lowerName(o.name);
        if (n.size() == 4 && n.starts_with("pl"))
            entries.push_back(&o);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto* a, const auto* c) { return lowerName(a->name) < lowerName(c->name); });
    for (const auto* o : entries) {
        const std::string n = lowerName(o->name);
        // The fourth character picks the row. For "pln" names the starter index is the character
        // code minus 39, so "pln0" (code 48) shows starter 9 and "pln1" starter 10. For other "pl"
        // names the digit indexes the substitutes.
        const int c = static_cast<unsigned char>(n[3]);
        const bool selected = c - '0' == b.row;
        if (n[2] == 'n')
            rowLabel(b, batch, *o, rowText(team.starters, c - 39), selected, nullptr, stats);
        else
            rowLabel(b, batch, *o, rowText(team.substitutes, c - '0'), selected, &team.kit, stats);
    }

    // ab00 lights when row is 0 and ab01 when row is 1; both default to 24 px squares.
    for (int k = 0; k < 2; ++k)
        if (const formats::LayoutObject* o = layObj(b.layout, k == 0 ? "ab00" : "ab01"))
            drawQuad(batch, float(o->x), float(o->y), float(orZero(o->width, 24)), float(orZero(o->height, 24)),
                     b.row == k ? kPairOn : kPairOff);

    const presentation::FeText* text = b.text.get();
    if (const formats::LayoutObject* o = layObj(b.layout, "yc"))
        stats.texts += paintCentered(text, batch, std::to_string(team.yellowCards), float(o->x + 8), float(o->y + 6),
                                     20, kTextColor);
    if (const formats::LayoutObject* o = layObj(b.layout, "rc"))
        stats.texts += paintCentered(text, batch, std::to_string(team.redCards), float(o->x + 8), float(o->y + 6), 20,
                                     kTextColor);
}

// pr00 to pr04 show starters 1 to 5 and follow the selected row. kt00 shows the team kit, kt01 an
// empty kit and the rest no kit.
void playerPage(IgBoards& b, render::SpriteBatch& batch, const IgTeamMgmt& team, presentation::FeDrawStats& stats)
{
    starterRows(b, batch, team, "pr", 5, 1, true, stats);
    const formats::FcdbKit1998 blank{};
    for (int k = 0; k < 5; ++k) {
        const formats::LayoutObject* o = layObj(b.layout, vd26::format("kt{:02}", k));
        if (!o)
            continue;
        const formats::FcdbKit1998* kit = k == 0 ? &team.kit : k == 1 ? &blank : nullptr;
        presentation::paintRowLabel(batch, *o, "", *b.text, 0, false, kit, stats);
    }
    // Shows the first starter's shirt, name and condition, or an empty line when there are no
    // starters.
    if (const formats::LayoutObject* o = layObj(b.layout, "vit3")) {
        std::string s;
        if (!team.starters.empty()) {
            const IgSquadRow& r = team.starters[0];
            s = vd26::format("#{} {} {}", r.shirt, r.name, r.condition);
        }
        stats.texts += paintCentered(b.text.get(), batch, s, float(o->x + 84), float(o->y + 7), 160, kTextColor);
    }
}

void attitudePage(IgBoards& b, render::SpriteBatch& batch, const IgTeamMgmt& team, presentation::FeDrawStats& stats)
{
    const presentation::FeText* text = b.text.get();
    const std::string defence = boardText(text, 573, "Defence");
    const std::string attack = boardText(text, 249, "Attack");
    // Kind 11 places the thumb on a 0 to 100 scale. Kind 12 maps onto 0 to 8 with truncation, so
    // attitude 60 gives 60 * 8 / 100 = 4.
    if (const formats::LayoutObject* s = layObj(b.layout, "s001")) {
        if (b.boardKind == 11)
            presentation::paintSliderThumb(batch, *s, team.attitude, 0, 100);
        else
            presentation::paintSliderThumb(batch, *s, team.attitude * 8 / 100, 0, 8);
        // Defence is centred 120 px left of the slider. Attack is centred 40 px past its right
        // end, taking 160 as the width when the slider has none.
        stats.texts += paintCentered(text, batch, defence, float(s->x - 120), float(s->y - 16), 110, kTextColor);
        stats.texts += paintCentered(text, batch, attack, float(s->x + orZero(s->width, 160) + 40), float(s->y - 16),
                                     90, kTextColor);
    } else {
        stats.texts += paintCentered(text, batch, defence, 180, 90, 110, kTextColor);
        stats.texts += paintCentered(text, batch, attack, 560, 90, 90, kTextColor);
    }
    starterRows(b, batch, team, "pr", 5, 1, true, stats);
}

void markingPage(IgBoards& b, render::SpriteBatch& batch, const IgTeamMgmt& team, presentation::FeDrawStats& stats)
{
    // pn00 to pn11 show starters 0 to 11, unlike the substitution page's offset of 1.
    starterRows(b, batch, team, "pn", 12, 0, true, stats);
    if (const formats::LayoutObject* o = layObj(b.layout, "cmtx")) {
        // Without a width, the caption gets 120 px centred 60 px right of x.
        const float w = o->width >= 1 ? float(o->width) : 120.0f;
        const float cx = float(o->x) + (o->width >= 1 ? float(o->width / 2) : 60.0f);
        stats.texts += paintCentered(b.text.get(), batch, boardText(b.text.get(), 1025, "Man Marking"), cx,
                                     float(o->y + 8), w, kTextColor);
    }
}

void hubPage(IgBoards& b, render::SpriteBatch& batch, presentation::FeDrawStats& stats)
{
    for (size_t k = 0; k < kHub.size(); ++k) {
        const formats::LayoutObject* o = layObj(b.layout, kHub[k]);
        if (!o)
            continue;
        // Entries default to 262 by 25 px. The highlight bar is 3 px wider on each side and 2 px
        // taller above and below.
        const int w = orZero(o->width, 262), h = orZero(o->height, 25);
        if (b.row == static_cast<int>(k))
            drawQuad(batch, float(o->x - 3), float(o->y - 2), float(w + 6), float(h + 4),
                     presentation::kHighlightBarColor);
        stats.texts += paintCentered(b.text.get(), batch, boardText(b.text.get(), kHubId[k], "PAGE"),
                                     float(o->x + w / 2), float(o->y + h / 2), float(w), kTextColor);
    }
}

// The list is the home starters followed by the substitutes, capped at 16. It shows the block of
// five holding row: row 7 shows entries 5 to 9.
void markingList(IgBoards& b, render::SpriteBatch& batch, const IgMgmtData& d, presentation::FeDrawStats& stats)
{
    const IgTeamMgmt& home = d.teams[0];
    const IgTeamMgmt& away = d.teams[1];
    std::vector<IgSquadRow> squad = home.starters;
    squad.insert(squad.end(), home.substitutes.begin(), home.substitutes.end());
    const int n = static_cast<int>(std::min<size_t>(squad.size(), 16));
    const int first = b.row / 5 * 5;
    for (int k = 0; k < 5 && first + k < n; ++k) {
        // The rows are built here at fixed places (x 47, y 132 + 16k), not taken from the layout.
        formats::LayoutObject o;
        o.name = "p000";
        o.x = 47;
        o.y = 132 + 16 * k;
        o.width = 300;
        o.height = 16;
        rowLabel(b, batch, o, rowText(squad, first + k), first + k == b.row, &home.kit, stats);
    }
    // mm00 to mm02 pair home starters 9 to 11 with away starters 0 to 2. A pair is skipped when
    // either side lacks that player.
    for (size_t i = 0; i < 3 && 9 + i < home.starters.size() && i < away.starters.size(); ++i)
        if (const formats::LayoutObject* o = layObj(b.layout, vd26::format("mm0{}", i)))
            stats.texts += paintCentered(
                b.text.get(), batch, vd26::format("{} <-> {}", home.starters[9 + i].name, away.starters[i].name),
                float(o->x + 150), float(o->y + 9), 280, kTextColor);
    if (const formats::LayoutObject* o = layObj(b.layout, "sbar")) {
        // The slider's top is the last block of five: n 16 gives (16 + 4) / 5 - 1 = 3. A squad of
        // fewer than six gives 0.
        presentation::paintSliderThumb(batch, *o, b.row / 5, 0, squad.size() < 6 ? 0 : (n + 4) / 5 - 1);
        ++stats.shapes;
    }
}

// Team pages leave "0000" and every object whose name starts "tt" or "ad" out of the composite.
bool teamPageSkips(std::string_view name)
{
    return name == "0000" || (name.size() >= 2 && (name.starts_with("tt") || name.starts_with("ad")));
}

} // namespace

// pos16 is measured in 1/65536ths of half's unit and mapped to -128..127, clamped at both ends.
// With half 100, pos16 50 * 65536 gives 64, and 100 * 65536 gives 128, clamped to 127. A zero half
// gives 0 and never divides.
int32_t scaledPitchPos(int32_t pos16, int32_t half)
{
    if (half == 0)
        return 0;
    const int64_t v = int64_t(pos16) * 128 / (int64_t(half) * 65536);
    return static_cast<int32_t>(std::clamp<int64_t>(v, -128, 127));
}

// Squad indices 0 to 10 become starters and the rest substitutes. Names, condition, cards and
// positions come from the database and the world; anything not found keeps its default.
IgMgmtData buildTeamMgmt(const fs::path& tree, const MatchBoot& boot, const sim::World& w)
{
    IgMgmtData out;
    const Database& data = databaseOf(tree);
    for (int t = 0; t < 2; ++t) {
        IgTeamMgmt& r = out.teams[t];
        const sim::TeamSheet& sheet = boot.matchData.sheets[static_cast<size_t>(t)];
        r.teamName = boot.teamName[static_cast<size_t>(t)];
        // The flag shape is "F" plus the team number in three digits, so team 7 gives "F007".
        r.flagShape = vd26::format("F{:03}", static_cast<uint32_t>(t == 0 ? boot.homeTeam : boot.awayTeam));
        r.kit = sheet.team.kit;
        for (size_t i = 0; i < sheet.players.size(); ++i) {
            const formats::FcdbPlayer& p = sheet.players[i];
            // Each row starts with an empty name and condition 100, which stays when no database
            // or attribute record matches.
            IgSquadRow row{p.shirtNumber, {}, 100};
            if (data.db) {
                const auto& players = data.db->players;
                const auto found = std::find_if(players.begin(), players.end(),
                                                [&](const formats::FcdbPlayer& q) { return q.id == p.id; });
                // The name comes from the names list at the player's position in the database. A
                // player past the end of that list gets no name.
                const auto k = static_cast<size_t>(found - players.begin());
                if (found != players.end() && k < data.names.size())
                    row.name = data.names[k];
            }
            // Each of the 22 world players is checked for this side and squad index. Flag bit 0x02
            // adds a yellow card, and either bit of 0x28 adds a red one.
            for (int rowIndex = 0; rowIndex < 22; ++rowIndex) {
                const sim::PlayerState& ps = w.players[static_cast<size_t>(rowIndex)];
                if (ps.team != t || ps.squadIndex != static_cast<int32_t>(i))
                    continue;
                // A word that names no attribute record counts as no match data.
                const sim::PlayerAttr* attr = ps.attrIndex >= 0 && static_cast<size_t>(ps.attrIndex) < w.attrs.size()
                                                  ? &w.attrs[static_cast<size_t>(ps.attrIndex)]
                                                  : nullptr;
                if (attr) {
                    row.condition = std::min<int32_t>(attr->stamina, 100);
                    if (attr->attrFlags & 0x02)
                        ++r.yellowCards;
                    if (attr->attrFlags & 0x28)
                        ++r.redCards;
                }
                // Only the first 16 squad entries have a place in posX and posZ.
                if (i < 16) {
                    r.posX[i] = scaledPitchPos(ps.posX16, w.pitch.halfWidth);
                    r.posZ[i] = scaledPitchPos(ps.posZ16, w.pitch.halfLength);
                }
            }
            (i <= 10 ? r.starters : r.substitutes).push_back(std::move(row));
        }
        // The average is truncated: conditions 100, 99 and 99 give 298 / 3 = 99. With no starters
        // it stays at its default.
        if (!r.starters.empty()) {
            int64_t sum = 0;
            for (const IgSquadRow& s : r.starters)
                sum += s.condition;
            r.avgCondition = static_cast<int32_t>(sum / static_cast<int64_t>(r.starters.size()));
        }
    }
    return out;
}

presentation::FeDrawStats IgBoards::draw(render::SpriteBatch& batch, const IgMgmtData& d)
{
    // Only kinds 8 to 15 draw; other kinds return empty stats.
    if (boardKind < 8 || boardKind > 15)
        return {};
    presentation::FeDrawStats stats = compositeBoard(*this, batch, {}, teamPageSkips);
    // vit0 and vit1 show each side's name and its average condition, e.g. "87%".
    for (int t = 0; t < 2; ++t)
        if (const formats::LayoutObject* o = layObj(layout, t == 0 ? "vit0" : "vit1")) {
            stats.texts += paintCentered(text.get(), batch, d.teams[t].teamName, float(o->x + 84), float(o->y + 7),
                                         160, kTextColor);
            stats.texts += paintCentered(text.get(), batch, vd26::format("{}%", d.teams[t].avgCondition),
                                         float(o->x + 152), float(o->y + 7), 44, kTextColor);
        }
    // Kinds 8 to 13 take their title from kSubtId, kind 15 uses string 1025, and kind 14 has no
    // title.
    if (boardKind <= 13)
        stats.texts += paintCentered(text.get(), batch,
                                     boardText(text.get(), kSubtId[static_cast<size_t>(boardKind - 8)], "MANAGEMENT"),
                                     400, 26, 300, kTextColor);
    else if (boardKind == 15)
        stats.texts += paintCentered(text.get(), batch, boardText(text.get(), 1025, "MANAGEMENT"), 400, 26, 300,
                                     kTextColor);

    // Every page shows only the home side except the marking list, which also reads the away
    // starters.
    const IgTeamMgmt& team = d.teams[0];
    switch (boardKind) {
    case 8: formationPage(*this, batch, team, stats); break;
    case 9: substitutionPage(*this, batch, team, stats); break;
    case 10: playerPage(*this, batch, team, stats); break;
    case 11:
    case 12: attitudePage(*this, batch, team, stats); break;
    case 13: markingPage(*this, batch, team, stats); break;
    case 14: hubPage(*this, batch, stats); break;
    // Given the range check above, only kind 15 reaches here.
    default: markingList(*this, batch, d, stats); break;
    }
    return stats;
}

} // namespace vd26::app
