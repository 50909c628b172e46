/*
 * Implements the window-free parts of the live loop: the step accumulator, the kick-off
 * countdowns, the possession tally, and reading HUD geometry from settings. Each keeps its own
 * small state, which the caller advances once per frame or per step.
 */
#include "app/live/loop_parts.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>
#include <string>

namespace vd26::app {

void FixedStep::beginFrame(bool paused, bool scripted, uint64_t nowMs, uint64_t lastMs)
{
    if (paused) {
        acc_ = 0;
        return;
    }
    if (scripted) {
        acc_ += kStepMs;
        return;
    }
    // A now at or before last counts as zero instead of letting the unsigned difference wrap.
    const uint64_t dt = nowMs > lastMs ? nowMs - lastMs : 0;
    acc_ += static_cast<double>(std::min(dt, kMaxFrameMs));
}

std::string streamDouble(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// Returns true whenever a release countdown is running, even on steps that do not release; the
// release goes out on the step it reaches zero.
bool KickOffAssist::serveRelease(Action& a)
{
    if (release_ == 0)
        return false;
    if (--release_ == 0)
        a.release = true;
    return true;
}

// Scripted example: a new kick-off sets press 39 and restart 89. The press fires 39 steps later
// and its release 7 steps after that. The restart is forced only if the phase is still 0 when the
// 89 steps run out.
KickOffAssist::Action KickOffAssist::step(int phase)
{
    Action a;
    if (phase == 0 && prevPhase_ != 0) {
        // A new kick-off: a release still pending from the last one goes out
        // first, then both countdowns start again.
        serveRelease(a);
        press_ = scripted_ ? 39 : 89;
        restart_ = scripted_ ? 89 : 149;
        prevPhase_ = phase;
        return a;
    }
    bool pressedNow = false;
    if (press_ != 0 && --press_ == 0) {
        a.press = true;
        release_ = 7;
        pressedNow = true;
    }
    // On the press step the release countdown is left alone, so its 7 steps count from the next
    // step.
    if (!pressedNow)
        serveRelease(a);
    if (restart_ != 0 && --restart_ == 0 && phase == 0)
        a.force = true;
    prevPhase_ = phase;
    return a;
}

void PossessionTally::step(int32_t timer, int32_t team)
{
    // The difference is taken in 64 bits, so int32 extremes cannot overflow it.
    const int64_t d = int64_t(timer) - int64_t(prev_);
    // A team other than 0 or 1 adds nothing, but prev_ still moves to the new timer.
    if (d >= 1 && d <= kMaxRise && (team == 0 || team == 1))
        ticks_[team] += d;
    prev_ = timer;
}

void readHudKey(const config::Settings& settings, const char* key, float& value)
{
    const std::string_view wanted(key);
    for (const auto& entry : settings.gameplay) {
        if (entry.key != wanted)
            continue;
        try {
            // "nan" and "inf" read as numbers but place nothing on the screen.
            const float read = std::stof(entry.value);
            if (std::isfinite(read))
                value = read;
        } catch (const std::exception&) {
            // Neither a number nor in range: the value already there stays.
        }
    }
}

presentation::HudGeometry hudFromSettings(const config::Settings& settings)
{
    presentation::HudGeometry hud;
    for (const auto& k : presentation::kHudGeometryKeys)
        readHudKey(settings, k.key, hud.*k.field);
    return hud;
}

} // namespace vd26::app
