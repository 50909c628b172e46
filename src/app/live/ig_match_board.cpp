// The match statistics, half-time and summary boards (kinds 1 to 4).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/live/ig_boards.hpp"
#include "app/live/ig_paint.hpp"
#include "core/format.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"

namespace vd26::app {

namespace {

using namespace ig;

// Title text ids indexed by board kind 1..4; entry 0 is never read, because draw returns early for
// kind 0.
constexpr std::array<int, 5> kTitle = {0, 28, 858, 776, 1553};
constexpr std::array<const char*, 5> kLabelSlots = {"typ3", "typ4", "typ5", "ty10", "ty11"};
// Page 0 rows: row 0 shows possession, rows 1..4 show stats columns 0..3.
constexpr std::array<int, 5> kPage0Ids = {1382, 516, 392, 758, 354};
// Page 1 rows: id 781 shows stats column 4 and the other id shows column 5.
constexpr std::array<int, 2> kPage1Ids = {781, 1708};
// Captions of the two page tabs, drawn in box6 and box7.
constexpr std::array<int, 2> kPageCap = {1771, 329};
constexpr std::array<const char*, 3> kCols = {"lst1", "lst2", "lst3"};
constexpr std::array<int, 3> kHeadIds = {1862, 1351, 1603};

struct Columns {
    float label, team0, team1;
};

// Paints three columns (minute, shirt, running score) with one row per goal in list order. Each
// header is centred on its column, with the width widened to at least 45: a list at x 100 of width
// 30 gives centre 122.5. A penalty tag wins over an own-goal tag when both are set. A column with
// no layout object is skipped, and no rows are painted when there are no goals.
void goalLists(IgBoards& b, render::SpriteBatch& batch, const IgMatchData& m, presentation::FeDrawStats& stats)
{
    for (size_t c = 0; c < kCols.size(); ++c) {
        const formats::LayoutObject* o = layObj(b.layout, kCols[c]);
        if (!o)
            continue;
        stats.texts += paintCentered(b.text.get(), batch, boardText(b.text.get(), kHeadIds[c]),
                                     float(o->x) + float(std::max(o->width, 45)) / 2, 143, 120, kTextColor);
        std::vector<std::string> rows;
        for (const IgGoal& g : m.goalList) {
            if (c == 0)
                rows.push_back(vd26::format("{}'", g.minute));
            else if (c == 1)
                rows.push_back(vd26::format("#{}{}", g.shirt, g.penalty ? " pen" : g.ownGoal ? " og" : ""));
            else
                rows.push_back(vd26::format("{}-{}", g.runningScore[0], g.runningScore[1]));
        }
        if (!rows.empty())
            presentation::paintListRows(batch, *o, rows, -1, *b.text, kBoardFont, stats);
    }
}

// Page 0 shows five rows and any other page shows two. Statistics (kind 1) and half-time (kind 2)
// place the label and team columns at slightly different x positions.
void statisticsPages(IgBoards& b, render::SpriteBatch& batch, const IgMatchData& m, presentation::FeDrawStats& stats)
{
    const presentation::FeText* text = b.text.get();
    const bool first = b.page == 0;
    const int rows = first ? 5 : 2;
    const Columns col = b.boardKind == 1 ? Columns{346, 232, 460} : Columns{340.5f, 218, 463};
    for (int r = 0; r < rows; ++r) {
        const formats::LayoutObject* o = layObj(b.layout, kLabelSlots[static_cast<size_t>(r)]);
        if (!o)
            continue;
        const int id = first ? kPage0Ids[static_cast<size_t>(r)] : kPage1Ids[static_cast<size_t>(r)];
        const float y = float(o->y + 8);
        stats.texts += paintCentered(text, batch, boardText(text, id), col.label, y, 190, kTextColor);
        for (int t = 0; t < 2; ++t) {
            std::string value;
            if (first && r == 0)
                value = vd26::format("{}%", m.possession[t]);
            else if (first)
                value = std::to_string(m.stats[t][r - 1]);
            else
                value = std::to_string(m.stats[t][id == 781 ? 4 : 5]);
            stats.texts += paintCentered(text, batch, value, t == 0 ? col.team0 : col.team1, y, 44, kTextColor);
        }
    }
    // Both tab captions are drawn, the current one in the hot colour; only the current tab gets
    // the pressed button shape.
    for (int k = 0; k < 2; ++k) {
        const bool current = b.page == k;
        if (const formats::LayoutObject* o = layObj(b.layout, k == 0 ? "box6" : "box7"))
            stats.texts += paintCentered(text, batch, boardText(text, kPageCap[static_cast<size_t>(k)]),
                                         float(o->x + 84), float(o->y + 8), 170, current ? kHotColor : kTextColor);
        if (!current)
            continue;
        if (const formats::LayoutObject* o = layObj(b.layout, k == 0 ? "btn1" : "btn2"))
            if (drawShape(b, batch, kGlobal, "INGAME.FSH", "btnd", float(o->x), float(o->y)))
                ++stats.shapes;
    }
}

} // namespace

// Only kinds 1..4 are painted here; any other kind returns empty counts. Each kind hands
// compositeBoard its own list of slot names, and kind 2 hands none.
presentation::FeDrawStats IgBoards::draw(render::SpriteBatch& batch, const IgMatchData& m)
{
    if (boardKind < 1 || boardKind > 4)
        return {};
    presentation::FeDrawStats stats;
    if (boardKind == 1)
        stats = compositeBoard(*this, batch, {"titl", "ty12", "ty13", "ty14", "ty15", "ty16", "typ8", "typ9"});
    else if (boardKind == 2)
        stats = compositeBoard(*this, batch, {});
    else
        stats = compositeBoard(*this, batch, {"titl", "typ3", "typ4", "typ5", "typ8", "typ9", "up", "down"});

    // The title is centred at x 320, eight units below the top of the titl slot.
    if (const formats::LayoutObject* o = layObj(layout, "titl"))
        stats.texts += paintCentered(text.get(), batch, boardText(text.get(), kTitle[static_cast<size_t>(boardKind)]),
                                     320, float(o->y + 8), 400, kTextColor);
    matchHeader(*this, batch, m, false, stats);
    // The summaries (kinds 3 and 4) list goals; statistics and half-time show the statistic pages.
    if (boardKind >= 3)
        goalLists(*this, batch, m, stats);
    else
        statisticsPages(*this, batch, m, stats);
    return stats;
}

} // namespace vd26::app
