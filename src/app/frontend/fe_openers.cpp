// The openers: each puts one screen on top when its layout loaded, resetting
// or clamping its cursors. Opening a screen never closes another.
#include <algorithm>
#include <exception>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_layouts.hpp"
#include "core/format.hpp"

namespace vd26::app {

namespace {

// The object a league-configuration or family screen must have to open.
const char* probeOf(int screen)
{
    switch (screen) {
    case 72: return "back";
    case 74: return "titl";
    case 75: return "s001";
    case 76: return "alok";
    case 78: return "alok";
    case 79: return "s001";
    case 80: return "pn00";
    case 18: return "tm00";
    case 23: return "strk";
    case 24: return "strk";
    case 35: return "nglt";
    default: return nullptr;
    }
}

// Whether the screen's layout is there with the object it must have to open.
bool hasProbe(const formats::ScreenLayout* layout, int screen)
{
    // False for a null layout, for a screen with no probe, or when the probe object is absent.
    const char* probe = probeOf(screen);
    return layout && probe && layout->object(probe);
}

// The load-game (41) or save-game (42) manager in place of the hub.
bool openManager(FeFlow& fe, int screen, bool loaded)
{
    // On failure the message goes to loadError. On success the hub is hidden and the slot cursor
    // and saved count are reset.
    if (!loaded) {
        fe.loadError = vd26::format("FEFLOW{}.LAY is absent from this tree", screen);
        return false;
    }
    fe.hubActive = false;
    fe.managerScreen = screen;
    fe.slotCursor = 0;
    fe.saved = 0;
    return true;
}

} // namespace

void FeFlow::openOptions()
{
    // Options, save/load and credits fail silently when unloaded, while the later openers set
    // loadError and return false.
    if (!optionsLoaded)
        return;
    optionsOpen = true;
    optRow = 0;
}

void FeFlow::openSaveLoad()
{
    if (!saveLoadLoaded)
        return;
    saveLoadOpen = true;
    saveLoadSlot = 0;
}

void FeFlow::openCredits()
{
    if (!creditsLoaded)
        return;
    creditsOpen = true;
    creditsFrames = 0;
}

bool FeFlow::openLoadGame()
{
    return openManager(*this, 41, loadMgrLoaded);
}

bool FeFlow::openSaveGame()
{
    return openManager(*this, 42, saveMgrLoaded);
}

bool FeFlow::openStad08()
{
    if (!stadLoaded) {
        loadError = "FEFLOW08.LAY is absent from this tree";
        return false;
    }
    stadOpen = true;
    // Clamped to the ten stadiums that move() wraps over.
    stadium = std::clamp(stadium, 0, 9);
    return true;
}

bool FeFlow::openHistory(int row)
{
    if (!historyLoaded) {
        loadError = "Feflow90.lay is absent from this tree";
        return false;
    }
    historyScreen = 90;
    historyRow = std::clamp(row, 0, 8);
    return true;
}

bool FeFlow::openCheats(int mask)
{
    if (!cheatsLoaded) {
        loadError = "FEFLOW95.LAY is absent from this tree";
        return false;
    }
    // Bit i of mask sets cheat i, so mask 5 turns on cheats 0 and 2. Bits above 7 are ignored.
    for (int i = 0; i < 8; ++i)
        cheats[i] = (mask >> i & 1) != 0;
    cheatsOpen = true;
    cheatCursor = 0;
    return true;
}

bool FeFlow::openMgmtGrid(int team)
{
    if (!gridLoaded) {
        loadError = "FEFLOW43.LAY is absent from this tree";
        return false;
    }
    gridOpen = true;
    hubActive = false;
    gridRow = 0;
    // An empty pool gives team 0.
    gridTeam = std::clamp(team, 0, std::max(poolCount, 1) - 1);
    return true;
}

bool FeFlow::openSetup07()
{
    if (!setup07Loaded) {
        loadError = "FEFLOW07.LAY is absent from this tree";
        return false;
    }
    setup07Open = true;
    hubActive = false;
    const int n = std::max(poolCount, 1);
    homeTeam = std::clamp(homeTeam, 0, n - 1);
    awayTeam = std::clamp(awayTeam, 0, n - 1);
    // The sides are made different. For example, with three teams and both on 2, away becomes 0.
    // With one team both stay 0.
    if (homeTeam == awayTeam)
        awayTeam = (homeTeam + 1) % n;
    return true;
}

bool FeFlow::openIgOptns(int kind)
{
    // Kind must be 1 to 3, and bit kind-1 of igMask must show that its layout loaded.
    if (kind < 1 || kind > 3 || (igMask >> (kind - 1) & 1u) == 0) {
        loadError = "igoptns popup layout is absent from this tree";
        return false;
    }
    igKind = kind;
    igRows.clear();
    // A missing "list" object or "ROWS" property leaves no rows. Every row's choice starts at 0,
    // one entry per row.
    if (const formats::LayoutObject* list = igLayouts[size_t(kind - 1)].object("list"))
        if (const std::string* rows = list->prop("ROWS"))
            igRows = parseIgRows(*rows);
    igChoices.assign(igRows.size(), 0);
    igCursor = 0;
    return true;
}

bool FeFlow::openLeagueCfg(int screen)
{
    if (!cfgLoaded || !hasProbe(cfgLayout(screen), screen))
        return false;
    cfgScreen = screen;
    // Opening a configuration screen also marks the league screen open.
    leagueOpen = true;
    cfgName = "FEFLOW" + std::to_string(screen);
    cfgTeamRow = 0;
    return true;
}

bool FeFlow::openVdCfg(int screen)
{
    if (!familyLoaded || !hasProbe(familyLayout(screen), screen))
        return false;
    familyScreen = screen;
    cfgName = "FEFLOW" + std::to_string(screen);
    familyCursor = 0;
    return true;
}

// The capture layout, its name and the loaded flag change only on success, so a failed load keeps
// the previous capture.
bool FeFlow::loadCaptureScreen(std::string_view name, std::string& error)
{
    try {
        const std::string text = LayoutSource::readAnywhere(root, std::string(name) + ".LAY");
        formats::ScreenLayout layout;
        std::string buildError;
        if (!LayoutSource::build(layout, text, name, &buildError)) {
            error = buildError;
            return false;
        }
        captureLayout = std::move(layout);
        captureName = std::string(name);
        captureLoaded = true;
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace vd26::app
