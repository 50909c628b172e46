// Every board, the in-game menu and the quit question drawn on the driver
// from filled records, kept under test-output/boards/ for a person, and
// checked where the data says what colour must be.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/live/ig_hooks.hpp"
#include "app/live/ig_menu.hpp"
#include "app/live/replay.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_database.hpp"
#include "synthtree/tree_ingame.hpp"
#include "synthtree/tree_screens.hpp"
#include "formats/png.hpp"
#include "formats/screen_layout.hpp"
#include "kit/gpu.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"
#include "live_offscreen.hpp"
#include "sim/world/records_input.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;
using render::kit::Rgba;

// Stubs the match side of the menu: empty management data, ignored camera changes, a recording
// built from an empty recorder, and a default replay check.
class Port : public IgMatchPort {
public:
    IgMgmtData buildMgmt() override { return {}; }
    void setCamera(presentation::CameraMode) override {}
    formats::RplyFile recording() override { return ReplayRecorder{}.build(kLiveSeed, 0); }
    ReplayCheck replay(const fs::path&) override { return {}; }
};

// Two goals, one of them own; 57/43; six statistics a side.
IgMatchData matchRecord()
{
    IgMatchData m;
    m.teamName[0] = "Corholm";
    m.teamName[1] = "Velwick";
    m.flagName[0] = "F000";
    m.flagName[1] = "F026";
    m.score[0] = 1;
    m.score[1] = 1;
    m.possession[0] = 57;
    m.possession[1] = 43;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 6; ++i)
            m.stats[t][i] = 3 * t + i + 1;
    // Each goal word packs one number in the top 16 bits and another in bits 8–15; the second goal
    // also sets the low byte to 2.
    const int32_t goals[] = {int32_t(754u << 16 | 9u << 8), int32_t(2710u << 16 | 4u << 8 | 2u)};
    m.goalList = goalListOf(goals, 2);
    return m;
}

// Fourteen a side (eleven and three) with the synthetic league's names;
// team 0's eleven stand across the middle of the pitch.
IgMgmtData squads()
{
    const auto& league = synthtree::syntheticLeague();
    IgMgmtData d;
    for (int t = 0; t < 2; ++t) {
        IgTeamMgmt& team = d.teams[t];
        // Team 0 uses league entry 0 and team 1 entry 26, matching the F000 and F026 flags of the
        // match record.
        const int index = t == 0 ? 0 : 26;
        team.teamName = league.teamNames[static_cast<size_t>(index)].name;
        team.flagShape = vd26::format("F{:03}", index);
        team.kit = league.db.teams[static_cast<size_t>(index)].kit;
        for (int i = 0; i < 14; ++i) {
            // Each team takes its own block of 20 league player names; shirt numbers run 1..14 and
            // the third field falls from 100 to 61 in steps of 3.
            IgSquadRow row{i + 1, league.playerNames[static_cast<size_t>(index * 20 + i)], 100 - 3 * i};
            (i < 11 ? team.starters : team.substitutes).push_back(row);
        }
        team.avgCondition = 85;
        team.yellowCards = 1;
    }
    for (int k = 0; k < 11; ++k)
        d.teams[0].posX[k] = -120 + 24 * k;
    return d;
}

// Alpha blending as the UI pipeline does it, in 8 bits.
Rgba over(uint32_t abgr, Rgba under)
{
    // Coverage comes from the top byte; the channel loop reads red from the low byte up, and the
    // result is always opaque.
    const float a = float(abgr >> 24) / 255.0f;
    Rgba out{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c)
        out[c] = uint8_t(std::lround(float(abgr >> (8 * c) & 0xFF) * a + float(under[c]) * (1 - a)));
    return out;
}

Rgba fromArgb(uint32_t argb)
{
    // Drops the alpha byte and reorders ARGB into an opaque RGBA pixel for the pixel checks.
    return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), 255};
}

class BoardPictures : public render::kit::GpuTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so r() is ready before the menu is built on it.
        GpuTest::SetUp();
        // Three saved highlights for the highlights boards.
        for (int i = 0; i < 3; ++i) {
            ReplayRecorder rec;
            // Highlight i records 10, 20 and 30 steps, so the three saved files differ in length.
            for (uint32_t s = 0; s < uint32_t(10 * (i + 1)); ++s)
                rec.append(s, sim::ControllerState{});
            recordToUserDir(user.path(), rec.build(kLiveSeed, 0));
        }
        menu = std::make_unique<IgMenu>(r(), fixtures::sharedTree(), user.path(), port, out, err);
        menu->loadLayouts();
        // The squads replace whatever management data the menu held once the layouts are loaded.
        menu->mgmt = squads();
    }

    render::Image draw(int frame)
    {
        render::SpriteBatch batch;
        const IgMatchData m = matchRecord();
        // Every picture uses the same match record; what overlayWith reports is kept in last for
        // the checks.
        last = menu->overlayWith(batch, frame, &m);
        render::Frame f;
        f.ui = &batch;
        // Pictures are 640×480, the size the pixel coordinates and the placeholder scan assume.
        return r().renderOffscreen(f, 640, 480);
    }
    void keep(const render::Image& image, const std::string& name)
    {
        writeFile(fs::path(VD26_TEST_OUTPUT_DIR) / ".." / "boards" / (name + ".png"),
                  formats::encodePng(image.width, image.height, image.pixels));
    }
    const formats::LayoutObject& object(const char* name)
    {
        const formats::LayoutObject* o = menu->boards->layout.object(name);
        EXPECT_NE(o, nullptr) << name;
        // A shared empty object is returned when the name is missing, so callers can still read
        // its fields after the failure is recorded.
        static const formats::LayoutObject none;
        return o ? *o : none;
    }

    fixtures::TempDir user;
    Port port;
    std::ostringstream out, err;
    std::unique_ptr<IgMenu> menu;
    IgMenu::Drawn last;
};

TEST_F(BoardPictures, EveryBoardTheMenuAndTheQuestion)
{
    const Rgba panel = fromArgb(synthtree::kBoardPanelArgb);
    const Rgba excluded = fromArgb(synthtree::kExcludedArgb);
    // Index 0 of the layout list is skipped; the k values below pick board-specific checks.
    for (size_t k = 1; k < kBoardLayouts.size(); ++k) {
        const std::string name(kBoardLayouts[k]);
        SCOPED_TRACE(name);
        ASSERT_TRUE(menu->openBoard(name, kModeTeam));
        IgBoards& b = *menu->boards;
        // Boards 14 and 16 are drawn with row 2 selected and board 6 with its hl set to 1.
        if (k == 14 || k == 16)
            b.row = 2;
        if (k == 6)
            b.hl = 1;
        menu->camRow = 3;
        const render::Image image = draw(static_cast<int>(k));
        keep(image, name);
        EXPECT_EQ(last.firstKind, static_cast<int>(k));
        if (k != 7) { // the bare highlights screen paints nothing of its own
            EXPECT_GT(last.stats.texts, 0u);
        }

        // Every board must show the board panel colour at 44,456.
        std::vector<render::kit::PixelCheck> checks = {{44, 456, panel}};
        if (k >= 8 && k <= 15)
            checks.push_back({565, 425, panel}); // "0000", left out by name
        if (k == 14) {
            // The hub's bar over row 2, beside its caption.
            const auto& o = object("b002");
            // The highlight bar is blended over the panel, so the expected colour is worked out
            // with over().
            checks.push_back({uint32_t(o.x - 1), uint32_t(o.y + 2), over(presentation::kHighlightBarColor, panel), 1});
        }
        if (k == 8) {
            // Each dot where the data puts it in the box of the marks.
            int minX = 640, minY = 480, maxX = 0, maxY = 0;
            // The marks' box is the union of all four-character layout objects named 'p' and a
            // digit.
            for (const auto& o : b.layout.objects)
                if (o.name.size() == 4 && o.name[0] == 'p' && std::isdigit(static_cast<unsigned char>(o.name[1]))) {
                    minX = std::min(minX, o.x);
                    minY = std::min(minY, o.y);
                    maxX = std::max(maxX, o.x + o.width);
                    maxY = std::max(maxY, o.y + o.height);
                }
            const Rgba pitch = fromArgb(0xFF1E5A28u);
            for (int d = 0; d < 11; ++d) {
                // posX + 128 over 256 maps the position into the box width; the -3 puts x on the
                // dot's left edge, e.g. posX -120 lands 8/256 of the way across.
                const float x = float(minX) + float(menu->mgmt.teams[0].posX[d] + 128) / 256 * float(maxX - minX) - 3;
                const float y = float(minY) + 0.5f * float(maxY - minY) - 3;
                // Checks x + 3, y + 3, three pixels in from the dot's left and top edges, for its
                // blended colour, and x + 7 for bare pitch, so a dot must be no wider than 6.
                checks.push_back({uint32_t(x + 3), uint32_t(y + 3), over(0xDC60E0FFu, pitch), 1});
                checks.push_back({uint32_t(x + 7), uint32_t(y + 3), pitch}); // 6 wide, no more
            }
        }
        if (k == 16 || k == 17) {
            const auto& m = object("menu");
            // The yellow pixel is checked two 34-pixel rows into the menu object on board 16 and
            // three 16-pixel rows in on board 17.
            const int y = k == 16 ? m.y + 6 + 34 * 2 + 8 : m.y + 2 + 16 * 3 + 6;
            const int x = k == 16 ? 170 : m.x + 6;
            checks.push_back({uint32_t(x), uint32_t(y), Rgba{0xFF, 0xEC, 0x5A, 255}});
        }
        render::kit::expectPixels("boards-" + name, image, checks,
                                  fs::path(VD26_TEST_OUTPUT_DIR) / ".." / "boards");
        // Pixels are four bytes each, so i / 4 is the pixel index, split into x and y with the
        // width of 640; only the first placeholder pixel is reported.
        for (size_t i = 0; i < image.pixels.size(); i += 4)
            if (Rgba{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], 255} == excluded) {
                ADD_FAILURE() << "a placeholder was drawn at " << (i / 4) % 640 << "," << (i / 4) / 640;
                break;
            }
    }
    // A log line of board IGTEAM89 must have been written to the menu's output stream while
    // drawing.
    EXPECT_NE(out.str().find("IGTEAM89: shapes="), std::string::npos) << out.str();

    menu->menuState = kMenu;
    menu->menuRow = 1;
    const render::Image shown = draw(30);
    keep(shown, "igmenu");
    EXPECT_TRUE(last.firstMenu);
    std::vector<render::kit::PixelCheck> buttons = {{170, 110, fromArgb(synthtree::kMenuPanelArgb)}};
    for (unsigned i = 0; i < 5; ++i) {
        const Rgba fill = synthtree::buttonFill(i);
        // Row 1 is selected, so its button is expected at half its fill and the other four at full
        // fill.
        const Rgba expected = i == 1 ? Rgba{uint8_t(fill[0] / 2), uint8_t(fill[1] / 2), uint8_t(fill[2] / 2), 255}
                                     : Rgba{fill[0], fill[1], fill[2], 255};
        // Button centres sit at x 224 and y 150 + 24 per row.
        buttons.push_back({176 + 48, 138 + 24 * i + 12, expected});
    }
    render::kit::expectPixels("boards-igmenu", shown, buttons, fs::path(VD26_TEST_OUTPUT_DIR) / ".." / "boards");

    menu->menuState = kQuitQuestion;
    const render::Image question = draw(31);
    keep(question, "igqueshn");
    EXPECT_TRUE(last.firstQuit);
    // The quit panel must show at 190,270, with black at 170,270.
    const std::vector<render::kit::PixelCheck> quit = {{190, 270, fromArgb(synthtree::kQuitPanelArgb)},
                                                       {170, 270, Rgba{0, 0, 0, 255}}};
    render::kit::expectPixels("boards-igqueshn", question, quit, fs::path(VD26_TEST_OUTPUT_DIR) / ".." / "boards");
}

// A few key presses through the real loop: the menu pauses the match, the
// statistics board is drawn over the pitch, two Escapes resume play.
class MenuKeys : public MenuHooks {
public:
    // Each frame records the tick count and menu state, then on frames 10 to 24 presses and
    // releases a key: Escape opens the menu, Down and Return open the statistics board, and two
    // Escapes go back to the menu and then to play.
    void inject(LiveMatch& m, LiveIo& io) override
    {
        ticks[m.frame] = m.world().timing.tickCount;
        states[m.frame] = menuState(m);
        const std::map<int, int> keys = {{10, scancode::Escape}, {12, scancode::Down}, {14, scancode::Return},
                                         {22, scancode::Escape}, {24, scancode::Escape}};
        if (const auto k = keys.find(m.frame); k != keys.end()) {
            io.pushKey(k->second, true);
            io.pushKey(k->second, false);
        }
    }
    std::map<int, uint32_t> ticks;
    std::map<int, int> states;
};

TEST_F(BoardPictures, TheLoopPausesUnderTheMenuAndDrawsTheBoard)
{
    fixtures::TempDir home;
    // The settings file points into a temporary folder for the run.
    fixtures::ScopedEnv env({{"VD26_CONFIG", (home / "settings.ini").string()}});
    testing::OffscreenIo io(r());
    // Frames 11 (menu) and 20 (statistics board) are kept as images.
    io.keep = {11, 20};
    MenuKeys hooks;
    LiveRun run;
    run.tree = fixtures::sharedTree();
    run.outPrefix = (home / "live").string();
    run.frames = 30;
    ::testing::internal::CaptureStdout();
    const int status = runLiveLoop(run, io, hooks);
    const std::string output = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << output;

    EXPECT_NE(output.find("IGMENU: shapes=5 "), std::string::npos) << output;
    EXPECT_NE(output.find("IGSTATS: shapes="), std::string::npos) << output;
    EXPECT_EQ(hooks.states[11], kMenu);
    EXPECT_EQ(hooks.states[20], kBoard);
    EXPECT_EQ(hooks.states[23], kMenu);
    EXPECT_EQ(hooks.states[26], kPlay);
    // Equal tick counts on frames 11 and 23 show the world did not step while the menu or board
    // was up.
    EXPECT_EQ(hooks.ticks[11], hooks.ticks[23]); // no step while paused
    EXPECT_GT(hooks.ticks[29], hooks.ticks[23]);

    ASSERT_EQ(io.kept.count(20), 1u);
    keep(io.kept[11], "loop-igmenu");
    keep(io.kept[20], "loop-igstats");
    const std::vector<render::kit::PixelCheck> checks = {
        {44, 456, fromArgb(synthtree::kBoardPanelArgb)},
        {176 + 48, 138 + 24 + 12, synthtree::buttonFill(1)}, // bt1n: row 0 is the chosen one
    };
    // The board panel check runs on frame 20 and the button check on frame 11, splitting the one
    // list in two.
    render::kit::expectPixels("boards-loop", io.kept[20], std::span(checks).first(1),
                              fs::path(VD26_TEST_OUTPUT_DIR) / ".." / "boards");
    render::kit::expectPixels("boards-loop-menu", io.kept[11], std::span(checks).last(1),
                              fs::path(VD26_TEST_OUTPUT_DIR) / ".." / "boards");
}

} // namespace
} // namespace vd26::app
