// Construction, and the three precedence orders: which screen is current,
// which one is painted, which one Escape closes.
#include "app/frontend/fe_flow.hpp"

#include <cctype>
#include <exception>
#include <tuple>

#include "app/frontend/fe_layouts.hpp"
#include "app/frontend/fe_tourney.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "render/renderer.hpp"

namespace vd26::app {

namespace fs = std::filesystem;
using presentation::FeDrawStats;

namespace {

using Names = std::vector<std::string>;

void append(Names& out, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        out.emplace_back(n);
}

// prefix + first..last, each number written with `width` digits.
void appendRange(Names& out, const char* prefix, int first, int last, int width = 0)
{
    // Numbers are left-padded with zeros to the width: ("pn", 0, 8, 2) gives pn00 to pn08, while
    // width 0 gives pln0 to pln3 unpadded.
    for (int i = first; i <= last; ++i) {
        std::string num = std::to_string(i);
        while (int(num.size()) < width)
            num.insert(num.begin(), '0');
        out.push_back(prefix + num);
    }
}

Names list09()
{
    Names n;
    append(n, {"back", "flag", "titl", "ltfg", "rtfg", "tltx", "trtx"});
    // Four blocks of seven names, one block per number: ovr0, lrp0 up to ctx0, then ovr1 and so
    // on.
    for (int k = 0; k < 4; ++k)
        for (const char* p : {"ovr", "lrp", "rrp", "alp", "arp", "arw", "ctx"})
            n.push_back(p + std::to_string(k));
    append(n, {"grv0", "grv1", "grv2", "grv3", "quit", "fe06", "fe15", "fe07", "fe08", "tmtl", "tmtr", "npll",
               "nplr", "help"});
    return n;
}

Names list73()
{
    Names n;
    append(n, {"back", "bnnr", "titl", "sbar", "vit0", "lb00", "lb01", "ptop"});
    appendRange(n, "pn", 0, 8, 2);
    appendRange(n, "pln", 0, 3);
    append(n, {"pls0", "pls1"});
    return n;
}

Names list06()
{
    Names n;
    append(n, {"back", "flag", "titl", "masc", "help"});
    // The hub's buttons are drawn from the same table that hubButtonName and hubButtonIndex use.
    for (std::string_view b : kHubButtons)
        n.emplace_back(b);
    return n;
}

void tail(Names& n)
{
    // The ending shared by the configuration lists: tmf0 to tmf3, the two navigation buttons and
    // help.
    appendRange(n, "tmf", 0, 3);
    append(n, {"gobk", "gofd", "help"});
}

void fillCfgLists(FeFlow& fe)
{
    // Called only when at least one configuration layout loaded; each list is cleared first, so a
    // second call does not duplicate names.
    fe.draw72.clear();
    append(fe.draw72, {"back", "bnnr", "titl", "vit0", "vit1"});
    appendRange(fe.draw72, "lb", 0, 3, 2);
    append(fe.draw72, {"b000", "b001", "v000", "b002", "b003", "v001", "b004", "b005", "v002"});
    tail(fe.draw72);

    fe.draw74.clear();
    append(fe.draw74, {"back", "bnnr", "titl", "sbar", "vit0", "lb00", "lb01", "ab00", "ab01"});
    tail(fe.draw74);

    fe.draw75.clear();
    append(fe.draw75, {"back", "bnnr", "titl", "vit0", "vit1"});
    appendRange(fe.draw75, "lb", 0, 3, 2);
    append(fe.draw75, {"s001", "tt00", "tt01", "tt03"});
    tail(fe.draw75);

    // Screens 76 and 78 share one five-name list.
    fe.draw76 = {"canc", "alok", "0000", "s001", "help"};
    fe.draw78 = fe.draw76;

    fe.draw79.clear();
    append(fe.draw79, {"back", "bnnr", "titl", "sbar", "s001", "tt00", "tt01", "tt03", "ab00", "ab01", "vit0", "vit3"});
    appendRange(fe.draw79, "lb", 0, 3, 2);
    append(fe.draw79, {"oval"});
    tail(fe.draw79);

    fe.draw80.clear();
    append(fe.draw80, {"back", "bnnr", "titl", "cmtx", "plnm", "bpll", "bplr", "btll", "btlr", "vit0", "sb00", "sb01",
                       "cb00", "cb01", "cb03", "ncml", "ncmr"});
    // A first and last that are equal give one padded name, so the pairs interleave: bl00, br00,
    // bl01, br01 and so on, then al00, ar00 up to al12, ar12.
    for (int i = 0; i <= 6; ++i) {
        appendRange(fe.draw80, "bl", i, i, 2);
        appendRange(fe.draw80, "br", i, i, 2);
    }
    for (int i = 0; i <= 12; ++i) {
        appendRange(fe.draw80, "al", i, i, 2);
        appendRange(fe.draw80, "ar", i, i, 2);
    }
    tail(fe.draw80);
}

void fillHistoryLists(FeFlow& fe)
{
    fe.draw90.clear();
    append(fe.draw90, {"back", "flag", "titl", "shdl", "shdr", "quit", "fe15", "fe89", "fe41", "fe06", "fe91", "yslb",
                       "ysrb", "help"});
    appendRange(fe.draw90, "rb", 1, 5, 2);
    appendRange(fe.draw90, "lb", 1, 5, 2);

    fe.draw91.clear();
    append(fe.draw91, {"back", "flag", "titl", "ltfg", "rtfg", "quit", "fe06", "fe15", "fe07", "fe08", "help"});
    appendRange(fe.draw91, "ovr", 0, 3);
    appendRange(fe.draw91, "alp", 0, 3);
    appendRange(fe.draw91, "arp", 0, 3);
}

Names list07()
{
    Names n;
    append(n, {"back", "titl", "flag", "quit", "fe15", "fe89", "fe41", "fe28", "fe06", "fe09", "ltlb", "ltrb", "rtlb",
               "rtrb", "shdl", "shdr", "ltnm", "rtnm", "fotl", "fotr"});
    appendRange(n, "lb", 1, 5, 2);
    appendRange(n, "rb", 1, 5, 2);
    n.emplace_back("help");
    return n;
}

Names list43()
{
    Names n;
    append(n, {"back", "flag", "quit", "retn", "fwrd", "tmnm", "tmlt", "tmrt"});
    appendRange(n, "bt", 0, 7, 2);
    append(n, {"canc", "save", "rest", "resa", "b000", "b001", "help"});
    return n;
}

Names list95()
{
    Names n;
    append(n, {"blur", "bgnd"});
    appendRange(n, "box", 1, 8);
    appendRange(n, "btn", 0, 7);
    append(n, {"yes", "help"});
    return n;
}

void fillFamilyLists(FeFlow& fe)
{
    fe.draw18 = {"back", "flag", "titl", "quit", "fe06", "fe15", "fe89", "fe41", "fe42", "fe11", "fe19", "help"};
    fe.draw23 = {"back", "flag", "titl", "quit", "fe06", "fe15", "fe89", "fe41", "fe42", "frwd", "strk", "stsc", "help"};
    // The two last-16 screens draw the same objects.
    fe.draw24 = fe.draw23;
    fe.draw35 = {"back", "flag", "titl", "quit", "fe06", "fe15", "fe89", "fe41", "fe42",
                 "frwd", "nglt", "ngrt", "strk", "stsc", "help"};
}

} // namespace

// Every layout sets its own loaded flag, and its draw list is filled only when that flag is set,
// so a tree missing a screen still builds a front end without that screen.
FeFlow::FeFlow(render::Renderer& renderer_, fs::path root_, std::string language_)
    : root(std::move(root_)), renderer(&renderer_)
{
    // Step 0: the art kit and the lists every run has.
    art.renderer = renderer;
    art.indexRoot = root;
    art.base = root / "FE/PACK/LAYOUTS";
    // draw05 and the three lists below are filled whatever loads.
    draw05 = {"back", "titl", "flag"};
    draw09 = list09();
    draw73 = list73();
    draw06 = list06();

    const LayoutSource source(root);
    std::string error;

    // The start menu is the only early load whose error text is kept.
    startLoaded = source.load(layout05, "FEFLOW05.LAY", "FEFLOW05", &error);
    if (!startLoaded)
        loadError = error;

    // The language is lower-cased before FeText gets it, so its case in the call does not matter.
    for (char& c : language_)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    language = language_;
    text = std::make_unique<presentation::FeText>(renderer_, root, language);

    teamsLoaded = source.load(layout11, "FEFLOW11.LAY", "FEFLOW11");
    const bool has09 = source.load(layout09, "FEFLOW09.LAY", "FEFLOW09");
    const bool has50 = source.load(layout50, "FEFLOW50.LAY", "FEFLOW50");
    // Set-up counts as loaded when either the exhibition (09) or the practise (50) layout loaded;
    // screenName picks between them by practise.
    setupLoaded = has09 || has50;
    leagueLoaded = source.load(layout73, "FEFLOW73.LAY", "FEFLOW73");

    const std::array<std::pair<int, formats::ScreenLayout*>, 7> cfg = {
        {{72, &layout72}, {74, &layout74}, {75, &layout75}, {76, &layout76}, {78, &layout78}, {79, &layout79},
         {80, &layout80}}};
    // Each configuration screen is FEFLOW plus its number; cfgLoaded becomes true when any one of
    // the seven loads.
    for (const auto& [screen, layout] : cfg) {
        const std::string name = "FEFLOW" + std::to_string(screen);
        if (source.load(*layout, name + ".LAY", name))
            cfgLoaded = true;
    }
    if (cfgLoaded)
        fillCfgLists(*this);

    // The members as the archive spells them, and the names they are built under.
    const std::array<std::tuple<const char*, const char*, formats::ScreenLayout*>, 4> kName = {
        {{"FEFLOW18.LAY", "FEFLOW18", &layout18}, {"FEFLOW23.LAY", "FEFLOW23", &layout23},
         {"FEFLOW24.LAY", "FEFLOW24", &layout24}, {"Feflow35.lay", "FEFLOW35", &layout35}}};
    // Member names differ in case as listed; one loaded family layout is enough to set
    // familyLoaded and fill all four lists.
    for (const auto& [member, name, layout] : kName)
        if (source.load(*layout, member, name))
            familyLoaded = true;

    cheatsLoaded = source.load(layout95, "feflow95.lay", "FEFLOW95");

    const bool has90 = source.load(layout90, "Feflow90.lay", "FEFLOW90");
    const bool has91 = source.load(layout91, "Feflow91.lay", "FEFLOW91");
    // Either history board is enough, and both lists are filled when it is.
    historyLoaded = has90 || has91;
    if (historyLoaded)
        fillHistoryLists(*this);

    // These two are the front end's spine: a tree without them cannot run it,
    // so their texts are read outside any guard.
    const std::string text07 = source.read("FEFLOW07.LAY");
    const std::string text08 = source.read("FEFLOW08.LAY");
    // A build error keeps setup07Loaded false and replaces any earlier loadError; the hub's fe07
    // button then falls back to the plain set-up.
    if (!source.build(layout07, text07, "FEFLOW07", &error)) {
        loadError = "FEFLOW07: " + error;
    } else {
        setup07Loaded = true;
    }
    // An empty FEFLOW08 text is skipped without an error, so stadLoaded stays false and accept on
    // the set-up ends the choice directly.
    if (!text08.empty()) {
        if (!source.build(layout08, text08, "FEFLOW08", &error))
            loadError = "FEFLOW08: " + error;
        else
            stadLoaded = true;
    }
    if (setup07Loaded)
        draw07 = list07();
    if (stadLoaded)
        draw08 = {"back", "titl", "flag", "quit", "fe06", "fe15", "fe89", "fe41", "fe07",
                  "fe16", "flgp", "nslt", "nsrt", "stme", "sint", "wint", "hint"};

    // The results are not used here: the three flags below judge each manager by its object count.
    source.load(layout43, "FEFLOW43.LAY", "FEFLOW43");
    source.load(layout41, "FEFLOW41.LAY", "FEFLOW41");
    source.load(layout42, "FEFLOW42.LAY", "FEFLOW42");
    // A manager without objects has nothing to show: it counts as absent.
    gridLoaded = !layout43.objects.empty();
    loadMgrLoaded = !layout41.objects.empty();
    saveMgrLoaded = !layout42.objects.empty();
    if (gridLoaded)
        draw43 = list43();
    if (loadMgrLoaded)
        draw41 = {"blur", "bgnd", "exit", "lstb", "sbar"};
    if (saveMgrLoaded)
        draw42 = {"blur", "bgnd", "tick", "lstb", "sbar"};

    // openPopup refuses a quit pop-up whose flag is false and records it in loadError.
    popup10Loaded = source.load(layout10, "FEFLOW10.LAY", "FEFLOW10");
    popup37Loaded = source.load(layout37, "FEFLOW37.LAY", "FEFLOW37");

    static constexpr std::array<std::pair<const char*, const char*>, 3> kIg = {
        {{"igaoptns.lay", "IGAOPTNS"}, {"iggoptns.lay", "IGGOPTNS"}, {"igmoptns.lay", "IGMOPTNS"}}};
    // Bit k records igLayouts[k]: when only iggoptns.lay loaded the mask is 2, and drawCurrent
    // tests bit igKind - 1.
    for (size_t k = 0; k < kIg.size(); ++k)
        if (source.load(igLayouts[k], kIg[k].first, kIg[k].second))
            igMask |= 1u << k;
    if (igMask != 0)
        drawIg = {"back", "titl", "go_g", "go_a", "go_c", "scrl", "1", "2", "3", "04"};

    if (cheatsLoaded)
        draw95 = list95();
    if (familyLoaded)
        fillFamilyLists(*this);

    // hubShowing also needs hubActive, so a loaded hub is not shown by this flag alone.
    hubLoaded = source.load(layout06, "Feflow06.lay", "FEFLOW06");

    // Read inside a try so a missing or unreadable options file leaves optionsLoaded false instead
    // of ending construction; the text is kept for the option rows below.
    try {
        optionsText = source.read("feflow15.lay");
        optionsLoaded = source.build(layout15, optionsText, "FEFLOW15");
    } catch (const std::exception&) {
        optionsLoaded = false;
    }

    saveLoadLoaded = source.load(layout89, "Feflow89.lay", "FEFLOW89");
    creditsLoaded = source.load(layout19, "FEFLOW19.LAY", "FEFLOW19");

    // Four tabs, each with its parsed rows and one choice per row, all starting at 0.
    if (optionsLoaded)
        for (int tab = 0; tab < 4; ++tab) {
            optRows[tab] = parseOptionRows(optionsText, tab);
            optChoices[tab].assign(optRows[tab].size(), 0);
        }

    // The cursor texture is created only once, and only when the cursor image loaded.
    if (presentation::loadFeCursor(root, cursor) && cursorTexture == 0) {
        render::Image image{uint32_t(cursor.width), uint32_t(cursor.height), cursor.pixels};
        cursorTexture = renderer_.createTexture(image, render::Wrap(1), "fe/maus-curs");
    }

    // Teams load last, after every layout and list.
    loadTeams();
}

FeFlow::~FeFlow() = default;

bool FeFlow::hubShowing() const
{
    // An active hub is still hidden while options, save/load or credits are open over it.
    return hubLoaded && hubActive && !optionsOpen && !saveLoadOpen && !creditsOpen;
}

const formats::ScreenLayout* FeFlow::cfgLayout(int screen) const
{
    // Any number outside the seven configuration screens gives null.
    switch (screen) {
    case 72: return &layout72;
    case 74: return &layout74;
    case 75: return &layout75;
    case 76: return &layout76;
    case 78: return &layout78;
    case 79: return &layout79;
    case 80: return &layout80;
    default: return nullptr;
    }
}

const formats::ScreenLayout* FeFlow::familyLayout(int screen) const
{
    switch (screen) {
    case 18: return &layout18;
    case 23: return &layout23;
    case 24: return &layout24;
    case 35: return &layout35;
    default: return nullptr;
    }
}

const char* FeFlow::screenName() const
{
    // The first open screen in this order names the current one; a capture screen outranks even a
    // pop-up, and the start menu is what remains.
    if (captureLoaded)
        return captureName.c_str();
    if (popupId != kPopupNone)
        return popupName.c_str();
    if (setup07Open)
        return "FEFLOW07";
    if (stadOpen)
        return "FEFLOW08";
    if (cfgScreen != 0)
        return cfgName.c_str();
    if (gridOpen)
        return "FEFLOW43";
    if (managerScreen != 0)
        return managerScreen == 41 ? "FEFLOW41" : "FEFLOW42";
    // Family screens report cfgName, the same field that the configuration screens use.
    if (familyScreen != 0)
        return cfgName.c_str();
    if (cheatsOpen)
        return "FEFLOW95";
    if (historyScreen != 0)
        return historyScreen == 90 ? "FEFLOW90" : "FEFLOW91";
    if (igKind != 0)
        return igKind == 1 ? "IGAOPTNS" : igKind == 2 ? "IGGOPTNS" : "IGMOPTNS";
    if (teamsOpen)
        return "FEFLOW11";
    if (leagueOpen)
        return "FEFLOW73";
    if (setupOpen)
        return practise ? "FEFLOW50" : "FEFLOW09";
    if (optionsOpen)
        return "FEFLOW15";
    if (saveLoadOpen)
        return "FEFLOW89";
    if (creditsOpen)
        return "FEFLOW19";
    if (hubShowing())
        return "FEFLOW06";
    return "FEFLOW05";
}

FeDrawStats FeFlow::drawCurrent(render::SpriteBatch& batch) const
{
    // Each row is taken only when its layout loaded; otherwise the next one is
    // tried. The cup team pick has a plain list of its own for a missing layout.
    if (captureLoaded)
        return drawCaptureScreen(batch);
    if (popupId != kPopupNone)
        return drawPopup(batch);
    if (setup07Open && setup07Loaded)
        return drawSetup07(batch);
    if (stadOpen && stadLoaded)
        return drawStad08(batch);
    if (gridOpen && gridLoaded)
        return drawMgmtGrid(batch);
    // Screen 41 is the load manager and 42 the save manager; each is drawn only when its own
    // layout has objects.
    if ((managerScreen == 41 && loadMgrLoaded) || (managerScreen == 42 && saveMgrLoaded))
        return drawLoadSave(batch);
    if (teamsOpen)
        return drawTeams(batch);
    if (setupOpen && setupLoaded)
        return drawSetup(batch);
    if (cfgScreen != 0 && cfgLoaded)
        return drawLeagueCfg(batch);
    if (familyScreen != 0 && familyLoaded)
        return drawVdFamily(batch);
    if (historyScreen != 0 && historyLoaded)
        return drawHistory(batch);
    // igKind 1 to 3 selects bit igKind - 1 of igMask, so kind 2 needs iggoptns.lay.
    if (igKind >= 1 && igKind <= 3 && (igMask >> (igKind - 1) & 1u) != 0)
        return drawIgOptns(batch);
    if (cheatsOpen && cheatsLoaded)
        return drawCheats(batch);
    if (leagueOpen && leagueLoaded)
        return drawLeague(batch);
    if (optionsOpen && optionsLoaded)
        return drawOptions(batch);
    if (saveLoadOpen && saveLoadLoaded)
        return drawSaveLoad(batch);
    if (creditsOpen && creditsLoaded) {
        // The credits run for a fixed number of frames, then the screen
        // under them is painted in the same call.
        if (++creditsFrames <= kCreditsFrames)
            return drawCredits(batch);
        // The counter goes up on each call, so the credits show for kCreditsFrames calls and close
        // on the next one; creditsFrames is not reset here.
        creditsOpen = false;
    }
    if (hubShowing())
        return drawHub(batch);
    return drawStartMenu(batch);
}

void FeFlow::back()
{
    // Escape closes one screen per call, topmost first; the order differs from enter's, so for
    // example options close before a configuration screen.
    if (popupId != kPopupNone) {
        popupId = kPopupNone;
    } else if (gridOpen) {
        // The grid and FEFLOW07 both go back to the hub and make it active.
        gridOpen = false;
        hubActive = true;
    } else if (managerScreen != 0) {
        managerScreen = 0;
        // Closing a manager also resets saved.
        saved = 0;
    } else if (setup07Open) {
        setup07Open = false;
        hubActive = true;
    } else if (stadOpen) {
        stadOpen = false;
        // The stadium screen goes back to the set-up when that is still open, and otherwise to the
        // hub.
        if (!setupOpen)
            hubActive = true;
    } else if (optionsOpen) {
        optionsOpen = false;
    } else if (saveLoadOpen) {
        saveLoadOpen = false;
    } else if (creditsOpen) {
        creditsOpen = false;
    } else if (historyScreen != 0) {
        historyScreen = 0;
    } else if (igKind != 0) {
        igKind = 0;
    } else if (cfgScreen != 0) {
        // The screens opened over an active hub close before the hub is
        // reached, or Escape could never leave them.
        cfgScreen = 0;
    } else if (familyScreen != 0) {
        familyScreen = 0;
    } else if (cheatsOpen) {
        cheatsOpen = false;
    } else if (leagueOpen) {
        leagueOpen = false;
    } else if (setupOpen) {
        setupOpen = false;
    } else if (teamsOpen) {
        // Closing the team pick forgets the picked team.
        teamsOpen = false;
        pickedTeam = -1;
    } else if (hubShowing()) {
        // The hub is the bottom screen: nothing to close.
    } else {
        // On the start menu, Escape just clears the team pick again.
        teamsOpen = false;
        pickedTeam = -1;
    }
}

} // namespace vd26::app
