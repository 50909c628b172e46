// The cup team pick (FEFLOW11: eight teams a page with flags, or a plain text
// list without its layout), the squad grid (FEFLOW43: four players a page
// with number, name, position and status icons) and the roster row of the
// league screens.
#include <algorithm>
#include <array>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/screen_text.hpp"
#include "core/format.hpp"
#include "core/wrap.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;

namespace {

// Language strings of the position labels, by position code 0..14.
constexpr std::array<int, 15> kPosLabel = {810, 1801, 979, 1801, 1531, 982, 1070, 1534,
                                           981, 751, 1533, 1801, 1801, 1070, 1070};
// Status-icon shapes of icon columns 0..2; columns 3 and 4 follow aggression.
constexpr std::array<std::string_view, 3> kTags = {"but1", "but2", "but3"};

// The team pick shows eight teams a page and the squad grid four players.
constexpr int kRowsPerPage = 8;
constexpr int kSquadPerPage = 4;

// Colours of the panel, the title, the current row, other rows, the row marker, the page line, the
// slider thumb and the squad band.
constexpr uint32_t kPanelColor = 0xE11C0E0Au;
constexpr uint32_t kTitleColor = 0xFFFFFFFFu;
constexpr uint32_t kCurrentColor = 0xFF60E0FFu;
constexpr uint32_t kRowColor = 0xFFEBEBEBu;
constexpr uint32_t kMarkColor = 0xFFFFC85Au;
constexpr uint32_t kPageColor = 0xFFC8C8C8u;
constexpr uint32_t kThumbColor = 0xFFFFE6D2u;
constexpr uint32_t kBandColor = 0xFF60E0FFu;

// Status icon of columns 3 and 4: a red card for the hard men, a yellow one
// for the rough, none for the rest.
std::string_view aggressionTag(uint8_t aggression)
{
    // Aggression 12 and above shows red, 9 to 11 yellow, so 10 gives "yell". Below 9 shows
    // nothing.
    return aggression >= 12 ? "redc" : aggression >= 9 ? "yell" : "";
}

// A row label of the team pick: the entry's name, else its team id.
std::string pickLabel(const FeFlow& fe, size_t i)
{
    // Callers keep i below poolIds.size(); forEachPageRow breaks there.
    return i < fe.poolNames.size() && !fe.poolNames[i].empty() ? fe.poolNames[i]
                                                                : vd26::format("team {}", fe.poolIds[i]);
}

// The rows of the team cursor's page: row(r, i) for each row r whose pool
// entry i exists.
template <class Row>
void forEachPageRow(const FeFlow& fe, Row&& row)
{
    // The first entry of the cursor's page: cursor 13 gives 8. An empty pool starts at 0, and rows
    // stop at the end of poolIds.
    const int first = fe.poolCount != 0 ? fe.teamCursor / kRowsPerPage * kRowsPerPage : 0;
    for (int r = 0; r < kRowsPerPage; ++r) {
        const int i = first + r;
        if (i < 0)
            continue;
        if (size_t(i) >= fe.poolIds.size())
            break;
        row(r, size_t(i));
    }
}

} // namespace

// Uses the laid-out grid once teams are loaded. Otherwise it paints a plain panel and a text list,
// and without a face font it keeps only the panel and returns empty stats.
FeDrawStats FeFlow::drawTeams(render::SpriteBatch& batch) const
{
    if (teamsLoaded)
        return drawTeamsGrid(batch);

    fillBox(batch, 24, 24, 592, 432, kPanelColor);
    if (!text || !text->faceFont || !textAvailable())
        return {};
    const FontPick face{&*text->faceFont, text->faceTextureId};
    FeDrawStats stats;
    drawText(batch, face, "SELECT YOUR TEAM", 48, 40, 18, kTitleColor);
    forEachPageRow(*this, [&](int r, size_t i) {
        drawText(batch, face, pickLabel(*this, i), 84, float(96 + 32 * r), 16,
                 int(i) == teamCursor ? kCurrentColor : kRowColor);
        ++stats.texts;
    });
    // The marker follows the cursor's row on the page, 4 px below the row's top.
    fillBox(batch, 52, float(96 + 32 * (teamCursor % kRowsPerPage) + 4), 18, 18, kMarkColor);
    // A pool of 17 gives 3 pages, and cursor 9 shows "PAGE 2/3". An empty pool shows "PAGE 1/1".
    const int pages = poolCount != 0 ? (poolCount + kRowsPerPage - 1) / kRowsPerPage : 1;
    const int page = poolCount != 0 ? teamCursor / kRowsPerPage : 0;
    drawText(batch, face, vd26::format("PAGE {}/{}", page + 1, pages), 48, 420, 14, kPageColor);
    drawCursor(batch, stats);
    return stats;
}

// Composites FEFLOW11 with no visibility list. Each page row then gets a flag in stf<r> and a name
// on a fixed 32 px pitch from y 172. The large flag of the team under the cursor and a page thumb
// on the slider follow.
FeDrawStats FeFlow::drawTeamsGrid(render::SpriteBatch& batch) const
{
    FeDrawStats stats = presentation::composite(layout11, batch, art, text.get(), nullptr, nullptr);
    const bool fontReady = text && text->faceFont && textAvailable();
    const FontPick face = fontReady ? FontPick{&*text->faceFont, text->faceTextureId} : FontPick{};

    forEachPageRow(*this, [&](int r, size_t i) {
        if (const formats::LayoutObject* o = layout11.object(vd26::format("stf{}", r))) {
            // Rows with a flag object but no loadable art are counted as missing.
            const auto flag = i < poolArt.size() && !poolArt[i].empty() ? flagArt(art, poolArt[i])
                                                                        : presentation::ScreenArt::Shape{};
            if (flag.texture != 0) {
                drawShape(batch, flag, float(o->x), float(o->y), float(o->width >= 1 ? o->width : 27),
                          float(o->height >= 1 ? o->height : 21));
                ++stats.shapes;
            } else {
                ++stats.missingArt;
            }
        }
        // Rows sit on a fixed pitch; only the name object's x is used.
        const formats::LayoutObject* name = layout11.object(vd26::format("tt{:02}", r));
        // Falls back to x 294 without a tt<r> object.
        drawText(batch, face, pickLabel(*this, i), name ? float(name->x) : 294.0f, float(172 + 32 * r), 16,
                 int(i) == teamCursor ? kCurrentColor : kRowColor);
        ++stats.texts;
    });

    // The large flag is shown only for a cursor inside poolArt with a non-empty art path.
    if (const formats::LayoutObject* o = layout11.object("tmfg");
        o && !poolIds.empty() && teamCursor >= 0 && size_t(teamCursor) < poolArt.size()
        && !poolArt[size_t(teamCursor)].empty())
        if (const auto flag = flagArt(art, poolArt[size_t(teamCursor)]); flag.texture != 0)
            drawShape(batch, flag, float(o->x), float(o->y), float(flag.width), float(flag.height));

    if (const formats::LayoutObject* o = layout11.object("sbar")) {
        const float H = float(o->height >= 1 ? o->height : 245);
        const float W = float(o->width >= 1 ? o->width : 8);
        if (poolCount == 0) {
            fillBox(batch, float(o->x), float(o->y), W, H, kThumbColor);
        } else {
            // With the default 245 px slider and 3 pages, the thumb is about 81.7 px tall. On page
            // 1 it starts about 54.4 px down: (245 - 81.7) / 3.
            const int pages = std::max(1, (poolCount + kRowsPerPage - 1) / kRowsPerPage);
            const float t = H / float(pages);
            const float y = float(o->y) + float(teamCursor / kRowsPerPage) * (H - t) / float(pages);
            fillBox(batch, float(o->x), y, W, t, kThumbColor);
        }
    }

    drawCursor(batch, stats);
    return stats;
}

// Composites FEFLOW43 and shows four players of gridTeam a page. Each row gets a name, a position
// label and up to five icons, with a band around gridRow, the team name, a page thumb and the save
// help pane.
FeDrawStats FeFlow::drawMgmtGrid(render::SpriteBatch& batch) const
{
    FeDrawStats stats = presentation::composite(layout43, batch, art, text.get(), &draw43, nullptr);
    const int n = gridRosterSize();
    const int R = gridRow;
    int page = 0, last = 0;
    if (teamDb && n >= 5) {
        last = (n + kSquadPerPage - 1) / kSquadPerPage - 1;
        // Paging applies only with a database and five or more players. Ten players give last 2,
        // so row 9 is on page 2.
        page = R >= 0 ? std::min(last, R / kSquadPerPage) : 0;
    }
    const int first = kSquadPerPage * page;
    const bool highlight = teamDb && n != 0;
    if (highlight) {
        const float y = float(20 * (R % kSquadPerPage));
        fillBox(batch, 168, 150 + y, 381, 2, kBandColor);
        fillBox(batch, 168, 170 + y, 381, 2, kBandColor);
    }

    const std::vector<std::string>* strings = text ? &text->strings.strings : nullptr;
    for (int j = 0; j < kSquadPerPage; ++j) {
        const int i = first + j;
        const formats::FcdbPlayer* player = gridPlayer(i);
        // An empty slot still paints an empty label. The name row is highlighted when it holds
        // gridRow.
        if (const formats::LayoutObject* o = layout43.object(vd26::format("v00{}", j)); o && text)
            presentation::paintRowLabel(batch, *o, player ? rosterText(*player) : std::string(), *text, 0,
                                        highlight && R == i, nullptr, stats);
        if (const formats::LayoutObject* o = layout43.object(vd26::format("v00{}", j + 4)); o && text) {
            std::string position;
            if (player && textAvailable()) {
                // Position codes above 14 use the last label.
                const int id = kPosLabel[std::min<size_t>(player->position, kPosLabel.size() - 1)];
                if (size_t(id) < strings->size())
                    position = (*strings)[size_t(id)];
            }
            presentation::paintRowLabel(batch, *o, position, *text, 4, false, nullptr, stats);
        }
        if (!player)
            continue;
        // Icon column 0 shows but1 only when value24 is non-zero, and columns 1 and 2 always show
        // but2 and but3. Columns 3 and 4 both take the aggression tag of attributes[0].
        for (int k = 0; k < 5; ++k) {
            const formats::LayoutObject* o = layout43.object(vd26::format("a{}{}", k, j));
            if (!o)
                continue;
            const std::string_view tag = k == 0   ? (player->value24 != 0 ? kTags[0] : "")
                                         : k < 3  ? kTags[size_t(k)]
                                                  : aggressionTag(player->attributes[0]);
            if (tag.empty())
                continue;
            const auto icon = art.shape("..\\feflow73\\", "feflow73", std::string(tag), -1);
            if (icon.texture != 0) {
                drawShape(batch, icon, float(o->x), float(o->y), 20, 20);
                ++stats.shapes;
            }
        }
    }

    if (const formats::LayoutObject* o = layout43.object("tmnm"); o && text) {
        // An empty pool uses gridTeam itself as the team id.
        const unsigned id = poolIds.empty() ? unsigned(gridTeam)
                                            : poolIds[size_t(wrapIndex(gridTeam, int(poolIds.size())))];
        presentation::paintRowLabel(batch, *o, poolName(id), *text, 4, false, nullptr, stats);
    }
    if (const formats::LayoutObject* o = layout43.object("sbar"))
        presentation::paintSliderThumb(batch, *o, page, 0, last);
    drawHelpPane(layout43, batch, stats, "save");
    return stats;
}

// Labels one roster slot of the configured team, or draws nothing without a team or text. An
// out-of-range slot, a 0 id or an unknown player paints an empty caption with no kit.
void FeFlow::paintRosterRow(const formats::LayoutObject& row, render::SpriteBatch& batch, int slot, bool selected,
                            FeDrawStats& stats) const
{
    const formats::FcdbTeam* team = cfgTeam();
    if (!team || !text)
        return;
    std::string caption;
    const formats::FcdbKit1998* kit = nullptr;
    if (slot >= 0 && size_t(slot) < team->roster.size() && team->roster[size_t(slot)] != 0)
        if (const formats::FcdbPlayer* player = findPlayer(team->roster[size_t(slot)])) {
            caption = rosterText(*player);
            kit = &team->kit;
        }
    presentation::paintRowLabel(batch, row, caption, *text, 0, selected, kit, stats);
}

} // namespace vd26::app
