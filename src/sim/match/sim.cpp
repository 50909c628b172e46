// SimRunner and the time loop: game-speed scaling, slices of at most six
// ticks, the frame-split list and fast-forward through dead-ball phases.
#include "sim/match/sim.hpp"

#include <algorithm>

#include "sim/team/formation.hpp"
#include "sim/match/periods.hpp"

namespace vd26::sim {

namespace {

constexpr int32_t kTick = 0x10000;
constexpr int32_t kFastForwardSlice = 30 * kTick;

// Removes the head of the split list, which the running slice has reached,
// and returns its delta.
int32_t popSplitHead(FrameTiming& t)
{
    const int32_t head = t.splitHead;
    const int32_t delta = t.splitDelta[head];
    t.splitDelta[head] = 0;
    const int32_t next = t.splitNext[head];
    t.splitHead = next;
    if (next != -1)
        t.splitPrev[next] = -1;
    t.splitNext[head] = t.splitFree;
    if (t.splitFree != -1)
        t.splitPrev[t.splitFree] = head;
    t.splitFree = head;
    t.splitCount -= 1;
    return delta;
}

int32_t minSigned(int64_t a, int32_t b)
{
    return static_cast<int32_t>(std::min<int64_t>(a, b));
}

// A split point's position in whole ticks: its delta rounded up.
int32_t roundedUp(int32_t delta)
{
    const uint32_t d = static_cast<uint32_t>(delta);
    return static_cast<int32_t>((d & ~0xFFFFu) + ((d & 0xFFFFu) ? 0x10000u : 0u));
}

void fastForward(World& w, int dt)
{
    MatchState& m = w.match;
    FrameTiming& t = w.timing;
    if (m.runFlags & 0x100u) {
        const uint32_t total = t.elapsedFraction + static_cast<uint32_t>(dt);
        t.elapsedTicks += total >> 16;
        t.elapsedFraction = total & 0xFFFFu;
        m.runFlags &= ~0x100u;
    }
    for (int frames = 0; frames < kFastForwardFrameLimit; ++frames) {
        if (m.phase == kPhaseOpenPlay) {
            m.fastForwardFrames = 0;
            m.runFlags &= ~0xC0u;
        }
        if (m.status & 0x20u)
            return;
        Formation_drainQueue(w);
        const int32_t carry = t.splitCarry;
        t.splitCarry = 0;
        // A presentation wait that ended runs the clock slowly; a skipped
        // presentation runs it as fast as the simulation.
        const int32_t frameClock = (m.runFlags & 0x40u) ? 2 * kTick : kFastForwardSlice;
        const int32_t slice = minSigned(int64_t{carry} + kFastForwardSlice, kFastForwardSlice);
        if (t.splitCount > 0 && slice >= t.splitDelta[t.splitHead]) {
            const int32_t delta = popSplitHead(t);
            t.splitCarry = slice - delta;
            Sim_frame(w, delta, frameClock);
        } else {
            if (t.splitCount > 0)
                t.splitDelta[t.splitHead] -= slice;
            if (carry != -kFastForwardSlice)
                Sim_frame(w, slice, frameClock);
        }
        m.fastForwardFrames += 1;
        if (!(m.runFlags & 0xC0u))
            return;
    }
}

} // namespace

SimRunner::SimRunner(MatchData const& data, Options const& options, unsigned seed)
{
    world.matchData = &data;
    periodsStarted = 0;
    finished = false;
    world.options = options;
    Match_init(world, seed);
    Match_startPeriod(world);
    periodsStarted = 1;
}

bool SimRunner::tick()
{
    if (finished)
        return false;
    Sim_advance(world, 2 * kTick, 2 * kTick);
    switch (Match_periodResult(world)) {
    case 1:
        Match_startPeriod(world);
        periodsStarted += 1;
        return true;
    case 2:
        finished = true;
        return false;
    default:
        return true;
    }
}

void Sim_advance(World& w, int dt, int clockDt)
{
    MatchState& m = w.match;
    if (m.runFlags & 0x800u)
        return;

    // Speeds 1..4 add 1/64, 1/16, 1/4 or all of dt. The set-up clamps the
    // option; the check here keeps the shift defined whatever the caller
    // wrote into the World afterwards.
    const int speed = w.options.gameSpeed;
    uint32_t scaled = static_cast<uint32_t>(dt);
    if (speed >= 1 && speed <= 4)
        scaled += static_cast<uint32_t>(dt >> (8 - 2 * speed));
    dt = static_cast<int32_t>(scaled & ~0xFFu);

    if (m.runFlags & 0xC0u) {
        fastForward(w, dt);
        return;
    }
    if ((m.status & 0x20u) || dt <= 0)
        return;
    Formation_drainQueue(w);
    Sim_dispatchTimeSlice(w, dt, clockDt, 6 * kTick);
}

void Sim_dispatchTimeSlice(World& w, int dt, int clockDt, int maxSlice)
{
    FrameTiming& t = w.timing;
    // Time beyond maxSlice is dropped: a host handing over larger steps sees
    // the match run slower, never skip.
    const int32_t slice = minSigned(int64_t{dt} + t.splitCarry, maxSlice);
    t.splitCarry = 0;
    if (t.splitCount > 0 && slice >= t.splitDelta[t.splitHead]) {
        const int32_t delta = popSplitHead(t);
        t.splitCarry = slice - delta;
        Sim_frame(w, delta, clockDt);
        return;
    }
    if (t.splitCount > 0)
        t.splitDelta[t.splitHead] -= slice;
    if (slice != 0)
        Sim_frame(w, slice, clockDt);
}

void Sim_initSplitList(World& w)
{
    FrameTiming& t = w.timing;
    t.splitCarry = 0;
    for (int i = 0; i < kSplitNodes; ++i) {
        t.splitPrev[i] = i - 1;
        t.splitNext[i] = i + 1;
    }
    t.splitNext[kSplitNodes - 1] = -1;
    t.splitFree = 0;
    t.splitHead = -1;
    t.splitCount = 0;
}

bool Sim_scheduleSplit(World& w, int n)
{
    FrameTiming& t = w.timing;
    // n << 16 must stay a positive 16.16 time: beyond 32767 ticks the shift
    // would wrap to some other, nearer tick.
    if (t.splitCount >= kSplitNodes || n < 1 || n > 0x7FFF)
        return false;
    const int32_t ticks = n << 16;

    // A free node is taken only when one is really inserted.
    auto takeFree = [&t]() {
        const int32_t f = t.splitFree;
        const int32_t g = t.splitNext[f];
        t.splitFree = g;
        if (g != -1)
            t.splitPrev[g] = -1;
        return f;
    };
    if (t.splitFree < 0 || t.splitFree >= kSplitNodes)
        return false;

    if (t.splitCount == 0) {
        const int32_t f = takeFree();
        t.splitDelta[f] = ticks - t.subTick;
        t.splitPrev[f] = -1;
        t.splitNext[f] = -1;
        t.splitHead = f;
        t.splitCount += 1;
        return true;
    }

    const int32_t head = t.splitHead;
    const int32_t headDelta = t.splitDelta[head];
    const int32_t headAt = roundedUp(headDelta);
    if (headAt == ticks)
        return true;
    if (headAt > ticks) {
        const int32_t fraction = headDelta & 0xFFFF;
        const int32_t delta = fraction ? ticks + fraction - kTick : ticks;
        const int32_t f = takeFree();
        t.splitDelta[f] = delta;
        t.splitPrev[f] = -1;
        t.splitNext[f] = head;
        t.splitPrev[head] = f;
        t.splitDelta[head] -= delta;
        t.splitHead = f;
        t.splitCount += 1;
        return true;
    }

    int32_t rest = ticks - headAt;
    int32_t prev = head;
    for (int32_t k = t.splitNext[head]; k != -1; prev = k, k = t.splitNext[k]) {
        if (rest == t.splitDelta[k])
            return true;
        if (rest < t.splitDelta[k]) {
            const int32_t f = takeFree();
            t.splitDelta[f] = rest;
            t.splitPrev[f] = prev;
            t.splitNext[f] = k;
            t.splitNext[prev] = f;
            t.splitPrev[k] = f;
            t.splitDelta[k] -= rest;
            t.splitCount += 1;
            return true;
        }
        rest -= t.splitDelta[k];
    }
    const int32_t f = takeFree();
    t.splitDelta[f] = rest;
    t.splitPrev[f] = prev;
    t.splitNext[f] = -1;
    t.splitNext[prev] = f;
    t.splitCount += 1;
    return true;
}

} // namespace vd26::sim
