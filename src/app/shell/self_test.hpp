#pragma once
// The game's self-test: one match from the data tree, played headless with
// scripted action words in controller 0, and ten behaviours measured (the
// carrier's movement, sprint, turning and dribbling, a pass, a shot, the
// ball's flight, the opponents' reaction, the goalkeeper and the match
// state). The same tree always gives the same report.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace vd26::sim {
struct World;
}

namespace vd26::app {

// What one run measured, in pitch units and steps (SimRunner::tick calls).
struct SelfTestMeasures {
    bool kickoffPossession = false; // a team-1 player held the ball during the kick-off
    int carrier = -1;               // the row the run drives
    bool kicked = false;            // the script's kick-off pass went out
    int up = 0, right = 0, sprint = 0; // ground lengths of the three runs
    double bend = 180.0;            // degrees between the up and right runs
    double gapSum = 0;              // carrier-to-ball distance summed over the sprint
    int gapSteps = 0;
    int possessor = -1;             // after the flight
    int receiver = -1;
    bool landingSet = false;
    bool released = false;
    int velocityX = 0, velocityZ = 0; // integer parts of the ball's velocity after the flight
    int shotDistance = 0;
    int apex = 0;
    int lowest = 1 << 30;
    int nearestStart = 1 << 30, nearestEnd = 1 << 30;
    int keeper = -1;
    int keeperDisplacement = 0;
    int phase = 0;
    int startClock = 0, clock = 0;
};

// The match the self-test drives: its world, one step of it (false once the
// match is over) and a match event sent to it. The game's is the
// simulation's runner; a test puts in a world whose every step it knows.
class SelfTestMatch {
public:
    virtual ~SelfTestMatch() = default;
    virtual sim::World& world() = 0;
    virtual bool tick() = 0;
    virtual void dispatch(int event, int team) = 0;
};

// The scripted kick-off (at most 1500 steps) and the carrier it leaves bound:
// kickoffPossession, kicked and carrier.
void selfTestKickOff(SelfTestMatch& match, SelfTestMeasures& m);
// From a settled match with the carrier bound: the up, right and sprint runs,
// the receiver choice, the pass and the shot with the ball's flight, each
// word stored after its step so that it acts from the next. Fills every
// measure but possessor, phase and the clocks. Once a step finds the match
// over, every loop that follows ends at its first step.
void selfTestMeasure(SelfTestMatch& match, SelfTestMeasures& m);

struct SelfTestStep {
    const char* name;
    bool passed = false;
    std::string detail;
};

// The ten verdicts in report order. Without kick-off possession or a carrier
// every step fails with the reason.
std::vector<SelfTestStep> evaluateSelfTest(const SelfTestMeasures& m);
// The JSON report, one line per step.
std::string selfTestReport(const std::vector<SelfTestStep>& steps);
// "self-test: P/10 steps passed -> <report>" and one line per step.
std::string selfTestSummary(const std::vector<SelfTestStep>& steps, const std::filesystem::path& report);

// Plays the scripted match on the tree and measures it; false when the
// match data does not load (MatchBoot has said why on standard error). The
// diagnostic lines go to `out`.
bool measureSelfTest(const std::filesystem::path& tree, SelfTestMeasures& m, std::ostream& out);

// The game's --self-test FILE: measures, writes the report atomically and
// prints the summary on `out`. 0 when all ten steps passed, 1 when one
// failed or the report cannot be written ("self-test: cannot write <path>
// (<reason>)" on `err`), 2 without match data (no report).
int runSelfTest(const std::filesystem::path& tree, const std::filesystem::path& report, std::ostream& out,
                std::ostream& err);
int runSelfTest(const std::filesystem::path& tree, const std::filesystem::path& report);

} // namespace vd26::app
