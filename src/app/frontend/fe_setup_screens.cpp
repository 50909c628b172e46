// Exhibition set-up screens: the two teams with their shields, names and
// strength bars (FEFLOW07), the stadium choice (FEFLOW08), and the exhibition
// or practise set-up with two flags and the current row framed (FEFLOW09/50).
#include <algorithm>
#include <array>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/object_art.hpp"
#include "app/frontend/screen_text.hpp"
#include "core/format.hpp"
#include "core/wrap.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;

namespace {

// Language strings of the five strength bars' captions, in bar order.
constexpr std::array<int, 5> kSetupRowCaptions = {1691, 1330, 1741, 573, 1278};
// Language strings of the stadium names, by stadium cursor.
constexpr std::array<int, 10> kStadNameIdx = {965, 966, 1315, 1316, 1750, 1751, 1752, 1753, 1754, 1897};

constexpr uint32_t kFrameColor = 0xFF60E0FFu;
constexpr uint32_t kTextColor = 0xFFEBEBEBu;
constexpr uint32_t kBarTrackColor = 0xA0281414u;
constexpr uint32_t kBarFillColor = 0xDC80E060u;
constexpr uint32_t kMarkerColor = 0xFF60D8F0u;
constexpr uint32_t kStadiumNameColor = 0xFFC8EBF5u;

} // namespace

// Composites FEFLOW07 through the draw07 visibility list. It then frames the panel of the side
// being chosen and draws each team's shield and name, the five bar captions and five strength bars
// per team. The cursor comes last so it sits on top of everything.
FeDrawStats FeFlow::drawSetup07(render::SpriteBatch& batch) const
{
    FeDrawStats stats = presentation::composite(layout07, batch, art, text.get(), &draw07, nullptr);

    // A side of 0 frames the left panel at x 64, and any other value frames the right panel at x
    // 320, both 216 by 98 at y 172.
    const float frameX = side == 0 ? 64.0f : 320.0f;
    frameInside(batch, frameX, 172, 216, 98, 2, kFrameColor);

    // Font slot 4 is picked only when text is available. Otherwise the empty FontPick makes every
    // name and caption below skip drawing.
    const FontPick font = textAvailable() ? pickFont(text.get(), 4) : FontPick{};
    const bool hasPool = !poolIds.empty();
    struct Panel {
        std::string_view name, shield;
        int index;
    };
    // homeTeam and awayTeam are indices into the pool arrays, not team ids.
    for (const Panel& p : {Panel{"ltnm", "shdl", homeTeam}, Panel{"rtnm", "shdr", awayTeam}}) {
        // Bounds-checks the pool index against poolArt, so a negative or too-large index draws no
        // shield.
        const bool inArt = hasPool && p.index >= 0 && size_t(p.index) < poolArt.size();
        // The shield is drawn at its native art size at the layout object's corner. A flag with no
        // texture draws nothing and is not counted in stats.
        if (const formats::LayoutObject* o = layout07.object(p.shield); o && inArt && !poolArt[size_t(p.index)].empty())
            if (const auto flag = flagArt(art, poolArt[size_t(p.index)]); flag.texture != 0)
                drawShape(batch, flag, float(o->x), float(o->y), float(flag.width), float(flag.height));
        if (const formats::LayoutObject* o = layout07.object(p.name); o && font.font) {
            // The pool index, not the team id, names a team without a name here.
            const bool named = hasPool && p.index >= 0 && size_t(p.index) < poolNames.size()
                               && !poolNames[size_t(p.index)].empty();
            // With no name, index 3 shows as "team 3".
            const std::string label = named ? poolNames[size_t(p.index)] : vd26::format("team {}", p.index);
            drawText(batch, font, label, float(o->x), float(o->y), 14, kTextColor);
            ++stats.texts;
        }
    }

    // Captions stack at x 300 on a 15 px pitch: y 347, 362, 377, 392, 407. An empty language
    // string skips only its own row, so the other captions keep their places.
    if (font.font)
        for (size_t i = 0; i < kSetupRowCaptions.size(); ++i) {
            const std::string_view caption = languageString(text.get(), kSetupRowCaptions[i]);
            if (caption.empty())
                continue;
            drawText(batch, font, caption, 300, float(347 + 15 * i), 12, kTextColor);
            ++stats.texts;
        }

    for (const auto& [prefix, index] : {std::pair{"lb", homeTeam}, std::pair{"rb", awayTeam}}) {
        // A null team is used when there is no database, no pool, or no teams in the database.
        // teamBars then gets nullptr. The pool index is passed through wrapIndex with the pool
        // size before poolIds is indexed.
        const formats::FcdbTeam* team = teamDb && hasPool && !teamDb->teams.empty()
                                            ? findTeam(poolIds[size_t(wrapIndex(index, int(poolIds.size())))])
                                            : nullptr;
        const std::array<int, 5> bars = teamBars(team);
        for (int k = 1; k <= 5; ++k) {
            // Objects are named lb01..lb05 and rb01..rb05. Bar k uses bars[k-1].
            const formats::LayoutObject* o = layout07.object(vd26::format("{}{:02}", prefix, k));
            if (!o)
                continue;
            const float x = float(o->x), y = float(o->y);
            // A layout width or height below 1 falls back to 154 by 16.
            const float w = float(o->width >= 1 ? o->width : 154);
            const float h = float(o->height >= 1 ? o->height : 16);
            fillBox(batch, x, y, w, h, kBarTrackColor);
            // Even an empty bar shows a sliver.
            const float f = std::clamp(float(bars[size_t(k - 1)]) / 10.0f, 0.08f, 1.0f);
            presentation::ScreenArt::Shape fill;
            // Fill art is looked up only when the object carries a SHAPEID. Without a VPATH it is
            // taken from the global folder.
            if (const std::string* shape = shapeProp(*o, "SHAPEID")) {
                const std::string* vpath = o->prop("VPATH");
                fill = art.shape(vpath ? *vpath : "..\\global\\", artFileStem(*o), *shape, -1);
            }
            // The texture coordinates run 0..f across. With f = 0.5 only the left half of the art
            // shows, at its own scale.
            if (fill.texture != 0) // the art is cut to the bar's value, not squeezed
                batch.draw(fill.texture, {x, y, w * f, h}, {0, 0, f, 1}, 0xFFFFFFFFu);
            else
                fillBox(batch, x, y, w * f, h, kBarFillColor);
        }
    }

    // Drawn last so the cursor is never covered by bars or text.
    drawCursor(batch, stats);
    return stats;
}

// Composites FEFLOW08, then draws the ten stadium markers mp00..mp09 and frames the one under the
// stadium cursor. The stadium's name is drawn under the map and again in the help pane.
FeDrawStats FeFlow::drawStad08(render::SpriteBatch& batch) const
{
    FeDrawStats stats = presentation::composite(layout08, batch, art, text.get(), &draw08, nullptr);

    for (int i = 0; i < 10; ++i) {
        const formats::LayoutObject* o = layout08.object(vd26::format("mp{:02}", i));
        if (!o)
            continue;
        const float x = float(o->x), y = float(o->y);
        // Markers fall back to 43 by 43 when the layout gives no size.
        const float w = float(o->width >= 1 ? o->width : 43);
        const float h = float(o->height >= 1 ? o->height : 43);
        // The ball is inset by a quarter on each side at half size: a 43 px object shows a 21.5 px
        // ball starting 10.75 px in. The fallback square is 0.3 wide at 0.35, so it is also
        // centred.
        const auto marker = art.shape("..\\global\\", "ball", "b000", -1);
        if (marker.texture != 0)
            drawShape(batch, marker, x + 0.25f * w, y + 0.25f * h, 0.5f * w, 0.5f * h);
        else
            fillBox(batch, x + 0.35f * w, y + 0.35f * h, 0.3f * w, 0.3f * h, kMarkerColor);
        // Counted whether the ball art or the fallback square was drawn.
        ++stats.shapes;
        // The frame sits 2 px outside the marker object.
        if (i == stadium)
            frameInside(batch, x - 2, y - 2, w + 4, h + 4, 2, kFrameColor);
    }

    // Only cursor values 0..9 with text available get a name. Any other value leaves it empty,
    // which skips both name draws.
    const std::string_view name =
        stadium >= 0 && stadium < int(kStadNameIdx.size()) && textAvailable()
            ? languageString(text.get(), kStadNameIdx[size_t(stadium)])
            : std::string_view();
    if (const FontPick font = pickFont(text.get(), 4); !name.empty() && font.font) {
        drawText(batch, font, name, 320, 191, 14, kStadiumNameColor);
        ++stats.texts;
        // The same name is drawn again, 12 px right and 4 px down from the help object, at size
        // 13.
        if (const formats::LayoutObject* help = layout08.object("help")) {
            drawText(batch, font, name, float(help->x + 12), float(help->y + 4), 13, kTextColor);
            ++stats.texts;
        }
    }

    drawCursor(batch, stats);
    return stats;
}

// Draws nothing while set-up is closed. Practise uses layout50 and exhibition uses layout09, and
// both share the draw09 visibility list. Two flags and two team names follow, then a frame around
// the current row.
FeDrawStats FeFlow::drawSetup(render::SpriteBatch& batch) const
{
    if (!setupOpen)
        return {};
    const formats::ScreenLayout& layout = practise ? layout50 : layout09;
    FeDrawStats stats = presentation::composite(layout, batch, art, text.get(), &draw09, nullptr);

    // After FEFLOW07 the pair chosen there, which the match plays; otherwise
    // the cup team pick's team on the left and its successor in the pool on
    // the right.
    const int size = int(poolIds.size());
    if (size > 0) {
        const bool chosen = teams07Chosen;
        // Example for the not-yet-chosen case: with n = 7 and a pool of 8, m = (7 + 1) % 8 = 0, so
        // the last team is paired with the first.
        const int n = wrapIndex(chosen ? homeTeam : teamCursor, size);
        const int m = chosen ? wrapIndex(awayTeam, size) : (n + 1) % size;
        for (const auto& [object, index] : {std::pair{"ltfg", n}, std::pair{"rtfg", m}}) {
            const formats::LayoutObject* o = layout.object(object);
            // Skips a side whose index is past poolArt, whose object is missing or whose art path
            // is empty.
            if (size_t(index) >= poolArt.size() || !o || poolArt[size_t(index)].empty())
                continue;
            const auto flag = flagArt(art, poolArt[size_t(index)]);
            // A flag whose art does not load is counted as missing rather than drawn.
            if (flag.texture != 0) {
                drawShape(batch, flag, float(o->x), float(o->y), float(flag.width), float(flag.height));
                ++stats.shapes;
            } else {
                ++stats.missingArt;
            }
        }
        // Uses font slot 0 here, unlike the slot 4 on FEFLOW07.
        if (const FontPick font = textAvailable() ? pickFont(text.get(), 0) : FontPick{}; font.font)
            for (const auto& [object, index] : {std::pair{"tltx", n}, std::pair{"trtx", m}}) {
                const formats::LayoutObject* o = layout.object(object);
                if (!o)
                    continue;
                // A team without a name shows its team id here.
                const bool named = size_t(index) < poolNames.size() && !poolNames[size_t(index)].empty();
                const std::string label =
                    named ? poolNames[size_t(index)] : vd26::format("team {}", poolIds[size_t(index)]);
                // The name is drawn 30 px left of its layout object.
                drawText(batch, font, label, float(o->x - 30), float(o->y), 14, kTextColor);
                ++stats.texts;
            }
    }

    // setupRow picks the frame object, so row 2 frames "alp2". A row with no such object gets no
    // frame, and sizes fall back to 217 by 55.
    if (const formats::LayoutObject* o = layout.object(vd26::format("alp{}", setupRow))) {
        const float w = float(o->width >= 1 ? o->width : 217);
        const float h = float(o->height >= 1 ? o->height : 55);
        frameInside(batch, float(o->x), float(o->y), w, h, 2, kFrameColor);
    }

    drawCursor(batch, stats);
    return stats;
}

} // namespace vd26::app
