#pragma once
// The in-game menu, its hot keys and the control of the boards: scancodes in,
// the menu state, rows and the open board out. The match itself is reached
// only through IgMatchPort, so the whole state machine runs in tests without
// a window, SDL or a simulation.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/live/ig_boards.hpp"
#include "app/live/replay.hpp"
#include "app/live/scancodes.hpp"
#include "formats/rply.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "presentation/match/snapshot.hpp"

namespace vd26::render {
class Renderer;
struct SpriteBatch;
} // namespace vd26::render

namespace vd26::app {

// Menu states: what is shown while the match is paused.
enum IgMenuState : int { kPlay = 0, kMenu = 1, kQuitQuestion = 2, kBoard = 3 };

// Board modes: where closing a board returns to and what a failed open does.
enum IgBoardMode : int {
    kModeStats = 1,
    kModeHalfTime = 2,
    kModeFullTime = 3,
    kModeHighlights = 4,
    kModeHighlightSave = 5,
    kModeTeam = 6,
    kModeCamera = 8,
    kModePractice = 9,
};

// The printed (upper-case) board names by kind; entry 0 is empty.
extern const std::array<const char*, 21> kBoardName;

// What the menu asks of the running match.
class IgMatchPort {
public:
    virtual ~IgMatchPort() = default;
    // The squads as the match stands now.
    virtual IgMgmtData buildMgmt() = 0;
    virtual void setCamera(presentation::CameraMode mode) = 0;
    // A replay of every step recorded so far, with the world's hash now.
    virtual formats::RplyFile recording() = 0;
    // Re-simulates a saved replay; throws what replayFile throws.
    virtual ReplayCheck replay(const std::filesystem::path& file) = 0;
};

class IgMenu {
public:
    IgMenu(render::Renderer& renderer, std::filesystem::path tree, std::filesystem::path userFolder,
           IgMatchPort& port, std::ostream& out, std::ostream& err);
    ~IgMenu();

    // FE/INGAME/IGMENU.LAY and IGQUESHN.LAY; a layout that cannot be read or
    // built stays absent without a word.
    void loadLayouts();

    // One key press that is not a repeat; true when the event goes on to the
    // game's input as well.
    bool key(int scancode);

    bool openBoard(std::string_view name, int mode);
    void closeBoard();
    void cycleTeamPage(int delta);
    int boardKind() const { return boards ? boards->boardKind : 0; }
    int boardRowCount(int kind) const;

    struct Drawn {
        int shown = kPlay;   // the state drawn: the menu, the quit question or a board
        int firstKind = 0;   // a board kind drawn for the first time this run
        bool firstMenu = false;
        bool firstQuit = false;
        presentation::FeDrawStats stats;
    };
    // The menu, the quit question or the open board into the overlay.
    // `match` is called only when a board needs the match record.
    template <class MatchFn>
    Drawn overlay(render::SpriteBatch& batch, int frame, MatchFn&& match);
    Drawn overlayWith(render::SpriteBatch& batch, int frame, const IgMatchData* match);

    std::filesystem::path userFolder; // the replay folder of the highlights boards
    int menuState = kPlay;
    int menuRow = 0;
    int camRow = 0;
    int boardMode = 0;
    int boardFirstFrame = -1;
    bool quit = false;

    std::optional<formats::ScreenLayout> menuLayout;
    std::optional<formats::ScreenLayout> quitLayout;
    presentation::ScreenArt art;
    std::unique_ptr<presentation::FeText> text;
    std::unique_ptr<IgBoards> boards;
    IgMgmtData mgmt;
    IgCamData cam;
    IgPracData prac;

private:
    void menuKey(int sc);
    void boardKey(int sc);
    void boardAction(int k);
    void rowMove(int k, int delta);
    void menuRowKey(int sc);
    void playHighlight();
    void saveHighlights();
    void swapPair();
    void practiceOption();
    void practicePage();
    std::optional<formats::ScreenLayout> readMenuLayout(const char* file, const char* screen);
    presentation::FeDrawStats drawBoard(render::SpriteBatch& batch, const IgMatchData& match);
    presentation::FeDrawStats drawScreen(render::SpriteBatch& batch, const std::optional<formats::ScreenLayout>& screen);

    render::Renderer& renderer_;
    std::filesystem::path tree_;
    IgMatchPort& port_;
    std::ostream& out_;
    std::ostream& err_;
    std::array<bool, 21> loggedKind_{};
    bool igmenuLogged_ = false;
    bool igqueshnLogged_ = false;
};

template <class MatchFn>
IgMenu::Drawn IgMenu::overlay(render::SpriteBatch& batch, int frame, MatchFn&& match)
{
    if (menuState == kBoard && boardKind() != 0) {
        const IgMatchData m = match();
        return overlayWith(batch, frame, &m);
    }
    return overlayWith(batch, frame, nullptr);
}

} // namespace vd26::app
