// The human scene and simrun's human script.
#include "fixtures/temp_dir.hpp"
#include "sim/doubles/headless_human.hpp"

#include <memory>

#include "core/format.hpp"
#include "sim/ball/ball.hpp"
#include "sim/control/input.hpp"
#include "sim/data/data.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/sequences.hpp"
#include "sim/players/player.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::headless {

namespace {

constexpr unsigned kSeed = 11898;
constexpr int kLineUpLimit = 20000;
constexpr uint32_t kPass = 0x20, kSprint = 0x100, kUp = 0x1, kLeft = 0x8, kThrough = 0x200, kLob = 0x10;

bool restartReady(World const& w)
{
    MatchState const& m = w.match;
    return m.sequence == kSeqNone && (m.status & 0x20u) == 0 && m.phase <= kPhaseShootoutKick;
}

int controlled(World const& w)
{
    return w.controllers[0].controlledPlayer - 1;
}

struct Scene {
    World& w;
    SimRunner& run;
    HumanRun& out;
    std::vector<uint32_t> const* replay;
    size_t frame = 0;

    // One frame: the input layer's two words, then the time loop. Everything
    // moves in locomotion mode, as in the headless match.
    void frameWith(uint32_t word)
    {
        if (replay != nullptr)
            word = frame < replay->size() ? (*replay)[frame] : 0u;
        ++frame;
        out.words.push_back(word);
        w.controllers[0].scheme = 0;
        w.controllers[0].actionWord = word;
        for (PlayerState& p : w.players)
            p.animFlags |= 0x9;
        run.tick();
        doubles::clearSeamCalls();
    }

    void frames(int n, uint32_t word)
    {
        for (int i = 0; i < n; ++i)
            frameWith(word);
    }

    // The line-up of a restart runs its course; then it is taken.
    bool toOpenPlay()
    {
        for (int i = 0; i < kLineUpLimit && !restartReady(w); ++i)
            frameWith(0);
        if (!restartReady(w))
            return false;
        takersStandAside(w);
        Match_dispatchEvent(w, kMatchEventOpenPlay, w.match.restartTeam);
        return true;
    }

    // The restart states stay stand-ins here: the staged player is put back
    // to his base state, free to act, as the restart roles would leave him.
    void freeToAct(int row)
    {
        if (row < 0)
            return;
        Player_setState(w, row, 0, 0, 0, true, false);
        w.players[row].flags |= 0x200;
    }

    void ballTo(int row)
    {
        Ball_placeAt(w, w.players[row].pos, false, 0);
        Ball_takePossession(w, row, 0);
        freeToAct(row);
    }

    void line(std::string const& what)
    {
        out.lines.push_back(vd26::format("{} frame {} controlled {} context {} hash {:016x}", what, frame,
                                         controlled(w), w.controllers[0].context, stateHash(w)));
    }
};

} // namespace

uint32_t humanMatchWord(long tick)
{
    const long t = tick % 3600;
    if (t < 3)
        return kPass;
    if (t >= 60 && t < 120)
        return kSprint | kUp;
    if (t >= 300 && t < 303)
        return kPass;
    if (t >= 600 && t < 660)
        return kSprint | kLeft;
    if (t >= 900 && t < 903)
        return 0x40; // shoot
    if (t >= 1200 && t < 1212)
        return kLob;
    if (t >= 1800 && t < 1830)
        return 0x400; // skill1
    if (t >= 2400 && t < 2402)
        return kThrough;
    return 0;
}

HumanRun runHumanScene(MatchData const& data, std::vector<uint32_t> const* replay)
{
    HumanRun out;
    doubles::clearSeamCalls();
    RunnerPtr runner = makeRunner(data, defaultOptions(), kSeed);
    World& w = runner->world;
    Scene s{w, *runner, out, replay};
    Input_assignController(w, 0, 1, 0);
    s.line("bound");
    if (!s.toOpenPlay()) {
        out.lines.push_back("human: the kick-off never stood ready");
        return out;
    }
    out.ok = true;

    // A pass tap with the ball at his feet.
    const int passer = controlled(w);
    if (passer >= 0)
        s.ballTo(passer);
    s.frames(1, 0);
    s.frames(2, kPass);
    s.frames(1, 0);
    out.passState = passer >= 0 ? w.players[passer].stateId : -1;
    out.passKickFlags = passer >= 0 ? w.players[passer].kick.kickFlags : 0;
    s.line(vd26::format("pass state {:#x} kick {:#x}", out.passState, out.passKickFlags));
    s.frames(30, 0);

    // A held sprint toward a loose ball far away.
    Ball_releaseFromPossessor(w, w.ball.possessor);
    Ball_placeAt(w, Vec3{0, 0, -1500}, false, 0);
    const int runner1 = controlled(w);
    s.freeToAct(runner1);
    s.frames(1, 0);
    s.frames(1, kSprint | kUp);
    // The request's sprint timer: the driver clears the request bit itself
    // within the frame.
    out.sprinted = runner1 >= 0 && w.attrs[static_cast<size_t>(w.players[runner1].attrIndex) % kAttrCount].sprintTicks > 0;
    s.frames(20, kSprint | kUp);
    s.line(vd26::format("sprint {}", out.sprinted ? 1 : 0));
    s.frames(1, 0);

    // An opponent on the ball: a pass tap switches to a team-mate.
    out.switchedFrom = controlled(w);
    s.freeToAct(out.switchedFrom);
    s.ballTo(3);
    s.frames(1, 0);
    s.frames(2, kPass);
    out.switchedTo = controlled(w);
    s.line(vd26::format("switch {} to {}", out.switchedFrom, out.switchedTo));
    s.frames(20, 0);

    // A throw-in and a corner of the human team: the buttons of the set piece.
    raiseStoppage(w, kMatchEventThrowIn, 1, -1);
    for (int i = 0; i < kLineUpLimit && !restartReady(w); ++i)
        s.frameWith(0);
    s.frames(2, kThrough);
    s.frames(2, kLob);
    out.throwInContext = w.controllers[0].context;
    s.line("throw-in");
    takersStandAside(w);
    Match_dispatchEvent(w, kMatchEventOpenPlay, w.match.restartTeam);
    s.frames(10, 0);
    raiseStoppage(w, kMatchEventCorner, 1, -1);
    for (int i = 0; i < kLineUpLimit && !restartReady(w); ++i)
        s.frameWith(0);
    s.frames(2, kThrough);
    s.frames(3, kPass);
    out.cornerContext = w.controllers[0].context;
    s.line("corner");
    takersStandAside(w);
    Match_dispatchEvent(w, kMatchEventOpenPlay, w.match.restartTeam);
    s.frames(60, 0);
    out.hash = stateHash(w);
    out.lines.push_back(vd26::format("frames {} events {} hash {:016x}", s.frame, w.events.size(), out.hash));
    return out;
}

std::vector<std::string> playHumanScript()
{
    auto data = std::make_unique<MatchData>();
    std::string why;
    if (!loadTreeData(*data, vd26::fixtures::sharedTree(), 0, 1, why))
        return {"human: " + why};
    HumanRun first = runHumanScene(*data, nullptr);
    const HumanRun again = runHumanScene(*data, &first.words);
    first.lines.push_back(vd26::format("replay {}", again.hash == first.hash ? "same" : "differs"));
    return first.lines;
}

} // namespace vd26::sim::headless
