// The camera (kinds 16, 17), practice (18 to 20) and highlights (5 to 7) boards.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/live/ig_boards.hpp"
#include "app/live/ig_paint.hpp"
#include "core/format.hpp"
#include "core/wrap.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"

namespace vd26::app {

namespace {

using namespace ig;

// Language string numbers for the camera board's rows, drawn top to bottom. The loop below also
// stops at the size of c.controls, so a row only appears when it has a control value.
constexpr std::array<int, 5> kCamRowIds = {1468, 1011, 1545, 1546, 1104};
// String numbers of the seven entries on kind 17, indexed by c.mode from 0 to 6.
constexpr std::array<int, 7> kCamSelIds = {175, 306, 405, 633, 769, 1757, 1711};

// Each button uses the pressed shape "btnd" when hot and "btnn" otherwise. A missing layout object
// is skipped, and only shapes that resolve are counted.
void pageButtons(IgBoards& b, render::SpriteBatch& batch, bool backHot, bool forwHot, presentation::FeDrawStats& stats)
{
    for (const auto& [name, hot] : {std::pair{"back", backHot}, std::pair{"forw", forwHot}})
        if (const formats::LayoutObject* o = layObj(b.layout, name))
            if (drawShape(b, batch, kGlobal, "INGAME.FSH", hot ? "btnd" : "btnn", float(o->x), float(o->y)))
                ++stats.shapes;
}

// Each caption is centred on its box, and a box narrower than 40 px is treated as 40 wide. So box6
// at x 100 with width 0 centres at 120.
void tabs(IgBoards& b, render::SpriteBatch& batch, presentation::FeDrawStats& stats)
{
    for (const auto& [name, id] : {std::pair{"box6", 295}, std::pair{"box7", 751}})
        if (const formats::LayoutObject* o = layObj(b.layout, name))
            stats.texts += paintCentered(b.text.get(), batch, boardText(b.text.get(), id),
                                         float(o->x) + float(std::max(o->width, 40)) / 2, float(o->y + 9), 90,
                                         kTextColor);
}

// The highlights boards list, count and index only slots that exist and carry a name.
bool validRow(const IgHlRow& r)
{
    return r.exists && !r.name.empty();
}

} // namespace

// Any kind other than 16 or 17 draws nothing and returns empty stats.
presentation::FeDrawStats IgBoards::draw(render::SpriteBatch& batch, const IgMatchData& m, const IgCamData& c)
{
    if (boardKind != 16 && boardKind != 17)
        return {};
    // The listed names are left out of the composite; kind 16 also leaves out typ4 and typ5, whose
    // space it fills with its own rows.
    presentation::FeDrawStats stats =
        boardKind == 16 ? compositeBoard(*this, batch, {"titl", "typ4", "typ5"}) : compositeBoard(*this, batch, {"titl"});
    matchHeader(*this, batch, m, true, stats);
    const presentation::FeText* t = text.get();
    const formats::LayoutObject* menu = layObj(layout, "menu");
    // Kind 16 shows a label and its control for each camera row. Kind 17, after this block, shows
    // the list of modes.
    if (boardKind == 16) {
        stats.texts += paintCentered(t, batch, boardText(t, 353), 320, 39, 400, kTextColor);
        for (size_t i = 0; i < kCamRowIds.size() && i < c.controls.size(); ++i) {
            // Rows are 34 px apart, starting 14 px below the "menu" object, or at 152 without it.
            // With menu y 130 the rows fall at 144, 178, 212 and so on.
            const float y = float(menu ? menu->y + 14 : 152) + 34.0f * float(i);
            stats.texts += paintCentered(t, batch, boardText(t, kCamRowIds[i]), 250, y, 190,
                                         row == static_cast<int>(i) ? kHotColor : kTextColor);
            stats.texts += paintCentered(t, batch, c.controls[i], 470, y, 120, kTextColor);
        }
        // The marker bar starts 8 px above its row's text line, so it keeps the same offset both
        // with and without "menu". A negative row draws no marker.
        if (row >= 0) {
            const float top = menu ? float(menu->y + 6) : 144.0f;
            drawQuad(batch, 168, top + 34.0f * float(row), 4, 16, kHotColor);
            ++stats.shapes;
        }
        // On this board page 1 lights "back" and page 0 lights "forw"; the practice boards light
        // them the other way round.
        pageButtons(*this, batch, page == 1, page == 0, stats);
        tabs(*this, batch, stats);
        return stats;
    }
    stats.texts += paintCentered(t, batch, boardText(t, 379), 320, 43, 400, kTextColor);
    // Entries are 16 px apart, at menu->x + 204 or at the screen centre 320 when there is no
    // "menu".
    for (int i = 0; i < 7; ++i) {
        const float x = menu ? float(menu->x + 204) : 320.0f;
        const float y = menu ? float(menu->y + 8 + 16 * i) : float(188 + 16 * i);
        stats.texts += paintCentered(t, batch, boardText(t, kCamSelIds[static_cast<size_t>(i)]), x, y, 180,
                                     c.mode == i ? kHotColor : kTextColor);
    }
    // The marker sits 6 px above the selected entry's text line: menu->y + 2 against + 8, and 182
    // against 188 without "menu".
    if (menu)
        drawQuad(batch, float(menu->x + 4), float(menu->y + 2 + 16 * c.mode), 4, 13, kHotColor);
    else
        drawQuad(batch, 120, float(182 + 16 * c.mode), 4, 13, kHotColor);
    ++stats.shapes;
    return stats;
}

// Only kinds 18 to 20 draw; every other kind returns empty stats.
presentation::FeDrawStats IgBoards::draw(render::SpriteBatch& batch, const IgMatchData& m, const IgPracData& p)
{
    if (boardKind < 18 || boardKind > 20)
        return {};
    presentation::FeDrawStats stats;
    // Kind 18 leaves out eight objects, kind 20 six and kind 19 four. These are the objects this
    // painter draws over or replaces.
    if (boardKind == 18)
        stats = compositeBoard(*this, batch, {"titl", "typ3", "typ4", "typ5", "typ8", "typ9", "ty12", "ty13"});
    else if (boardKind == 20)
        stats = compositeBoard(*this, batch, {"titl", "typ3", "typ4", "typ5", "typ8", "typ9"});
    else
        stats = compositeBoard(*this, batch, {"titl", "typ3", "typ4", "typ5"});
    matchHeader(*this, batch, m, true, stats);
    pageButtons(*this, batch, page == 0, page == 1, stats);
    tabs(*this, batch, stats);

    const presentation::FeText* t = text.get();
    // The box9 caption sits at y 142 on kind 18 and at 167 on the other two kinds.
    if (const formats::LayoutObject* o = layObj(layout, "box9"))
        stats.texts += paintCentered(t, batch, boardText(t, 1249), float(o->x) + float(std::max(o->width, 40)) / 2,
                                     boardKind == 18 ? 142.0f : 167.0f, 150, kTextColor);
    // Kinds 18 and 20 print the same count in two places; kind 19 prints it once.
    const std::string count = std::to_string(p.count);
    if (boardKind == 18) {
        stats.texts += paintCentered(t, batch, count, 216, 192, 40, kTextColor);
        stats.texts += paintCentered(t, batch, count, 421, 192, 40, kTextColor);
    } else if (boardKind == 19) {
        stats.texts += paintCentered(t, batch, count, 320, 167, 40, kTextColor);
    } else {
        stats.texts += paintCentered(t, batch, count, 216, 167, 40, kTextColor);
        stats.texts += paintCentered(t, batch, count, 421, 194, 40, kTextColor);
    }
    // Kind 19 has no option rows or buttons, so it stops here.
    if (boardKind == 19)
        return stats;

    const formats::LayoutObject* typ8 = layObj(layout, "typ8");
    const formats::LayoutObject* typ9 = layObj(layout, "typ9");
    // Option rows sit 8 px below typ8 and typ9, or at fixed y 265 and 288 when those objects are
    // missing.
    const float y8 = typ8 ? float(typ8->y + 8) : 265.0f;
    const float y9 = typ9 ? float(typ9->y + 8) : 288.0f;
    stats.texts += paintCentered(t, batch, boardText(t, 1920), 250, y8, 130, row == 1 ? kHotColor : kTextColor);
    stats.texts += paintCentered(t, batch, boardText(t, 374), 250, y9, 130, row == 2 ? kHotColor : kTextColor);
    // The value column shows string 1267 when the option is set and 1263 when it is not.
    stats.texts += paintCentered(t, batch, boardText(t, p.option1 ? 1267 : 1263), 440, y8, 60, kTextColor);
    stats.texts += paintCentered(t, batch, boardText(t, p.option2 ? 1267 : 1263), 440, y9, 60, kTextColor);

    // Kind 18 draws btn1 to btn6 with shapes bt4n to bt7n for j 1 to 4 and btnn for 5 and 6; j 2
    // gives btn2 with bt5n. Kind 20 draws only "on" and "off".
    for (int j = 1; j <= 6; ++j) {
        std::string object, shape;
        if (boardKind == 18) {
            object = vd26::format("btn{}", j);
            shape = j <= 4 ? vd26::format("bt{}n", j + 3) : "btnn";
        } else if (j >= 5) {
            object = j == 5 ? "on" : "off";
            shape = "btnn";
        } else {
            continue;
        }
        if (const formats::LayoutObject* o = layObj(layout, object))
            if (drawShape(*this, batch, kGlobal, "INGAME.FSH", shape, float(o->x), float(o->y)))
                ++stats.shapes;
    }
    return stats;
}

// Only kinds 5 to 7 draw. Kind 7 gets the same composite as kind 5 and nothing more.
presentation::FeDrawStats IgBoards::draw(render::SpriteBatch& batch, const IgHlData& h)
{
    if (boardKind < 5 || boardKind > 7)
        return {};
    presentation::FeDrawStats stats = boardKind == 6
                                          ? compositeBoard(*this, batch, {"titl", "typ6", "typ8"})
                                          : compositeBoard(*this, batch, {"titl", "typ4", "typ5", "typ6", "typ7"});
    // hl and page index this filtered list, not h.rows. A slot that does not exist, or has no
    // name, shifts the later slots up.
    std::vector<const IgHlRow*> valid;
    for (const IgHlRow& r : h.rows)
        if (validRow(r))
            valid.push_back(&r);
    const int n = static_cast<int>(valid.size());
    const IgHlRow* selected = nullptr;
    // With no valid slot, hl and page go back to 0 and selected stays null. The name and slot
    // boxes then show nothing or dashes.
    if (n == 0) {
        page = hl = 0;
    } else {
        // hl is wrapped by the count and then used as an index into valid. page is its block of
        // ten, so hl 23 gives page 2.
        hl = wrapIndex(hl, n);
        selected = valid[static_cast<size_t>(hl)];
        page = hl / 10;
    }

    const presentation::FeText* t = text.get();
    if (boardKind == 5) {
        if (const formats::LayoutObject* o = layObj(layout, "box3"))
            stats.texts += paintCentered(t, batch, boardText(t, 899), 320, float(o->y + 10), 400, kTextColor);
        if (const formats::LayoutObject* o = layObj(layout, "box6"); o && selected)
            stats.texts += paintCentered(t, batch, selected->name, float(o->x + 100), float(o->y + 9), 195, kSlotColor);
        // Without a selection, box8 shows a run of dashes in place of the slot number.
        if (const formats::LayoutObject* o = layObj(layout, "box8"))
            stats.texts += paintCentered(t, batch,
                                         selected ? vd26::format("SLOT {:04d}", selected->number) : "--------",
                                         float(o->x + 67), float(o->y + 9), 130, kSlotColor);
        if (const formats::LayoutObject* o = layObj(layout, "typ5"))
            stats.texts += paintCentered(t, batch, boardText(t, 1484), float(o->x), float(o->y + 6), 120, kTextColor);
        if (const formats::LayoutObject* o = layObj(layout, "typ7"))
            stats.texts += paintCentered(t, batch, boardText(t, 885), float(o->x - 4), float(o->y + 6), 100, kTextColor);
        if (const formats::LayoutObject* o = layObj(layout, "typ6"))
            stats.texts += paintCentered(t, batch, boardText(t, 899), float(o->x - 4), float(o->y + 6), 100, kTextColor);
    } else if (boardKind == 6) {
        if (h.match)
            matchHeader(*this, batch, *h.match, false, stats);
        if (const formats::LayoutObject* o = layObj(layout, "lst1")) {
            std::vector<std::string> names;
            for (int i = 10 * page; i < n && i < 10 * page + 10; ++i)
                names.push_back(valid[static_cast<size_t>(i)]->name);
            presentation::paintListRows(batch, *o, names, hl - 10 * page, *text, kBoardFont, stats);
        }
        // Kind 6 swaps the boxes of kind 5: the slot number goes in box6 and the name in box8.
        if (const formats::LayoutObject* o = layObj(layout, "box6"); o && selected)
            stats.texts += paintCentered(t, batch, vd26::format("SLOT {:04d}", selected->number), float(o->x + 70),
                                         float(o->y + 9), 135, kSlotColor);
        if (const formats::LayoutObject* o = layObj(layout, "box8"); o && selected)
            stats.texts += paintCentered(t, batch, selected->name, float(o->x + 70), float(o->y + 9), 135, kSlotColor);
    }
    return stats;
}

} // namespace vd26::app
