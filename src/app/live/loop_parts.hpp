#pragma once
// The live match's bookkeeping that needs no window, device or SDL: the
// fixed-step accumulator, the kick-off assist, the possession tally and the
// hand-over of match events to speech and sound. The loop composes them; the
// tests drive them alone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.hpp"
#include "presentation/match/hud_layout.hpp"
#include "sim/match/runner.hpp"
#include "sim/world/records_match.hpp"

namespace vd26::app {

// Real time owed to the simulation, spent in steps of 20 ms. A frame adds at
// most 100 ms, so a stall costs at most five steps; a paused frame drops what
// was owed, so resuming never releases a burst of catch-up steps.
class FixedStep {
public:
    static constexpr double kStepMs = 20.0;
    static constexpr uint64_t kMaxFrameMs = 100;

    // Starts a frame: paused drops the debt; scripted runs owe exactly one step
    // a frame; otherwise the time since the last frame, capped.
    void beginFrame(bool paused, bool scripted, uint64_t nowMs, uint64_t lastMs);
    // True while a whole step is owed; the caller then runs it and calls spend.
    bool due() const { return acc_ >= kStepMs; }
    void spend() { acc_ -= kStepMs; }
    double owed() const { return acc_; }

private:
    double acc_ = 0;
};

// Nobody pressing anything at a kick-off: the S key is pressed for the human
// after a while, and the restart is forced if play still has not begun.
class KickOffAssist {
public:
    struct Action {
        bool press = false;   // push a key-down of S
        bool release = false; // push a key-up of S
        bool force = false;   // force the restart (event 11 for the phase's team)
    };

    explicit KickOffAssist(bool scripted) : scripted_(scripted) {}

    // After every step's tick, with the phase of play the tick left.
    Action step(int phase);

    int pressCountdown() const { return press_; }
    int releaseCountdown() const { return release_; }
    int restartCountdown() const { return restart_; }

private:
    bool serveRelease(Action& a);

    bool scripted_;
    int prevPhase_ = -1;
    int press_ = 0;
    int release_ = 0;
    int restart_ = 0;
};

// Ticks of open-play possession per team, from the world's possession timer.
// Only a rise of the timer counts, and only a plausible one: a reset (the
// timer falls) or a wild jump adds nothing.
class PossessionTally {
public:
    static constexpr int32_t kMaxRise = 1048575;

    explicit PossessionTally(int32_t timer) : prev_(timer) {}
    void step(int32_t timer, int32_t team);
    int64_t ticks(int team) const { return ticks_[team]; }

private:
    int32_t prev_;
    int64_t ticks_[2] = {0, 0};
};

// Hands the world's new events to commentary and match sound. Commentary runs
// on even frames only (the events of odd frames are not commented); match
// sound hears every event, at most one frame late. Cursors only move forward.
struct EventRelay {
    uint64_t commentaryCursor = 0;
    uint64_t audioCursor = 0;

    // The commentary log line when a sentence started, else nothing.
    template <class Commentary, class Sound>
    std::optional<std::string> relay(int frame, bool commentaryLoaded, const std::vector<sim::SimEvent>& events,
                                     Commentary& commentary, Sound& sound);
};

// A double as the default stream format prints it ("12", "12.5"): the
// loop's lines print the clock this way.
std::string streamDouble(double v);

// Every [gameplay] entry of exactly this key (same length, same bytes) whose
// value parses as a finite float updates it, so the last parsable one wins; others
// leave it alone, unreported.
void readHudKey(const config::Settings& settings, const char* key, float& value);
// The HUD's defaults with the settings' 15 keys applied in their order.
presentation::HudGeometry hudFromSettings(const config::Settings& settings);

template <class Commentary, class Sound>
std::optional<std::string> EventRelay::relay(int frame, bool commentaryLoaded,
                                             const std::vector<sim::SimEvent>& events, Commentary& commentary,
                                             Sound& sound)
{
    const uint64_t n = events.size();
    const bool even = frame % 2 == 0;
    std::optional<std::string> line;
    if (commentaryLoaded && even) {
        const auto before = commentary.sentencesStarted;
        int lastKind = -1;
        for (; commentaryCursor < n; ++commentaryCursor) {
            lastKind = events[commentaryCursor].kind;
            commentary.trigger(events[commentaryCursor]);
        }
        if (commentary.sentencesStarted != before) {
            const char* name = sim::simEventName(lastKind);
            line = std::string("live: commentary ") + (name ? std::string(name) : "kind " + std::to_string(lastKind)) +
                   " -> phrase " + std::to_string(commentary.currentSentence);
        }
        commentary.pump(2);
    } else {
        commentaryCursor = n;
    }
    if (even)
        for (; audioCursor < n; ++audioCursor)
            sound.trigger(events[audioCursor]);
    return line;
}

} // namespace vd26::app
