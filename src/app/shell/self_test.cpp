/*
 * Plays a fixed-seed match with no window, drives controller 0 through a kickoff and then a run,
 * sprint, pass and shot, and judges the result as ten named steps. Driver wraps any SelfTestMatch,
 * so the same scripts run on RunnerMatch here or on another match through the public selfTest
 * functions. kickOff must come first because it fills the carrier row that measure moves and
 * tracks. The recorded SelfTestMeasures feed evaluateSelfTest, whose steps become a JSON report
 * file and a text summary. runSelfTest returns 2 when the tree does not boot, 1 on any failed step
 * or unwritten report, and 0 otherwise.
 */
#include "app/shell/self_test.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <numbers>
#include <span>

#include "app/live/match_boot.hpp"
#include "config/bindings.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "sim/control/input.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/runner.hpp"
#include "sim/players/player_helpers.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

// Fixed so that every run plays the same match and yields the same measures.
constexpr unsigned kSelfTestSeed = 11898;
// The most steps the kickoff script runs before it gives up waiting for the kick.
constexpr int kKickOffBudget = 1500;
// A bit of the match's runFlags; while it is set, the kickoff script schedules no pause presses.
constexpr uint32_t kRunFastForward = 0x40;
constexpr uint32_t kMoveUp = 0x1;
constexpr uint32_t kMoveRight = 0x4;
// The starting value of each minimum search; nearestOpponent returns it unchanged when no row
// qualifies.
constexpr int kFar = 1 << 30;

std::string boolText(bool b)
{
    return b ? "true" : "false";
}

// The ground distance of two points, rounded half away from zero.
int ground(int x0, int z0, int x1, int z1)
{
    // Doubles keep the squares from overflowing int. For example (0,0) to (3,4) gives 5, and a
    // length of 2.5 rounds to 3.
    const double dx = double(x1) - double(x0);
    const double dz = double(z1) - double(z0);
    return static_cast<int>(std::lround(std::sqrt(dx * dx + dz * dz)));
}

int ground(const sim::Vec3& a, const sim::Vec3& b)
{
    return ground(a.x, a.z, b.x, b.z);
}

int integerPart(int32_t fixed1616)
{
    return fixed1616 >> 16; // arithmetic: the signed integer part
}

// Drives controller 0 of one runner: each step ticks and then stores the
// word, so a word takes effect from the next step.
struct Driver {
    SelfTestMatch& match;
    sim::World& w;
    // Sticky: set by the first tick that reports the end and never cleared afterwards.
    bool over = false;

    explicit Driver(SelfTestMatch& m) : match(m), w(m.world()) {}

    void store(uint32_t word) { w.controllers[0].actionWord = word; }
    // One step; false once the match is over (and on every later call).
    bool step()
    {
        if (!match.tick())
            over = true;
        return !over;
    }
    // n steps storing `word` after each, then the word cleared when `clear`.
    void steps(int n, uint32_t word, bool clear)
    {
        // The word stored after a tick is the one the next tick reads. So steps(45, kMoveUp, true)
        // runs its first tick on whatever word was stored before the call and its other 44 ticks
        // on kMoveUp. The loop stops early when the match ends, after storing the word once more.
        for (int i = 0; i < n; ++i) {
            const bool more = step();
            store(word);
            if (!more)
                break;
        }
        if (clear)
            store(0);
    }
    const sim::Vec3& pos(int row) const { return w.players[static_cast<size_t>(row)].pos; }
    // The range test means a negative possessor can be passed straight in and reads as false.
    bool teamOneRow(int row) const
    {
        return row >= 0 && row < 2 * sim::kTeamPlayers && w.players[static_cast<size_t>(row)].team == 1;
    }
};

// The nearest opponent of team 1 from `from`, over rows 2..21.
int nearestOpponent(const sim::World& w, const sim::Vec3& from)
{
    int best = kFar;
    for (int row = 2; row <= 21; ++row)
        if (w.players[static_cast<size_t>(row)].team != 1)
            best = std::min(best, ground(from, w.players[static_cast<size_t>(row)].pos));
    return best;
}

// Presses Pass through the kickoff and stops once the ball leaves the centre. It records whether
// any team-1 row held the ball and which row controller 0 ends up on.
void kickOff(Driver& d, SelfTestMeasures& m)
{
    sim::World& w = d.w;
    const uint32_t pass = input::actionBit(config::Action::Pass);
    const uint32_t pause = input::actionBit(config::Action::Pause);
    int passHold = 0, kickWait = 0, forceWait = 0, previous = -1, pauseHold = 0;
    int lastHolder = -1;
    for (int t = 0; t < kKickOffBudget; ++t) {
        const int phase = w.match.phase;
        uint32_t word = 0;
        // This is the first step seen in the kickoff phase. If no pass is still held, this step
        // counts as one of the wait, hence 89, so the pass goes out on the 90th kickoff step
        // counting this one. The force counter only counts down from the next kickoff step, so its
        // dispatch lands 149 steps after this one.
        if (phase == sim::kPhaseKickOff && previous != sim::kPhaseKickOff) {
            kickWait = 90;
            forceWait = 149;
            if (passHold > 0) {
                word = pass;
                --passHold;
            } else {
                kickWait = 89;
            }
        } else if (phase == sim::kPhaseKickOff) {
            if (passHold > 0) {
                word = pass;
                --passHold;
            } else if (kickWait > 0 && --kickWait == 0) {
                passHold = 6;
                m.kicked = true;
                word = pass;
            }
            // Keeps counting after the kick. At zero it dispatches the open-play event for the
            // restarting team, whether or not the pass took effect.
            if (forceWait > 0 && --forceWait == 0)
                d.match.dispatch(sim::kMatchEventOpenPlay, w.match.restartTeam);
        } else if (passHold > 0) {
            word = pass;
            --passHold;
        }
        previous = phase;
        // On steps 30, 120, 210 and so on, while play is not open, a 4-step pause press is
        // scheduled; in fast-forward none is.
        if (pauseHold > 0) {
            word |= pause;
            --pauseHold;
        } else if (t % 90 == 30 && phase != sim::kPhaseOpenPlay) {
            // The pause bit first goes out on the next step.
            pauseHold = (w.match.runFlags & kRunFastForward) != 0 ? 0 : 4;
        }
        d.store(word);
        if (!d.step())
            break;
        if (d.teamOneRow(w.ball.possessor))
            lastHolder = w.ball.possessor;
        // Ends the loop once the kick is done, the pass is released and the ball has moved off x =
        // 0, z = 0.
        if (m.kicked && passHold == 0 && (w.ball.pos.x != 0 || w.ball.pos.z != 0))
            break;
    }
    m.kickoffPossession = lastHolder >= 0;
    const int32_t bound = w.controllers[0].controlledPlayer;
    // controlledPlayer is read as the bound row plus one, with 0 meaning no binding; without a
    // binding the last team-1 holder is used.
    m.carrier = bound != 0 ? bound - 1 : lastHolder;
}

// Prints DBG lines and also advances the match 60 steps, so changing this function changes what
// measure sees afterwards.
void diagnostics(Driver& d, const sim::MatchData& data, std::ostream& out)
{
    const auto& clips = data.animData.clips;
    const auto loaded = std::count_if(clips.begin(), clips.end(), [](const sim::AnimClip& c) { return c.loaded; });
    out << vd26::format("DBG clips total={} loaded={}\n", clips.size(), loaded);
    for (size_t r = 0; r < data.locomotion.size(); ++r) {
        std::string line = vd26::format("DBG loco r{}:", r);
        for (const sim::LocomotionEntry& e : data.locomotion[r]) {
            const auto& seqs = data.animData.sequences;
            // A sequence index or clip index outside its table prints ? instead of a clip name.
            const bool named = e.seq < seqs.size() && seqs[e.seq].clip >= 0 &&
                               static_cast<size_t>(seqs[e.seq].clip) < clips.size();
            line += vd26::format(" {}/{}({})", e.seq, e.speed, named ? clips[static_cast<size_t>(seqs[e.seq].clip)].name : "?");
        }
        out << line << '\n';
    }
    const sim::World& w = d.w;
    for (int t = 0; t < 60; ++t) {
        // Move-up is stored after each step and never cleared here, so it is still the stored word
        // when measure starts.
        d.steps(1, kMoveUp, false);
        // Snapshots are printed only at t = 0, 15, 30 and 45.
        if (t % 15 != 0)
            continue;
        const sim::PlayerState& c = w.players[20];
        const sim::PlayerState& o = w.players[2];
        out << vd26::format("DBG t={} c=({},{}) spdC={} st={:x} animT={:x} req={:x} | o2=({},{}) pos=({},{}) spd={} "
                            "st={:x} mF={:x} ms={:x} animF={:x} seq={} tgtD={} tg=({},{}) | ball=({},{}) phz={}\n",
                            t, c.pos.x, c.pos.z, c.velocity.speed >> 8, c.stateId, c.skillDir,
                            static_cast<uint32_t>(c.animSpeedRequest), o.pos.x, o.pos.z, integerPart(o.posX16),
                            integerPart(o.posZ16), o.velocity.speed >> 8, o.stateId,
                            static_cast<uint32_t>(o.motionFlags), static_cast<uint32_t>(o.turnClass), o.animFlags,
                            o.animSeq, o.targetDist, o.target.x, o.target.z, w.ball.pos.x, w.ball.pos.z,
                            w.match.phase);
        std::string line = "DBG P:";
        for (int row = 2; row <= 21; ++row) {
            const sim::PlayerState& p = w.players[static_cast<size_t>(row)];
            line += vd26::format(" {}[{:02x}/{}/{:x} s{} td{}]", row, p.animFlags, p.animSeq, p.skillDir,
                                 p.velocity.speed >> 8, p.targetDist);
        }
        out << line << '\n';
    }
}

// Needs the carrier row from kickOff; the caller runs this only when that row is not negative.
void measure(Driver& d, SelfTestMeasures& m)
{
    sim::World& w = d.w;
    const uint32_t pass = input::actionBit(config::Action::Pass);
    const uint32_t shoot = input::actionBit(config::Action::Shoot);
    const uint32_t sprint = input::actionBit(config::Action::Sprint);
    const int carrier = m.carrier;

    const sim::Vec3 p0 = d.pos(carrier);
    d.steps(45, kMoveUp, true);
    const sim::Vec3 p1 = d.pos(carrier);
    m.up = ground(p0, p1);
    d.steps(45, kMoveRight, true);
    const sim::Vec3 p2 = d.pos(carrier);
    m.right = ground(p1, p2);
    // The bend is the angle between the up and right displacements, from their dot product over
    // their rounded lengths. A square turn gives 90, going straight gives 0 and reversing gives
    // 180. Rounding can push the ratio past 1, hence the clamp. A segment of 4 units or less gives
    // no heading, so the bend is set to 180, which fails the turning step.
    if (m.up > 4 && m.right > 4) {
        const double dot = (double(p1.x) - p0.x) * (double(p2.x) - p1.x) + (double(p1.z) - p0.z) * (double(p2.z) - p1.z);
        const double c = std::clamp(dot / (double(m.up) * double(m.right)), -1.0, 1.0);
        m.bend = std::acos(c) * 180.0 / std::numbers::pi;
    } else {
        m.bend = 180.0;
    }

    // Sixty sprint steps; after each one, the carrier's ground distance to the ball is added for
    // the dribbling mean.
    for (int i = 0; i < 60; ++i) {
        const bool more = d.step();
        d.store(sprint | kMoveUp);
        if (!more)
            break;
        m.gapSum += ground(d.pos(carrier), w.ball.pos);
        m.gapSteps += 1;
    }
    d.store(0);
    const sim::Vec3 p3 = d.pos(carrier);
    m.sprint = ground(p2, p3);

    // Measured from p3, where the sprint ended. nearestEnd later uses the same point, so the ai
    // step compares how close opponents come to one fixed spot.
    m.nearestStart = nearestOpponent(w, p3);
    // The first other team-1 player 31 to 89 units from p3 becomes the ball's landing point,
    // written straight into the world before the pass.
    for (int row = 2; row <= 21; ++row) {
        if (row == carrier || w.players[static_cast<size_t>(row)].team != 1)
            continue;
        const int dist = ground(p3, d.pos(row));
        if (dist >= 31 && dist <= 89) {
            w.ball.landingPoint.x = d.pos(row).x;
            w.ball.landingPoint.z = d.pos(row).z;
            m.landingSet = true;
            break;
        }
    }

    // Thirty-eight more sprint steps. Pass is then stored before steps(), so it is read for 7
    // ticks and then cleared.
    d.steps(38, sprint | kMoveUp, false);
    d.store(pass | kMoveUp);
    d.steps(6, pass | kMoveUp, true);
    m.receiver = -1;
    // Waits up to 90 steps for any other team-1 row to hold the ball.
    for (int i = 0; i < 90; ++i) {
        if (!d.step())
            break;
        const int holder = w.ball.possessor;
        if (holder != carrier && d.teamOneRow(holder)) {
            m.receiver = holder;
            break;
        }
    }

    m.keeper = sim::Team_findKeeper(w, 0);
    // With a negative keeper, k0 stays the zero vector and keeper displacement is not tracked.
    const sim::Vec3 k0 = m.keeper >= 0 ? d.pos(m.keeper) : sim::Vec3{};
    d.store(shoot | kMoveUp);
    d.steps(6, shoot | kMoveUp, true);
    // After the 7-tick shot press, 220 neutral steps follow the ball. released latches once the
    // ball has no holder and a nonzero x or z velocity, and apex and lowest keep the extremes of
    // its integer height.
    for (int i = 0; i < 220; ++i) {
        const bool more = d.step();
        d.store(0);
        if (!more)
            break;
        if (!m.released && w.ball.possessor < 0)
            m.released = w.ball.velocity.x != 0 || w.ball.velocity.z != 0;
        const int height = integerPart(w.ball.pos16.y);
        m.apex = std::max(m.apex, height);
        m.lowest = std::min(m.lowest, height);
        if (m.keeper >= 0)
            m.keeperDisplacement = std::max(m.keeperDisplacement, ground(k0, d.pos(m.keeper)));
    }
    d.store(0);
    m.velocityX = integerPart(w.ball.velocity.x);
    m.velocityZ = integerPart(w.ball.velocity.z);
    // The distance from the ball's fixed-point position to the carrier at the end of the shot
    // steps.
    m.shotDistance = ground(integerPart(w.ball.pos16.x), integerPart(w.ball.pos16.z), d.pos(carrier).x, d.pos(carrier).z);
    m.nearestEnd = nearestOpponent(w, p3);
}

// The game's own match: the simulation's runner.
class RunnerMatch final : public SelfTestMatch {
public:
    explicit RunnerMatch(sim::SimRunner& runner) : runner_(runner) {}
    sim::World& world() override { return runner_.world; }
    bool tick() override { return runner_.tick(); }
    void dispatch(int event, int team) override { sim::Match_dispatchEvent(runner_.world, event, team); }

private:
    sim::SimRunner& runner_;
};

// The order matters because evaluateSelfTest fills the steps by these indices.
constexpr std::array<const char*, 10> kStepNames = {"movement", "sprint",  "turning", "dribbling",  "passing",
                                                    "shooting", "physics", "ai",      "goalkeeper", "match-state"};

} // namespace

// Each call makes its own Driver, so the over flag starts clear, while match state carries over
// between calls.
void selfTestKickOff(SelfTestMatch& match, SelfTestMeasures& m)
{
    Driver d(match);
    kickOff(d, m);
}

void selfTestMeasure(SelfTestMatch& match, SelfTestMeasures& m)
{
    Driver d(match);
    measure(d, m);
}

std::vector<SelfTestStep> evaluateSelfTest(const SelfTestMeasures& m)
{
    std::vector<SelfTestStep> steps;
    for (const char* name : kStepNames)
        steps.push_back({name, false, {}});
    // Without possession or a carrier nothing else was measured, so every step fails with one
    // shared reason; missing possession takes precedence.
    if (!m.kickoffPossession || m.carrier < 0) {
        const char* why = !m.kickoffPossession ? "no kickoff possession within budget" : "controller binding lost";
        for (auto& s : steps)
            s.detail = why;
        return steps;
    }
    const bool anyGap = m.gapSteps > 0;
    // The mean ball-to-carrier distance over the sprint steps, or 0 when none were recorded; 999
    // and -1 below appear only in the text.
    const double gapMean = anyGap ? m.gapSum / m.gapSteps : 0.0;
    const bool moving = std::abs(m.velocityX) + std::abs(m.velocityZ) != 0;
    // Step thresholds: movement needs more than 29 units up. Sprint must beat up by more than 8,
    // so up 30 with sprint 39 passes and with 38 fails. Dribbling needs a mean gap of at most 6.
    // The ai step passes when the nearest opponent to p3 grows by 6 or less, so 40 to 46 passes
    // and 40 to 47 fails.
    const auto set = [&](size_t i, bool passed, std::string detail) {
        steps[i].passed = passed;
        steps[i].detail = std::move(detail);
    };
    set(0, m.up > 29, vd26::format("carrier moved {} pitch units in 45 ticks", m.up));
    set(1, m.up + 8 < m.sprint && anyGap,
        vd26::format("sprint segment covered {} units (dribble gap avg {:.2f})", m.sprint, anyGap ? gapMean : 999.0));
    set(2, m.bend < 135.0, vd26::format("heading bend between up and right segments: {:.0f} deg", m.bend));
    set(3, anyGap && gapMean <= 6.0,
        vd26::format("ball-gap mean {:.2f} over {} dribble ticks", anyGap ? gapMean : -1.0, m.gapSteps));
    set(4, m.receiver != -1 || m.possessor != m.carrier,
        vd26::format("pass: possessor pid={} recv={} (carrier was {}; landing target set {})", m.possessor,
                     m.receiver, m.carrier, m.landingSet ? "ok" : "none"));
    set(5, m.released || moving,
        vd26::format("shot: released={} velocity=({},{}) units/tick dist={} apex={}", boolText(m.released),
                     m.velocityX, m.velocityZ, m.shotDistance, m.apex));
    set(6, (m.apex > 0 && moving) || m.apex > m.lowest, vd26::format("ball arc apex={} minGround={}", m.apex, m.lowest));
    set(7, m.nearestStart + 6 >= m.nearestEnd,
        vd26::format("closest opponent start-anchored {} -> end {}", m.nearestStart, m.nearestEnd));
    set(8, m.keeper >= 0 && (m.keeperDisplacement != 0 || m.phase != sim::kPhaseOpenPlay),
        vd26::format("keeper pid={} displacement={} units, phase {}", m.keeper, m.keeperDisplacement, m.phase));
    set(9, m.phase == sim::kPhaseOpenPlay && m.startClock < m.clock,
        vd26::format("phase {} kickoffKicked={} elapsed {}->{} s", m.phase, boolText(m.kicked), m.startClock, m.clock));
    return steps;
}

// Hand-built JSON: version 1, then one object per step in order, with a comma after each object
// but the last; names and details are inserted as they are.
std::string selfTestReport(const std::vector<SelfTestStep>& steps)
{
    std::string text = "{\n  \"version\": 1,\n  \"steps\": [\n";
    for (size_t i = 0; i < steps.size(); ++i)
        text += vd26::format("    {{\"step\": \"{}\", \"passed\": {}, \"detail\": \"{}\"}}{}\n", steps[i].name,
                             boolText(steps[i].passed), steps[i].detail, i + 1 < steps.size() ? "," : "");
    text += "  ]\n}\n";
    return text;
}

std::string selfTestSummary(const std::vector<SelfTestStep>& steps, const fs::path& report)
{
    const auto passed = std::count_if(steps.begin(), steps.end(), [](const SelfTestStep& s) { return s.passed; });
    // The count of passed steps over all steps, then each step with its name left-aligned in 12
    // columns.
    std::string text = vd26::format("self-test: {}/{} steps passed -> {}\n", passed, steps.size(), report.string());
    for (const SelfTestStep& s : steps)
        text += vd26::format("  {:<12} {}  {}\n", s.name, s.passed ? "PASS" : "FAIL", s.detail);
    return text;
}

// Returns false only when the match files do not boot. Otherwise the final possessor, phase and
// clock are always recorded, even when the kickoff failed and nothing else was measured.
bool measureSelfTest(const fs::path& tree, SelfTestMeasures& m, std::ostream& out)
{
    MatchBoot boot;
    if (!boot.init(tree))
        return false;
    sim::RunnerPtr runner = sim::makeRunner(boot.matchData, boot.options, kSelfTestSeed);
    sim::World& w = runner->world;
    sim::Input_assignController(w, 0, 1, 0);
    // Read before the kickoff so the match-state step can require the clock to have moved.
    m.startClock = w.match.totalSeconds;

    RunnerMatch match(*runner);
    Driver d(match);
    kickOff(d, m);
    if (m.kickoffPossession && m.carrier >= 0) {
        // Settling: the word is cleared before the steps. The diagnostic
        // steps leave move_up in place for the first run up.
        d.store(0);
        d.steps(320, 0, false);
        diagnostics(d, boot.matchData, out);
        measure(d, m);
    }
    m.possessor = w.ball.possessor;
    m.phase = w.match.phase;
    m.clock = w.match.totalSeconds;
    return true;
}

// A failed report write still prints the summary and then makes the status 1.
int runSelfTest(const fs::path& tree, const fs::path& report, std::ostream& out, std::ostream& err)
{
    SelfTestMeasures m;
    if (!measureSelfTest(tree, m, out))
        return 2;
    const std::vector<SelfTestStep> steps = evaluateSelfTest(m);
    const std::string json = selfTestReport(steps);
    bool written = true;
    try {
        writeFile(report, std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
    } catch (const std::exception& e) {
        written = false;
        err << vd26::format("self-test: cannot write {} ({})\n", report.string(), e.what());
    }
    out << selfTestSummary(steps, report);
    const bool all = std::all_of(steps.begin(), steps.end(), [](const SelfTestStep& s) { return s.passed; });
    return written && all ? 0 : 1;
}

int runSelfTest(const fs::path& tree, const fs::path& report)
{
    return runSelfTest(tree, report, std::cout, std::cerr);
}

} // namespace vd26::app
