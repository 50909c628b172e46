// Shots at a goalkeeper on the synthetic tree: the match control, the ball
// and the keeper's reaction are real, the players stand in. Each shot is
// kicked by the script from in front of the goal team 1 defends; the keeper
// is put on his line first and takes up his standing point from there.
#include "sim/doubles/headless_scripts.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/format.hpp"
#include "fixtures/tree.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/data/data.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/players/player.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::headless {

namespace {

constexpr int32_t kFx = 65536;

struct KeeperShot {
    int x, y, speed;
};

// Every event the shot raised: a parried ball may still roll in.
std::string outcome(bool saved, bool caught, bool goal)
{
    std::string out;
    for (const auto& [raised, name] : {std::pair{saved, "save"}, std::pair{caught, "catch"}, std::pair{goal, "goal"}})
        if (raised)
            out += out.empty() ? name : std::string(" and ") + name;
    return out.empty() ? "no goal" : out;
}

} // namespace

std::vector<std::string> playKeeperScript()
{
    fixtures::TempDir dir;
    fixtures::TreeBuilder tree(dir / "tree");
    fixtures::writeSyntheticTree(tree);
    auto data = std::make_unique<MatchData>();
    std::string why;
    if (!loadTreeData(*data, tree.root(), 0, 1, why))
        return {"error " + why};
    // The tree's rig is a few units tall: the keeper meets the ball with the
    // standing figure instead.
    data->playerRigLoaded = false;
    RunnerPtr runner = makeRunner(*data, defaultOptions(), 11898);
    SimRunner& run = *runner;
    World& w = run.world;

    std::vector<KeeperShot> shots;
    for (int speed : {10, 16, 24})
        for (const KeeperShot& s : {KeeperShot{-180, 20, 0}, KeeperShot{180, 20, 0}, KeeperShot{0, 60, 0},
                                    KeeperShot{-180, 120, 0}, KeeperShot{180, 120, 0}})
            shots.push_back({s.x, s.y, speed});
    shots.push_back({420, 40, 16}); // wide of the post

    std::vector<std::string> lines;
    int saves = 0;
    int goals = 0;
    for (const KeeperShot& s : shots) {
        if (!toOpenPlay(run))
            break;
        const int keeper = w.teams[1].keeper;
        if (keeper < 0 || keeper >= kRowCount)
            return {"error no goalkeeper"};
        const int dir = w.teams[1].direction == 1 ? 1 : -1; // toward the goal team 1 defends
        const int line = dir * w.pitch.halfLength;
        const int kicker = 9;
        Ball_placeAt(w, Vec3{s.x, s.y, line - dir * 260}, false, 0);
        // He starts each shot afresh on his line, standing: a run or a
        // save left over from the restart before would carry him on.
        const Vec3 onLine{0, 0, line - dir * 20};
        Player_reset(w, keeper, &onLine, 0, true);
        // The shooter's touch: it lifts the rule that keeps the keeper's
        // hands off a ball his own side played to him last.
        Ball_takePossession(w, kicker, 0);
        Ball_releaseFromPossessor(w, kicker);
        // The shot is the kicker's alone: a keeper who touched the ball
        // before would take the shot for his own and not count a save.
        w.ball.lastPossessor = w.ball.prevLastPossessor = -1;
        w.ball.lastKicker = kicker;
        w.ball.teamLastKicker[0] = kicker;
        Ball_kick(w, 0, kFx / 2, dir * s.speed * kFx, 0, 180);
        const int net = w.ball.stampNet;
        const size_t before = w.events.size();
        const int path = w.ball.pathCounter;
        bool saved = false;
        bool caught = false;
        bool goal = false;
        int touchAge = -1;
        bool inPlay = true;
        for (int t = 0; t < 90 && !goal; ++t) {
            const int age = w.ball.pathAge;
            if (!run.tick())
                break;
            // Only his touch of the shot itself (a deflection, a parry or a
            // catch): once the ball is out he may take the goal kick.
            inPlay = inPlay && w.match.phase == kPhaseOpenPlay;
            if (inPlay && touchAge < 0 && w.ball.pathCounter != path &&
                (w.ball.lastPossessor == keeper || w.ball.possessor == keeper))
                touchAge = age;
            for (size_t e = before; e < w.events.size(); ++e) {
                saved |= w.events[e].kind == kEventSave;
                caught |= w.events[e].kind == kEventCatch;
                goal |= w.events[e].kind == kEventGoal || w.events[e].kind == kEventGoal2;
            }
        }
        saves += saved;
        goals += goal;
        lines.push_back(vd26::format("shot x {} y {} speed {}: net at {} touched at {} -> {}, ball ({}, {}, {})", s.x,
                                     s.y, s.speed, net, touchAge, outcome(saved, caught, goal), w.ball.pos.x,
                                     w.ball.pos.y, w.ball.pos.z));
    }
    lines.push_back(vd26::format("saves {} goals {} hash {:016x}", saves, goals, stateHash(w)));
    return lines;
}

} // namespace vd26::sim::headless
