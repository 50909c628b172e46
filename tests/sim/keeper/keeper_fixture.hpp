#pragma once
// Animation data for the goalkeeper's tests: every sequence plays a standing
// clip without reach unless a test gives it a save clip whose contact mark
// sits at a chosen reach and height.
#include <memory>
#include <stdexcept>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "sim/data/data.hpp"

#include "sim/anim/anim_fixture.hpp"
#include "sim/ball/ball_fixture.hpp"
#include "sim/players/motion.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_data.hpp"

namespace vd26::sim::testing {

inline constexpr int kKeeperSeqs = 440;

// A clip of `frames` keys whose contact point moves from the root to `reach`
// units sideways (+x) at `height` units above the ground, reached at key
// `markKey` (mark 2, in ticks: 2 per key).
inline ClipSpec saveClip(int reach, int height, int markKey = 4, int frames = 8)
{
    ClipSpec c;
    for (int k = 0; k < frames; ++k) {
        const int at = std::min(k, markKey);
        const auto x = static_cast<int16_t>(reach * 16 * at / markKey);
        const auto y = static_cast<int16_t>((height + 8) * 16);
        c.frames.push_back({0, 0, 0, 0, 0, 0, x, y, 0});
    }
    c.mark2 = static_cast<int16_t>(2 * markKey);
    return c;
}

struct KeeperAnim : AnimBuilder {
    KeeperAnim()
    {
        const int stand = addClip(saveClip(0, 0));
        for (int id = 0; id < kKeeperSeqs; ++id)
            play(id, stand);
    }
    // Sequence `id` plays a new save clip.
    void save(int id, int reach, int height, int markKey = 4) { play(id, addClip(saveClip(reach, height, markKey))); }
};

// A World on the data with the pitch measured and the tables reset.
inline std::unique_ptr<World> keeperWorld(MatchData const& data)
{
    auto w = animWorld(data);
    w->pitch = Pitch::make(0);
    PlayerAI_reset_4BEC34(*w);
    return w;
}

// The synthetic tree's animations, loaded once per program; a tree that
// does not load stops the program.
inline MatchData const& treeData()
{
    static const MatchData data = [] {
        MatchData d;
        std::string why;
        if (!loadMatchAnimData(d, vd26::fixtures::sharedTree(), &why))
            throw std::runtime_error("synthetic tree: " + why);
        return d;
    }();
    return data;
}

inline int diveByte(World const& w, int state, int field) { return keeper::tabU8(w, keeper::diveRecord(state) + field); }
inline int diveI16(World const& w, int state, int field) { return keeper::tabI16(w, keeper::diveRecord(state) + field); }
inline int32_t diveI32(World const& w, int state, int field)
{
    return keeper::tabI32(w, keeper::diveRecord(state) + field);
}

// The planners' scene: team 1's keeper on the goal line at +z, team 0's
// attacker 9 shooting at it.
constexpr int kKeeper = 11;
constexpr int kAttacker = 9;

// The cached vector to the ball, as the motion update leaves it.
inline void look(World& w, int row)
{
    PlayerState& p = w.players[row];
    p.ballDX = w.ball.pos.x - p.pos.x;
    p.ballDZ = w.ball.pos.z - p.pos.z;
    p.ballDist = octDistance(p.ballDX, p.ballDZ);
    p.ballAngle = atan2i(p.ballDX, p.ballDZ);
}

// Two teams on the tree's clips, everybody far from the +z box except the
// keeper on his line; nobody is key player, so no opponent contests a ball.
inline std::unique_ptr<World> planWorld(MatchData const& data = treeData())
{
    auto w = makeBallWorld();
    w->matchData = &data;
    Anim_initTables_4CC6B0(*w);
    PlayerAI_reset_4BEC34(*w);
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        PlayerState& p = w->players[row];
        p.runSpeed = p.sprintSpeed = p.speedCap = 6 << 16;
        p.accelRun = p.accelSprint = p.decel = 13107;
        p.pos = Vec3{(row % 11) * 150 - 750, 0, row < 11 ? 1000 : -1000};
        p.ballDist = 3000;
    }
    for (int t = 0; t < 2; ++t) {
        w->teams[t].controlledPlayer = -1;
        w->teams[t].keeperLevel = 1;
    }
    w->ball.lastPossessor = -1;
    w->ball.pendingKicker = -1;
    PlayerState& k = w->players[kKeeper];
    k.pos = Vec3{0, 0, kHL - 40};
    k.facing = k.heading = 512;
    k.stateId = 0x200;
    return w;
}

// A ball kicked from `from` toward `to`, `speed` units a tick along z.
inline void shoot(World& w, Vec3 from, Vec3 to, int speed, int vy = 0, int ticks = 180)
{
    Ball_placeAt(w, from, false, 0);
    const int vz = speed * kFx;
    const int vx = static_cast<int>(int64_t{to.x - from.x} * vz / (to.z - from.z));
    w.ball.lastKicker = w.ball.lastPossessor = kAttacker;
    Ball_kick(w, vx, vy, vz, 0, ticks);
    look(w, kKeeper);
    look(w, kAttacker);
}

} // namespace vd26::sim::testing
