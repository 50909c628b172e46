/*
 * Checks launchEntry, which turns a front-end entry number into a call of one of four runs handed
 * to it in EntryRuns and passes that run's result back. Stub runs log each call as one text line,
 * so each case can compare exactly which run started and with what arguments. Two small helpers
 * are covered too: which hub button names an entry, and which results let the front end go on.
 */
#include "app/shell/launch_entry.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vd26::app {
namespace {

// What a stub run saw: which run, and its arguments joined by spaces.
struct Calls {
    std::vector<std::string> log;
    // Every stub returns this; the test sets 5 so a passed-back result differs from the 1
    // launchEntry returns when no run starts.
    int result = 0;

    // The lambdas capture this, so the returned EntryRuns must not outlive the Calls that made it.
    EntryRuns runs()
    {
        EntryRuns r;
        r.liveLoop = [this](const std::filesystem::path& tree, const std::string& prefix, platform::Window* w,
                            render::Renderer* rd, bool record, TeamPair teams) {
            // " window" is logged only when both the window and the renderer are non-null.
            log.push_back("live " + tree.string() + " " + prefix + (w && rd ? " window" : " none") +
                          (record ? " record" : "") + " teams " + std::to_string(teams.home) + "/" +
                          std::to_string(teams.away));
            return result;
        };
        r.matchDemo = [this](const std::vector<std::string>& args) {
            std::string line = "demo";
            for (const auto& a : args)
                line += " " + a;
            log.push_back(line);
            return result;
        };
        r.tournamentDemo = [this](int pick) {
            log.push_back("tournament " + std::to_string(pick));
            return result;
        };
        r.tournamentLoadVerify = [this](int slot) {
            log.push_back("load " + std::to_string(slot));
            return result;
        };
        return r;
    }
};

TEST(LaunchEntry, EachEntryRunsItsRunWithItsArguments)
{
    // Stand-ins only compared with null; never touched by the stubs.
    alignas(64) static char windowStandIn[64];
    alignas(64) static char rendererStandIn[64];
    auto* window = reinterpret_cast<platform::Window*>(windowStandIn);
    auto* renderer = reinterpret_cast<render::Renderer*>(rendererStandIn);

    struct Case {
        int entry;
        bool interactive;
        bool devices;
        const char* call; // empty: nothing runs
        int result;
    };
    // Entry 0 goes live only when interactive and both devices are given; otherwise it falls back
    // to the exhibition demo, whose out-prefix is "/p" plus "_fe_exhibition". Entry 2 hands the
    // pick 9 to the tournament run. Entries outside 0..3 start nothing and return 1.
    const Case cases[] = {
        {0, true, true, "live /t /p_fe_live window record teams 3/5", 5},
        {0, false, true, "demo vd26-native /p_fe_exhibition --tree /t", 5},
        {0, true, false, "demo vd26-native /p_fe_exhibition --tree /t", 5},
        {1, true, true, "demo vd26-native /p_fe_league --tree /t", 5},
        {2, false, false, "tournament 9", 5},
        {3, true, true, "demo vd26-native /p_fe_practise --tree /t", 5},
        {-1, true, true, "", 1},
        {4, false, false, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Calls calls;
        calls.result = 5;
        const int r = launchEntry(c.entry, "/t", "/p", 9, c.interactive, c.devices ? window : nullptr,
                                  c.devices ? renderer : nullptr, true, calls.runs(), TeamPair{3, 5});
        EXPECT_EQ(r, c.result);
        // An empty expected call means no stub may have run.
        if (*c.call) {
            ASSERT_EQ(calls.log.size(), 1u);
            EXPECT_EQ(calls.log[0], c.call);
        } else {
            EXPECT_TRUE(calls.log.empty());
        }
    }
}

TEST(LaunchEntry, HubButtonsAndAcceptableResults)
{
    // Button names match regardless of case: fe07 is entry 0, fe11 entry 2, fe32 entry 3; any
    // other name, the empty one included, gives -1.
    EXPECT_EQ(entryOfHubButton("fe07"), 0);
    EXPECT_EQ(entryOfHubButton("FE11"), 2);
    EXPECT_EQ(entryOfHubButton("Fe32"), 3);
    EXPECT_EQ(entryOfHubButton("fe08"), -1);
    EXPECT_EQ(entryOfHubButton(""), -1);
    // Results 0, 2 and 77 let the front end go on; 1, 3, -1 and 76 do not.
    for (int r : {0, 2, 77})
        EXPECT_TRUE(entryResultGoesOn(r)) << r;
    for (int r : {1, 3, -1, 76})
        EXPECT_FALSE(entryResultGoesOn(r)) << r;
}

} // namespace
} // namespace vd26::app
