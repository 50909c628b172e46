// Shots at a goalkeeper on the synthetic tree: the match control, the ball,
// the players and the keeper are real. Each shot is kicked by the script
// from in front of the goal team 1 defends; the keeper is put on his line
// first and takes up his standing point from there.
#include "fixtures/temp_dir.hpp"
#include "sim/doubles/headless_keeper.hpp"

#include <utility>

#include "core/format.hpp"
#include "synthtree/tree.hpp"
#include "sim/ball/ball.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/players/player.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::headless {

namespace {

constexpr int32_t kFx = 65536;
constexpr int kKicker = 9;

} // namespace

bool makeKeeperScene(KeeperScene& scene, unsigned seed, std::string& why)
{
    fixtures::TempDir dir;
    synthtree::TreeBuilder tree(dir / "tree");
    synthtree::writeSyntheticTree(tree);
    scene.data = std::make_unique<MatchData>();
    if (!loadTreeData(*scene.data, tree.root(), 0, 1, why))
        return false;
    // The tree's rig is a few units tall: the keeper meets the ball with the
    // standing figure instead.
    scene.data->playerRigLoaded = false;
    scene.runner = makeRunner(*scene.data, defaultOptions(), seed);
    return true;
}

bool kickAtKeeper(KeeperScene& scene, Vec3 const& from, Vec3 const& velocity)
{
    if (!toOpenPlay(*scene.runner))
        return false;
    World& w = scene.world();
    const int keeper = scene.keeper();
    if (keeper < 0 || keeper >= kRowCount)
        return false;
    const int dir = scene.goalSign();
    const int line = dir * w.pitch.halfLength;
    Ball_placeAt(w, Vec3{from.x, from.y, line - dir * from.z}, false, 0);
    // He starts each shot afresh on his line, standing: a run or a save left
    // over from the restart before would carry him on.
    const Vec3 onLine{0, 0, line - dir * 20};
    Player_reset(w, keeper, &onLine, 0, true);
    // The shooter's touch: it lifts the rule that keeps the keeper's hands
    // off a ball his own side played to him last.
    Ball_takePossession(w, kKicker, 0);
    Ball_releaseFromPossessor(w, kKicker);
    // The shot is the kicker's alone: a keeper who touched the ball before
    // would take the shot for his own and not count a save.
    w.ball.lastPossessor = w.ball.prevLastPossessor = -1;
    w.ball.lastKicker = kKicker;
    w.ball.teamLastKicker[0] = kKicker;
    Ball_kick(w, velocity.x, velocity.y, dir * velocity.z, 0, 180);
    return true;
}

KeeperShotResult followShot(KeeperScene& scene, int ticks)
{
    World& w = scene.world();
    const int keeper = scene.keeper();
    KeeperShotResult r;
    r.net = w.ball.stampNet;
    r.states.push_back(w.players[static_cast<size_t>(keeper)].stateId);
    const size_t before = w.events.size();
    const int path = w.ball.pathCounter;
    bool inPlay = true;
    for (int t = 0; t < ticks && !r.goal; ++t) {
        const int age = w.ball.pathAge;
        if (!scene.runner->tick())
            break;
        const int state = w.players[static_cast<size_t>(keeper)].stateId;
        if (state != r.states.back())
            r.states.push_back(state);
        // Only his touch of the shot itself (a deflection, a parry or a
        // catch): once the ball is out he may take the goal kick.
        inPlay = inPlay && w.match.phase == kPhaseOpenPlay;
        if (inPlay && r.touchAge < 0 && w.ball.pathCounter != path &&
            (w.ball.lastPossessor == keeper || w.ball.possessor == keeper))
            r.touchAge = age;
        for (size_t e = before; e < w.events.size(); ++e) {
            r.saved |= w.events[e].kind == kEventSave;
            r.caught |= w.events[e].kind == kEventCatch;
            r.goal |= w.events[e].kind == kEventGoal || w.events[e].kind == kEventGoal2;
        }
    }
    return r;
}

KeeperShotResult shootAtKeeper(KeeperScene& scene, int x, int y, int speed)
{
    if (!kickAtKeeper(scene, Vec3{x, y, 260}, Vec3{0, kFx / 2, speed * kFx}))
        return {};
    return followShot(scene, 90);
}

std::string describeShot(KeeperShotResult const& r)
{
    std::string out;
    for (const auto& [raised, name] :
         {std::pair{r.saved, "save"}, std::pair{r.caught, "catch"}, std::pair{r.goal, "goal"}})
        if (raised)
            out += out.empty() ? name : std::string(" and ") + name;
    return out.empty() ? "no goal" : out;
}

std::vector<std::string> playKeeperScript()
{
    KeeperScene scene;
    std::string why;
    if (!makeKeeperScene(scene, 11898, why))
        return {"error " + why};
    World& w = scene.world();
    if (scene.keeper() < 0 || scene.keeper() >= kRowCount)
        return {"error no goalkeeper"};

    struct Shot {
        int x, y, speed;
    };
    std::vector<Shot> shots;
    for (int speed : {10, 16, 24})
        for (const Shot& s : {Shot{-180, 20, 0}, Shot{180, 20, 0}, Shot{0, 60, 0}, Shot{-180, 120, 0},
                              Shot{180, 120, 0}})
            shots.push_back({s.x, s.y, speed});
    shots.push_back({420, 40, 16}); // wide of the post

    std::vector<std::string> lines;
    int saves = 0;
    int goals = 0;
    for (const Shot& s : shots) {
        if (!kickAtKeeper(scene, Vec3{s.x, s.y, 260}, Vec3{0, kFx / 2, s.speed * kFx}))
            break;
        const KeeperShotResult r = followShot(scene, 90);
        saves += r.saved;
        goals += r.goal;
        lines.push_back(vd26::format("shot x {} y {} speed {}: net at {} touched at {} -> {}, ball ({}, {}, {})", s.x,
                                     s.y, s.speed, r.net, r.touchAge, describeShot(r), w.ball.pos.x, w.ball.pos.y,
                                     w.ball.pos.z));
    }
    lines.push_back(vd26::format("saves {} goals {} hash {:016x}", saves, goals, stateHash(w)));
    return lines;
}

} // namespace vd26::sim::headless
