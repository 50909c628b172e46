// The self-test's verdicts and report from measured values, and the whole run
// on the synthetic tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/shell/self_test.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "sim/world/world.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26;
using namespace vd26::app;
using testing::HasSubstr;

// Measures under which every step passes.
SelfTestMeasures passing()
{
    // Each figure sits on the passing side of its step, close where a threshold allows: up 30
    // passes where 29 fails, sprint is up plus 9, the dribble gap averages 60/20 = 3, and the
    // nearest opponent drifts from 100 to 106, one short of failing.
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

// Finds a step by name and throws if it is absent, so a missing or renamed step fails the test
// with its name.
const SelfTestStep& step(const std::vector<SelfTestStep>& steps, const std::string& name)
{
    for (const auto& s : steps)
        if (s.name == name)
            return s;
    throw std::runtime_error("no step " + name);
}

TEST(SelfTestVerdicts, EachStepAtItsThreshold)
{
    // Each case changes one measure of passing() and gives the verdict and exact detail text of
    // the one step it aims at.
    struct Case {
        const char* what;
        std::function<void(SelfTestMeasures&)> change;
        const char* step;
        bool passed;
        std::string detail;
    };
    // Worked thresholds: movement needs up of 30; sprint needs at least up plus 9; turning needs a
    // bend below 135, with 134.9 printed rounded to 135; dribbling needs a mean gap,
    // gapSum/gapSteps, of at most 6, so 120/20 passes and 120.2/20 fails. With no gap steps the
    // detail prints 999.00 as the sprint's gap and -1.00 as the dribble mean, both failing.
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
    // The rest: a pass with no receiver fails only while the carrier still holds the ball; a shot
    // passes when released or moving; a still keeper passes only outside phase 9; a clock that
    // does not advance fails, as does phase 0 without a kick-off. Every case starts from
    // passing(), and evaluateSelfTest always yields ten steps.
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

// Both carrier faults override every figure: without kick-off possession each step fails with the
// first reason, and with possession but carrier -1 each fails with the second.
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
    // The summary's first 38 characters are its headline: the passed count out of ten and the
    // report path.
    EXPECT_EQ(selfTestSummary(steps, "r.json").substr(0, 38), "self-test: 0/10 steps passed -> r.json");
}

TEST(SelfTestReport, OneLinePerStepTheLastWithoutAComma)
{
    SelfTestMeasures m = passing();
    m.up = 3;
    const auto steps = evaluateSelfTest(m);
    // The report is one JSON object: a version line, then one line per step, each ending in a
    // comma but the last.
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
    // 15 newlines: the opening brace, the version, the steps opening, ten step lines, the closing
    // bracket and the closing brace.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 15);

    // Summary rows pad the step name to 13 columns, then PASS or FAIL, two spaces and the detail.
    const std::string summary = selfTestSummary(steps, "out/r.json");
    EXPECT_THAT(summary, testing::StartsWith("self-test: 9/10 steps passed -> out/r.json\n"
                                             "  movement     FAIL  carrier moved 3 pitch units in 45 ticks\n"
                                             "  sprint       PASS  "));
}

// A match whose every step is known. Rows 0..10 play for team 0 (row 0 its
// keeper), rows 11..21 for team 1; the carrier, row 14, holds the ball on the
// centre spot at kick-off and controller 0 is bound to him. The kick-off
// ends when a pass goes out (or an open-play event comes). In open play each
// step moves the carrier by the word it runs with, at a speed of num/den
// units a step (whole units on the pitch, the rest carried to the next
// step), and the ball he holds lies `gap` units ahead of him; a pass reaches
// the receiver three steps later, a shot flies off with a velocity of 3 units
// a step, rising a unit a step for ten steps and falling after, while the
// keeper and one marking opponent step away one unit a step for as many
// steps as the script says.
class KnownPitch final : public SelfTestMatch {
public:
    // A speed of num/den units a step; advance carries the remainder from one step to the next.
    struct Speed {
        int num = 0, den = 1;
    };
    struct Script {
        bool carrierHoldsAtKickOff = true;
        bool passStartsPlay = true;
        bool fastForward = false;
        // At 30/44 the 44 moving steps of a run cover exactly 30 units, and the sprint's 39/59
        // over 59 steps covers 39, the figures passing() uses.
        Speed up{30, 44};
        Speed rightX{30, 44}, rightZ{0, 1};
        Speed sprint{39, 59};
        int gap = 3;
        int landingDistance = 50; // row 16 from where the sprint ends, along x
        int receiver = 16;        // who a pass reaches, -1 nobody
        int markerDistance = 100; // row 5 from where the sprint ends, along -x
        int markerSteps = 0;
        int keeperSteps = 1;
    };
    static constexpr int kCarrier = 14;

    explicit KnownPitch(const Script& script) : s_(script)
    {
        sim::World& w = *w_;
        // Every row starts far out on the x axis, team 0 at -5000 minus its row and team 1 at 5000
        // plus its row, so none is near the centre spot until placed there.
        for (int row = 0; row < 22; ++row) {
            sim::PlayerState& p = w.players[static_cast<size_t>(row)];
            p.team = row < 11 ? 0 : 1;
            p.slot = row % 11;
            p.pos = {row < 11 ? -5000 - row : 5000 + row, 0, 0};
        }
        // Only team 0's on-pitch list is filled.
        w.teams[0].playersOnPitch = 11;
        for (int i = 0; i < 11; ++i)
            w.teams[0].onPitch[i] = i;
        w.players[kCarrier].pos = {};
        // Without a holding carrier the ball goes to row 3, a team 0 player, and the kick-off test
        // expects every step to fail.
        w.ball.possessor = script.carrierHoldsAtKickOff ? kCarrier : 3;
        // The binding holds the row plus one: 15 for row 14.
        w.controllers[0].controlledPlayer = kCarrier + 1;
        w.match.phase = sim::kPhaseKickOff;
        w.match.restartTeam = 1;
        // 0x40 is the flag a fast-forward script sets; with it the kick-off test sees no pause
        // words.
        w.match.runFlags = script.fastForward ? 0x40 : 0;
    }

    // Where the carrier stands after the sprint of the measured runs.
    sim::Vec3 sprintEnd() const
    {
        // Counts 44 moving steps for up and for right and 59 for the sprint, each divided on its
        // own: with the defaults x = 44*30/44 = 30 and z = 30 + 0 + 59*39/59 = 69, so the sprint
        // ends at (30, 0, 69).
        return {44 * s_.rightX.num / s_.rightX.den, 0,
                44 * s_.up.num / s_.up.den + 44 * s_.rightZ.num / s_.rightZ.den + 59 * s_.sprint.num / s_.sprint.den};
    }
    // The settled state the measured runs start from, as the real run's 320
    // quiet steps leave it: the carrier on the spot with the ball, the word
    // cleared, rows 16 and 5 where the script has them from the sprint's end.
    void settle()
    {
        sim::World& w = *w_;
        w.players[kCarrier].pos = {};
        w.ball.possessor = kCarrier;
        w.ball.pos = {s_.gap, 0, 0};
        w.controllers[0].actionWord = 0;
        // Clears any pass still in flight from the kick-off, whose pass words run on after play
        // opens.
        passFlight_ = 0;
        const sim::Vec3 p3 = sprintEnd();
        // With the defaults row 16 stands at (80, 0, 69) and row 5 at (-70, 0, 69).
        w.players[16].pos = {p3.x + s_.landingDistance, 0, p3.z};
        w.players[5].pos = {p3.x - s_.markerDistance, 0, p3.z};
    }

    sim::World& world() override { return *w_; }
    void dispatch(int event, int team) override
    {
        // A dispatch's step is the number of steps ticked so far; any dispatch opens play.
        dispatched.push_back({static_cast<int>(words.size()), event, team});
        w_->match.phase = sim::kPhaseOpenPlay;
    }
    bool tick() override
    {
        sim::World& w = *w_;
        const uint32_t word = w.controllers[0].actionWord;
        words.push_back(word);
        // 30 steps make a second, so 600 steps read as 20 s.
        w.match.totalSeconds = static_cast<int>(words.size()) / 30;
        // In the kick-off nothing moves: only a pass, when the script lets it, opens play and
        // nudges the ball to (5, 0, 0) off the spot.
        if (w.match.phase == sim::kPhaseKickOff) {
            if ((word & kPass) != 0 && s_.passStartsPlay) {
                w.match.phase = sim::kPhaseOpenPlay;
                w.ball.pos = {5, 0, 0};
            }
            return true;
        }
        sim::Vec3& c = w.players[kCarrier].pos;
        if ((word & kUp) != 0)
            c.z += advance((word & kSprint) != 0 ? sprintMoved_ : upMoved_, (word & kSprint) != 0 ? s_.sprint : s_.up);
        if ((word & kRight) != 0) {
            c.x += advance(rightXMoved_, s_.rightX);
            c.z += advance(rightZMoved_, s_.rightZ);
        }
        // A pass frees the ball, which reaches the receiver three steps later; with receiver -1
        // nobody holds it.
        if ((word & kPass) != 0 && w.ball.possessor == kCarrier) {
            w.ball.possessor = -1;
            passFlight_ = 3;
        } else if (passFlight_ > 0 && --passFlight_ == 0) {
            w.ball.possessor = s_.receiver;
        }
        // Only the first shot counts, since flight_ stays at 0 or above afterwards; the speed is 3
        // units scaled by 2^16, as pos16 is.
        if ((word & kShoot) != 0 && flight_ < 0) {
            w.ball.possessor = -1;
            w.ball.velocity = {3 << 16, 0, 0};
            flight_ = 0;
        }
        if (flight_ >= 0) {
            ++flight_;
            // Height climbs a unit a step to 10 at the tenth flight step, then falls back to 0 by
            // the twentieth and stays there, giving apex 10 and lowest 0.
            const int height = flight_ <= 10 ? flight_ : std::max(0, 20 - flight_);
            w.ball.pos16 = {(w.ball.pos.x + 3 * flight_) << 16, height << 16, w.ball.pos.z << 16};
            // The keeper (row 0) and the marker (row 5) each step one unit along -x per flight
            // step while within their script's count.
            if (flight_ <= s_.keeperSteps)
                w.players[0].pos.x -= 1;
            if (flight_ <= s_.markerSteps)
                w.players[5].pos.x -= 1;
        } else if (w.ball.possessor == kCarrier) {
            // A held ball follows the carrier, gap units ahead along x.
            w.ball.pos = {c.x + s_.gap, 0, c.z};
            w.ball.pos16 = {w.ball.pos.x << 16, 0, w.ball.pos.z << 16};
        }
        return true;
    }

    struct Dispatch {
        int step, event, team;
    };
    std::vector<uint32_t> words; // the word each step ran with
    std::vector<Dispatch> dispatched;

    // The action-word bits this pitch reads; kPause is only read by the tests' own checks.
    static constexpr uint32_t kUp = 0x1, kRight = 0x4, kPass = 0x20, kShoot = 0x40, kSprint = 0x100, kPause = 0x2000;

private:
    // The whole units of `speed` gained in one more step.
    static int advance(long long& moved, Speed speed)
    {
        // Whole units are the change in moved/den, so the remainder carries: at 30/44 the first
        // step gives 30/44 = 0, the second 60/44 = 1, and 44 steps give exactly 30. Integer
        // division truncates toward zero, so a speed of -30/44 likewise gives -30 over 44 steps.
        const long long before = moved;
        moved += speed.num;
        return static_cast<int>(moved / speed.den - before / speed.den);
    }

    Script s_;
    std::unique_ptr<sim::World> w_ = std::make_unique<sim::World>();
    // One running total per movement, so each carries its own remainder.
    long long upMoved_ = 0, sprintMoved_ = 0, rightXMoved_ = 0, rightZMoved_ = 0;
    // passFlight_ counts steps until a pass lands, 0 when none; flight_ is -1 before a shot and
    // then the steps since it.
    int passFlight_ = 0;
    int flight_ = -1;
};

// A known pitch after the scripted kick-off.
struct KickedOff {
    KnownPitch pitch;
    SelfTestMeasures m;
    // The kick-off runs in the constructor, so a KickedOff is ready for its tests to unpack with a
    // structured binding.
    explicit KickedOff(const KnownPitch::Script& script) : pitch(script) { selfTestKickOff(pitch, m); }
};

TEST(SelfTestKickOff, PassAfter89StepsPauseHeldFourStepsFromStep31)
{
    for (const bool fastForward : {false, true}) {
        SCOPED_TRACE(fastForward ? "fast-forward" : "normal");
        KnownPitch::Script script;
        script.fastForward = fastForward;
        auto [pitch, m] = KickedOff(script);
        // Pass goes out at step 89 and is held six more steps; the loop stops
        // once the hold is spent and the ball has left the spot.
        ASSERT_EQ(pitch.words.size(), 96u);
        for (size_t t = 0; t < pitch.words.size(); ++t) {
            SCOPED_TRACE(t);
            // The pass bit is held on steps 89 to 95, seven words; the pause bit on 31 to 34, and
            // only without fast-forward.
            EXPECT_EQ((pitch.words[t] & KnownPitch::kPass) != 0, t >= 89 && t <= 95);
            EXPECT_EQ((pitch.words[t] & KnownPitch::kPause) != 0, !fastForward && t >= 31 && t <= 34);
        }
        EXPECT_TRUE(m.kicked);
        EXPECT_TRUE(m.kickoffPossession);
        EXPECT_EQ(m.carrier, KnownPitch::kCarrier);
        // The pass opened play on its own, so nothing had to be dispatched.
        EXPECT_TRUE(pitch.dispatched.empty());
    }
}

TEST(SelfTestKickOff, AKickOffThatNeverStartsIsForcedAtStep149)
{
    KnownPitch::Script script;
    script.passStartsPlay = false;
    const auto [pitch, m] = KickedOff(script);
    ASSERT_EQ(pitch.dispatched.size(), 1u);
    EXPECT_EQ(pitch.dispatched[0].step, 149);
    // The forced start is event 11 for team 1, which is the pitch's restartTeam.
    EXPECT_EQ(pitch.dispatched[0].event, 11);
    EXPECT_EQ(pitch.dispatched[0].team, 1);
    // Step 120 is the next pause point; it came in the kick-off too.
    ASSERT_GT(pitch.words.size(), 124u);
    EXPECT_NE(pitch.words[121] & KnownPitch::kPause, 0u);
}

TEST(SelfTestKickOff, WithoutATeamOneHolderEveryStepFails)
{
    KnownPitch::Script script;
    // Row 3 holds the ball at kick-off instead of the carrier.
    script.carrierHoldsAtKickOff = false;
    const auto [pitch, m] = KickedOff(script);
    EXPECT_FALSE(m.kickoffPossession);
    for (const auto& s : evaluateSelfTest(m))
        EXPECT_EQ(s.detail, "no kickoff possession within budget");
}

// The measured runs on a known pitch, each case one figure either side of
// the threshold its step judges.
TEST(SelfTestMeasure, EachFigureFromTheStepsThatMakeIt)
{
    struct Case {
        const char* what;
        std::function<void(KnownPitch::Script&)> change;
        std::function<void(const SelfTestMeasures&)> figures;
        const char* step;
        bool passed;
    };
    // Further worked figures: a gap of 6 over 60 steps sums to 360, mean 6, which passes, while 7
    // gives 420/60 = 7 and fails. The landing target is set only for a mate 31 to 89 units beyond
    // the sprint's end, and passing passes either way. A marker stepping back 6 moves the nearest
    // opponent from 100 to 106 and passes; 7 fails.
    const Case cases[] = {
        // The first step of each run still carries the word before it: 44
        // of the 45 steps move.
        {"up 30", [](auto&) {}, [](const auto& m) { EXPECT_EQ(m.up, 30); }, "movement", true},
        {"up 29", [](auto& s) { s.up = {29, 44}; }, [](const auto& m) { EXPECT_EQ(m.up, 29); }, "movement", false},
        {"sprint 39 after 30 up", [](auto&) {}, [](const auto& m) { EXPECT_EQ(m.sprint, 39); }, "sprint", true},
        {"sprint 38 after 30 up", [](auto& s) { s.sprint = {38, 59}; }, [](const auto& m) { EXPECT_EQ(m.sprint, 38); },
         "sprint", false},
        // 31 across and 30 back makes 134.24 degrees; 30 and 30, exactly 135
        // on paper, measures 135.6 with the right run rounded to 42.
        {"bend 134", [](auto& s) { s.rightX = {31, 44}; s.rightZ = {-30, 44}; },
         [](const auto& m) { EXPECT_EQ(m.right, 43); EXPECT_NEAR(m.bend, 134.24, 0.01); }, "turning", true},
        {"bend 136", [](auto& s) { s.rightZ = {-30, 44}; },
         [](const auto& m) { EXPECT_EQ(m.right, 42); EXPECT_NEAR(m.bend, 135.58, 0.01); }, "turning", false},
        {"right run of 4", [](auto& s) { s.rightX = {4, 44}; },
         [](const auto& m) { EXPECT_EQ(m.bend, 180.0); }, "turning", false},
        {"ball 6 ahead", [](auto& s) { s.gap = 6; },
         [](const auto& m) { EXPECT_EQ(m.gapSteps, 60); EXPECT_EQ(m.gapSum, 360); }, "dribbling", true},
        {"ball 7 ahead", [](auto& s) { s.gap = 7; }, [](const auto& m) { EXPECT_EQ(m.gapSum, 420); }, "dribbling",
         false},
        {"mate at 31", [](auto& s) { s.landingDistance = 31; },
         [](const auto& m) { EXPECT_TRUE(m.landingSet); EXPECT_EQ(m.receiver, 16); }, "passing", true},
        {"mate at 30", [](auto& s) { s.landingDistance = 30; },
         [](const auto& m) { EXPECT_FALSE(m.landingSet); }, "passing", true},
        {"mate at 89", [](auto& s) { s.landingDistance = 89; },
         [](const auto& m) { EXPECT_TRUE(m.landingSet); }, "passing", true},
        {"mate at 90", [](auto& s) { s.landingDistance = 90; },
         [](const auto& m) { EXPECT_FALSE(m.landingSet); }, "passing", true},
        {"nobody receives", [](auto& s) { s.receiver = -1; },
         [](const auto& m) { EXPECT_EQ(m.receiver, -1); }, "passing", true},
        {"shot flies", [](auto&) {},
         [](const auto& m) {
             EXPECT_TRUE(m.released);
             EXPECT_EQ(m.velocityX, 3);
             EXPECT_EQ(m.apex, 10);
             EXPECT_EQ(m.lowest, 0);
         },
         "physics", true},
        {"marker steps back 6", [](auto& s) { s.markerSteps = 6; },
         [](const auto& m) { EXPECT_EQ(m.nearestStart, 100); EXPECT_EQ(m.nearestEnd, 106); }, "ai", true},
        {"marker steps back 7", [](auto& s) { s.markerSteps = 7; },
         [](const auto& m) { EXPECT_EQ(m.nearestEnd, 107); }, "ai", false},
        {"keeper steps 1", [](auto&) {},
         [](const auto& m) { EXPECT_EQ(m.keeper, 0); EXPECT_EQ(m.keeperDisplacement, 1); }, "goalkeeper", true},
        {"keeper stands", [](auto& s) { s.keeperSteps = 0; },
         [](const auto& m) { EXPECT_EQ(m.keeperDisplacement, 0); }, "goalkeeper", false},
    };
    // Each case plays the scripted kick-off, then settle() puts the pitch in the state the
    // measured runs start from, and selfTestMeasure plays them. The possessor, phase and clock are
    // then read from the world, so the verdict judges how this pitch ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KnownPitch::Script script;
        c.change(script);
        auto [pitch, m] = KickedOff(script);
        ASSERT_EQ(m.carrier, KnownPitch::kCarrier);
        pitch.settle();
        selfTestMeasure(pitch, m);
        c.figures(m);
        m.possessor = pitch.world().ball.possessor;
        m.phase = pitch.world().match.phase;
        m.clock = pitch.world().match.totalSeconds;
        EXPECT_EQ(step(evaluateSelfTest(m), c.step).passed, c.passed) << step(evaluateSelfTest(m), c.step).detail;
    }
}

struct SelfTestRunResult {
    int status;
    std::string out, err;
};

// Runs the whole self-test with its output and errors written into strings.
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
    // The second report's folder does not exist beforehand; both reports must come out byte for
    // byte the same.
    const SelfTestRunResult second = selfTest(fixtures::sharedTree(), dir / "nested/second.json");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(readFile(dir / "first.json"), readFile(dir / "nested/second.json"));
    // Besides the summary, out carries debug lines such as the clip total.
    EXPECT_THAT(first.out, HasSubstr("DBG clips total="));
    EXPECT_THAT(first.out, HasSubstr("self-test: "));
    EXPECT_EQ(first.status, second.status);
}

TEST(SelfTestRun, WithoutMatchDataNothingIsWritten)
{
    fixtures::TempDir dir;
    // A tree folder that does not exist gives status 2, prints nothing and writes no report.
    const SelfTestRunResult r = selfTest(dir / "empty", dir / "report.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "report.json"));
}

TEST(SelfTestRun, AReportThatCannotBeWrittenFailsTheRun)
{
    fixtures::TempDir dir;
    // A plain file in the report's path cannot hold a folder, so the write fails: status 1 and an
    // error naming the path, while the summary still appears in out.
    writeFile(dir / "file", std::vector<uint8_t>{1});
    const fs::path report = dir / "file/report.json";
    const SelfTestRunResult r = selfTest(fixtures::sharedTree(), report);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, testing::StartsWith("self-test: cannot write " + report.string() + " ("));
    EXPECT_THAT(r.out, HasSubstr("steps passed -> " + report.string()));
}

} // namespace
