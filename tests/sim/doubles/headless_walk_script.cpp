#include "fixtures/temp_dir.hpp"
#include "sim/doubles/headless_walk.hpp"

#include "core/format.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/keeper/keeper_states.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/sequences.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/player.hpp"
#include "sim/team/formation.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::headless {

namespace {

constexpr int32_t kFrame = 0x20000; // two ticks
constexpr int kSeed = 11898;
constexpr int kLineUpLimit = 20000;
constexpr Vec3 kFarBall = {-1200, 0, 1800};

bool restartReady(World const& w)
{
    const MatchState& m = w.match;
    return m.sequence == kSeqNone && (m.status & 0x20u) == 0 && m.phase <= kPhaseShootoutKick;
}

} // namespace

bool makeWalkScene(WalkScene& scene, std::string& why)
{
    scene.data = std::make_unique<MatchData>();
    if (!loadTreeData(*scene.data, vd26::fixtures::sharedTree(), 0, 1, why))
        return false;
    scene.runner = makeRunner(*scene.data, defaultOptions(), kSeed);
    World& w = scene.world();
    // The kick-off line-up runs its course; then the kick is taken.
    for (int i = 0; i < kLineUpLimit && !restartReady(w); ++i)
        walkFrame(scene);
    if (!restartReady(w)) {
        why = "the kick-off never stood ready";
        return false;
    }
    takersStandAside(w);
    Match_dispatchEvent(w, kMatchEventOpenPlay, w.match.restartTeam);
    // Both sides take up their formation for a ball deep on one wing; the
    // goalkeepers their standing point for the ball where it lies.
    int zone[2] = {0, 0};
    Formation_ballZone(w, kFarBall, zone, false);
    scene.targets.assign(2 * kTeamPlayers, Vec3{});
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        PlayerState& p = w.players[row];
        Vec3 point = p.pos;
        if (p.slot == 0)
            Keeper_position_539FCC(w, row, point);
        else
            Formation_callPos(w, kRoutineZone, row, point, zone[0], 0);
        point.y = 0;
        // A new target is taken however close it is.
        p.flags |= 0x80000;
        // Held in the base state for the whole walk, so that the team AI's
        // positioning does not give the walkers targets of its own.
        if (p.slot != 0) {
            Player_setState(w, row, 0x000, 0, 0, false, false);
            p.holdTicks = 1 << 20;
        }
        Player_moveToward_4BE804(w, row, point);
        scene.targets[row] = point;
    }
    return true;
}

void walkFrame(WalkScene& scene)
{
    World& w = scene.world();
    for (PlayerState& p : w.players)
        p.animFlags |= 0x9;
    Sim_advance(w, kFrame, kFrame);
}

std::vector<std::string> playWalkScript()
{
    std::vector<std::string> lines;
    WalkScene scene;
    std::string why;
    if (!makeWalkScene(scene, why)) {
        lines.push_back("walk: " + why);
        return lines;
    }
    World& w = scene.world();
    lines.push_back(vd26::format("frame 0 hash {:016x}", stateHash(w)));
    for (int frame = 1; frame <= 600; ++frame) {
        walkFrame(scene);
        if (frame % 100 == 0)
            lines.push_back(vd26::format("frame {} hash {:016x}", frame, stateHash(w)));
    }
    int onTarget = 0;
    int stopped = 0;
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        const PlayerState& p = w.players[row];
        onTarget += p.pos.x == scene.targets[row].x && p.pos.z == scene.targets[row].z;
        stopped += p.velocity.speed == 0;
    }
    lines.push_back(vd26::format("{} of 22 stopped, {} on their targets, hash {:016x}", stopped, onTarget, stateHash(w)));
    return lines;
}

} // namespace vd26::sim::headless
