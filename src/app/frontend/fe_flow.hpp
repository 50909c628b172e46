#pragma once
// The whole menu front end in one object: every screen layout, the open state,
// cursors and values of every screen, the mouse cursor, the team pool and the
// tournament model. There is no stack of screens: which screen is current is
// worked out from the open states every time it is needed, in three fixed
// orders (screenName, drawCurrent, back). The front end never starts a match:
// accept and clicks report that something was chosen, and the shell launches it.
//
// The members are public so the shell, the screen painters and the tests can
// reach them; everything but the shell-facing block is the front end's own.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/live/team_pair.hpp"
#include "formats/fcdb.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/screen_art.hpp"

namespace vd26::render {
class Renderer;
struct SpriteBatch;
} // namespace vd26::render
namespace vd26::presentation {
class FeText;
}
namespace vd26::config {
struct Settings;
}
namespace vd26::audio {
class Mixer;
}

namespace vd26::app {

// The kind of play chosen in the front end; where an int carries it, -1 is none.
enum class FeEntry : int { Exhibition = 0, League = 1, Tournament = 2, Practise = 3 };

// The hub's buttons, by hub cursor.
inline constexpr std::array<std::string_view, 13> kHubButtons = {
    "fe33", "fe90", "fe32", "fe11", "fe07", "fe04", "fe02", "quit", "fe15", "fe89", "fe41", "repl", "cred"};

// Pop-up ids.
inline constexpr int kPopupNone = 0;
inline constexpr int kPopupQuitOk = 10;     // FEFLOW10
inline constexpr int kPopupQuitYesNo = 37;  // FEFLOW37
inline constexpr int kPopupIgConsel = -42;
inline constexpr int kPopupMesg = -43;
inline constexpr int kPopupControl1 = -44;
inline constexpr int kPopupFeflow86 = -86;

// Credits close themselves after this many painted frames.
inline constexpr int kCreditsFrames = 540;

struct TourneyModel;
class PadAxisSource;

class FeFlow {
public:
    // One row of an option list.
    struct OptRow {
        int textId = 0;           // language string of the label; 1186 is the music volume
        int second = 0;           // kept, not interpreted
        std::vector<int> choices; // language strings of the values; empty: no choice list
        bool operator==(const OptRow&) const = default;
    };

    // Loads every screen layout of the data tree. Throws when the layout
    // archive or its FEFLOW07/FEFLOW08 members cannot be read, and what the
    // text kit, option rows, cursor or team pool throw; any other missing
    // layout leaves its screen absent.
    FeFlow(render::Renderer& renderer, std::filesystem::path root, std::string language);
    ~FeFlow();
    FeFlow(const FeFlow&) = delete;
    FeFlow& operator=(const FeFlow&) = delete;

    // --- Current screen, painting and Escape ---------------------------------
    const char* screenName() const;
    presentation::FeDrawStats drawCurrent(render::SpriteBatch& batch) const;
    void back();
    // The hub layout is loaded, hub active is set, and neither the options,
    // FEFLOW89 nor the credits are open.
    bool hubShowing() const;

    // --- Navigation ---------------------------------------------------------
    void move(int step);
    void adjustValue(int step);
    void cycleTab(int step);
    void lstbPage(int step);
    void moveCheat(int step);
    void toggleCheat(int index);
    int moveHistory(int step);
    void movePopup(int step);
    void moveIgOption(int step);
    void selectNav(int nav);
    void resetCursor();

    // --- Accept, hub buttons and pop-ups -------------------------------------
    bool enter();
    int hubActivate(int index);
    static std::string_view hubButtonName(int index);
    static int hubButtonIndex(std::string_view name);
    bool openPopup(std::string_view name, bool confirmsQuit);
    int activatePopup();
    const char* popupButtonName(bool confirming) const;

    // --- Screen openers -----------------------------------------------------
    void openOptions();
    void openSaveLoad();
    void openCredits();
    bool openLoadGame();
    bool openSaveGame();
    bool openStad08();
    bool openHistory(int row);
    bool openCheats(int mask);
    bool openMgmtGrid(int team);
    bool openSetup07();
    bool openIgOptns(int kind);
    bool openLeagueCfg(int screen);
    bool openVdCfg(int screen);
    bool loadCaptureScreen(std::string_view name, std::string& error);

    // --- Pointer ------------------------------------------------------------
    int pointerActivate();
    const formats::LayoutObject* pointerHitHub() const;

    // --- Team pool and team database (fe_pool.cpp) --------------------------
    void loadTeams();
    const formats::FcdbTeam* poolTeamFor(int index) const;
    const formats::FcdbTeam* cfgTeam() const;
    int rosterSize() const;
    int gridRosterSize() const;
    const formats::FcdbPlayer* gridPlayer(int slot) const;
    std::array<int, 5> teamBars(const formats::FcdbTeam* team) const;
    std::string poolName(unsigned teamId) const;
    std::string flagFileForTeam(unsigned teamId) const;
    // The database teams of the exhibition set up on FEFLOW07, home first (-1
    // for a pool entry the database lacks); the default pair for an
    // exhibition set up anywhere else.
    TeamPair exhibitionTeams() const;

    // --- Painters: set-up screens (fe_setup_screens.cpp) ---------------------
    presentation::FeDrawStats drawSetup07(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawStad08(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawSetup(render::SpriteBatch& batch) const;

    // --- Painters: team pick and squad grid (fe_team_screens.cpp) ------------
    presentation::FeDrawStats drawTeams(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawTeamsGrid(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawMgmtGrid(render::SpriteBatch& batch) const;
    void paintRosterRow(const formats::LayoutObject& row, render::SpriteBatch& batch, int slot, bool selected,
                        presentation::FeDrawStats& stats) const;

    // --- Painters: hub, start menu and shared services (fe_hub.cpp) ----------
    void hubUiState(presentation::FeUiState& state) const;
    // The pointer's state on a screen without a keyboard cursor of its own:
    // the first shown object under the pointer is selected, and pressed while
    // the left button is held. Steps the frame counter, whose new value is
    // the clock.
    presentation::FeUiState pointerUiState(const formats::ScreenLayout& layout) const;
    presentation::FeDrawStats drawHub(render::SpriteBatch& batch) const;
    // The start menu: drawCurrent's last branch.
    presentation::FeDrawStats drawStartMenu(render::SpriteBatch& batch) const;
    void drawHelpPane(const formats::ScreenLayout& layout, render::SpriteBatch& batch,
                      presentation::FeDrawStats& stats, std::string_view selected) const;
    int paintCaption(const formats::LayoutObject& object, std::string_view text, render::SpriteBatch& batch) const;
    // paintCaption on the layout's object of that name, when it has one; its
    // glyph quads are added to the text count.
    void addCaption(const formats::ScreenLayout& layout, std::string_view name, std::string_view text,
                    render::SpriteBatch& batch, presentation::FeDrawStats& stats) const;
    void drawCursor(render::SpriteBatch& batch, presentation::FeDrawStats& stats) const;
    presentation::FeDrawStats drawCaptureScreen(render::SpriteBatch& batch) const;
    // Front-end text is drawn only when this holds.
    bool textAvailable() const;

    // --- Options and in-game option pages (fe_options.cpp) -------------------
    static std::vector<OptRow> parseOptionRows(std::string_view layoutText, int tab);
    static std::vector<OptRow> parseIgRows(std::string_view rows);
    presentation::FeDrawStats drawOptions(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawIgOptns(render::SpriteBatch& batch) const;

    // --- Pop-ups, history, credits, cheats (fe_popups.cpp) -------------------
    presentation::FeDrawStats drawPopup(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawHistory(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawCredits(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawCheats(render::SpriteBatch& batch) const;

    // --- League (fe_league.cpp) ---------------------------------------------
    void moveLeague(int step);
    bool enterLeague();
    void cycleLeagueScreen(int step);
    presentation::FeDrawStats drawLeague(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawLeagueCfg(render::SpriteBatch& batch) const;

    // --- Competition family (fe_family.cpp) ----------------------------------
    presentation::FeDrawStats drawVdFamily(render::SpriteBatch& batch) const;
    std::vector<int> vdZones() const;
    std::string vdTeamName(uint16_t teamId, const char* fallback) const;
    std::string vdFlagFile(uint16_t teamId) const;

    // --- Tournament model and boards (fe_tourney.cpp) ------------------------
    bool ensureTourney() const;
    int tourneyPresentCount();
    const char* tourneyPresentName(int index) const;
    presentation::FeDrawStats drawTourneyPresent(render::SpriteBatch& batch, int index);
    presentation::FeDrawStats drawBracketBoard(render::SpriteBatch& batch, int board) const;
    presentation::FeDrawStats drawStandings(render::SpriteBatch& batch, const formats::ScreenLayout& layout,
                                            int group) const;

    // --- Save and load slots (fe_slots.cpp) ----------------------------------
    std::vector<int> slotFiles() const;
    void ensureFixtureSlots();
    void saveSelectedSlot();
    void loadSelectedSlot();
    presentation::FeDrawStats drawLoadSave(render::SpriteBatch& batch) const;
    presentation::FeDrawStats drawSaveLoad(render::SpriteBatch& batch) const;

    // The layout of a league-configuration (72..80) or family (18, 23, 24, 35)
    // screen; null for any other number.
    const formats::ScreenLayout* cfgLayout(int screen) const;
    const formats::ScreenLayout* familyLayout(int screen) const;

    // ======================= State ==========================================

    // General.
    std::filesystem::path root;
    render::Renderer* renderer = nullptr;
    mutable presentation::ScreenArt art; // caches what const painters look up
    std::unique_ptr<presentation::FeText> text; // may be null
    std::string language;                       // lower case
    std::string loadError;                      // last failure text; never cleared
    presentation::FeCursor cursor;
    uint32_t cursorTexture = 0; // 0: no cursor
    mutable int frameCounter = 0;

    // Shell-facing.
    int pointerX = 0; // 0..639
    int pointerY = 0; // 0..479
    bool leftHeld = false;
    config::Settings* settings = nullptr;
    audio::Mixer* mixer = nullptr;
    bool settingsDirty = false;
    bool quitRequested = false;
    int pickedTeam = -1; // a team id of the pool, -1 none
    int hubCursor = 4;   // index into kHubButtons; 4 is fe07
    int startRow = 0;    // 0..3

    // Start menu FEFLOW05.
    formats::ScreenLayout layout05;
    bool startLoaded = false;
    std::vector<std::string> draw05;

    // Hub FEFLOW06.
    formats::ScreenLayout layout06;
    bool hubLoaded = false;
    bool hubActive = true;
    std::vector<std::string> draw06;

    // Exhibition set-up FEFLOW09 and practise set-up FEFLOW50.
    formats::ScreenLayout layout09;
    formats::ScreenLayout layout50;
    bool setupLoaded = false;
    bool setupOpen = false;
    bool practise = false; // false: FEFLOW09
    int setupRow = 0;      // 0..3
    std::array<int, 4> setupValues{}; // 0..7 each
    std::vector<std::string> draw09;  // shared by 09 and 50

    // Two-team set-up FEFLOW07.
    formats::ScreenLayout layout07;
    bool setup07Loaded = false;
    bool setup07Open = false;
    int side = 0; // 0 home, 1 away
    int homeTeam = 0; // pool indices
    int awayTeam = 1;
    // Accept on FEFLOW07 chose its pair: the exhibition set-up shows it and
    // the match plays it, until a set-up is opened from elsewhere.
    bool teams07Chosen = false;
    std::vector<std::string> draw07;

    // Stadium FEFLOW08.
    formats::ScreenLayout layout08;
    bool stadLoaded = false;
    bool stadOpen = false;
    int stadium = 0; // 0..9
    std::vector<std::string> draw08;

    // Cup team pick FEFLOW11 (its team count is poolCount).
    formats::ScreenLayout layout11;
    bool teamsLoaded = false;
    bool teamsOpen = false;
    int teamCursor = 0;

    // Squad grid FEFLOW43.
    formats::ScreenLayout layout43;
    bool gridLoaded = false;
    bool gridOpen = false;
    int gridRow = 0;
    int gridTeam = 0; // pool index
    std::vector<std::string> draw43;

    // Load and save managers FEFLOW41 / FEFLOW42.
    formats::ScreenLayout layout41;
    formats::ScreenLayout layout42;
    bool loadMgrLoaded = false;
    bool saveMgrLoaded = false;
    int managerScreen = 0; // 0, 41, 42
    int slotCursor = 0;    // index into slotFiles()
    int saved = 0;         // 1 after a save
    std::vector<std::string> draw41;
    std::vector<std::string> draw42;

    // Save/load slots FEFLOW89.
    formats::ScreenLayout layout89;
    bool saveLoadLoaded = false;
    bool saveLoadOpen = false;
    int saveLoadSlot = 0; // 0..5

    // League FEFLOW73.
    formats::ScreenLayout layout73;
    bool leagueLoaded = false;
    bool leagueOpen = false;
    int leagueRow = 0; // 0..8
    std::vector<std::string> draw73;

    // League configuration FEFLOW72, 74, 75, 76, 78, 79, 80.
    formats::ScreenLayout layout72, layout74, layout75, layout76, layout78, layout79, layout80;
    bool cfgLoaded = false;
    int cfgScreen = 0;   // 0 none, else the number
    std::string cfgName; // "FEFLOW" and the number; shared with the family screens
    int cfgTeamRow = 0;  // row of 74 and 80
    int cfgValue75 = 2;  // 0..4
    int cfgValue76 = 7;  // 0..15
    int cfgValue78 = 4;  // 0..8, shared by 78 and 79
    int cfgTeamIndex = 0; // the league's team: a pool index nothing changes
    std::vector<std::string> draw72, draw74, draw75, draw76, draw78, draw79, draw80;

    // Competition family FEFLOW18, 23, 24, 35.
    formats::ScreenLayout layout18, layout23, layout24, layout35;
    bool familyLoaded = false;
    int familyScreen = 0; // 0, 18, 23, 24, 35
    int familyCursor = 0;
    int familyValue35 = 0;   // 0..7
    int familyCounter18 = 0; // at most 99
    std::vector<std::string> draw18, draw23, draw24, draw35;

    // History FEFLOW90 / FEFLOW91.
    formats::ScreenLayout layout90, layout91;
    bool historyLoaded = false;
    int historyScreen = 0; // 0, 90, 91
    int historyRow = 0;    // 0..8
    std::vector<std::string> draw90, draw91;

    // Cheats FEFLOW95.
    formats::ScreenLayout layout95;
    bool cheatsLoaded = false;
    bool cheatsOpen = false;
    int cheatCursor = 0; // 0..7
    std::array<bool, 8> cheats{};
    std::vector<std::string> draw95;

    // Options FEFLOW15.
    formats::ScreenLayout layout15;
    bool optionsLoaded = false;
    bool optionsOpen = false;
    int optTab = 0; // 0..3
    int optRow = 0;
    std::array<std::vector<OptRow>, 4> optRows;
    std::array<std::vector<int>, 4> optChoices;
    std::string optionsText; // the layout's raw LAY text

    // In-game option pages IGAOPTNS, IGGOPTNS, IGMOPTNS (kind 1, 2, 3).
    std::array<formats::ScreenLayout, 3> igLayouts;
    uint32_t igMask = 0; // bit kind-1 per loaded page
    int igKind = 0;
    int igCursor = 0;
    std::vector<OptRow> igRows;
    std::vector<uint32_t> igChoices;
    std::vector<std::string> drawIg;

    // Credits FEFLOW19 (drawCurrent counts its frames and closes it).
    formats::ScreenLayout layout19;
    bool creditsLoaded = false;
    mutable bool creditsOpen = false;
    mutable int creditsFrames = 0;

    // Pop-ups: the two quit confirmations loaded at construction, and one
    // layout for the pop-ups loaded when opened.
    formats::ScreenLayout layout10, layout37;
    bool popup10Loaded = false;
    bool popup37Loaded = false;
    int popupId = kPopupNone;
    std::string popupName;
    int popupChoice = 0; // 1 is the confirming button
    bool confirmsQuit = false;
    formats::ScreenLayout popupLayout;
    std::vector<std::string> popupDraw;

    // Capture screen: any layout loaded by name; once loaded it stays current.
    formats::ScreenLayout captureLayout;
    bool captureLoaded = false;
    std::string captureName;

    // Team pool and the front end's copy of the team database.
    std::vector<uint16_t> poolIds;
    std::vector<std::string> poolNames;
    std::vector<std::string> poolArt;
    int poolCount = 0;
    std::optional<formats::FcdbDatabase> teamDb;
    std::vector<std::string> teamNames;
    std::vector<std::string> playerNames;

    // Tournament model and its four presentation layouts: built on first
    // need, also by the const painters of the competition screens.
    mutable std::unique_ptr<TourneyModel> tourney;
    mutable bool tourneyReady = false;
    mutable std::array<formats::ScreenLayout, 4> presentLayouts;

    // --- Controller pop-up (fe_popups.cpp) -----------------------------------
    // Shell-facing: the pads the controller pop-up reads its stick from; may
    // be null (no pads). The source must outlive the front end's use of it.
    const PadAxisSource* padAxes = nullptr;
    // The pad the pop-up reads, by instance id; -1 none. Dropped as soon as
    // the source no longer knows it, so a removed pad is never read again.
    mutable int controlPad = -1;

    // --- Team lookups the pool's painters share (fe_pool.cpp) ---------------
    // The first database team (player) with the id; null when none.
    const formats::FcdbTeam* findTeam(uint16_t id) const;
    const formats::FcdbPlayer* findPlayer(uint16_t id) const;
    // The player's place in the database's player table; -1 when none.
    int playerIndex(const formats::FcdbPlayer& player) const;
    // The squad grid's team: the first database team whenever its pool entry
    // has none.
    const formats::FcdbTeam* gridSquad() const;
    // "#<shirt number>", then a space and the player's name when there is one.
    std::string rosterText(const formats::FcdbPlayer& player) const;
};

} // namespace vd26::app
