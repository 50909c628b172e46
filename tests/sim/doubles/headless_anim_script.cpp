// Every row of a World animated on the synthetic tree's clips for about
// twenty seconds: speeds, turns and move flags that change, kicks, skill moves,
// drifts and head aims, with frames of uneven length. The lines hash the pool
// and the players' animation words, then the posed and standing skeletons,
// so that builds can be compared bit for bit.
#include <memory>
#include <string>

#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"
#include "sim/anim/anim.hpp"
#include "sim/data/data.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/world/hash.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::headless {

namespace {

constexpr int kFrames = 900;
constexpr int kLineEvery = 90;
// Sequences of the tree that meet the ball (kicks, traps, tackles, headers).
constexpr int kContactSeqs[] = {5, 6, 7, 8, 9, 16};

uint64_t poolHash(World const& w)
{
    uint64_t h = kFnvOffsetBasis;
    hashBytes(h, w.anim);
    return h;
}

uint64_t playersHash(World const& w)
{
    uint64_t h = kFnvOffsetBasis;
    for (const PlayerState& p : w.players)
        hashBytes(h, p);
    return h;
}

uint64_t skeletonHash(World const& w)
{
    uint64_t h = kFnvOffsetBasis;
    for (int row = 0; row < kRowCount; ++row) {
        Vec3 points[kBodyPoints];
        Anim_evalSkeleton(w, row, points);
        for (const Vec3& v : points)
            hashBytes(h, v);
    }
    return h;
}

// One row's inputs for this frame, drawn from the World's generator.
void steer(World& w, int row)
{
    PlayerState& p = w.players[static_cast<size_t>(row)];
    const uint32_t r = Rng_step(w.rng);
    switch (r & 15) {
    case 0: p.velocity.speed = static_cast<int32_t>((r >> 4) % 0xA0000); break;
    case 1: p.turnClass = static_cast<int32_t>((r >> 4) % 3); break;
    case 2: p.turnRemainder = static_cast<int32_t>((r >> 4) % 81) - 40; break;
    case 3: p.moveFlagsHigh = static_cast<int32_t>((r >> 4) & 0x18FF); break;
    case 4: p.facing = static_cast<int32_t>((r >> 4) & 1023) - 511; break;
    case 5: p.heading = static_cast<int32_t>((r >> 4) & 1023) - 511; break;
    case 6:
        if (((r >> 4) & 3) == 0)
            Anim_start(w, row, kContactSeqs[(r >> 6) % std::size(kContactSeqs)], 0, p.facing);
        break;
    case 7:
        if (((r >> 4) & 3) == 0)
            Anim_trySkill(w, row, static_cast<int>((r >> 6) % 6), p.heading);
        break;
    case 8: Anim_setDrift(w, row, static_cast<int>((r >> 4) & 31) - 16, static_cast<int>((r >> 9) & 31) - 16, 5); break;
    case 9: p.headYawWanted = static_cast<int16_t>(((r >> 4) & 1023) - 511); break;
    default: break;
    }
}

} // namespace

std::vector<std::string> playAnimScript()
{
    std::vector<std::string> lines;
    fixtures::TempDir dir;
    synthtree::TreeBuilder tree(dir / "tree");
    synthtree::writeSyntheticTree(tree);
    auto data = std::make_unique<MatchData>();
    std::string why;
    if (!loadMatchAnimData(*data, tree.root(), &why))
        return {"error " + why};

    auto w = std::make_unique<World>();
    w->matchData = data.get();
    Rng_seed(w->rng, 11898);
    Anim_initTables_4CC6B0(*w);
    for (int row = 0; row < kRowCount; ++row) {
        PlayerState& p = w->players[static_cast<size_t>(row)];
        p.pos = {(row % 11) * 100 - 500, 0, (row / 11) * 400 - 400};
        Anim_init(*w, row, true);
    }
    for (int f = 1; f <= kFrames; ++f) {
        // Frames of 1 to 3 ticks with a fraction carried, as the time loop has.
        const int dt = static_cast<int>(0x10000 + (Rng_step(w->rng) & 0x1FFFF));
        const int sub = w->timing.subTick + dt;
        w->timing.ticksThisFrame = sub >> 16;
        w->timing.tickCount += static_cast<uint32_t>(sub >> 16);
        w->timing.subTick = sub & 0xFFFF;
        Players_animate(*w, dt);
        for (int row = 0; row < kRowCount; ++row) {
            steer(*w, row);
            Anim_moveStep(*w, row);
            Motion_updateHeadAim(*w, row, 0, 0);
        }
        if (f % kLineEvery == 0)
            lines.push_back(format("tick {} pool {:016x} players {:016x} free {}", w->timing.tickCount, poolHash(*w),
                                   playersHash(*w), w->anim.freeCount));
    }
    lines.push_back(format("skeleton posed {:016x}", skeletonHash(*w)));
    data->playerRigLoaded = false;
    lines.push_back(format("skeleton standing {:016x}", skeletonHash(*w)));
    lines.push_back(format("hash {:016x}", stateHash(*w)));
    // The contact and chooser stand-ins logged every call of the run.
    doubles::clearSeamCalls();
    return lines;
}

} // namespace vd26::sim::headless
