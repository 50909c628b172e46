// Accept on the current screen, the hub's buttons, and the pop-ups.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_layouts.hpp"
#include "formats/layout.hpp"
#include "formats/slot.hpp"
#include "tournament/state.hpp"

namespace vd26::app {

namespace {

// Pairs the lower-case name that openPopup matches with the pop-up id it sets; kKnown is searched
// in order and the first equal name wins.
struct KnownPopup {
    const char* name;
    int id;
};
// The pop-ups loaded when they open.
constexpr std::array<KnownPopup, 4> kKnown = {{{"igconsel", kPopupIgConsel},
                                               {"mesg", kPopupMesg},
                                               {"feflow86", kPopupFeflow86},
                                               {"control1", kPopupControl1}}};

// The cup team pick, when the pool has a team to pick; false: it has none.
bool openTeamPick(FeFlow& fe)
{
    if (fe.poolIds.empty())
        return false;
    fe.teamsOpen = true;
    fe.poolCount = int(fe.poolIds.size());
    // poolCount is refreshed on every open, and a cursor left past the end by a larger pool goes
    // back to the first team: cursor 5 with 4 teams becomes 0.
    if (fe.teamCursor >= fe.poolCount)
        fe.teamCursor = 0;
    return true;
}

// The exhibition or practise set-up, when its layout loaded. Opened from
// anywhere but FEFLOW07 it no longer stands for that screen's pair.
bool openSetup(FeFlow& fe, bool practise)
{
    if (!fe.setupLoaded)
        return false;
    fe.setupOpen = true;
    fe.practise = practise;
    // Cleared here, so a caller that opens the set-up for FEFLOW07 must set teams07Chosen again
    // afterwards, as enter does.
    fe.teams07Chosen = false;
    return true;
}

} // namespace

std::string_view FeFlow::hubButtonName(int index)
{
    // An index outside the hub buttons gives an empty name, which matches no button in
    // hubActivate, so that call does nothing and returns -1.
    if (index < 0 || index >= int(kHubButtons.size()))
        return {};
    return kHubButtons[index];
}

int FeFlow::hubButtonIndex(std::string_view name)
{
    for (size_t i = 0; i < kHubButtons.size(); ++i)
        if (formats::iequals(kHubButtons[i], name))
            return int(i);
    return -1;
}

bool FeFlow::enter()
{
    // Accept goes only to the topmost open screen, and each branch ends the call. True hands a
    // finished choice to the caller; false means accept was handled inside the front end.
    if (popupId != kPopupNone) {
        activatePopup();
        return false;
    }
    if (gridOpen) {
        gridRow = 0;
        return false;
    }
    if (managerScreen == 41) {
        loadSelectedSlot();
        return false;
    }
    if (managerScreen == 42) {
        saveSelectedSlot();
        return false;
    }
    if (setup07Open) {
        setup07Open = false;
        stadOpen = false;
        // True only when the set-up layout is missing, so the exhibition choice ends at once;
        // teams07Chosen is set after openSetup because openSetup clears it.
        const bool chosen = !openSetup(*this, false);
        teams07Chosen = true;
        return chosen;
    }
    if (stadOpen) {
        stadOpen = false;
        return true;
    }
    if (familyScreen != 0) {
        // On the group draw each accept raises the counter that vdZones passes to groupDrawOrder,
        // up to 99.
        if (familyScreen == 18 && familyCounter18 < 99)
            ++familyCounter18;
        return false;
    }
    if (historyScreen == 90) {
        historyScreen = 91;
        return false;
    }
    if (historyScreen == 91 || igKind != 0)
        return false;
    if (cheatsOpen) {
        if (cheatCursor >= 0 && cheatCursor < 8)
            cheats[cheatCursor] = !cheats[cheatCursor];
        return false;
    }
    if (cfgScreen != 0) {
        if (cfgScreen == 76 || cfgScreen == 78)
            cycleLeagueScreen(-1);
        return false;
    }
    if (optionsOpen && optionsLoaded)
        return false;
    if (saveLoadOpen && saveLoadLoaded) {
        try {
            // Any failure to read or decode the slot is reported as an empty slot; the screen
            // closes either way.
            const TournamentState state = loadTournament(defaultSlotDir() / formats::slotFileName(saveLoadSlot));
            const auto s = summaryFields(state);
            std::printf("fe: slot %d loaded (mode=%u champion=%u)\n", saveLoadSlot, unsigned(s[0]), unsigned(s[3]));
        } catch (const std::exception&) {
            std::printf("fe: slot %d empty\n", saveLoadSlot);
        }
        std::fflush(stdout);
        saveLoadOpen = false;
        return false;
    }
    if (creditsOpen) {
        creditsOpen = false;
        return false;
    }
    // The screens the hub opens over itself come before the hub, or accept
    // would press the hub button again instead of confirming them.
    if (leagueOpen)
        return !openLeagueCfg(72);
    if (teamsOpen) {
        // The cursor is taken modulo the pool size, so a stale cursor 5 over 4 teams picks index
        // 1; an empty pool gives -1.
        pickedTeam = poolIds.empty() ? -1 : int(poolIds[size_t(teamCursor) % poolIds.size()]);
        return true;
    }
    if (setupOpen) {
        // Practise, or a missing stadium layout, ends the set-up here; otherwise the stadium
        // screen opens with the stadium index held to 0..9, and accept stays in the front end.
        if (practise || !stadLoaded)
            return true;
        stadOpen = true;
        stadium = std::clamp(stadium, 0, 9);
        return false;
    }
    // hubActivate gives -1 when the button was handled in the front end, and an FeEntry value when
    // a mode must start.
    if (hubShowing())
        return hubActivate(hubCursor) != -1;
    // Start menu rows: 0 and 3 open the exhibition and practise set-up, 1 the league screen and 2
    // the cup team pick; each ends the choice at once when its screen cannot open.
    switch (startRow) {
    case 0:
    case 3: return !openSetup(*this, startRow == 3);
    case 1:
        if (!leagueLoaded)
            return true;
        leagueOpen = true;
        return false;
    case 2: return !openTeamPick(*this);
    default: return true;
    }
}

// Returns an FeEntry value only when the button's own screen could not open, so that mode starts
// directly; every other outcome gives -1.
int FeFlow::hubActivate(int index)
{
    const std::string_view button = hubButtonName(index);
    if (button == "fe33") {
        if (historyLoaded) {
            historyScreen = 90;
            historyRow = 0;
        } else {
            loadError = "Feflow90.lay is absent from this tree";
        }
    } else if (button == "fe32") {
        if (!openSetup(*this, true))
            return int(FeEntry::Practise);
    } else if (button == "fe11") {
        if (!openTeamPick(*this))
            return int(FeEntry::Tournament);
    } else if (button == "fe07") {
        // Without FEFLOW07 the button falls back to the plain exhibition set-up and records the
        // missing layout in loadError.
        if (setup07Loaded) {
            openSetup07();
        } else {
            loadError = "FEFLOW07.LAY is absent from this tree";
            if (!openSetup(*this, false))
                return int(FeEntry::Exhibition);
        }
    } else if (button == "fe15") {
        openOptions();
    } else if (button == "fe41") {
        openSaveLoad();
    } else if (button == "cred") {
        openCredits();
    } else if (button == "quit") {
        // Quit asks through the yes/no pop-up first, then the OK pop-up, both opened as quit
        // confirmations; only when neither opens is quit requested at once.
        if (popup37Loaded && openPopup("feflow37", true))
            return -1;
        if (popup10Loaded && openPopup("feflow10", true))
            return -1;
        quitRequested = true;
    }
    return -1;
}

bool FeFlow::openPopup(std::string_view name, bool confirms)
{
    std::string lower(name);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Both are set before any check, so a pop-up that fails to open still resets the choice and
    // the quit flag.
    popupChoice = 0;
    confirmsQuit = confirms;

    // Each quit pop-up answers to two names and draws a fixed five-object list whose middle two
    // are its cancel and confirm buttons.
    if (lower == "ok" || lower == "feflow10" || lower == "yesno" || lower == "feflow37") {
        const bool is10 = lower == "ok" || lower == "feflow10";
        if (!(is10 ? popup10Loaded : popup37Loaded)) {
            loadError = is10 ? "FEFLOW10.LAY is absent from this tree" : "FEFLOW37.LAY is absent from this tree";
            return false;
        }
        popupId = is10 ? kPopupQuitOk : kPopupQuitYesNo;
        popupName = is10 ? "FEFLOW10" : "FEFLOW37";
        popupDraw = {"blur", "popp", is10 ? "canc" : "no", is10 ? "ok_1" : "yes", "help"};
        return true;
    }

    const auto known = std::find_if(kKnown.begin(), kKnown.end(), [&](const KnownPopup& k) { return lower == k.name; });
    if (known == kKnown.end()) {
        loadError = "unknown popup screen '" + std::string(name) + "'";
        return false;
    }
    const std::string member = known->id == kPopupControl1 ? "CONTROL1" : lower;
    try {
        const std::string text = LayoutSource::readAnywhere(root, member + ".LAY");
        std::string error;
        formats::ScreenLayout layout;
        // A build failure is thrown so that read and build errors reach one handler, which leaves
        // popupId and popupLayout as they were.
        if (!LayoutSource::build(layout, text, lower, &error))
            throw std::runtime_error(error);
        popupLayout = std::move(layout);
    } catch (const std::exception& e) {
        loadError = std::string(name) + ": " + e.what();
        return false;
    }
    popupId = known->id;
    popupName = known->id == kPopupFeflow86 ? "FEFLOW86" : known->id == kPopupControl1 ? "CONTROL1" : lower;
    popupDraw.clear();
    return true;
}

int FeFlow::activatePopup()
{
    if (popupId == kPopupNone)
        return 0;
    // Only choice 1 on a pop-up opened as a quit confirmation requests quit; any choice closes the
    // pop-up and returns its former id.
    if (popupChoice == 1 && confirmsQuit)
        quitRequested = true;
    const int former = popupId;
    popupId = kPopupNone;
    return former;
}

const char* FeFlow::popupButtonName(bool confirming) const
{
    switch (popupId) {
    case kPopupQuitOk: return confirming ? "ok_1" : "canc";
    case kPopupQuitYesNo: return confirming ? "yes" : "no";
    case kPopupIgConsel: return "okay";
    case kPopupControl1: return popupChoice == 1 ? "nplr" : "npll";
    default: return "";
    }
}

} // namespace vd26::app
