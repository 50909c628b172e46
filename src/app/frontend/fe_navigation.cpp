// Up, down, left and right: each tests the open screens in its own order and
// moves one cursor, wrapping or clamped. The options volume row is the one
// place where the front end changes a setting and the sound output.
#include <algorithm>

#include "app/frontend/fe_flow.hpp"
#include "app/media/sound_levels.hpp"
#include "audio/mixer.hpp"
#include "config/settings.hpp"
#include "core/wrap.hpp"

namespace vd26::app {

namespace {

// If hi is below lo, the result is hi. Callers avoid this by taking max(count, 1) - 1 as hi.
int clampTo(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}

} // namespace

// The chain's order is the priority: only the first open screen, tested from the pop-up downward,
// takes the step.
void FeFlow::move(int step)
{
    if (popupId != kPopupNone) {
        movePopup(step);
    } else if (setup07Open) {
        side = clampTo(side + step, 0, 1);
    } else if (gridOpen) {
        // Without a team database only row 0 exists.
        const int last = teamDb ? std::max(gridRosterSize(), 1) - 1 : 0;
        gridRow = clampTo(gridRow + step, 0, last);
    } else if (managerScreen != 0) {
        const int n = std::max(int(slotFiles().size()), 1);
        slotCursor = clampTo(slotCursor + step, 0, n - 1);
    } else if (stadOpen) {
        stadium = wrapIndex(stadium + step, 10);
    } else if (familyScreen != 0) {
        // Screen 18 has 32 rows and screen 35 has four. Screens 23 and 24 toggle between two, and
        // any other family screen ignores the step.
        const int v = familyCursor + step;
        if (familyScreen == 18)
            familyCursor = clampTo(v, 0, 31);
        else if (familyScreen == 23 || familyScreen == 24)
            familyCursor = wrapIndex(v, 2);
        else if (familyScreen == 35)
            familyCursor = clampTo(v, 0, 3);
    } else if (historyScreen != 0) {
        historyRow = clampTo(historyRow + step, 0, 8);
    } else if (igKind != 0) {
        moveIgOption(step);
    } else if (cheatsOpen) {
        moveCheat(step);
    } else if (cfgScreen != 0) {
        // Screens 74 and 80 move the roster row. Screens 75, 76 and 78/79 step a value within the
        // same limits drawLeagueCfg gives its sliders, and 72 has no cursor.
        switch (cfgScreen) {
        case 74:
        case 80: cfgTeamRow = clampTo(cfgTeamRow + step, 0, std::max(rosterSize(), 1) - 1); break;
        case 75: cfgValue75 = clampTo(cfgValue75 + step, 0, 4); break;
        case 76: cfgValue76 = clampTo(cfgValue76 + step, 0, 15); break;
        case 78:
        case 79: cfgValue78 = clampTo(cfgValue78 + step, 0, 8); break;
        default: break;
        }
    } else if (optionsOpen && optionsLoaded) {
        // optTab & 3 keeps the tab index within the four row lists.
        optRow = clampTo(optRow + step, 0, std::max(int(optRows[optTab & 3].size()), 1) - 1);
    } else if (saveLoadOpen && saveLoadLoaded) {
        saveLoadSlot = clampTo(saveLoadSlot + step, 0, 5);
    } else if (creditsOpen) {
        // Credits have nothing to move.
    } else if (teamsOpen) {
        // The screens opened over an active hub are tested before it, so up
        // and down move their own cursors, not the hub's.
        if (poolCount != 0)
            teamCursor = wrapIndex(teamCursor + step, poolCount);
    } else if (leagueOpen) {
        if (leagueLoaded)
            leagueRow = wrapIndex(leagueRow + step, 9);
    } else if (setupOpen) {
        setupRow = wrapIndex(setupRow + step, 4);
    } else if (hubShowing()) {
        hubCursor = wrapIndex(hubCursor + step, 13);
    } else {
        startRow = wrapIndex(startRow + step, 4);
    }
}

// Left and right test the screens in their own order, with the grid first and the manager before
// the match setup.
void FeFlow::adjustValue(int step)
{
    if (gridOpen) {
        gridRow = 0;
        // Changing team puts the cursor back on the first player of the new roster.
        gridTeam = wrapIndex(gridTeam + step, std::max(poolCount, 1));
    } else if (managerScreen != 0) {
        lstbPage(step);
    } else if (setup07Open) {
        const int n = std::max(poolCount, 1);
        int& mine = side == 0 ? homeTeam : awayTeam;
        const int other = side == 0 ? awayTeam : homeTeam;
        // One extra step skips the other side's team. For example, with four teams, home 1 and
        // away 2, stepping home +1 lands on 2 and then 3. With one team both sides keep 0.
        mine = wrapIndex(mine + step, n);
        if (mine == other)
            mine = wrapIndex(mine + step, n);
    } else if (stadOpen) {
        move(step);
    } else if (cfgScreen != 0) {
        cycleLeagueScreen(step);
    } else if (familyScreen != 0) {
        // & 7 keeps the value in 0 to 7 and turns -1 into 7.
        if (familyScreen == 35)
            familyValue35 = (familyValue35 + step) & 7;
    } else if (historyScreen != 0) {
        // Nothing to change.
    } else if (igKind != 0) {
        // The cursor must index both the rows and their choices. The stored choice is reduced
        // modulo the row's count first, so a stale value cannot carry outside it.
        if (igCursor >= 0 && igCursor < int(igRows.size()) && igCursor < int(igChoices.size())) {
            const int c = int(igRows[igCursor].choices.size());
            if (c > 0)
                igChoices[igCursor] = uint32_t(wrapIndex(int(igChoices[igCursor] % uint32_t(c)) + step % c, c));
        }
    } else if (setupOpen) {
        setupValues[setupRow & 3] = wrapIndex(setupValues[setupRow & 3] + step, 8);
    } else if (optionsOpen && optionsLoaded) {
        const int tab = optTab & 3;
        if (optRow < 0 || optRow >= int(optRows[tab].size()))
            return;
        const OptRow& row = optRows[tab][optRow];
        const int c = int(row.choices.size());
        // Rows with choices cycle them. A row without choices changes something only when it is
        // the volume row, which parseOptionRows strips of choices.
        if (c > 0 && !optChoices[tab].empty()) {
            if (optRow < int(optChoices[tab].size()))
                optChoices[tab][optRow] = wrapIndex(optChoices[tab][optRow] + step, c);
        } else if (row.textId == 1186 && settings) {
            // Every step marks the settings changed and sets the gain, also
            // at a limit: the player sees the press was taken.
            settings->music = clampTo(settings->music + 5 * step, 0, 100);
            settingsDirty = true;
            if (mixer)
                mixer->setMasterGain(volumeGain(settings->music));
        }
    }
}

void FeFlow::cycleTab(int step)
{
    if (!optionsOpen)
        return;
    optRow = 0;
    // The row goes back to 0 because the new tab may have fewer rows.
    optTab = wrapIndex(optTab + step, 4);
}

void FeFlow::lstbPage(int step)
{
    const int n = std::max(int(slotFiles().size()), 1);
    // Slots are paged in tens and the cursor goes to the first slot of the page. For example, with
    // 23 files and cursor 14, step +1 gives page 2 and cursor 20, and step +5 is clamped to the
    // same page.
    const int page = clampTo(slotCursor / 10 + step, 0, (n - 1) / 10);
    slotCursor = page * 10;
}

void FeFlow::moveCheat(int step)
{
    // A step of 0 is ignored, as is any step while the cheats screen is closed.
    if (cheatsOpen && step != 0)
        cheatCursor = wrapIndex(cheatCursor + step, 8);
}

void FeFlow::toggleCheat(int index)
{
    if (cheatsOpen && index >= 0 && index < 8)
        cheats[index] = !cheats[index];
}

// Returns the new row, or 0 when no history screen is open.
int FeFlow::moveHistory(int step)
{
    if (historyScreen == 0)
        return 0;
    historyRow = clampTo(historyRow + step, 0, 8);
    return historyRow;
}

void FeFlow::movePopup(int step)
{
    if (popupId != kPopupNone)
        popupChoice = wrapIndex(popupChoice + step, 2);
}

void FeFlow::moveIgOption(int step)
{
    if (igKind == 0)
        return;
    igCursor = wrapIndex(igCursor + step, std::max(int(igRows.size()), 1));
}

// Outside the hub, nav picks a start-menu row, clamped to 0 to 3. On the hub, 1 opens the league
// when it is loaded without moving the cursor, and values other than 0 to 3 do nothing.
void FeFlow::selectNav(int nav)
{
    if (!hubShowing()) {
        startRow = clampTo(nav, 0, 3);
        return;
    }
    switch (nav) {
    case 0: hubCursor = hubButtonIndex("fe07"); break;
    case 1:
        if (leagueLoaded)
            leagueOpen = true;
        break;
    case 2: hubCursor = hubButtonIndex("fe11"); break;
    case 3: hubCursor = hubButtonIndex("fe32"); break;
    default: break;
    }
}

void FeFlow::resetCursor()
{
    if (hubLoaded)
        hubCursor = hubButtonIndex("fe07");
    startRow = 0;
}

} // namespace vd26::app
