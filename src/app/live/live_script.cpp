/*
 * Drives live runs from fixed schedules. scriptedKeys turns a ScriptView of the current frame into
 * key-down and key-up events from frame tables and board timers, and LiveScript::inject fills that
 * view from the menu hooks it wraps and pushes the keys. Every LiveScript hook calls the wrapped
 * menu first; afterBuild and closingChecks stop as soon as the menu returns false, and otherwise
 * add captures, first-frame draw checks and end-of-match world checks. For in-game modes 4 to 9
 * with a frame count, setup first fills a "-user" replay folder through prepareReplayFolder, which
 * clears old replays and records three new ones with preparedReplay and recordToUserDir.
 */
#include "app/live/live_script.hpp"

#include <array>
#include <iostream>
#include <system_error>

#include "app/live/ig_hooks.hpp"
#include "app/live/live_match.hpp"
#include "app/live/scancodes.hpp"
#include "core/files.hpp"
#include "formats/rply.hpp"
#include "input/input.hpp"
#include "sim/control/input.hpp"
#include "sim/match/runner.hpp"
#include "sim/world/hash.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

using namespace scancode;

// '+' a key-down, '-' a key-up, '=' a key-down and its key-up in one frame.
struct Press {
    // Matched by equality with ScriptView::frame, so each entry fires at exactly one frame of a
    // run.
    int frame;
    int key;
    char how;
};

// Scanned in every pauseSmoke run whatever the in-game mode, and its keys are pushed before the
// mode's own; its Down presses are '=' entries, so each is a full tap inside one frame.
constexpr Press kPauseRun[] = {
    {100, Escape, '+'}, {130, Down, '='},   {132, Down, '='},   {134, Down, '='},
    {135, Return, '+'}, {136, Return, '-'}, {145, Escape, '+'}, {160, Escape, '+'},
};

// The highlights runs reach IGMENU row 2 and open its board.
constexpr Press kToHighlights[] = {
    {200, Escape, '+'}, {215, Down, '+'}, {216, Down, '-'},   {218, Down, '+'},
    {219, Down, '-'},   {224, Return, '+'}, {225, Return, '-'},
};
// The management runs reach IGMENU row 3 and open its first page.
constexpr Press kToManagement[] = {
    {200, Escape, '+'}, {210, Down, '='}, {214, Down, '='}, {218, Down, '='}, {230, Return, '+'}, {231, Return, '-'},
};

// Used by igMode 1 on its own: unlike modes 4 to 7, it brings its own Escape at 200 instead of a
// shared navigation table.
constexpr Press kStats[] = {
    {200, Escape, '+'}, {215, Down, '+'},   {216, Down, '-'},   {222, Return, '+'},
    {223, Return, '-'}, {340, Escape, '+'}, {350, Escape, '+'},
};
// Begins at 300, well after kToHighlights ends at 225, so the two tables scanned together in mode
// 4 never share a frame.
constexpr Press kHighlights[] = {
    {300, Right, '+'},  {301, Right, '-'},  {310, Left, '+'},   {311, Left, '-'},   {320, Down, '+'},
    {321, Down, '-'},   {340, Return, '+'}, {341, Return, '-'}, {420, Escape, '+'}, {435, Escape, '+'},
};
// Mode 5's steps after the shared highlights navigation; like kHighlights it begins at 300, after
// that navigation's last press.
constexpr Press kHighlightSave[] = {
    {300, S, '+'},      {301, S, '-'},      {360, Return, '+'}, {361, Return, '-'},
    {420, Escape, '+'}, {435, Escape, '+'}, {450, Escape, '+'},
};
// Begins at 246, after kToManagement's last press at 231, so the page is open before these keys
// arrive.
constexpr Press kManagement[] = {
    {246, Right, '='}, {251, Down, '+'},  {252, Down, '-'},   {254, Return, '+'}, {255, Return, '-'},
    {261, Right, '='}, {276, Right, '='}, {291, Right, '='},  {306, Right, '='},  {321, B, '+'},
    {322, B, '-'},     {336, Escape, '+'}, {350, Escape, '+'},
};
// Mode 7's keys after the shared management navigation; M is pressed at 246, after that
// navigation's Return at 230 and 231.
constexpr Press kManMarking[] = {
    {246, M, '+'},    {247, M, '-'},    {260, Down, '='},   {266, Down, '='},
    {272, Down, '='}, {300, Escape, '+'}, {315, Escape, '+'},
};
// Mode 8 uses this table alone, so it opens the menu itself with Escape at 200.
constexpr Press kCamera[] = {
    {200, Escape, '+'}, {230, C, '='},      {246, Down, '='},   {250, Down, '='},   {262, Right, '='},
    {278, Down, '='},   {284, Down, '='},   {300, Return, '='}, {318, Escape, '+'}, {334, Escape, '+'},
};
// Mode 9 uses this table alone and opens the menu with its own Escape at 200.
constexpr Press kPractice[] = {
    {200, Escape, '+'}, {230, P, '='},      {250, Right, '='},  {270, Left, '='},
    {286, Down, '='},   {300, Return, '='}, {320, Escape, '+'}, {334, Escape, '+'},
};

// The two tests are independent: '+' gives only the down, '-' only the up, and '=' (or any other
// character) gives the down followed by the up.
void add(std::vector<ScriptedKey>& out, int key, char how)
{
    if (how != '-')
        out.push_back({key, true});
    if (how != '+')
        out.push_back({key, false});
}

// Keeps no cursor: every call scans the whole table, and presses that share a frame come out in
// table order. For example, kPauseRun at frame 135 gives only Return down.
template <size_t N>
void fromTable(std::vector<ScriptedKey>& out, const Press (&table)[N], int frame)
{
    for (const Press& p : table)
        if (p.frame == frame)
            add(out, p.key, p.how);
}

// The boards of ig modes 2 and 3 are timed from their first showing.
bool boardShownFor(const ScriptView& v, int frames)
{
    // A negative boardFirstFrame means no first showing was recorded and never matches. For
    // example, a board first shown at frame 500 with frames 30 matches at frame 530 only, and only
    // while menuState is 3.
    return v.menuState == 3 && v.boardFirstFrame >= 0 && v.frame == v.boardFirstFrame + frames;
}

constexpr int kBoardSummary = 4;  // IGSCSUM
constexpr int kBoardFinal = 3;    // IGFLSUM
// Frame of the scripted run's "_mid.png" capture.
constexpr int kMidFrame = 40;
// Ten frames after kPauseRun's first Escape at 100.
constexpr int kMenuCaptureFrame = 110;

// The file name is the run's outPrefix followed by the suffix, e.g. "_mid.png".
void capture(LiveIo& io, const render::Frame& frame, const LiveMatch& m, const std::string& suffix)
{
    // A capture that cannot be written does not fail the run.
    (void)savePng(io.renderer(), frame, m.run.outPrefix + suffix);
}

// The length test comes first, so the loop never reads past either string. Only ASCII capitals in
// the folder's name are lowered before the byte-by-byte comparison.
bool isIndexName(const std::string& name)
{
    if (name.size() != formats::kRplyIndexFileName.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != formats::kRplyIndexFileName[i])
            return false;
    }
    return true;
}

} // namespace

// Sources are concatenated, not merged, and all are empty on most frames. For example, a
// pauseSmoke run in mode 1 at frame 200 gets only kStats's Escape, since kPauseRun has no press at
// 200.
std::vector<ScriptedKey> scriptedKeys(const ScriptView& v)
{
    std::vector<ScriptedKey> out;
    // Every scripted run holds S from frame 20 until its release at 34, fourteen frames later.
    if (v.scripted) {
        if (v.frame == 20)
            add(out, S, '+');
        if (v.frame == 34)
            add(out, S, '-');
    }
    if (v.pauseSmoke)
        fromTable(out, kPauseRun, v.frame);
    // Modes outside 1 to 9, including 0, add nothing beyond the S pair and the pause run.
    switch (v.igMode) {
    case 1: fromTable(out, kStats, v.frame); break;
    // Only a key-down is sent, 30 frames after the board first showed.
    case 2:
        if (boardShownFor(v, 30))
            add(out, Escape, '+');
        break;
    case 3:
        // D goes down at frames 40, 160, 280 and so on, and comes up 12 frames later at 52, 172
        // and so on, for the whole run.
        if (v.frame % 120 == 40)
            add(out, D, '+');
        if (v.frame % 120 == 52)
            add(out, D, '-');
        // Which key answers depends on the board: a summary board gets Return after 50 frames, a
        // final board gets Escape after 60.
        if (v.boardKind == kBoardSummary && boardShownFor(v, 50))
            add(out, Return, '+');
        if (v.boardKind == kBoardFinal && boardShownFor(v, 60))
            add(out, Escape, '+');
        break;
    case 4:
        // Modes 4 to 7 scan a shared navigation table and then their own, so presses in both
        // tables at one frame would come out navigation first.
        fromTable(out, kToHighlights, v.frame);
        fromTable(out, kHighlights, v.frame);
        break;
    case 5:
        fromTable(out, kToHighlights, v.frame);
        fromTable(out, kHighlightSave, v.frame);
        break;
    case 6:
        fromTable(out, kToManagement, v.frame);
        fromTable(out, kManagement, v.frame);
        break;
    case 7:
        fromTable(out, kToManagement, v.frame);
        fromTable(out, kManMarking, v.frame);
        break;
    case 8: fromTable(out, kCamera, v.frame); break;
    case 9: fromTable(out, kPractice, v.frame); break;
    default: break;
    }
    return out;
}

// A new runner is built with kLiveSeed each call. Step i records its index and the state fed
// before that step's tick, so re-driving the file feeds the same state before the same tick.
// onStep gets the 1-based count after each tick, the same count replayFile's observer gets.
formats::RplyFile preparedReplay(const MatchBoot& boot, int steps, const StepObserver& onStep)
{
    auto runner = sim::makeRunner(boot.matchData, boot.options, kLiveSeed);
    sim::World& world = runner->world;
    // The same controller assignment replayFile makes before re-driving, so the recorded and the
    // re-driven worlds start alike.
    sim::Input_assignController(world, 0, 1, 0);
    ReplayRecorder recorder;
    const uint32_t pass = input::actionBit(config::Action::Pass);
    for (int i = 0; i < steps; ++i) {
        sim::ControllerState state{};
        // i % 45 <= 5 holds for i = 0 to 5, then 45 to 50, and so on.
        if (i % 45 <= 5)
            state.actionWord = pass;
        feedController0(world, state);
        recorder.append(static_cast<uint32_t>(i), state);
        runner->tick();
        if (onStep)
            onStep(static_cast<uint64_t>(i) + 1, sim::stateHash(world));
    }
    return recorder.build(kLiveSeed, sim::stateHash(world), boot.teams());
}

// Errors from the link test, the listing and the removals stay in ec and do not fail the call.
// Only an exception from recording returns false, e.g. when the folder could not be created and
// its listing throws inside recordToUserDir.
bool prepareReplayFolder(const fs::path& folder, const MatchBoot& boot, std::string& error)
{
    std::error_code ec;
    // The prefix comes from the command line: a link could point the clean-up
    // at any folder, so it is not followed.
    if (fs::is_symlink(folder, ec)) {
        error = "a symbolic link";
        return false;
    }
    // Only what a run puts there goes: replays and their index.
    if (fs::is_directory(folder, ec)) {
        // increment(ec) stops the loop at the first listing error, and the files not yet reached
        // stay.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // The directory test keeps a folder whose name looks like a replay, since fs::remove
            // would also delete an empty folder.
            if ((formats::isRplyFileName(name) || isIndexName(name)) && !it->is_directory(ec))
                fs::remove(it->path(), ec);
        }
    }
    ec.clear();
    fs::create_directories(folder, ec);
    try {
        // Each replay is built by its own preparedReplay call, which runs a new runner from the
        // first step, and is numbered by recordToUserDir in this order.
        for (int steps : {90, 180, 270})
            recordToUserDir(folder, preparedReplay(boot, steps));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

std::unique_ptr<LiveHooks> makeMenu()
{
    return std::make_unique<MenuHooks>();
}

// A refused folder is only recorded here, after the menu's setup. The run fails later, at frame 0
// of afterBuild. For example, mode 4 with the prefix "out/a" prepares "out/a-user".
void LiveScript::setup(LiveMatch& m, LiveIo& io)
{
    menu_.setup(m, io);
    if (m.run.frames != 0 && m.run.igMode >= 4 && m.run.igMode <= 9) {
        const fs::path folder = m.run.outPrefix + "-user";
        std::string error;
        if (!prepareReplayFolder(folder, m.boot, error)) {
            std::cerr << "live: replay folder " << folder.string() << " not prepared (" << error << ")\n";
            folderRefused_ = true;
        }
    }
}

void LiveScript::inject(LiveMatch& m, LiveIo& io)
{
    menu_.inject(m, io);
    // The view is filled after the menu's own inject, so the schedule reads the menu and board
    // state as that call left it.
    ScriptView view;
    view.scripted = m.scripted;
    view.pauseSmoke = m.run.pauseSmoke;
    view.igMode = m.run.igMode;
    view.frame = m.frame;
    view.menuState = menu_.menuState(m);
    view.boardKind = menu_.boardKind(m);
    view.boardFirstFrame = menu_.boardFirstFrame(m);
    for (const ScriptedKey& k : scriptedKeys(view))
        io.pushKey(k.scancode, k.down);
}

// A false result from the menu returns before any capture. Captures come before the frame-0
// checks, so a failing first frame still leaves its images.
bool LiveScript::afterBuild(LiveMatch& m, LiveIo& io, const render::Frame& frame)
{
    if (!menu_.afterBuild(m, io, frame))
        return false;
    if (m.scripted && m.frame == kMidFrame)
        capture(io, frame, m, "_mid.png");
    if (m.run.pauseSmoke) {
        const int shown = menu_.menuState(m);
        if (m.frame == kMenuCaptureFrame && (shown == 1 || shown == 2))
            capture(io, frame, m, "_igmenu.png");
        // questionCaptured_ is never reset, so this capture is taken once per run, at the first
        // frame the state shows 2.
        if (shown == 2 && !questionCaptured_) {
            questionCaptured_ = true;
            capture(io, frame, m, "_igquesn.png");
        }
    }
    // Suffixes the match asks for are captured on every frame they are listed.
    for (const std::string& suffix : m.captures)
        capture(io, frame, m, suffix);

    // The remaining checks run only at frame 0 of a scripted run; every other frame succeeds here.
    if (!m.scripted || m.frame != 0)
        return true;
    if (folderRefused_)
        return false;
    // A frame without a ui part counts as zero HUD vertices and so fails below.
    const size_t uiVerts = frame.ui ? frame.ui->vertices.size() : 0;
    std::cout << "live: shapes=" << frame.items.size() << " uiVerts=" << uiVerts
              << " clock=" << streamDouble(m.snapshot.clock) << '\n';
    if (frame.items.empty()) {
        std::cerr << "live: scene drew no draws\n";
        return false;
    }
    if (uiVerts == 0) {
        std::cerr << "live: HUD strip not drawn\n";
        return false;
    }
    return true;
}

// Checks run in order after the menu's own. The first failure writes its one line to standard
// error and ends the run as failed.
bool LiveScript::closingChecks(LiveMatch& m)
{
    if (!menu_.closingChecks(m))
        return false;
    const sim::World& w = m.world();
    // Fails unless the world's totalSeconds has moved past the clock recorded at the start.
    if (m.startClock >= w.match.totalSeconds) {
        std::cerr << "live: sim clock did not advance\n";
        return false;
    }
    if (w.events.empty()) {
        std::cerr << "live: no sim events fired\n";
        return false;
    }
    if (!m.passSeen) {
        std::cerr << "live: input->sim pass bit never reached controller 0\n";
        return false;
    }
    return true;
}

} // namespace vd26::app
