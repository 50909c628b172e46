// Pop-ups, history boards, credits and cheats.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_paint.hpp"
#include "app/frontend/pad_axes.hpp"
#include "app/frontend/screen_text.hpp"
#include "core/format.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"

namespace vd26::app {

using presentation::FeDrawStats;

namespace {

// Past finals of the history boards. Id 0 is a side no team of the database
// carries: its stored name shows and it has no flag.
struct Final {
    int year;
    // The ids go to vdTeamName and vdFlagFile; the stored names are passed alongside for when the
    // id finds no team.
    uint16_t firstId;
    const char* firstName;
    uint16_t secondId;
    const char* secondName;
    int firstGoals;
    int secondGoals;
};
// Kept in year order; both drawHistory and the pointer code clamp the row to 0..8, one per entry.
constexpr std::array<Final, 9> kVdFinals = {{
    {1930, 861, "Uruguay", 862, "Argentina", 4, 2},
    {1934, 47, "Italy", 0, "Czechoslovakia", 2, 1},
    {1938, 47, "Italy", 864, "Hungary", 4, 3},
    {1950, 861, "Uruguay", 59, "Brazil", 2, 1},
    {1954, 72, "Germany", 864, "Hungary", 3, 2},
    {1958, 59, "Brazil", 39, "Sweden", 5, 2},
    {1962, 59, "Brazil", 0, "Czechoslovakia", 3, 1},
    {1966, 69, "England", 72, "Germany", 4, 2},
    {1970, 59, "Brazil", 47, "Italy", 4, 1},
}};

// Indexed by cheat number 0..7, the same index as cheats, cheatCursor and the btn and txt objects
// of layout95.
constexpr std::array<const char*, 8> kCheatLabels = {"Take a Dive", "Hot Potato",  "Big Heads",    "Skeleton Players",
                                                     "Crazy Ball",  "Silly Moves", "Flaming Ball", "Alien Model"};
// Read by bar index 0..3 in the control pop-up; each value gives both the printed percentage and
// the bar length.
constexpr std::array<int, 4> kGrav = {80, 80, 65, 80};
// Language string ids of the four credit lines, drawn top to bottom in this order.
constexpr std::array<int, 4> kRoles = {508, 509, 510, 511};

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGravBar = 0xFF5AECFFu;
constexpr uint32_t kCheatBar = 0x4660E8FFu;
constexpr uint32_t kCheatHelp = 0x96060A0Cu;
constexpr uint32_t kCreditsColor = 0xFFEBEBEBu;

// A function-local static is built on first use and lives on, so the pointer handed to composite
// stays valid.
const std::vector<std::string>& credVisible()
{
    static const std::vector<std::string> kCredVisible = {"back", "flag", "titl", "help"};
    return kCredVisible;
}

} // namespace

FeDrawStats FeFlow::drawPopup(render::SpriteBatch& batch) const
{
    const formats::ScreenLayout& layout =
        popupId == kPopupQuitYesNo ? layout37 : popupId == kPopupQuitOk ? layout10 : popupLayout;
    std::string selected;
    switch (popupId) {
    case kPopupQuitOk:
        // The highlighted button follows popupChoice in the quit and control pop-ups; the console
        // pop-up always highlights okay, and any other pop-up highlights none.
        selected = popupChoice == 1 ? "ok_1" : "canc";
        break;
    case kPopupQuitYesNo:
        selected = popupChoice == 1 ? "yes" : "no";
        break;
    case kPopupControl1:
        selected = popupChoice == 1 ? "nplr" : "npll";
        break;
    case kPopupIgConsel:
        selected = "okay";
        break;
    default:
        break;
    }
    presentation::FeUiState ui;
    ui.selected = selected;
    // The widget clock advances 16 per frame.
    ui.clock = frameCounter * 16;
    FeDrawStats stats =
        presentation::composite(layout, batch, art, text.get(), popupDraw.empty() ? nullptr : &popupDraw, &ui);
    const bool textOk = textAvailable();

    // Quit pop-ups show their caption and help pane only when text is loaded; the art alone still
    // draws.
    if ((popupId == kPopupQuitOk || popupId == kPopupQuitYesNo) && textOk) {
        addCaption(layout, "txt0", languageString(text.get(), popupId == kPopupQuitOk ? 232 : 220), batch, stats);
        drawHelpPane(layout, batch, stats, selected);
    }

    if (popupId == kPopupIgConsel) {
        if (const formats::LayoutObject* okay = layout.object("okay")) {
            const std::string* vpath = okay->prop("vpath");
            const presentation::ScreenArt::Shape shape =
                art.shape(vpath ? *vpath : "..\\global\\", "INGAME.FSH", popupChoice == 1 ? "btnd" : "btnn", -1);
            if (shape.texture != 0) {
                // Drawn at the object's position but with the shape's own size rather than the
                // object's.
                batch.draw(shape.texture, {float(okay->x), float(okay->y), float(shape.width), float(shape.height)},
                           {0, 0, 1, 1}, kWhite);
                ++stats.shapes;
            } else {
                ++stats.missingArt;
            }
            if (textOk)
                addCaption(layout, "okay", languageString(text.get(), 1256), batch, stats);
        }
    }

    if (popupId == kPopupControl1) {
        // The pad is looked for every frame until one is found; once its
        // source stops knowing it, the keyboard text shows and the next
        // frame looks again.
        std::optional<int> axis;
        if (controlPad >= 0) {
            axis = padAxes ? padAxes->axis(controlPad, 0) : std::nullopt;
            if (!axis)
                controlPad = -1;
        } else if (padAxes) {
            const std::vector<int> pads = padAxes->openPads();
            if (!pads.empty()) {
                // Only the first open pad is tried; it is remembered only if it reports axis 0.
                axis = padAxes->axis(pads.front(), 0);
                controlPad = axis ? pads.front() : -1;
            }
        }
        if (textOk) {
            addCaption(layout, "ctx0", languageString(text.get(), 258), batch, stats);
            // The axis magnitude as a percentage of 32767: -16384 gives 16384 * 100 / 32767 = 50.
            const std::string input = axis ? vd26::format("AX {}%", std::abs(*axis) * 100 / 32767) : "kbd";
            addCaption(layout, "ctx1", input, batch, stats);
            for (int i = 0; i < 4; ++i) {
                const int g = kGrav[static_cast<size_t>(i)];
                addCaption(layout, vd26::format("grv{}", i), vd26::format("{}%", g), batch, stats);
                // For i = 0..3 the bars are 1ls, 1rs, 2ls and 2rs.
                const formats::LayoutObject* bar = layout.object(vd26::format("{}{}", i / 2 + 1, i % 2 ? "rs" : "ls"));
                if (!bar)
                    continue;
                // The length is (object width - 8) times the percentage over 100, with a 4 px
                // minimum: width 108 at 80 gives 8000, 80 px; any span up to 499 gives 4.
                const int64_t span = (int64_t{bar->width} - 8) * g;
                const float width = span <= 499 ? 4.0f : float(span / 100);
                fillBox(batch, float(bar->x) + 4, float(bar->y) + float(bar->height) * 0.5f, width, 3, kGravBar);
                ++stats.shapes;
            }
            addCaption(layout, "npll", "3", batch, stats);
            addCaption(layout, "nplr", "5", batch, stats);
        }
    }

    drawCursor(batch, stats);
    return stats;
}

FeDrawStats FeFlow::drawHistory(render::SpriteBatch& batch) const
{
    // The row is clamped again here, so any stored value draws a valid final.
    const Final& f = kVdFinals[static_cast<size_t>(std::clamp(historyRow, 0, 8))];
    // Only 91 selects board 91; any other value, as in pointerActivate, draws board 90.
    const bool board91 = historyScreen == 91;
    const formats::ScreenLayout& layout = board91 ? layout91 : layout90;
    FeDrawStats stats = presentation::composite(layout, batch, art, text.get(), board91 ? &draw91 : &draw90, nullptr);
    if (!textAvailable())
        return stats;

    auto flag = [&](std::string_view name, uint16_t teamId) {
        const formats::LayoutObject* o = layout.object(name);
        if (!o)
            return;
        // An empty flag file or a missing texture is counted as missing art and the flag is
        // skipped.
        const std::string file = vdFlagFile(teamId);
        const presentation::ScreenArt::Shape shape =
            file.empty() ? presentation::ScreenArt::Shape{} : art.shape("..\\global\\", file, "f000", -1);
        if (shape.texture == 0) {
            ++stats.missingArt;
            return;
        }
        batch.draw(shape.texture, {float(o->x), float(o->y), float(shape.width), float(shape.height)}, {0, 0, 1, 1},
                   kWhite);
        ++stats.shapes;
    };

    if (board91) {
        addCaption(layout, "tltx", vdTeamName(f.firstId, f.firstName), batch, stats);
        addCaption(layout, "trtx", vdTeamName(f.secondId, f.secondName), batch, stats);
        flag("ltfg", f.firstId);
        flag("rtfg", f.secondId);
        drawHelpPane(layout, batch, stats, "fe08");
    } else {
        addCaption(layout, "year", std::to_string(f.year), batch, stats);
        addCaption(layout, "ltnm", vdTeamName(f.firstId, f.firstName), batch, stats);
        addCaption(layout, "rtnm", vdTeamName(f.secondId, f.secondName), batch, stats);
        addCaption(layout, "ltsc", std::to_string(f.firstGoals), batch, stats);
        addCaption(layout, "rtsc", std::to_string(f.secondGoals), batch, stats);
        flag("shdl", f.firstId);
        flag("shdr", f.secondId);
        drawHelpPane(layout, batch, stats, "yslb");
    }
    drawCursor(batch, stats);
    return stats;
}

FeDrawStats FeFlow::drawCredits(render::SpriteBatch& batch) const
{
    FeDrawStats stats = presentation::composite(layout19, batch, art, text.get(), &credVisible(), nullptr);
    // The credits skip the textAvailable check: the role lines draw whenever font 4 is found, and
    // roles whose string is empty are skipped.
    const FontPick font = pickFont(text.get(), 4);
    if (font.font)
        for (int i = 0; i < 4; ++i) {
            const std::string_view role = languageString(text.get(), kRoles[static_cast<size_t>(i)]);
            if (role.empty())
                continue;
            // Lines start at x 180, y 240 and step down 22 px each.
            drawText(batch, font, role, 180, float(240 + 22 * i), 13, kCreditsColor);
            ++stats.texts;
        }
    drawCursor(batch, stats);
    return stats;
}

FeDrawStats FeFlow::drawCheats(render::SpriteBatch& batch) const
{
    FeDrawStats stats = presentation::composite(layout95, batch, art, text.get(), &draw95, nullptr);
    // Without text only the composited layout shows: no labels, cursor bar or help.
    if (!textAvailable())
        return stats;
    addCaption(layout95, "titl", "Cheats", batch, stats);
    for (int i = 0; i < 8; ++i) {
        const formats::LayoutObject* button = layout95.object(vd26::format("btn{}", i));
        if (!button)
            continue;
        // The cursor bar is 3 px wider on each side and 2 px taller top and bottom, and it is
        // drawn before the checkbox so it sits behind it.
        if (i == cheatCursor)
            fillBox(batch, float(button->x) - 3, float(button->y) - 2, float(button->width) + 6,
                    float(button->height) + 4, kCheatBar);
        presentation::paintCheckbox(batch, *button, cheats[static_cast<size_t>(i)], art, stats);
        addCaption(layout95, vd26::format("txt{}", i), kCheatLabels[static_cast<size_t>(i)], batch, stats);
    }
    if (const formats::LayoutObject* help = layout95.object("help")) {
        fillBox(batch, float(help->x), float(help->y), float(help->width), float(help->height), kCheatHelp);
        // The help pane repeats the label under the cursor; a cursor outside 0..7 leaves only the
        // empty pane.
        if (cheatCursor >= 0 && cheatCursor < 8)
            addCaption(layout95, "help", kCheatLabels[static_cast<size_t>(cheatCursor)], batch, stats);
    }
    drawCursor(batch, stats);
    return stats;
}

} // namespace vd26::app
