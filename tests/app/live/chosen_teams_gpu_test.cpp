// From the two-team screen to the pitch: the pair a player picks on FEFLOW07
// is the pair the live match boots, puts on its scoreboard and records in its
// replay, and the replay plays back between them. The front end's window is
// a real one under Xvfb; the match draws off-screen.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/frontend/fe_flow.hpp"
#include "app/live/scancodes.hpp"
#include "app/shell/fe_input.hpp"
#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "kit/recording_renderer.hpp"
#include "live_offscreen.hpp"
#include "platform/window.hpp"
#include "synthtree/tree_database.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;

// What the test reads of the match once it has run.
class TeamHooks : public testing::HashHooks {
public:
    bool closingChecks(LiveMatch& m) override
    {
        teams = m.boot.teams();
        scoreboard = m.snapshot.names;
        return HashHooks::closingChecks(m);
    }
    TeamPair teams{-1, -1};
    std::array<std::string, 2> scoreboard;
};

class ChosenTeams : public render::kit::GpuTest {};

TEST_F(ChosenTeams, TheTwoTeamScreensPairIsPlayedShownAndRecorded)
{
    fixtures::TempDir dir;
    const fs::path tree = dir / "tree";
    fs::copy(fixtures::sharedTree(), tree, fs::copy_options::recursive);
    presentation::testkit::RecordingRenderer feRenderer;
    FeFlow fe(feRenderer, tree, "eng");

    // A person at the keys, with a window and a renderer to play on; the
    // match draws off-screen on the renderer it is handed.
    platform::Window window("chosen teams", 64, 64, false);
    TeamHooks hooks;
    testing::LiveRunResult live;
    EntryRuns runs;
    runs.liveLoop = [&](const fs::path& t, const std::string&, platform::Window* w, render::Renderer* renderer,
                        bool record, TeamPair teams) {
        EXPECT_EQ(w, &window);
        EXPECT_EQ(renderer, &r());
        LiveRun run;
        run.tree = t;
        run.frames = 30;
        run.recordReplay = record;
        run.teams = teams;
        live = testing::runOffscreen(*renderer, run, {29}, &hooks);
        return live.status;
    };
    FrontEndRun run;
    run.tree = tree;
    run.outPrefix = (dir / "fe").string();
    run.recordReplay = true;
    run.window = &window;
    run.renderer = &r();
    run.runs = &runs;
    run.out = std::tmpfile();

    // Return on the hub's fe07, Right (the home side's next team: pool entry
    // 2, as 1 is the away side's), then Return through FEFLOW09 and FEFLOW08.
    for (const int key : {scancode::Return, scancode::Right, scancode::Return, scancode::Return})
        ASSERT_TRUE(frontEndKey(fe, key, run));
    ASSERT_EQ(std::pair(fe.homeTeam, fe.awayTeam), std::pair(2, 1));
    ASSERT_TRUE(frontEndKey(fe, scancode::Return, run));
    std::fclose(run.out);
    ASSERT_EQ(run.entryResult, 0) << live.out << live.err;

    const auto databaseIndex = [&](int poolIndex) {
        const formats::FcdbTeam* team = fe.poolTeamFor(poolIndex);
        return team ? int32_t(team - fe.teamDb->teams.data()) : -1;
    };
    const TeamPair shown{databaseIndex(2), databaseIndex(1)};
    ASSERT_FALSE(shown.isDefault());
    ASSERT_GE(shown.home, 0);
    ASSERT_GE(shown.away, 0);
    EXPECT_EQ(hooks.teams, shown);
    EXPECT_EQ(live.err, "");
    const auto& names = synthtree::syntheticLeague().teamNames;
    EXPECT_EQ(hooks.scoreboard, (std::array<std::string, 2>{names[size_t(shown.home)].abbreviation,
                                                             names[size_t(shown.away)].abbreviation}));
    ASSERT_EQ(live.kept.size(), 1u);
    testing::keepPicture(live.kept.begin()->second, "chosen-teams-frame-29.png");

    // The replay saved at the end names the pair and plays back to its hash.
    const size_t at = live.out.find("replay: recorded 30 ticks -> user/");
    ASSERT_NE(at, std::string::npos) << live.out;
    const fs::path file = userFolderOf(tree) / live.out.substr(at + 34, 12);
    const auto replay = formats::RplyFile::parse(readFile(file));
    EXPECT_EQ(replay.headerWords[kReplayHomeWord], uint32_t(shown.home) + 1);
    EXPECT_EQ(replay.headerWords[kReplayAwayWord], uint32_t(shown.away) + 1);
    const ReplayCheck check = replayFile(tree, file);
    EXPECT_EQ(check.steps, 30u);
    EXPECT_TRUE(check.match);
    EXPECT_EQ(check.storedHash, hooks.hash);
}

} // namespace
} // namespace vd26::app
