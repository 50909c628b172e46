#include "harness/match_harness.hpp"

#include <cstdlib>
#include <algorithm>
#include <exception>
#include <new>

#include "core/format.hpp"
#include "sim/data/data.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::harness {

namespace {

void countEvent(std::array<long, kNamedEventKinds + 1>& counts, int kind)
{
    counts[kind >= 0 && kind < kNamedEventKinds ? kind : kNamedEventKinds] += 1;
}

constexpr uint32_t kEntryPost = 0x1000;
constexpr uint32_t kEntryBar = 0x2000;

// Keeps the PlayTally of one match from outside the simulation: the kicks
// and saves from the events, the woodwork from the forecast entries the ball
// consumes. A frame consumes entries from the ring's head; a kick may begin
// a new path before that (at an animation contact) or after it. While the
// path stands, the entries to read are those at the head before the tick.
// When a new path replaced it (a kick, or the dribbled ball's own path of
// every frame), the new ring was consumed from slot 0 up to its head, and
// the rest of the tick's entries came from the old path, read from a copy
// taken before the tick. A runner tick that fast-forwards a dead ball runs
// many frames and may begin several paths: its woodwork is left out of both
// counts.
class PlayWatch {
public:
    PlayTally tally;

    void before(World const& w)
    {
        const BallState& b = w.ball;
        tick_ = w.timing.tickCount;
        path_ = b.pathCounter;
        head_ = b.ringHead;
        copied_ = std::min<int>(std::max(b.ringAhead, 0), kCopy);
        for (int i = 0; i < copied_; ++i)
            copy_[static_cast<size_t>(i)] = b.ring[(head_ + i) % kBallRingSize].flags;
    }

    void after(World const& w)
    {
        const BallState& b = w.ball;
        const auto ticks = static_cast<int>(w.timing.tickCount - tick_);
        restart(w);
        fastForwarded_ = ticks > kRunnerTicks;
        if (fastForwarded_) {
            last_ = 0;
            return;
        }
        if (b.pathCounter == path_) {
            for (int i = 0; i < std::min(ticks, kBallRingSize); ++i)
                consume(b.ring[(head_ + i) % kBallRingSize].flags);
            return;
        }
        const int fresh = std::clamp(b.ringHead, 0, ticks);
        for (int i = 0; i < std::min(ticks - fresh, copied_); ++i)
            consume(copy_[static_cast<size_t>(i)]);
        for (int i = 0; i < fresh; ++i)
            consume(b.ring[i].flags);
    }

    void event(World const& w, SimEvent const& e)
    {
        switch (e.kind) {
        case 4: case 5: case 6: case 7: case 8: case 9: case 10: kick(w, e); break;
        case 11: case 12: goal(e); break;
        case 13: case 14: tally.woodworkEvents += fastForwarded_ ? 0 : 1; break;
        case 15:
            tally.saves += 1;
            saves_.push_back({e.tick, e.team});
            break;
        case 24: tally.corners += 1; break;
        case 25: tally.goalKicks += 1; break;
        default: break;
        }
    }

private:
    static constexpr int kRunnerTicks = 2;
    // A header (or an air kick) is met from the high-ball state, which hands
    // over to the kick state for the contact.
    static constexpr int32_t kHighBallState = 0x303;
    static constexpr int32_t kKickState = 0x300;
    static constexpr int kCopy = kRunnerTicks;

    struct Save {
        uint32_t tick;
        int team;
    };

    // A restart stands from its phase change until play moves on (open
    // play, or a kick-off after the period ended); one that stands longer
    // than kRestartTicks counts once.
    void restart(World const& w)
    {
        const int32_t phase = w.match.phase;
        if (phase >= kPhaseThrowIn && phase <= kPhaseFreeKick) {
            if (!restartOpen_) {
                restartOpen_ = true;
                restartCounted_ = false;
                restartStart_ = w.timing.tickCount;
            }
            if (!restartCounted_ && w.timing.tickCount - restartStart_ > kRestartTicks) {
                restartCounted_ = true;
                tally.restartTimeouts += 1;
            }
        } else {
            restartOpen_ = false;
        }
    }

    void consume(uint32_t flags)
    {
        for (const uint32_t bit : {kEntryPost, kEntryBar})
            if ((flags & bit) != 0 && (last_ & bit) == 0)
                tally.woodworkContacts += 1;
        last_ = flags;
    }

    // A kick at goal aims into the goal frame: between the posts, under the
    // bar, on the goal line or beyond it.
    void kick(World const& w, SimEvent const& e)
    {
        if (e.player >= kRefereeRow)
            return;
        const KickBlock& k = w.players[e.player].kick;
        const PlayerState& kicker = w.players[e.player];
        if (kicker.stateId == kHighBallState || (kicker.stateId == kKickState && kicker.prevStateId == kHighBallState))
            tally.headers += 1;
        const Vec3 aim = k.kickTarget;
        const Pitch& p = w.pitch;
        const bool inFrame = std::abs(aim.x) <= p.goalHalfWidth + p.postThickness / 2 &&
                             aim.y <= p.crossbarHeight && std::abs(aim.z) >= p.halfLength - p.postThickness / 2;
        if (!inFrame)
            return;
        tally.shots += 1;
        const BallState& b = w.ball;
        if (b.stampNet >= 0 && b.stampNet - b.pathAge >= 0 && b.stampNet - b.pathAge < b.ringAhead)
            tally.onTarget += 1;
    }

    void goal(SimEvent const& e)
    {
        tally.goals += 1;
        for (const Save& s : saves_) {
            const bool against = e.kind == 11 ? e.team != s.team : e.team == s.team;
            if (against && e.tick - s.tick <= kSaveGoalTicks) {
                tally.savesThenGoal += 1;
                break;
            }
        }
        saves_.clear();
    }

    uint32_t tick_ = 0;
    int32_t path_ = 0;
    int head_ = 0;
    int copied_ = 0;
    std::array<uint32_t, kCopy> copy_{};
    uint32_t last_ = 0;
    bool fastForwarded_ = false;
    bool restartOpen_ = false;
    bool restartCounted_ = false;
    uint32_t restartStart_ = 0;
    std::vector<Save> saves_;
};

} // namespace

PlayTally& PlayTally::operator+=(PlayTally const& o)
{
    shots += o.shots;
    onTarget += o.onTarget;
    goals += o.goals;
    saves += o.saves;
    savesThenGoal += o.savesThenGoal;
    woodworkContacts += o.woodworkContacts;
    woodworkEvents += o.woodworkEvents;
    corners += o.corners;
    goalKicks += o.goalKicks;
    headers += o.headers;
    restartTimeouts += o.restartTimeouts;
    return *this;
}

Options defaultOptions()
{
    return Options{};
}

MatchReport playMatch(MatchData const& data, Options const& options, unsigned seed, RunSettings const& settings)
{
    MatchReport report;
    RunnerPtr runner = makeRunner(data, options, seed);
    SimRunner& run = *runner;
    World& w = run.world;

    KickOffWatchdog watchdog(false);
    PlayWatch play;
    size_t seen = 0;
    const auto takeEvents = [&] {
        for (; seen < w.events.size(); ++seen) {
            const SimEvent& e = w.events[seen];
            countEvent(report.events, e.kind);
            play.event(w, e);
            if (settings.eventLines)
                report.lines.push_back(vd26::format("tick {} {} team {} player {} data {} {}", e.tick,
                                                    eventName(e.kind), e.team, e.player, e.data0, e.data1));
        }
    };
    takeEvents();

    std::array<bool, kRowCount> inFallback{};
    long periodStart = 0;
    long fastForwardRun = 0;
    for (bool more = true; more;) {
        if (report.ticks >= settings.maxTicks) {
            report.capped = true;
            break;
        }
        MatchState& m = w.match;
        const bool fastForward = (m.runFlags & 0xC0u) != 0;
        const int32_t framesBefore = m.fastForwardFrames;
        const int32_t period = m.periodIndex;
        const int32_t started = run.periodsStarted;
        play.before(w);
        if (settings.probe)
            settings.probe->before(w);
        more = run.tick();
        if (settings.probe)
            settings.probe->after(w);
        play.after(w);
        ++report.ticks;
        if (fastForward && m.fastForwardFrames - framesBefore >= kFastForwardFrameLimit) {
            fastForwardRun += 1;
            report.longestFastForwardRun = std::max(report.longestFastForwardRun, fastForwardRun);
        } else {
            fastForwardRun = 0;
        }
        if (settings.fallbackSequence >= 0)
            for (int row = 0; row < kRowCount; ++row) {
                const bool now = w.players[row].animSeq - 1 == settings.fallbackSequence;
                report.fallbackStarts += now && !inFallback[row] ? 1 : 0;
                inFallback[row] = now;
            }
        takeEvents();
        if (run.periodsStarted != started || !more) {
            // Every tick of the period spent at the frame limit: the match
            // only got through it by skipping.
            if (fastForwardRun > 0 && fastForwardRun >= report.ticks - periodStart)
                report.fastForwardStalled = true;
            periodStart = report.ticks;
            report.lines.push_back(vd26::format("tick {} period {} over: outcome {}, goals {}-{}, clock {} s",
                                                w.timing.tickCount, period, m.outcome, m.goals[0], m.goals[1],
                                                m.totalSeconds));
        }
        if (more && watchdog.step(w)) {
            report.watchdogFired += 1;
            report.lines.emplace_back(kWatchdogLine);
            takeEvents();
        }
        report.longestLineUp = std::max(report.longestLineUp, watchdog.lineUp);
        if (settings.traceEvery > 0 && report.ticks % settings.traceEvery == 0)
            report.lines.push_back(demo::hashLine("tick", report.ticks, w));
    }
    report.play = play.tally;
    report.finished = run.finished;
    report.inShootout = w.match.periodKind == kPeriodShootout;
    report.goals[0] = w.match.goals[0];
    report.goals[1] = w.match.goals[1];
    report.hash = stateHash(w);
    if (report.capped)
        report.lines.push_back(
            vd26::format("tick cap of {} runner ticks reached: match not over", settings.maxTicks));
    report.lines.push_back(vd26::format("{} after {} runner ticks, {} periods: goals {}-{}, hash {:016x}",
                                        report.finished ? "match over" : "stopped", report.ticks,
                                        run.periodsStarted, report.goals[0], report.goals[1], report.hash));
    return report;
}

} // namespace vd26::sim::harness

namespace vd26::sim::harness {

namespace {

void require(SoakVerdict& verdict, bool ok, std::string what)
{
    if (!ok)
        verdict.failures.push_back(std::move(what));
}

} // namespace

void checkSoakMatch(const MatchReport& r, const std::string& name, SoakVerdict& verdict)
{
    const bool over = r.finished && !r.capped;
    require(verdict, over,
            name + (r.inShootout ? ": shoot-out not decided at the tick cap" : ": match not over at the tick cap"));
    require(verdict, r.watchdogFired == 0,
            vd26::format("{}: kick-off forced {} time(s) by the watchdog", name, r.watchdogFired));
    require(verdict, r.longestLineUp < kLineUpLimit,
            vd26::format("{}: a kick-off line-up waited {} runner ticks for its walkers", name, r.longestLineUp));
    require(verdict, !r.fastForwardStalled, name + ": a whole period run at the fast-forward frame limit");
    const auto& e = r.events;
    require(verdict, e[4] > 0, name + ": no pass");
    // Kicks at goal: a ground shot (kick class 3) raises kind 5, the others
    // kind 6.
    require(verdict, e[5] + e[6] > 0, name + ": no kick at goal");
    require(verdict, e[32] > 0, name + ": no possession change");
    require(verdict, r.goals[0] + r.goals[1] < 20, vd26::format("{}: {} goals", name, r.goals[0] + r.goals[1]));
}

void checkSoakTotals(const EventCounts& totals, int matches, SoakVerdict& verdict)
{
    struct Bound {
        int kind;
        const char* what;
    };
    // Each of these happens in any working game within a few matches.
    static constexpr Bound kSeen[] = {{11, "goal"},     {15, "save"},     {16, "catch"},
                                      {24, "corner"},   {23, "throw-in"}, {25, "goal kick"}};
    for (const Bound& b : kSeen)
        require(verdict, totals[b.kind] > 0, vd26::format("totals: no {}", b.what));
    // Loose for a working game, tight for a degenerate one: at least one shot
    // a match, and not a goal for every other shot.
    const long shots = totals[5] + totals[6];
    require(verdict, shots >= matches, vd26::format("totals: {} kicks at goal in {} matches", shots, matches));
    require(verdict, totals[11] <= shots / 2 + matches,
            vd26::format("totals: {} goals from {} kicks at goal", totals[11], shots));
}

void checkSoakTally(const PlayTally& t, SoakVerdict& verdict)
{
    // A parry sends the ball away from the goal: one save in ten at most
    // is beaten within the next 100 ticks.
    require(verdict, t.savesThenGoal * 10 < t.saves || t.saves == 0,
            vd26::format("totals: {} of {} saves followed by a goal", t.savesThenGoal, t.saves));
    require(verdict, t.woodworkEvents == t.woodworkContacts,
            vd26::format("totals: {} woodwork events for {} contacts", t.woodworkEvents, t.woodworkContacts));
}

std::string tallyLine(const std::string& name, const PlayTally& t)
{
    return vd26::format("{}: shots {} on-target {} goals {} saves {} saves-then-goal {} woodwork {} woodwork-events {} "
                        "corners {} goal-kicks {} headers {} restart-timeouts {}",
                        name, t.shots, t.onTarget, t.goals, t.saves, t.savesThenGoal, t.woodworkContacts,
                        t.woodworkEvents, t.corners, t.goalKicks, t.headers, t.restartTimeouts);
}

std::string countsLine(const std::string& name, const EventCounts& counts)
{
    std::string line = name + ":";
    for (int kind = 0; kind <= kNamedEventKinds; ++kind)
        if (counts[kind] != 0)
            line += vd26::format(" {}={}", kind < kNamedEventKinds ? eventName(kind) : "other", counts[kind]);
    return line;
}

} // namespace vd26::sim::harness
