// A whole match on the real match control, headless, on the synthetic tree's
// match data: it must end, the same way every time.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "sim/data/data.hpp"
#include "sim/doubles/headless_run.hpp"

namespace {

using namespace vd26::sim;

constexpr long kCap = 2000000;

headless::Result playOnTree(Options const& options)
{
    auto data = std::make_unique<MatchData>();
    std::string why;
    EXPECT_TRUE(headless::loadTreeData(*data, vd26::fixtures::sharedTree(), 0, 1, why)) << why;
    return headless::runMatch(*data, options, 11898, kCap);
}

bool hasLine(const headless::Result& r, const std::string& start)
{
    for (const std::string& line : r.lines)
        if (line.find(start) != std::string::npos)
            return true;
    return false;
}

TEST(HeadlessRun, WholeMatchOnTheTreeIsReproducibleAndEnds)
{
    const headless::Result first = playOnTree(headless::defaultOptions());
    const headless::Result second = playOnTree(headless::defaultOptions());
    EXPECT_EQ(first.lines, second.lines);
    for (const std::string& line : first.lines)
        std::printf("%s\n", line.c_str());

    EXPECT_TRUE(first.finished);
    EXPECT_FALSE(first.capped);
    EXPECT_LT(first.ticks, kCap);
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.lines.back().rfind("match over", 0), 0u) << first.lines.back();
    // The match-end whistle comes once, whatever the score. The players
    // decide the score now; a level score would go on through extra time to
    // a decided shoot-out (the shoot-out's own tests cover those periods).
    EXPECT_TRUE(hasLine(first, "kind 3 team "));
    if (first.goals[0] != first.goals[1] && !hasLine(first, "period 2 over")) {
        EXPECT_TRUE(hasLine(first, "period 1 over: outcome 16"));
    } else {
        EXPECT_TRUE(hasLine(first, "period 2 over"));
    }
}

TEST(HeadlessRun, DecidedMatchEndsAtFullTime)
{
    // Without extra time the match ends after two periods, level or not.
    Options options = headless::defaultOptions();
    options.tieRule = 0;
    const headless::Result r = playOnTree(options);
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(hasLine(r, r.goals[0] == r.goals[1] ? "period 1 over: outcome 15" : "period 1 over: outcome 16"));
    EXPECT_FALSE(hasLine(r, "period 2 over"));
    EXPECT_EQ(r.lines.back().rfind("match over", 0), 0u) << r.lines.back();
}

TEST(HeadlessRun, TickCapStopsTheRunAndSaysSo)
{
    auto data = std::make_unique<MatchData>();
    const headless::Result r = headless::runMatch(*data, headless::defaultOptions(), 11898, 1000);
    EXPECT_FALSE(r.finished);
    EXPECT_TRUE(r.capped);
    EXPECT_EQ(r.ticks, 1000);
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[r.lines.size() - 2], "tick cap of 1000 runner ticks reached: match not over");
    EXPECT_EQ(r.lines.back().rfind("stopped after 1000 runner ticks", 0), 0u) << r.lines.back();
}

TEST(HeadlessRun, MissingTreeIsReported)
{
    MatchData data;
    std::string why;
    EXPECT_FALSE(headless::loadTreeData(data, "/nonexistent/vd26-tree", 0, 1, why));
    EXPECT_FALSE(why.empty());
}

} // namespace
