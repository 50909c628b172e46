/*
 * Drives the in-game menu as a state machine over play, menu, open board and quit question. key
 * routes each press to the menu rows, the quit question or the open board, depending on its kind.
 * openBoard records a mode, and closeBoard later uses that mode and the open kind to return to the
 * menu, resume play, move to another board or quit. overlayWith paints the board, the menu or the
 * quit screen and reports the first frame each is shown. The match port supplies squads, camera
 * changes, recordings and replays.
 */
#include "app/live/ig_menu.hpp"

#include <exception>
#include <ostream>
#include <system_error>

#include "core/files.hpp"
#include "core/format.hpp"
#include "core/wrap.hpp"
#include "formats/layout.hpp"
#include "presentation/compositor/layout_source.hpp"
#include "render/batches.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

// Upper-case board names in the same order as kBoardLayouts, so one kind indexes both.
const std::array<const char*, 21> kBoardName = {
    "",         "IGSTATS",  "IGHALF",   "IGFLSUM",  "IGSCSUM",  "IGHILITE", "IGHILSAV",
    "IGHILIT1", "IGTEAM72", "IGTEAM73", "IGTEAM74", "IGTEAM75", "IGTEAM79", "IGTEAM80",
    "IGTEAM89", "MANMARKS", "IGCAMERA", "IGCAMSEL", "IGPRACT1", "IGPRACT2", "IGPRAC1",
};

namespace {

// Team pages in Left/Right order; kinds 8..13 sit at index kind - 8.
constexpr std::array<const char*, 6> kPages = {"igteam72", "igteam73", "igteam74", "igteam75", "igteam79", "igteam80"};
// The page opened from each row of the team hub (kind 14); for example, row 2 opens igteam79.
constexpr std::array<const char*, 6> kHubMap = {"igteam72", "igteam73", "igteam79", "igteam75", "igteam80", "igteam74"};
// Practice pages for kinds 18..20, in order.
constexpr std::array<const char*, 3> kPra = {"igpract1", "igpract2", "igprac1"};
constexpr std::array<presentation::CameraMode, 7> kRowMode = {
    presentation::CameraMode::action,  presentation::CameraMode::ball,  presentation::CameraMode::sideline,
    presentation::CameraMode::end,     presentation::CameraMode::tele,  presentation::CameraMode::stadium,
    presentation::CameraMode::shoulder,
};

constexpr int kMenuRows = 5;

bool isAccept(int sc)
{
    return sc == scancode::Return || sc == scancode::Space || sc == scancode::KeypadEnter;
}

} // namespace

IgMenu::IgMenu(render::Renderer& renderer, fs::path tree, fs::path folder, IgMatchPort& port, std::ostream& out,
               std::ostream& err)
    : userFolder(std::move(folder)), renderer_(renderer), tree_(std::move(tree)), port_(port), out_(out),
      err_(err)
{
    cam.controls = {"Left Stick", "Right Stick", "Shoulder L", "Shoulder R", "Back"};
}

IgMenu::~IgMenu() = default;

// Any failure gives no layout: a missing file, an empty source, or a parse or build exception.
// Without the menu layout, Escape quits; without the quit layout, the last menu row quits at once.
std::optional<formats::ScreenLayout> IgMenu::readMenuLayout(const char* file, const char* screen)
{
    try {
        const fs::path path = findCaseInsensitive(tree_, std::string("FE/INGAME/") + file);
        if (path.empty())
            return std::nullopt;
        fs::path dataDir;
        const std::string source = presentation::readLayout(path.string(), dataDir);
        if (source.empty())
            return std::nullopt;
        const formats::LayoutDocument document = formats::LayoutDocument::parse(source);
        return formats::ScreenLayout::build(screen, document, nullptr, nullptr, "PC");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Sets up the art and text that the menu and quit screens paint with. The art base falls back to
// the plain FE/INGAME path when no folder matches in any case.
void IgMenu::loadLayouts()
{
    menuLayout = readMenuLayout("IGMENU.LAY", "IGMENU");
    quitLayout = readMenuLayout("IGQUESHN.LAY", "IGQUESHN");
    art.renderer = &renderer_;
    art.indexRoot = tree_;
    const fs::path ingame = findCaseInsensitive(tree_, "FE/INGAME");
    art.base = ingame.empty() ? tree_ / "FE/INGAME" : ingame;
    text = std::make_unique<presentation::FeText>(renderer_, tree_, "eng");
}

// Mode, state and first-frame mark are set before the open, so a successful open only has to
// return. On failure the mode picks the fallback: modes launched from the menu return to it, full
// time quits, and any other mode resumes play.
bool IgMenu::openBoard(std::string_view name, int mode)
{
    if (!boards)
        boards = std::make_unique<IgBoards>(renderer_, tree_);
    boardMode = mode;
    boardFirstFrame = -1;
    menuState = kBoard;
    if (boards->open(name))
        return true;
    err_ << "live: igboard open failed: " << name << '\n';
    if (mode == kModeStats || mode == kModeTeam || mode == kModeCamera || mode == kModePractice)
        menuState = kMenu;
    else if (mode == kModeFullTime)
        quit = true;
    else
        menuState = kPlay;
    return false;
}

// Decides where Escape, or accept on a closing board, leads. In full time and any unlisted mode,
// the score summary (kind 4) moves on to the full summary and any other board quits, so the order
// is igscsum, then igflsum, then quit. The camera select returns to the camera board, which
// returns to the menu.
void IgMenu::closeBoard()
{
    switch (boardMode) {
    case kModeHalfTime: menuState = kPlay; break;
    case kModeHighlightSave: openBoard("ighilite", kModeHighlights); break;
    case kModeCamera:
        if (boardKind() == 17)
            openBoard("igcamera", kModeCamera);
        else
            menuState = kMenu;
        break;
    case kModeStats:
    case kModeHighlights:
    case kModeTeam:
    case kModePractice: menuState = kMenu; break;
    default:
        if (boardKind() == 4)
            openBoard("igflsum", kModeFullTime);
        else
            quit = true;
    }
}

void IgMenu::cycleTeamPage(int delta)
{
    int a = boardKind() - 8;
    // Starts from the open page's index; from kind 13 (igteam80) a step of +1 wraps to index 0,
    // igteam72. A failed team open sets the state to the menu, so the loop restores the board
    // state before the next try.
    for (int attempt = 0; attempt < 6; ++attempt) {
        a = wrapIndex(a + delta, 6);
        // Success is the open's own answer: after a failure the kind still
        // names the board that stays up, which is page a on the sixth try.
        if (openBoard(kPages[static_cast<size_t>(a)], kModeTeam))
            return;
        // A page that cannot be opened is passed over; the board stays up.
        menuState = kBoard;
    }
}

// Cursor rows on each team board; manmarks (15) has one row per squad member of team 0. Kinds that
// return 0 pin the cursor to row 0.
int IgMenu::boardRowCount(int kind) const
{
    switch (kind) {
    case 9: return 2;
    case 10:
    case 12: return 5;
    case 13: return 12;
    case 14: return 6;
    case 15: return static_cast<int>(mgmt.teams[0].starters.size() + mgmt.teams[0].substitutes.size());
    default: return 0;
    }
}

// Returns whether play resumes. Escape is handled in every state. Any other key during play, or
// any key outside the known set, changes nothing. Accept on the quit question resumes play.
bool IgMenu::key(int sc)
{
    if (sc == scancode::Escape) {
        if (menuState == kBoard)
            closeBoard();
        else if (!menuLayout)
            quit = true;
        else
            menuState = menuState == kMenu ? kPlay : kMenu;
        return menuState == kPlay;
    }
    if (menuState == kPlay)
        return true;
    const bool known = sc == scancode::B || sc == scancode::C || sc == scancode::M || sc == scancode::P ||
                       sc == scancode::S || isAccept(sc) || sc == scancode::Right || sc == scancode::Left ||
                       sc == scancode::Down || sc == scancode::Up;
    if (!known)
        return false;
    if (menuState == kMenu) {
        menuKey(sc);
    } else if (menuState == kQuitQuestion) {
        if (isAccept(sc))
            menuState = kPlay;
        else
            menuRowKey(sc);
    } else {
        boardKey(sc);
    }
    return menuState == kPlay;
}

void IgMenu::practicePage()
{
    out_ << "live: practise page from the practice pause path\n";
    openBoard("igpract1", kModePractice);
}

// B and menu row 3 rebuild the squads from the match on each entry, so changes made on the team
// boards last only until the next entry.
void IgMenu::menuKey(int sc)
{
    if (sc == scancode::B) {
        mgmt = port_.buildMgmt();
        openBoard("igteam89", kModeTeam);
    } else if (sc == scancode::C) {
        out_ << "live: camera options from the in-game chain\n";
        openBoard("igcamera", kModeCamera);
    } else if (sc == scancode::P) {
        practicePage();
    } else if (isAccept(sc)) {
        switch (menuRow) {
        case 0: menuState = kPlay; break;
        case 1: openBoard("igstats", kModeStats); break;
        case 2: openBoard("ighilite", kModeHighlights); break;
        case 3:
            mgmt = port_.buildMgmt();
            openBoard("igteam72", kModeTeam);
            break;
        default:
            if (quitLayout)
                menuState = kQuitQuestion;
            else
                quit = true;
        }
    } else {
        menuRowKey(sc);
    }
}

void IgMenu::boardKey(int sc)
{
    if (!boards) {
        if (isAccept(sc))
            closeBoard();
        else
            menuRowKey(sc);
        return;
    }
    const int k = boards->boardKind;
    // Keys act by open kind: kinds 8..13 cycle team pages, 16 and 17 are the camera boards, 18..20
    // are the practice pages, and kinds up to 7 turn pages with Left and Right.
    switch (sc) {
    case scancode::B:
        if (k > 7)
            openBoard("igteam89", kModeTeam);
        break;
    case scancode::M:
        if (k >= 8 && k <= 14)
            openBoard("manmarks", kModeTeam);
        break;
    case scancode::P:
        if (k > 17)
            practicePage();
        break;
    case scancode::S:
        if (k == 5)
            openBoard("ighilsav", kModeHighlightSave);
        break;
    case scancode::Right:
        if (k >= 8 && k <= 13)
            cycleTeamPage(+1);
        else if (k == 16)
            openBoard("igcamsel", kModeCamera);
        else if (k > 17)
            openBoard(kPra[static_cast<size_t>((k - 17) % 3)], kModePractice);
        else if (k <= 7)
            boards->movePage(+1);
        break;
    case scancode::Left:
        if (k >= 8 && k <= 13)
            cycleTeamPage(-1);
        else if (k == 16)
            closeBoard();
        else if (k > 17)
            openBoard(kPra[static_cast<size_t>((k - 16) % 3)], kModePractice);
        else if (k <= 7)
            boards->movePage(-1);
        break;
    case scancode::Down: rowMove(k, +1); break;
    case scancode::Up: rowMove(k, -1); break;
    default:
        if (isAccept(sc))
            boardAction(k);
    }
}

// delta is +1 for Down and -1 for Up. The camera select moves camRow over seven rows, and the
// camera and practice boards move the board row over five and three rows.
void IgMenu::rowMove(int k, int delta)
{
    IgBoards& b = *boards;
    if (k == 17) {
        camRow = wrapIndex(camRow + delta, 7);
    } else if (k == 16) {
        b.row = wrapIndex(b.row + delta, 5);
    } else if (k >= 18 && k <= 20) {
        b.row = wrapIndex(b.row + delta, 3);
    } else if (k == 11) {
        // Down raises and Up lowers team 0's attitude by 10, kept within 0..100, so 95 goes to
        // 100.
        int& attitude = mgmt.teams[0].attitude;
        attitude = delta > 0 ? std::min(attitude + 10, 100) : std::max(attitude - 10, 0);
    } else if (k >= 8 && k <= 15) {
        const int n = boardRowCount(k);
        b.row = n > 0 ? wrapIndex(b.row + delta, n) : 0;
    } else if (k >= 5 && k <= 7) {
        // The highlight count is read from the user folder on each move.
        b.moveHl(delta, static_cast<int>(readHighlightRows(userFolder).size()));
    } else if (k >= 1 && k <= 4) {
        if (delta > 0)
            b.movePage(-1);
        else
            menuRow = wrapIndex(menuRow - 1, kMenuRows);
    }
}

// Down and Up step the menu's five rows round; other keys leave them.
void IgMenu::menuRowKey(int sc)
{
    if (sc == scancode::Down)
        menuRow = wrapIndex(menuRow + 1, kMenuRows);
    else if (sc == scancode::Up)
        menuRow = wrapIndex(menuRow - 1, kMenuRows);
}

// Acts on accept for the open board; kinds not listed, such as 8 and 15, do nothing.
void IgMenu::boardAction(int k)
{
    switch (k) {
    case 1:
    case 2:
    case 3:
    case 7: closeBoard(); break;
    case 4: openBoard("igflsum", kModeFullTime); break;
    case 5: playHighlight(); break;
    case 6: saveHighlights(); break;
    case 9: swapPair(); break;
    case 14: openBoard(kHubMap[static_cast<size_t>(wrapIndex(boards->row, 6))], kModeTeam); break;
    case 16: openBoard("igcamsel", kModeCamera); break;
    case 17: {
        const presentation::CameraMode mode = kRowMode[static_cast<size_t>(wrapIndex(camRow, 7))];
        port_.setCamera(mode);
        out_ << "igcam: camera " << presentation::cameraName(mode) << '\n';
        openBoard("igcamera", kModeCamera);
        break;
    }
    case 18:
    case 19:
    case 20: practiceOption(); break;
    default: break;
    }
}

void IgMenu::playHighlight()
{
    // The list is read again, so a cursor outside the list as it now stands does nothing.
    const std::vector<IgHlRow> rows = readHighlightRows(userFolder);
    const int i = boards->hl;
    if (i < 0 || i >= static_cast<int>(rows.size()))
        return;
    const std::string& name = rows[static_cast<size_t>(i)].name;
    // An index entry is outside input: only a replay file name inside the
    // folder is ever opened.
    const auto path = formats::rplyFilePath(userFolder, name);
    if (!path) {
        out_ << "rply-play: " << name << " FAILED (not a replay file name)\n";
        return;
    }
    try {
        // A replay that throws is reported by name, and the exception does not leave this method.
        const ReplayCheck check = port_.replay(*path);
        out_ << "rply-play: " << name << " ticks=" << check.steps << " match=" << (check.match ? 1 : 0) << '\n';
    } catch (const std::exception& e) {
        out_ << "rply-play: " << name << " FAILED (" << e.what() << ")\n";
    }
}

void IgMenu::saveHighlights()
{
    std::error_code ec;
    // Errors from creating the folder are ignored here; any exception from the write itself is
    // caught below.
    fs::create_directories(userFolder, ec);
    // A replay that cannot be written is reported, and the board stays open
    // so the player sees nothing was saved.
    try {
        const int number = recordToUserDir(userFolder, port_.recording());
        // The number is zero-padded to four digits, so 7 prints rply0007.dat.
        out_ << vd26::format("hilsav: saved rply{:04d}.dat slot={}\n", number, number);
    } catch (const std::exception& e) {
        err_ << "hilsav: not saved (" << e.what() << ")\n";
    }
}

// Swaps a late starter with a substitute. Row parity picks pair p, which swaps starter 9 + p with
// substitute p, so row 3 swaps starter 10 with substitute 1. Nothing happens when either entry is
// missing. After the swap, on holds the former substitute.
void IgMenu::swapPair()
{
    IgTeamMgmt& team = mgmt.teams[0];
    const int row = boards->row;
    const int p = wrapIndex(row, 2);
    if (static_cast<size_t>(9 + p) >= team.starters.size() || static_cast<size_t>(p) >= team.substitutes.size())
        return;
    IgSquadRow& on = team.starters[static_cast<size_t>(9 + p)];
    IgSquadRow& off = team.substitutes[static_cast<size_t>(p)];
    std::swap(on, off);
    out_ << "igmgmt: swap pair " << (row % 2 != 0 ? "ab01" : "ab00") << " on #" << on.shirt << ' ' << on.name
         << " off #" << off.shirt << ' ' << off.name << '\n';
}

// Row 1 toggles the user keeper and row 2 the cpu keeper. Row 0 changes nothing and only reports
// the cpu keeper's state.
void IgMenu::practiceOption()
{
    const int row = boards->row;
    bool value = prac.option2;
    const char* who = "cpu";
    if (row == 1) {
        prac.option1 = !prac.option1;
        value = prac.option1;
        who = "user";
    } else if (row == 2) {
        prac.option2 = !prac.option2;
        value = prac.option2;
    }
    out_ << "igprac: " << who << " keeper " << (value ? "ON" : "OFF") << '\n';
}

// Chooses the painter by kind range: 18 and up practice; 16 and 17 camera, with camRow copied as
// the selected row; 8..15 team management; 1..4 match boards. The highlight boards 5..7 read their
// list from the user folder each frame.
presentation::FeDrawStats IgMenu::drawBoard(render::SpriteBatch& batch, const IgMatchData& match)
{
    IgBoards& b = *boards;
    const int k = b.boardKind;
    if (k > 17)
        return b.draw(batch, match, prac);
    if (k == 16 || k == 17) {
        cam.mode = camRow;
        return b.draw(batch, match, cam);
    }
    if (k >= 8)
        return b.draw(batch, mgmt);
    if (k <= 4)
        return b.draw(batch, match);
    IgHlData h;
    h.rows = readHighlightRows(userFolder);
    h.match = &match;
    return b.draw(batch, h);
}

presentation::FeDrawStats IgMenu::drawScreen(render::SpriteBatch& batch,
                                             const std::optional<formats::ScreenLayout>& screen)
{
    // A missing layout paints as this empty screen.
    static const formats::ScreenLayout kEmpty;
    return presentation::composite(screen ? *screen : kEmpty, batch, art, text.get(), nullptr, nullptr);
}

IgMenu::Drawn IgMenu::overlayWith(render::SpriteBatch& batch, int frame, const IgMatchData* match)
{
    Drawn d;
    d.shown = menuState;
    if (menuState == kPlay)
        return d;
    const int k = boardKind();
    // A board is painted only when a kind is open and match data is given. The first paint of each
    // kind logs its counts, marks the frame and reports the kind once.
    if (menuState == kBoard && k != 0 && match) {
        d.stats = drawBoard(batch, *match);
        if (!loggedKind_[static_cast<size_t>(k)]) {
            loggedKind_[static_cast<size_t>(k)] = true;
            out_ << kBoardName[static_cast<size_t>(k)] << ": shapes=" << d.stats.shapes << " texts=" << d.stats.texts
                 << '\n';
            boardFirstFrame = frame;
            d.firstKind = k;
        }
        return d;
    }
    if (menuState == kMenu) {
        d.stats = drawScreen(batch, menuLayout);
        for (int i = 0; i < 5; ++i) {
            // Button shapes bt0..bt4 use d for the selected row and n otherwise. They are stacked
            // at x 176 from y 138 in steps of 24, so row 2 sits at y 186.
            const std::string name = vd26::format("bt{}{}", i, i == menuRow ? 'd' : 'n');
            const presentation::ScreenArt::Shape s = art.shape("..\\global\\", "INGAME.FSH", name, -1);
            if (s.texture == 0)
                continue;
            batch.draw(s.texture, {176.0f, float(138 + 24 * i), float(s.width), float(s.height)}, {0, 0, 1, 1},
                       0xFFFFFFFFu);
            ++d.stats.shapes;
        }
        if (!igmenuLogged_) {
            igmenuLogged_ = true;
            d.firstMenu = true;
            out_ << "IGMENU: shapes=" << d.stats.shapes << " texts=" << d.stats.texts << '\n';
        }
        return d;
    }
    // Every state not handled above paints the quit screen and reports it as shown.
    d.shown = kQuitQuestion;
    d.stats = drawScreen(batch, quitLayout);
    if (!igqueshnLogged_) {
        igqueshnLogged_ = true;
        d.firstQuit = true;
        out_ << "IGQUESHN: shapes=" << d.stats.shapes << " texts=" << d.stats.texts << '\n';
    }
    return d;
}

} // namespace vd26::app
