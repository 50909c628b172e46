/*
 * Runs the match demo's script on a bare simulation runner, one step at a time. Each step builds
 * controller 0's record from the held keys, lets the hook, a recording and a playback see or
 * replace it, ticks, then advances the watchdog and the pass and sprint timers and appends report
 * lines. KickOffWatchdog keeps its own state between calls and must be stepped once after every
 * tick to notice each kick-off begin. encodeRecords and decodeRecords move those records to and
 * from raw bytes for replays.
 */
#include "demo/match_demo.hpp"

#include <algorithm>
#include <cstring>

#include "core/format.hpp"
#include "sim/control/input.hpp"
#include "sim/data/data.hpp"
#include "sim/match/match_events.hpp"
#include "sim/world/hash.hpp"

namespace vd26::demo {

using namespace vd26::sim;

// Run flag of a restart whose line-up waits for its walkers; the restart
// sequence clears it once they all stand (or it stops waiting).
constexpr uint32_t kRunRestartSetUp = 0x1;

// began is true only on the step the phase turns into a kick-off; that step arms the count and
// returns. When countsLineUp is false, steps whose restart set-up flag is still set leave the
// count alone. Counting every step, a kick-off that began at step s is forced on at step s + 149
// if it still stands then.
bool KickOffWatchdog::step(World& w)
{
    const int phase = w.match.phase;
    began = phase == kPhaseKickOff && previousPhase != kPhaseKickOff;
    previousPhase = phase;
    if (began) {
        left = kWatchdogSteps;
        lineUp = 0;
        return false;
    }
    if (phase == kPhaseKickOff && (w.match.runFlags & kRunRestartSetUp) != 0) {
        ++lineUp;
        if (!countsLineUp)
            return false;
    }
    // The decrement runs only while left is positive, so once it reaches zero, fired or not,
    // nothing more happens until the next kick-off begins.
    if (left > 0 && --left == 0 && phase == kPhaseKickOff) {
        Match_dispatchEvent(w, kMatchEventOpenPlay, w.match.restartTeam);
        return true;
    }
    return false;
}

std::string eventName(int kind)
{
    if (kind >= 0 && kind < kNamedEventKinds)
        return simEventName(kind);
    return vd26::format("kind {}", kind);
}

std::string hashLine(const char* unit, long n, World const& w)
{
    return vd26::format("{} {} hash {:016x}", unit, n, stateHash(w));
}

std::string general(double value)
{
    return vd26::format("{:g}", value);
}

OutfieldSpeeds outfieldSpeeds(World const& w)
{
    OutfieldSpeeds s;
    double sum = 0;
    int count = 0;
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        const PlayerState& p = w.players[row];
        // Only team 0's rows with a nonzero slot are counted.
        if (p.team != 0 || p.slot == 0)
            continue;
        // Speeds are 16.16 fixed point: a speed word of 32768 is 0.5.
        const double speed = p.velocity.speed / 65536.0;
        // The first counted row seeds both bounds, so the zero defaults never take part in min or
        // max.
        s.low = count == 0 ? speed : std::min(s.low, speed);
        s.high = count == 0 ? speed : std::max(s.high, speed);
        sum += speed;
        count += 1;
    }
    s.mean = count == 0 ? 0 : sum / count;
    return s;
}

namespace {

std::string speedLine(World const& w, int t, int controlled)
{
    const OutfieldSpeeds s = outfieldSpeeds(w);
    // t / 30 is integer division: step 95 prints t=3.
    return vd26::format("t={} spd[{}..{}] avg{} ctrl={} phase={}", t / 30, general(s.low), general(s.high),
                        general(s.mean), controlled, w.match.phase);
}

std::string periodReport(World const& w, int period)
{
    // Periods are printed from 1: periodIndex 0 is reported as period 1.
    return vd26::format("hud: period {} ended home {}-{} away clock {} s", period + 1, w.match.goals[0],
                        w.match.goals[1], w.match.totalSeconds);
}

// The keys the script holds, told to the hook as they change.
struct Keys {
    DemoHook* hook;
    bool pass = false;
    bool sprint = false;

    void set(int t, DemoKey key, bool down)
    {
        (key == DemoKey::S ? pass : sprint) = down;
        if (hook)
            hook->key(t, key, down);
    }
};

} // namespace

DemoReport playDemo(MatchData const& data, Options const& options, DemoSettings const& settings)
{
    DemoReport report;
    RunnerPtr runner = makeRunner(data, options, kDemoSeed);
    SimRunner& run = *runner;
    World& w = run.world;
    Input_assignController(w, 0, 1, 0);
    if (settings.hook)
        settings.hook->begin(w);

    KickOffWatchdog watchdog(true);
    Keys keys{settings.hook};
    int pressDelay = 0;
    int releaseDelay = 0;
    // Index of the first event not yet handled; takeEvents moves it past every event even when
    // lines are off, so none is reported twice.
    size_t seen = 0;
    int reportedPeriod = w.match.periodIndex;
    // The last row whose controller is nonzero wins; it stays -1 until some row has one, and keeps
    // its old value if none has.
    int controlled = -1;
    const auto takeEvents = [&](int t) {
        for (; seen < w.events.size(); ++seen) {
            const SimEvent& e = w.events[seen];
            if (settings.lines)
                report.lines.push_back(vd26::format("t={} event {} team {} player {}", t / 30, eventName(e.kind),
                                                    e.team, e.player));
        }
    };
    const auto line = [&](std::string text) {
        if (settings.lines)
            report.lines.push_back(std::move(text));
    };

    for (int t = 1; t <= kDemoSteps; ++t) {
        report.steps = t;
        // What the input layer fills from the held keys; the step writes the
        // action word and the scheme of it and nothing else.
        ControllerState filled{};
        filled.actionWord = (keys.pass ? kActionPass : 0u) | (keys.sprint ? kActionSprint : 0u);
        filled.scheme = 0;
        if (settings.hook)
            settings.hook->fill(t, filled);
        if (settings.record)
            settings.record->push_back(filled);
        // Playback replaces the record after it has been recorded, so a recording always holds
        // what the script and hook filled, never the played-back record. Steps past the end of the
        // playback get a zero record.
        if (settings.playback) {
            const auto index = static_cast<size_t>(t - 1);
            filled = index < settings.playback->size() ? (*settings.playback)[index] : ControllerState{};
        }
        w.controllers[0].actionWord = filled.actionWord;
        w.controllers[0].scheme = filled.scheme;
        if (settings.probe)
            settings.probe->before(w);
        const bool more = run.tick();
        if (settings.probe)
            settings.probe->after(w);
        // On the final tick the events it raised are still reported, but no script, speed or
        // period line is written for it; report.steps already holds t.
        if (!more) {
            report.ended = true;
            report.endLine = vd26::format("match ended at tick {}", t);
            takeEvents(t);
            break;
        }

        // The script: a kick-off that begins arms the pass press and the
        // watchdog; a pushed key is seen from the next step on.
        const bool forced = watchdog.step(w);
        // A kick-off that begins re-arms the press without counting it down, but the release
        // countdown still runs, so a pass held across the start of a kick-off is still let go.
        // With a kick-off at step s, the press comes after step s + 89's tick and the release
        // after step s + 92's, so the records of steps s + 90 to s + 92 carry the pass bit.
        if (watchdog.began) {
            pressDelay = kPassPressDelay;
            if (releaseDelay > 0 && --releaseDelay == 0)
                keys.set(t, DemoKey::S, false);
        } else if (pressDelay > 0) {
            if (--pressDelay == 0) {
                keys.set(t, DemoKey::S, true);
                releaseDelay = kPassHoldSteps;
            }
        } else if (releaseDelay > 0 && --releaseDelay == 0) {
            keys.set(t, DemoKey::S, false);
        }
        if (forced)
            line(kWatchdogLine);
        takeEvents(t);

        for (int row = 0; row < 2 * kTeamPlayers; ++row)
            if (w.players[row].controller != 0)
                controlled = row;
        // The line reports the period that has just ended, then tracks the new one.
        if (w.match.periodIndex != reportedPeriod) {
            line(periodReport(w, reportedPeriod));
            reportedPeriod = w.match.periodIndex;
        }
        line(speedLine(w, t, controlled));
        if (settings.traceEvery > 0 && t % settings.traceEvery == 0)
            line(hashLine("step", t, w));
        // Released after step 3600's tick and before the hook's step call; pressed after step
        // 1737's tick and after that call, so the records of steps 1738 to 3600 carry the sprint
        // bit.
        if (t == kSprintLastStep)
            keys.set(t, DemoKey::W, false);
        if (settings.hook)
            settings.hook->step(t, w, forced);
        if (t + 1 == kSprintFirstStep)
            keys.set(t, DemoKey::W, true);
    }
    // Reports the period still running when the loop stops, whether the match ended or the step
    // count ran out.
    line(periodReport(w, reportedPeriod));
    if (settings.hook)
        settings.hook->end(report.steps, w, report.ended);
    report.hash = stateHash(w);
    report.lines.push_back(vd26::format("{} steps, hash {:016x}", report.steps, report.hash));
    return report;
}

// Copies each record's whole object representation, padding included, so the bytes follow the
// in-memory layout of ControllerState.
std::vector<uint8_t> encodeRecords(const std::vector<ControllerState>& records)
{
    std::vector<uint8_t> bytes(records.size() * sizeof(ControllerState));
    // memcpy is skipped when empty, since data() may then be null.
    if (!records.empty())
        std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

bool decodeRecords(const std::vector<uint8_t>& bytes, std::vector<ControllerState>& records)
{
    // With 424-byte records, 848 bytes give two records and 850 are refused; on refusal records is
    // left untouched.
    if (bytes.size() % sizeof(ControllerState) != 0)
        return false;
    // Any previous contents of records are replaced.
    records.resize(bytes.size() / sizeof(ControllerState));
    if (!bytes.empty())
        std::memcpy(records.data(), bytes.data(), bytes.size());
    return true;
}

} // namespace vd26::demo
