// The command line's screen jumps on a tree whose layout archive holds only
// the two screens a front end cannot start without: every other jump names
// its missing screen and the start-up goes on.
#include "app/frontend/fe_fixture.hpp"
#include "app/shell/run_args.hpp"
#include "app/shell/windowed_run.hpp"
#include "config/settings.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vd26::app {
namespace {

TEST(ScreenJumps, AMissingScreenIsNamedAndTheRestStillApply)
{
    // XDG_DATA_HOME points into a fresh temporary folder, so whatever the flow keeps there stays
    // out of the user's own data.
    fixtures::TempDir data;
    fixtures::ScopedEnv env({{"XDG_DATA_HOME", data.path().string()}});
    fetest::ArchiveSpec spec;
    // Only these two layouts stay in the archive; every other screen is left out.
    spec.keep = [](const synthtree::FrontendScreen& s) {
        return s.member == "FEFLOW07.LAY" || s.member == "FEFLOW08.LAY";
    };
    fetest::SmallTree tree(spec);
    presentation::testkit::RecordingRenderer renderer;

    struct Case {
        std::initializer_list<const char*> line;
        const char* message; // empty: the screen is there
    };
    // The kept screens, and options and credits, open without a message; every other jump prints
    // one line naming what it could not find.
    const Case cases[] = {
        {{"--fe-league-cfg", "2"}, "fe: league config 2 unavailable\n"},
        {{"--fe-vd-cfg", "3"}, "fe: vendaro config 3 unavailable\n"},
        {{"--fe-cheats", "0"}, "fe: cheats screen unavailable\n"},
        {{"--fe-history", "0"}, "fe: history board unavailable\n"},
        {{"--fe-nav-history", "2"}, "fe: history board unavailable\n"},
        {{"--fe-setup07", "1"}, ""},
        {{"--fe-stadium08", "1"}, ""},
        {{"--fe-mgmt-grid", "0"}, "fe: mgmt grid unavailable\n"},
        {{"--fe-load-game", "0"}, "fe: load game unavailable\n"},
        {{"--fe-save-manager", "0"}, "fe: save manager unavailable\n"},
        {{"--fe-igoptns", "g"}, "fe: igoptns popup unavailable\n"},
        {{"--fe-control", "0"}, "fe: control1 page unavailable\n"},
        {{"--fe-popup", "nosuch"}, "fe: popup nosuch unavailable\n"},
        {{"--fe-options"}, ""},
        {{"--fe-credits"}, ""},
        // Several at once: each missing one is named, in the jumps' order.
        {{"--fe-popup", "nosuch", "--fe-cheats", "1", "--fe-setup07", "0"},
         "fe: cheats screen unavailable\nfe: popup nosuch unavailable\n"},
    };
    // A fresh flow per case keeps one case's jumps from carrying into the next; the renderer is
    // shared.
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.line.begin());
        const std::vector<std::string> args(c.line.begin(), c.line.end());
        const RunArgs a = parseRunArgs(args, config::Settings{});
        auto fe = fetest::makeFlow(renderer, tree.root);
        testing::internal::CaptureStderr();
        // The several-at-once case shows the message order is applyScreenJumps's own, not the
        // line's: cheats is named before popup although popup comes first on the line.
        applyScreenJumps(a, *fe);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}

TEST(ScreenJumps, JumpsOpenTheirScreensOnTheFullTree)
{
    fixtures::TempDir data;
    // The same folder redirection as above; here the full shared tree holds every layout.
    fixtures::ScopedEnv env({{"XDG_DATA_HOME", data.path().string()}});
    presentation::testkit::RecordingRenderer renderer;
    struct Case {
        std::initializer_list<const char*> line;
        const char* screen;
    };
    const Case cases[] = {
        {{"--fe-setup07", "0"}, "FEFLOW07"},
        {{"--fe-options"}, "FEFLOW15"},
        {{"--fe-credits"}, "FEFLOW19"},
        {{"--fe-saveload"}, "FEFLOW89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.line.begin());
        const std::vector<std::string> args(c.line.begin(), c.line.end());
        // On the full tree no jump prints anything, and the flow's current screen is the one the
        // jump names.
        auto fe = fetest::makeFlow(renderer, fixtures::sharedTree());
        testing::internal::CaptureStderr();
        applyScreenJumps(parseRunArgs(args, config::Settings{}), *fe);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_STREQ(fe->screenName(), c.screen);
    }
}

} // namespace
} // namespace vd26::app
