// The self-test's verdicts and report from measured values, and the whole run
// on the synthetic tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app/shell/self_test.hpp"
#include "core/files.hpp"
#include "fixtures/tree.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26;
using namespace vd26::app;
using testing::HasSubstr;

// Measures under which every step passes.
SelfTestMeasures passing()
{
    SelfTestMeasures m;
    m.kickoffPossession = true;
    m.carrier = 12;
    m.kicked = true;
    m.up = 30;
    m.right = 30;
    m.sprint = 39;
    m.bend = 90;
    m.gapSum = 60;
    m.gapSteps = 20;
    m.possessor = 14;
    m.receiver = 14;
    m.landingSet = true;
    m.released = true;
    m.velocityX = 1;
    m.apex = 40;
    m.lowest = 0;
    m.nearestStart = 100;
    m.nearestEnd = 106;
    m.keeper = 0;
    m.keeperDisplacement = 3;
    m.phase = 9;
    m.startClock = 0;
    m.clock = 20;
    return m;
}

const SelfTestStep& step(const std::vector<SelfTestStep>& steps, const std::string& name)
{
    for (const auto& s : steps)
        if (s.name == name)
            return s;
    throw std::runtime_error("no step " + name);
}

TEST(SelfTestVerdicts, EachStepAtItsThreshold)
{
    struct Case {
        const char* what;
        std::function<void(SelfTestMeasures&)> change;
        const char* step;
        bool passed;
        std::string detail;
    };
    const Case cases[] = {
        {"all passing", [](SelfTestMeasures&) {}, "movement", true, "carrier moved 30 pitch units in 45 ticks"},
        {"U 29", [](SelfTestMeasures& m) { m.up = 29; }, "movement", false, "carrier moved 29 pitch units in 45 ticks"},
        {"S = U + 8", [](SelfTestMeasures& m) { m.sprint = 38; }, "sprint", false,
         "sprint segment covered 38 units (dribble gap avg 3.00)"},
        {"S = U + 9", [](SelfTestMeasures& m) { m.sprint = 39; }, "sprint", true,
         "sprint segment covered 39 units (dribble gap avg 3.00)"},
        {"no sprint steps", [](SelfTestMeasures& m) { m.gapSteps = 0; }, "sprint", false,
         "sprint segment covered 39 units (dribble gap avg 999.00)"},
        {"bend 134.9", [](SelfTestMeasures& m) { m.bend = 134.9; }, "turning", true,
         "heading bend between up and right segments: 135 deg"},
        {"bend 135", [](SelfTestMeasures& m) { m.bend = 135; }, "turning", false,
         "heading bend between up and right segments: 135 deg"},
        {"bend 180", [](SelfTestMeasures& m) { m.bend = 180; }, "turning", false,
         "heading bend between up and right segments: 180 deg"},
        {"gap 6.0", [](SelfTestMeasures& m) { m.gapSum = 120; }, "dribbling", true, "ball-gap mean 6.00 over 20 dribble ticks"},
        {"gap 6.01", [](SelfTestMeasures& m) { m.gapSum = 120.2; }, "dribbling", false,
         "ball-gap mean 6.01 over 20 dribble ticks"},
        {"no dribble steps", [](SelfTestMeasures& m) { m.gapSteps = 0; }, "dribbling", false,
         "ball-gap mean -1.00 over 0 dribble ticks"},
        {"no receiver, carrier holds", [](SelfTestMeasures& m) { m.receiver = -1; m.possessor = 12; m.landingSet = false; },
         "passing", false, "pass: possessor pid=12 recv=-1 (carrier was 12; landing target set none)"},
        {"no receiver, ball gone", [](SelfTestMeasures& m) { m.receiver = -1; m.possessor = -1; }, "passing", true,
         "pass: possessor pid=-1 recv=-1 (carrier was 12; landing target set ok)"},
        {"shot neither released nor moving", [](SelfTestMeasures& m) { m.released = false; m.velocityX = 0; },
         "shooting", false, "shot: released=false velocity=(0,0) units/tick dist=0 apex=40"},
        {"moving only", [](SelfTestMeasures& m) { m.released = false; m.velocityZ = -2; }, "shooting", true,
         "shot: released=false velocity=(1,-2) units/tick dist=0 apex=40"},
        {"flat and still", [](SelfTestMeasures& m) { m.apex = 0; m.lowest = 0; }, "physics", false,
         "ball arc apex=0 minGround=0"},
        {"opponents drift away by 7", [](SelfTestMeasures& m) { m.nearestEnd = 107; }, "ai", false,
         "closest opponent start-anchored 100 -> end 107"},
        {"no keeper", [](SelfTestMeasures& m) { m.keeper = -1; m.keeperDisplacement = 0; }, "goalkeeper", false,
         "keeper pid=-1 displacement=0 units, phase 9"},
        {"keeper still, play stopped", [](SelfTestMeasures& m) { m.keeperDisplacement = 0; m.phase = 3; },
         "goalkeeper", true, "keeper pid=0 displacement=0 units, phase 3"},
        {"keeper still in open play", [](SelfTestMeasures& m) { m.keeperDisplacement = 0; }, "goalkeeper", false,
         "keeper pid=0 displacement=0 units, phase 9"},
        {"clock stood", [](SelfTestMeasures& m) { m.clock = 0; }, "match-state", false,
         "phase 9 kickoffKicked=true elapsed 0->0 s"},
        {"not open play", [](SelfTestMeasures& m) { m.phase = 0; m.kicked = false; }, "match-state", false,
         "phase 0 kickoffKicked=false elapsed 0->20 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelfTestMeasures m = passing();
        c.change(m);
        const auto steps = evaluateSelfTest(m);
        ASSERT_EQ(steps.size(), 10u);
        EXPECT_EQ(step(steps, c.step).passed, c.passed);
        EXPECT_EQ(step(steps, c.step).detail, c.detail);
    }
}

TEST(SelfTestVerdicts, WithoutACarrierEveryStepFailsWithTheReason)
{
    SelfTestMeasures m = passing();
    m.kickoffPossession = false;
    for (const auto& s : evaluateSelfTest(m)) {
        EXPECT_FALSE(s.passed);
        EXPECT_EQ(s.detail, "no kickoff possession within budget");
    }
    m.kickoffPossession = true;
    m.carrier = -1;
    const auto steps = evaluateSelfTest(m);
    for (const auto& s : steps) {
        EXPECT_FALSE(s.passed);
        EXPECT_EQ(s.detail, "controller binding lost");
    }
    EXPECT_EQ(selfTestSummary(steps, "r.json").substr(0, 38), "self-test: 0/10 steps passed -> r.json");
}

TEST(SelfTestReport, OneLinePerStepTheLastWithoutAComma)
{
    SelfTestMeasures m = passing();
    m.up = 3;
    const auto steps = evaluateSelfTest(m);
    const std::string json = selfTestReport(steps);
    const std::string expectedStart =
        "{\n"
        "  \"version\": 1,\n"
        "  \"steps\": [\n"
        "    {\"step\": \"movement\", \"passed\": false, \"detail\": \"carrier moved 3 pitch units in 45 ticks\"},\n"
        "    {\"step\": \"sprint\", \"passed\": true, ";
    EXPECT_EQ(json.substr(0, expectedStart.size()), expectedStart);
    const std::string expectedEnd =
        "    {\"step\": \"match-state\", \"passed\": true, \"detail\": \"phase 9 kickoffKicked=true elapsed 0->20 s\"}\n"
        "  ]\n"
        "}\n";
    ASSERT_GE(json.size(), expectedEnd.size());
    EXPECT_EQ(json.substr(json.size() - expectedEnd.size()), expectedEnd);
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 15);

    const std::string summary = selfTestSummary(steps, "out/r.json");
    EXPECT_THAT(summary, testing::StartsWith("self-test: 9/10 steps passed -> out/r.json\n"
                                             "  movement     FAIL  carrier moved 3 pitch units in 45 ticks\n"
                                             "  sprint       PASS  "));
}

struct SelfTestRunResult {
    int status;
    std::string out, err;
};

SelfTestRunResult selfTest(const fs::path& tree, const fs::path& report)
{
    std::ostringstream out, err;
    const int status = runSelfTest(tree, report, out, err);
    return {status, out.str(), err.str()};
}

TEST(SelfTestRun, TheSameTreeGivesTheSameReport)
{
    fixtures::TempDir dir;
    const SelfTestRunResult first = selfTest(fixtures::sharedTree(), dir / "first.json");
    const SelfTestRunResult second = selfTest(fixtures::sharedTree(), dir / "nested/second.json");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(readFile(dir / "first.json"), readFile(dir / "nested/second.json"));
    EXPECT_THAT(first.out, HasSubstr("DBG clips total="));
    EXPECT_THAT(first.out, HasSubstr("self-test: "));
    EXPECT_EQ(first.status, second.status);
}

TEST(SelfTestRun, WithoutMatchDataNothingIsWritten)
{
    fixtures::TempDir dir;
    const SelfTestRunResult r = selfTest(dir / "empty", dir / "report.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "report.json"));
}

TEST(SelfTestRun, AReportThatCannotBeWrittenFailsTheRun)
{
    fixtures::TempDir dir;
    writeFile(dir / "file", std::vector<uint8_t>{1});
    const fs::path report = dir / "file/report.json";
    const SelfTestRunResult r = selfTest(fixtures::sharedTree(), report);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, testing::StartsWith("self-test: cannot write " + report.string() + " ("));
    EXPECT_THAT(r.out, HasSubstr("steps passed -> " + report.string()));
}

} // namespace
