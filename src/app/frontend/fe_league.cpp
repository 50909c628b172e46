// League screen FEFLOW73 and the league-configuration screens 72 to 80.
#include <algorithm>
#include <array>
#include <string>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/screen_text.hpp"
#include "app/frontend/slider_thumb.hpp"
#include "core/format.hpp"
#include "core/wrap.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;

namespace {

// Cycling order of the configuration screens and the object each must have
// to be stepped onto.
constexpr std::array<int, 7> kOrder = {72, 74, 75, 76, 78, 79, 80};
// Paired with kOrder by index, so screen 72 is stepped onto only when its layout has "bnnr", 74
// when it has "titl", and so on. The openers' probe for 72 is "back", so opening 72 and stepping
// onto it test different objects.
constexpr std::array<std::string_view, 7> kProbes = {"bnnr", "titl", "s001", "alok", "alok", "s001", "pn00"};

constexpr uint32_t kRowBar = 0x3060E0FFu;
constexpr uint32_t kCaptionColor = 0xFFEBEBEBu;

} // namespace

// Does nothing while the league screen is closed. Taking step % 9 first drops whole laps, so a
// large step adds at most 8 either way before wrapping over the nine rows.
void FeFlow::moveLeague(int step)
{
    if (leagueOpen)
        leagueRow = wrapIndex(leagueRow + step % 9, 9);
}

// Only reports whether the league screen is open; it changes no state.
bool FeFlow::enterLeague()
{
    return leagueOpen;
}

void FeFlow::cycleLeagueScreen(int step)
{
    // A cfgScreen missing from kOrder (0 or a family screen) counts as position 0, so the search
    // starts as if from 72.
    const auto at = std::find(kOrder.begin(), kOrder.end(), cfgScreen);
    int p = at == kOrder.end() ? 0 : static_cast<int>(at - kOrder.begin());
    // At most seven tries, one per screen, and it stops at the first screen whose layout has its
    // probe. For example, with step +1 from 74 and no "s001" in layout 75, it goes on to 76. With
    // step 0 or 7, p never moves.
    for (int tries = 0; tries < 7; ++tries) {
        p = wrapIndex(p + step % 7, 7);
        const formats::ScreenLayout* layout = cfgLayout(kOrder[static_cast<size_t>(p)]);
        if (layout && layout->object(kProbes[static_cast<size_t>(p)]))
            break;
    }
    // The screen taken last becomes current even when none had its probe.
    cfgScreen = kOrder[static_cast<size_t>(p)];
    // The name and team row are reset on every cycle, including when the same screen is taken
    // again.
    cfgName = vd26::format("FEFLOW{}", cfgScreen);
    cfgTeamRow = 0;
}

FeDrawStats FeFlow::drawLeague(render::SpriteBatch& batch) const
{
    FeDrawStats stats = presentation::composite(layout73, batch, art, text.get(), &draw73, nullptr);
    const int onPage = wrapIndex(leagueRow, 9);
    // The bar sits 19 pixels per row below 131, so row 2 is lit at y 169, before the rows are
    // painted over it.
    fillBox(batch, 32, float(onPage * 19 + 131), 230, 16, kRowBar);
    // Rows pn00 to pn08 are painted with roster indices counted from the start of leagueRow's page
    // of nine.
    const int start = (leagueRow / 9) * 9;
    for (int i = 0; i < 9; ++i)
        if (const formats::LayoutObject* row = layout73.object(vd26::format("pn{:02}", i)))
            paintRosterRow(*row, batch, start + i, i == onPage, stats);
    // Like the squad grid, this screen draws no mouse cursor.
    return stats;
}

// Draws nothing and returns zero stats when the current screen has no loaded layout or is not one
// of the seven configuration screens.
FeDrawStats FeFlow::drawLeagueCfg(render::SpriteBatch& batch) const
{
    const formats::ScreenLayout* layout = cfgLayout(cfgScreen);
    const std::vector<std::string>* list = nullptr;
    switch (cfgScreen) {
    case 72: list = &draw72; break;
    case 74: list = &draw74; break;
    case 75: list = &draw75; break;
    case 76: list = &draw76; break;
    case 78: list = &draw78; break;
    case 79: list = &draw79; break;
    case 80: list = &draw80; break;
    default: break;
    }
    if (!layout || !list)
        return {};

    const presentation::FeUiState ui = pointerUiState(*layout);
    FeDrawStats stats = presentation::composite(*layout, batch, art, text.get(), list, &ui);

    if (cfgScreen == 72) {
        // The three buttons are drawn from shapes b010 to b012 of the feflow72 art. All three take
        // the same caption, language string 233.
        static constexpr std::array<std::pair<std::string_view, const char*>, 3> kButtons = {
            {{"bt10", "b010"}, {"bt20", "b011"}, {"bt30", "b012"}}};
        for (const auto& [name, shapeName] : kButtons) {
            const formats::LayoutObject* o = layout->object(name);
            if (!o)
                continue;
            const presentation::ScreenArt::Shape shape = art.shape("..\\feflow72\\", "feflow72", shapeName, -1);
            if (shape.texture != 0) {
                // The object's own size wins, and the shape's size is used only for an object with
                // no positive width or height.
                const float w = float(o->width > 0 ? o->width : shape.width);
                const float h = float(o->height > 0 ? o->height : shape.height);
                batch.draw(shape.texture, {float(o->x), float(o->y), w, h}, {0, 0, 1, 1}, 0xFFFFFFFFu);
                ++stats.shapes;
            } else {
                // A missing shape is counted, but the caption is still tried.
                ++stats.missingArt;
            }
            const FontPick font = pickFont(text.get(), 4);
            const std::string_view caption = languageString(text.get(), 233);
            if (!textAvailable() || !font.font || caption.empty())
                continue;
            drawCentredIn(batch, font, caption, *o, kCaptionColor);
            ++stats.texts;
        }
    }

    // Screen 80 pages twelve "pn" rows, and screens 74 and 79 page five "rr" rows. If wrapIndex(7,
    // 5) is 2, rows 5 to 9 are shown and row 7 is lit.
    const int page = cfgScreen == 80 ? 12 : 5;
    const bool rosterRows = cfgScreen == 74 || cfgScreen == 79 || cfgScreen == 80;
    if (rosterRows) {
        const char* prefix = cfgScreen == 80 ? "pn" : "rr";
        const int onPage = wrapIndex(cfgTeamRow, page);
        for (int i = 0; i < page; ++i)
            if (const formats::LayoutObject* row = layout->object(vd26::format("{}{:02}", prefix, i)))
                paintRosterRow(*row, batch, cfgTeamRow - onPage + i, i == onPage, stats);
    }

    // Only row kt00 gets the team's kit. It is lit only when cfgTeamRow is -1, which move() never
    // produces because it clamps the row to 0 or more.
    if (cfgScreen == 74 && teamDb && text) {
        // The team record holds one kit: the first row shows it, the second
        // (a second kit in the original design) none.
        const formats::FcdbTeam* team = cfgTeam();
        for (int i = 0; i < 9; ++i)
            if (const formats::LayoutObject* row = layout->object(vd26::format("kt{:02}", i)))
                presentation::paintRowLabel(batch, *row, "", *text, 0, i == 0 && cfgTeamRow == -1,
                                            i == 0 && team ? &team->kit : nullptr, stats);
    }

    const bool allOk = cfgScreen == 76 || cfgScreen == 78;
    // Help follows the selected object unless nothing or "back" is selected. In that case screens
    // 76 and 78 explain "alok", and the others pass the selection on unchanged.
    const std::string helpFor =
        !ui.selected.empty() && !formats::iequals(ui.selected, "back") ? ui.selected : allOk ? "alok" : ui.selected;
    drawHelpPane(*layout, batch, stats, helpFor);

    // Roster sliders show the page rather than the row. For example, 23 players with a page of 5
    // give a range of 0 to 3. The value maxima 4, 15 and 8 match the clamps in move().
    auto slider = [&](std::string_view name, int maximum, bool roster) {
        const formats::LayoutObject* o = layout->object(name);
        if (!o)
            return;
        if (roster) {
            const int n = rosterSize();
            paintSliderThumb(batch, art, *o, cfgTeamRow / page, 0, std::max(0, n / page - 1));
            return;
        }
        // Screen 79 shows cfgValue78, the value that move() steps on screens 78 and 79.
        const int value = cfgScreen == 75 ? cfgValue75 : cfgScreen == 76 ? cfgValue76 : cfgValue78;
        paintSliderThumb(batch, art, *o, value, 0, maximum);
    };
    switch (cfgScreen) {
    case 74: slider("sbar", 0, true); break;
    case 75: slider("s001", 4, false); break;
    case 76: slider("s001", 15, false); break;
    case 78: slider("s001", 8, false); break;
    case 79:
        slider("sbar", 0, true);
        slider("s001", 8, false);
        break;
    case 80:
        slider("sb00", 0, true);
        slider("sb01", 0, true);
        break;
    default: break;
    }
    drawCursor(batch, stats);
    return stats;
}

} // namespace vd26::app
