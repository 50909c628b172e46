// A left-button press: the named objects of the current screen are hit-tested
// in a fixed order and the first hit acts like the keys would. Only the hub's
// buttons can choose something to play from a click.
#include <algorithm>
#include <cstdio>

#include "app/frontend/fe_flow.hpp"
#include "presentation/compositor/hit_test.hpp"

namespace vd26::app {

namespace {

// A name missing from the layout counts as a miss, so a screen whose layout lacks a button ignores
// clicks there instead of failing.
bool hit(const formats::ScreenLayout& layout, std::string_view name, float x, float y)
{
    const formats::LayoutObject* object = layout.object(name);
    return object && presentation::widgetHit(*object, x, y);
}

// Zero-padded two-digit suffix without allocating: "mp" + 7 -> "mp07".
struct Name {
    // Sixteen bytes hold every prefix used here plus its digits; if a longer text were ever
    // written, snprintf would cut it short rather than overrun.
    char text[16];
    Name(const char* prefix, int n, bool twoDigits)
    {
        if (twoDigits)
            std::snprintf(text, sizeof text, "%s%02d", prefix, n);
        else
            std::snprintf(text, sizeof text, "%s%d", prefix, n);
    }
    // The view points into this object's own buffer, so it is valid only while the Name lives;
    // every call here builds the Name as a temporary used within one full expression.
    operator std::string_view() const { return text; }
};

} // namespace

// Tests the hub buttons in kHubButtons order and returns the first whose widget holds the pointer,
// or null; unlike pointerActivate it changes no state.
const formats::LayoutObject* FeFlow::pointerHitHub() const
{
    const float x = float(pointerX);
    const float y = float(pointerY);
    for (std::string_view name : kHubButtons)
        if (const formats::LayoutObject* object = layout06.object(name))
            if (presentation::widgetHit(*object, x, y))
                return object;
    return nullptr;
}

// Screens are tried from the topmost down to the hub. Each open screen takes every click, hit or
// miss, and returns -1 so nothing beneath it reacts; only a hub button hit returns something else,
// hubActivate's result.
int FeFlow::pointerActivate()
{
    const float x = float(pointerX);
    const float y = float(pointerY);

    if (popupId != kPopupNone) {
        // The two quit pop-ups have layouts of their own; every other pop-up is drawn and
        // hit-tested from popupLayout.
        const formats::ScreenLayout& layout = popupId == kPopupQuitOk      ? layout10
                                              : popupId == kPopupQuitYesNo ? layout37
                                                                           : popupLayout;
        const char* cancel = popupButtonName(false);
        const char* confirm = popupButtonName(true);
        // An empty button name means the pop-up has no such button, so its hit test is skipped; a
        // click outside both buttons leaves the pop-up open.
        if (*cancel != '\0' && hit(layout, cancel, x, y)) {
            popupChoice = 0;
            popupId = kPopupNone;
        } else if (*confirm != '\0' && hit(layout, confirm, x, y)) {
            popupChoice = 1;
            // The quit request is raised only on confirm and only when confirmsQuit is set; the
            // pop-up closes either way.
            if (confirmsQuit)
                quitRequested = true;
            popupId = kPopupNone;
        }
        return -1;
    }

    if (setup07Open) {
        // The lt buttons set side 0 and the rt buttons side 1 before adjustValue moves that side's
        // value by one step.
        if (hit(layout07, "ltlb", x, y)) {
            side = 0;
            adjustValue(-1);
        } else if (hit(layout07, "ltrb", x, y)) {
            side = 0;
            adjustValue(+1);
        } else if (hit(layout07, "rtlb", x, y)) {
            side = 1;
            adjustValue(-1);
        } else if (hit(layout07, "rtrb", x, y)) {
            side = 1;
            adjustValue(+1);
        } else if (hit(layout07, "fe06", x, y) || hit(layout07, "quit", x, y)) {
            // Unlike Escape, a click leaves the hub as it was.
            setup07Open = false;
        }
        return -1;
    }

    if (stadOpen) {
        // Buttons mp00 to mp09 pick a stadium directly; the early return keeps the arrow buttons
        // below from also being tested.
        for (int i = 0; i < 10; ++i)
            if (hit(layout08, Name("mp", i, true), x, y)) {
                stadium = i;
                return -1;
            }
        if (hit(layout08, "nslt", x, y))
            move(-1);
        else if (hit(layout08, "nsrt", x, y))
            move(+1);
        else if (hit(layout08, "fe07", x, y) || hit(layout08, "quit", x, y))
            stadOpen = false;
        return -1;
    }

    if (historyScreen != 0) {
        // Any history screen other than 90 is handled as board 91.
        const formats::ScreenLayout& layout = historyScreen == 90 ? layout90 : layout91;
        if (hit(layout, "yslb", x, y)) {
            // The row stays within 0..8, the nine finals drawHistory can show, so clicking past
            // either end changes nothing.
            historyRow = std::clamp(historyRow - 1, 0, 8);
        } else if (hit(layout, "ysrb", x, y)) {
            historyRow = std::clamp(historyRow + 1, 0, 8);
        } else if (historyScreen == 90) {
            if (hit(layout, "fe06", x, y))
                historyScreen = 0;
            else if (hit(layout, "fe91", x, y))
                historyScreen = 91;
        } else if (hit(layout, "fe07", x, y)) {
            historyScreen = 90;
        }
        return -1;
    }

    if (igKind != 0) {
        // Clamping igKind to 1..3 keeps the index within the three in-game layouts, whatever value
        // it holds.
        const formats::ScreenLayout& layout = igLayouts[size_t(std::clamp(igKind, 1, 3) - 1)];
        if (hit(layout, "go_g", x, y)) {
            openIgOptns(2);
        } else if (hit(layout, "go_a", x, y)) {
            openIgOptns(1);
        } else if (hit(layout, "go_c", x, y)) {
            openIgOptns(3);
        } else if (hit(layout, "ok", x, y) || hit(layout, "canc", x, y) || hit(layout, "defa", x, y)) {
            igKind = 0;
        } else if (hit(layout, "list", x, y)) {
            const formats::LayoutObject& list = *layout.object("list");
            // ROWHEIGHT defaults to 36 and is floored at 8, so the division below is never by zero
            // or by a tiny number.
            const float rowHeight = float(std::max(list.intProp("ROWHEIGHT", 36), 8));
            const float h = std::max(0.0f, (y - float(list.y)) / rowHeight);
            // The row is the pointer's offset below the list top divided by the row height,
            // truncated and capped at the last row: y 100 over a list at y 28 with rows of 36
            // gives 2.0, row 2. With no rows the cap is row 0.
            igCursor = int(std::min(h, float(std::max(int(igRows.size()), 1) - 1)));
        }
        return -1;
    }

    if (cheatsOpen) {
        // Buttons btn0 to btn7 each toggle their own cheat and move the cursor there; the break
        // stops one click from toggling two overlapping buttons.
        for (int i = 0; i < 8; ++i)
            if (hit(layout95, Name("btn", i, false), x, y)) {
                cheatCursor = i;
                cheats[i] = !cheats[i];
                break;
            }
        return -1;
    }

    if (optionsOpen && optionsLoaded) {
        // Tabs are named tbb1 to tbb4 but stored from 0; changing tab returns to its first row.
        for (int k = 1; k <= 4; ++k)
            if (hit(layout15, Name("tbb", k, false), x, y)) {
                optTab = k - 1;
                optRow = 0;
                break;
            }
        return -1;
    }

    if (saveLoadOpen && saveLoadLoaded) {
        // Picking a slot acts at once through enter(), as confirming from the keys would.
        for (int i = 0; i < 6; ++i)
            if (hit(layout89, Name("b00", i, false), x, y)) {
                saveLoadSlot = i;
                enter();
                break;
            }
        return -1;
    }

    if (cfgScreen != 0) {
        const formats::ScreenLayout* layout = cfgLayout(cfgScreen);
        // A configuration screen with no layout still takes the click, so the hub under it never
        // sees it.
        if (!layout)
            return -1;
        if (hit(*layout, "gofd", x, y)) {
            cycleLeagueScreen(+1);
        } else if (hit(*layout, "gobk", x, y)) {
            cycleLeagueScreen(-1);
        } else if (hit(*layout, "alok", x, y) || hit(*layout, "canc", x, y) || hit(*layout, "back", x, y)) {
            cfgScreen = 0;
        } else if (hit(*layout, "s001", x, y)) {
            const formats::LayoutObject& slider = *layout->object("s001");
            // The click's fraction along the slider, 0..1, is scaled to each screen's range and
            // rounded: on screen 76 a click 60% along gives 0.6 * 15 + 0.5 = 9.5, stored as 9. The
            // width floor of 1 avoids dividing by zero.
            const float f = std::clamp((x - float(slider.x)) / float(std::max(slider.width, 1)), 0.0f, 1.0f);
            if (cfgScreen == 75)
                cfgValue75 = int(f * 4.0f + 0.5f);
            else if (cfgScreen == 76)
                cfgValue76 = int(f * 15.0f + 0.5f);
            else
                cfgValue78 = int(f * 8.0f + 0.5f);
        } else {
            const bool roster80 = cfgScreen == 80;
            const int count = roster80 ? 12 : 5;
            for (int j = 0; j < count; ++j)
                if (hit(*layout, Name(roster80 ? "pn" : "pr", j, true), x, y)) {
                    // Rows are paged in groups of count; the hit button keeps the current page and
                    // replaces the offset within it: with count 5, row 12 and button 3 give 12 - 2
                    // + 3 = 13.
                    cfgTeamRow = cfgTeamRow - cfgTeamRow % count + j;
                    break;
                }
        }
        return -1;
    }

    // These screens have no clicks of their own, but the hub may still be
    // active under them: like the keys, they come before it, or a click would
    // press the hub button hidden where the pointer is.
    if (teamsOpen || leagueOpen || setupOpen || familyScreen != 0 || gridOpen || managerScreen != 0)
        return -1;

    if (hubShowing()) {
        for (int k = 0; k < int(kHubButtons.size()); ++k)
            if (hit(layout06, kHubButtons[size_t(k)], x, y)) {
                // The cursor moves to the clicked button before it acts, so the hub highlights
                // what was chosen.
                hubCursor = k;
                return hubActivate(k);
            }
    }
    return -1;
}

} // namespace vd26::app
