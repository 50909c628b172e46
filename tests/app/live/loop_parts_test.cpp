/*
 * Tests parts of the live loop apart from a simulation. FixedStep turns each frame's real time
 * into a count of 20 ms steps. KickOffAssist counts steps at a kick-off into a press, a release
 * and a forced restart. PossessionTally credits rises of a timer to a team. EventRelay hands one
 * growing event list to commentary and sound on a frame cadence. hudFromSettings is checked
 * against the gameplay keys. Each case builds its piece fresh and feeds it scripted input, so no
 * case depends on another.
 */
#include "app/live/loop_parts.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace vd26::app {
namespace {

// Steps a frame runs: the loop's stepping, without a simulation.
int stepsOf(FixedStep& clock)
{
    // Drains the clock the way a frame would: each spend pays off one step's worth of owed time
    // until due() is false, so the count is the number of steps that frame runs.
    int n = 0;
    while (clock.due()) {
        clock.spend();
        ++n;
    }
    return n;
}

TEST(FixedStep, StepsFollowRealTimeCappedAndDroppedWhilePaused)
{
    struct Case {
        const char* what;
        std::vector<uint64_t> frameMs; // real time of each frame
        bool paused;
        bool scripted;
        std::vector<int> steps; // per frame
    };
    // A step is 20 ms and is due once at least that much is owed, so 20 gives one step and 19
    // none. In 40, 19, 21 the 40 gives 2 steps; the 19 is carried, and 19 + 21 = 40 gives 2 more.
    // Owed time stops at 100 ms, five steps, so a 250 ms stall is not replayed in full.
    const Case cases[] = {
        {"a stall runs at most 100 ms", {250}, false, false, {5}},
        {"exactly one step's worth", {20}, false, false, {1}},
        {"two steps need more than 20 ms twice", {40, 19, 21}, false, false, {2, 0, 2}},
        {"scripted runs owe one step a frame whatever the clock", {0, 250, 3}, false, true, {1, 1, 1}},
        {"paused frames run nothing", {250, 30}, true, false, {0, 0}},
        {"a scripted run paused runs nothing either", {20}, true, true, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixedStep clock;
        // The start time is arbitrary; each frame runs from last to last + ms.
        uint64_t last = 1000;
        std::vector<int> got;
        for (uint64_t ms : c.frameMs) {
            clock.beginFrame(c.paused, c.scripted, last + ms, last);
            got.push_back(stepsOf(clock));
            last += ms;
        }
        EXPECT_EQ(got, c.steps);
    }
}

TEST(FixedStep, SixtyHertzFramesRunFiveStepsInSix)
{
    FixedStep clock;
    uint64_t last = 0;
    int total = 0;
    // 17 + 17 + 16 = 50 ms every three frames, so 600 frames span 10000 ms, which is 500 steps of
    // 20 ms; the carried remainder never lets a frame reach two steps.
    const uint64_t pattern[3] = {17, 17, 16};
    for (int frame = 0; frame < 600; ++frame) {
        const uint64_t now = last + pattern[frame % 3];
        clock.beginFrame(false, false, now, last);
        const int n = stepsOf(clock);
        EXPECT_LE(n, 1) << "frame " << frame;
        total += n;
        last = now;
    }
    EXPECT_EQ(total, 500);
}

TEST(FixedStep, ResumingAfterAPauseOwesOnlyTheNextFrame)
{
    FixedStep clock;
    clock.beginFrame(false, false, 1019, 1000); // 19 ms owed, no step
    EXPECT_EQ(stepsOf(clock), 0);
    // A paused frame drops what was owed instead of carrying it, so the 19 ms from before cannot
    // join later time to make a step.
    clock.beginFrame(true, false, 5000, 1019); // the menu is open
    EXPECT_EQ(clock.owed(), 0.0);
    clock.beginFrame(false, false, 5010, 5000);
    EXPECT_EQ(stepsOf(clock), 0) << "the 19 ms before the pause are gone";
    EXPECT_EQ(clock.owed(), 10.0);
}

struct AssistLog {
    std::vector<int> presses, releases, forces;
};

// Feeds one phase per step and records the step number, counted from 1, of each flag the assist
// returns.
AssistLog runAssist(bool scripted, const std::vector<int>& phases)
{
    KickOffAssist assist(scripted);
    AssistLog log;
    for (size_t i = 0; i < phases.size(); ++i) {
        const auto a = assist.step(phases[i]);
        const int step = static_cast<int>(i) + 1;
        if (a.press)
            log.presses.push_back(step);
        if (a.release)
            log.releases.push_back(step);
        if (a.force)
            log.forces.push_back(step);
    }
    return log;
}

TEST(KickOffAssist, PressesSThenForcesTheRestart)
{
    // Step 1 starts the kick-off; nobody takes it.
    const std::vector<int> standing(200, 0);
    {
        SCOPED_TRACE("interactive: 89 steps, held for 7, forced at 149");
        const auto log = runAssist(false, standing);
        // Press and force come one step after the counts the trace names, at 90 and 150, and the
        // release follows the press by 7 steps, at 97.
        EXPECT_EQ(log.presses, (std::vector<int>{90}));
        EXPECT_EQ(log.releases, (std::vector<int>{97}));
        EXPECT_EQ(log.forces, (std::vector<int>{150}));
    }
    {
        SCOPED_TRACE("scripted: 39 and 89");
        const auto log = runAssist(true, standing);
        EXPECT_EQ(log.presses, (std::vector<int>{40}));
        EXPECT_EQ(log.releases, (std::vector<int>{47}));
        EXPECT_EQ(log.forces, (std::vector<int>{90}));
    }
}

TEST(KickOffAssist, NoForceOnceThePlayHasBegun)
{
    // Phase 9 is what these cases use for play; it begins at step 101, after the press and release
    // but before step 150, so no force is sent.
    std::vector<int> phases(100, 0);
    phases.resize(200, 9); // play restarts at step 101, before the count runs out
    const auto log = runAssist(false, phases);
    EXPECT_EQ(log.presses, (std::vector<int>{90}));
    EXPECT_EQ(log.releases, (std::vector<int>{97}));
    EXPECT_TRUE(log.forces.empty());
}

TEST(KickOffAssist, ANewKickOffSendsAPendingReleaseAndStartsAgain)
{
    // Pressed at step 90, then play (step 91..92), then a new kick-off at 93
    // while the release still waits: it counts down once there and the
    // countdowns restart.
    std::vector<int> phases(90, 0);
    phases.push_back(9);
    phases.push_back(9);
    // Back to the kick-off phase from step 93 on.
    phases.resize(400, 0);
    KickOffAssist assist(false);
    int releases = 0;
    for (size_t i = 0; i < phases.size(); ++i) {
        const auto a = assist.step(phases[i]);
        releases += a.release;
        // At step 93 the press and force counts read 89 and 149 again, as at a fresh kick-off,
        // while the pending release keeps counting down.
        if (i + 1 == 93) {
            EXPECT_EQ(assist.pressCountdown(), 89);
            EXPECT_EQ(assist.restartCountdown(), 149);
            EXPECT_EQ(assist.releaseCountdown(), 4) << "7 set at 90, served at 91, 92 and 93";
        }
    }
    // The first release is still sent when its count ends, and the restarted press count brings a
    // second press whose release also falls within the 400 steps.
    EXPECT_EQ(releases, 2) << "the first press's release and the second's";
}

TEST(PossessionTally, OnlyPlausibleRisesOfATeamCount)
{
    struct Step {
        int32_t timer;
        int32_t team;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int64_t team0, team1;
    };
    const Case cases[] = {
        {"rises add to the possessing team", {{2, 0}, {4, 0}, {5, 1}}, 4, 1},
        {"a reset adds nothing", {{10, 0}, {2, 1}, {4, 1}}, 10, 2},
        {"the largest allowed rise", {{1048575, 1}}, 0, 1048575},
        {"a larger jump adds nothing", {{1048576, 1}}, 0, 0},
        {"no team, or a team word past 1", {{2, -1}, {4, 2}, {6, 0}}, 2, 0},
    };
    // Each rise of the timer goes to the team named in the same step, and a fall adds nothing.
    // First case: 0→2 and 2→4 give team 0 four, and 4→5 gives team 1 one. A team of -1 or 2 takes
    // nothing but still moves the base, so in the last case 4→6 gives team 0 only 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With 0 passed here, a first timer of 2 counts as a rise of 2.
        PossessionTally tally(0);
        for (const auto& s : c.steps)
            tally.step(s.timer, s.team);
        EXPECT_EQ(tally.ticks(0), c.team0);
        EXPECT_EQ(tally.ticks(1), c.team1);
    }
}

} // namespace
} // namespace vd26::app

namespace vd26::app {
namespace {

TEST(HudKeys, LastParsableEntryOfTheExactKeyWins)
{
    struct Case {
        const char* what;
        std::vector<config::Entry> entries;
        float sbX;
    };
    const Case cases[] = {
        {"no entry keeps the default", {}, 268},
        {"not a number keeps the default", {{"hud_sb_x", "abc"}}, 268},
        {"the later of two", {{"hud_sb_x", "300"}, {"hud_sb_x", "310"}}, 310},
        {"a bad later one keeps the earlier", {{"hud_sb_x", "300"}, {"hud_sb_x", "x"}}, 300},
        {"out of float's range keeps the default", {{"hud_sb_x", "1e999"}}, 268},
        {"nan keeps the earlier", {{"hud_sb_x", "300"}, {"hud_sb_x", "nan"}}, 300},
        {"infinity keeps the default", {{"hud_sb_x", "inf"}}, 268},
        {"a number with a unit after it", {{"hud_sb_x", "300px"}}, 300},
        {"a word", {{"hud_sb_x", "wide"}}, 268},
        {"another case is another key", {{"HUD_SB_X", "300"}, {"hud_sb_x ", "301"}}, 268},
    };
    // For hud_sb_x the default is 268. The last entry whose value reads as a finite float wins,
    // and a leading number with text after it counts, so 300px is 300. Keys match only exactly:
    // another case or a trailing space is another key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config::Settings settings;
        settings.gameplay = c.entries;
        EXPECT_EQ(hudFromSettings(settings).sbX, c.sbX);
    }
}

TEST(HudKeys, EachKeyReachesItsField)
{
    config::Settings settings;
    // Each key gets a distinct value, 1000 plus its index, so a key wired to the wrong field shows
    // as a mismatched number.
    for (size_t i = 0; i < presentation::kHudGeometryKeys.size(); ++i)
        settings.gameplay.push_back({presentation::kHudGeometryKeys[i].key, std::to_string(1000 + i)});
    const auto hud = hudFromSettings(settings);
    for (size_t i = 0; i < presentation::kHudGeometryKeys.size(); ++i)
        EXPECT_EQ(hud.*presentation::kHudGeometryKeys[i].field, float(1000 + i)) << presentation::kHudGeometryKeys[i].key;
    EXPECT_EQ(hud.boxColour, 0xE0000000u) << "colours have no keys";
}

} // namespace
} // namespace vd26::app

namespace vd26::app {
namespace {

// Stand-ins that count what reaches them: the relay's cadence is the point.
struct CountingCommentary {
    unsigned sentencesStarted = 0;
    int currentSentence = -1;
    std::vector<int> triggered; // kinds
    int pumps = 0;
    void trigger(const sim::SimEvent& e)
    {
        triggered.push_back(e.kind);
        if (e.kind == 11) { // a goal starts a sentence here
            ++sentencesStarted;
            // 40 plus the number of triggers so far gives each sentence its own phrase number; the
            // fourth trigger, a goal, makes 44.
            currentSentence = 40 + static_cast<int>(triggered.size());
        }
    }
    void pump(int ticks) { pumps += ticks; }
};

struct CountingSound {
    std::vector<int> triggered;
    void trigger(const sim::SimEvent& e) { triggered.push_back(e.kind); }
};

sim::SimEvent ev(uint8_t kind)
{
    sim::SimEvent e;
    e.kind = kind;
    return e;
}

TEST(EventRelay, CommentaryOnEvenFramesSoundAtMostOneFrameLate)
{
    EventRelay relay;
    CountingCommentary commentary;
    CountingSound sound;
    std::vector<sim::SimEvent> events;

    events = {ev(0), ev(4)};
    // No sentence started, so no log line comes back.
    EXPECT_FALSE(relay.relay(0, true, events, commentary, sound));
    EXPECT_EQ(commentary.triggered, (std::vector<int>{0, 4}));
    EXPECT_EQ(sound.triggered, (std::vector<int>{0, 4}));
    EXPECT_EQ(commentary.pumps, 2);

    events.push_back(ev(11)); // during an odd frame: never commented
    EXPECT_FALSE(relay.relay(1, true, events, commentary, sound));
    EXPECT_EQ(commentary.triggered.size(), 2u);
    EXPECT_EQ(sound.triggered.size(), 2u) << "sound waits for the even frame";
    EXPECT_EQ(commentary.pumps, 2);

    // On frame 2 commentary starts after the goal at index 2, which the odd frame passed over,
    // while sound starts at index 2 and hears all three.
    events.push_back(ev(6));
    events.push_back(ev(11));
    const auto line = relay.relay(2, true, events, commentary, sound);
    EXPECT_EQ(commentary.triggered, (std::vector<int>{0, 4, 6, 11}));
    EXPECT_EQ(sound.triggered, (std::vector<int>{0, 4, 11, 6, 11})) << "the odd frame's goal is heard now";
    // A line comes back only when a trigger started a sentence; it names the phrase the commentary
    // reports, 44 here.
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "live: commentary goal -> phrase 44");
}

TEST(EventRelay, WithoutCommentarySoundStillHearsEverything)
{
    EventRelay relay;
    CountingCommentary commentary;
    CountingSound sound;
    std::vector<sim::SimEvent> events = {ev(2)};
    relay.relay(1, false, events, commentary, sound);
    events.push_back(ev(3));
    relay.relay(2, false, events, commentary, sound);
    EXPECT_TRUE(commentary.triggered.empty());
    EXPECT_EQ(commentary.pumps, 0);
    EXPECT_EQ(sound.triggered, (std::vector<int>{2, 3}));
    // Even with commentary off, its cursor moves to the end of the list, 2, so nothing waits there
    // for it.
    EXPECT_EQ(relay.commentaryCursor, 2u);
}

} // namespace
} // namespace vd26::app
