// Competition family screens: the group draw (18), the last 16 (23 and 24,
// the same content) and the group table (35).
#include "app/frontend/fe_flow.hpp"

#include <string_view>

#include "app/frontend/fe_comp_paint.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/fe_tourney.hpp"
#include "app/frontend/object_art.hpp"
#include "core/format.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;

namespace {

constexpr uint32_t kDrawName = 0xFFEBEBEBu;
constexpr uint32_t kDrawLetter = 0xFF60E0FFu;
constexpr uint32_t kLast16Name = 0xFF30120Cu;
constexpr uint32_t kLast16Winner = 0xFF181078u;
constexpr uint32_t kSelectionBar = 0x3060E0FFu;
constexpr uint32_t kSelectionFrame = 0xFF60E0FFu;
constexpr uint32_t kMissingArtBox = 0xC8603428u;

// The three drawing steps of the family painter over the current layout.
struct FamilyPainter {
    // References to the caller's objects, so a painter lives only inside one drawVdFamily call.
    const FeFlow& fe;
    const formats::ScreenLayout& layout;
    render::SpriteBatch& batch;
    FeDrawStats& stats;

    // One text counts once, however many glyphs it has.
    void text(const formats::LayoutObject* o, std::string_view s, uint32_t color)
    {
        // A text skipped for a missing object, an empty string or no face font is not counted.
        if (!o || s.empty() || !fe.textAvailable() || !fe.text->faceFont)
            return;
        drawFaceText(fe, batch, s, float(o->x), float(o->y), 14.0f, color);
        ++stats.texts;
    }
    void flag(const std::string& name, uint32_t team) { drawPoolFlag(fe, batch, layout, name, team, stats); }
    // A button's shape from the object's own art file, over its box; a box
    // without size takes the shape's. No picture: a dark box in its place.
    void art(std::string_view name, const std::string& shapeName)
    {
        const formats::LayoutObject* o = layout.object(name);
        if (!o)
            return;
        const auto shape = objectShape(fe.art, *o, shapeName);
        // A box size of 0 or less falls back to the shape's size, for the dark box too.
        const float w = float(o->width > 0 ? o->width : shape.width);
        const float h = float(o->height > 0 ? o->height : shape.height);
        if (shape.texture != 0) {
            drawShape(batch, shape, float(o->x), float(o->y), w, h);
            ++stats.shapes;
        } else {
            fillBox(batch, float(o->x), float(o->y), w, h, kMissingArtBox);
        }
    }
    void bar(const formats::LayoutObject* o)
    {
        // A selection bar over the object's box, 100 by 19 when the box has no size; nothing when
        // the object is absent.
        if (o)
            fillBox(batch, float(o->x), float(o->y), float(o->width > 0 ? o->width : 100),
                      float(o->height > 0 ? o->height : 19), kSelectionBar);
    }
};

} // namespace

FeDrawStats FeFlow::drawVdFamily(render::SpriteBatch& batch) const
{
    // Only screens 18, 23, 24 and 35 have both a layout and a list; any other screen draws nothing
    // and returns empty stats.
    const formats::ScreenLayout* layout = familyLayout(familyScreen);
    const std::vector<std::string>* list = familyScreen == 18   ? &draw18
                                           : familyScreen == 23 ? &draw23
                                           : familyScreen == 24 ? &draw24
                                           : familyScreen == 35 ? &draw35
                                                                : nullptr;
    if (!layout || !list)
        return {};

    const presentation::FeUiState ui = pointerUiState(*layout);
    // The layout's listed objects are composited first; the painter's text, flags and art then go
    // over them.
    FeDrawStats stats = presentation::composite(*layout, batch, art, text.get(), list, &ui);
    FamilyPainter p{*this, *layout, batch, stats};

    if (familyScreen == 18) {
        const std::vector<int> z = vdZones();
        for (size_t k = 0; k < z.size(); ++k) {
            // Zone k shows the pool team at index z[k] in tmNN and its group letter in gmNN, four
            // zones to a group: zones 0 to 3 get A, 4 to 7 get B.
            p.text(layout->object(vd26::format("tm{:02d}", k)), poolName(poolIds[size_t(z[k])]), kDrawName);
            p.text(layout->object(vd26::format("gm{:02d}", k)), std::string(1, char('A' + k / 4)), kDrawLetter);
        }
        p.bar(layout->object(vd26::format("tm{:02d}", familyCursor)));
        p.art("rand", "btup");
    } else if (familyScreen == 23 || familyScreen == 24) {
        // The tournament is built on first need; if it is still not ready, the board keeps only
        // the composite, the help pane and the cursor.
        if (!tourneyReady)
            ensureTourney();
        if (tourneyReady) {
            const auto& matches = tourney->bracket().matches;
            const auto& winners = tourney->koWinners();
            // Up to eight last-16 matches: the sides go in tf00 to tf07 and tf08 to tf15 and the
            // winner in qfNN; a side or winner still kNoTeam gets no flag and no name.
            for (size_t k = 0; k < 8 && k < matches.size(); ++k) {
                const uint32_t a = matches[k].teamA, b = matches[k].teamB, w = winners[k];
                p.flag(vd26::format("tf{:02d}", k), a);
                p.flag(vd26::format("tf{:02d}", k + 8), b);
                p.flag(vd26::format("qf{:02d}", k), w);
                if (a != tournament::kNoTeam)
                    p.text(layout->object(vd26::format("tm{:02d}", k)), poolName(a), kLast16Name);
                if (b != tournament::kNoTeam)
                    p.text(layout->object(vd26::format("tm{:02d}", k + 8)), poolName(b), kLast16Name);
                if (w != tournament::kNoTeam)
                    p.text(layout->object(vd26::format("qtm{}", k)), poolName(w), kLast16Winner);
            }
            p.art("strk", "hic1");
            p.art("stsc", "hic2");
            // The frame marks strk when familyCursor is 0 and stsc otherwise, in a 79 by 48 box
            // when the object has no size.
            if (const formats::LayoutObject* o = layout->object(familyCursor == 0 ? "strk" : "stsc")) {
                const float x = float(o->x), y = float(o->y);
                const float w = float(o->width > 0 ? o->width : 79), h = float(o->height > 0 ? o->height : 48);
                frameInside(batch, x, y, w, h, 2, kSelectionFrame);
            }
        }
    } else {
        if (!tourneyReady)
            ensureTourney();
        if (tourneyReady) {
            // The standings draw keeps its own stats, which are added here field by field.
            const FeDrawStats table = drawStandings(batch, *layout, familyValue35);
            stats.shapes += table.shapes;
            stats.missingArt += table.missingArt;
            stats.texts += table.texts;
        }
        p.bar(layout->object(vd26::format("ssn{}", familyCursor)));
        p.art("strk", "hic1");
        p.art("stsc", "hic2");
    }

    // The help pane and the cursor come last so that they lie over all of the screen's content.
    drawHelpPane(*layout, batch, stats, ui.selected);
    drawCursor(batch, stats);
    return stats;
}

std::vector<int> FeFlow::vdZones() const
{
    // Depends on familyCounter18, so the order can change with each accept on the group draw.
    return groupDrawOrder(poolIds.size(), familyCounter18);
}

} // namespace vd26::app
