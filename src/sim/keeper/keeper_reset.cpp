// The rebuild of the goalkeeper move table from the World's animations and
// the reset of both teams' goalkeeper words, at set-up and every period
// start. Kept apart so that match-control tests can stand in for it.
#include <algorithm>

#include "sim/anim/anim.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/keeper/keeper_data.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace keeper;

namespace {

constexpr int kBallRadius = 5;

// The static clip id at `at`, replaced by its resolved id.
int resolveAt(World const& w, uint8_t* t, int at)
{
    const int id = Anim_resolveId(w, get32(t, at));
    put32(t, at, id);
    return id;
}

// Ticks to the clip's ball-contact mark, with the contact point's ground
// distance and yaw from the root at the start.
int contactOf(World const& w, int seq, int* dist, int* yaw)
{
    return Anim_contactInfo(w, seq, 0, 0, kAnimAtMark2, 1, dist, yaw);
}

struct Columns {
    int c5;
    int c3;
};

// The goal-mouth column a move reaches: by the contact distance, the
// middle column for a move without a mirror.
Columns columnsOf(Pitch const& p, bool symmetric, int dist)
{
    if (symmetric)
        return {2, 1};
    const int w5 = p.goalWidth / 5;
    const int w3 = p.goalWidth / 3;
    return {(p.goalHalfWidth - std::min(dist, 5 * w5 - 1)) / w5, (p.goalHalfWidth - std::min(dist, 3 * w3 - 1)) / w3};
}

// The goal-mouth band of a contact height: 0 the top third, 2 the bottom.
int bandOf(Pitch const& p, int height)
{
    const int h = std::min(height + kBallRadius, p.crossbarHeight - 1);
    const int t = p.crossbarHeight / 3;
    return 2 - std::min(h, 3 * t - 1) / t;
}

void resetDive(World const& w, uint8_t* t, int r)
{
    const int a = resolveAt(w, t, r + dive::clipA);
    const int b = resolveAt(w, t, r + dive::clipB);
    for (int at = dive::nextHeldA; at <= dive::nextFreeB; at += 4)
        if (get32(t, r + at) != -1)
            resolveAt(w, t, r + at);
    int dist = 0;
    int yawA = 0;
    int yawB = 0;
    const int ticks = contactOf(w, a, &dist, &yawA);
    contactOf(w, b, nullptr, &yawB);
    const int height = Anim_boneHeightAt(w, a, kAnimAtMark2);
    const int band = bandOf(w.pitch, height);
    const Columns c = columnsOf(w.pitch, a == b, dist);
    put16(t, r + dive::contactTicks, ticks);
    put16(t, r + dive::contactDist, dist);
    put16(t, r + dive::contactYawA, yawA);
    put16(t, r + dive::contactYawB, yawB);
    put16(t, r + dive::contactHeight, height);
    // Cells outside the mouth are kept as computed: they match no aim.
    put8(t, r + dive::cell15, 5 * band + c.c5 + 1);
    put8(t, r + dive::cell15Mirror, 5 * band - c.c5 + 5);
    put8(t, r + dive::cell9, 3 * band + c.c3 + 1);
    put8(t, r + dive::cell9Mirror, 3 * band - c.c3 + 3);
    int8_t e[3] = {};
    Anim_poseExtent(w, a, kPoseExtentHand, &e[0], &e[1], &e[2]);
    put8(t, r + dive::extentA, e[0]);
    put8(t, r + dive::extentA + 1, e[2]);
    Anim_poseExtent(w, b, kPoseExtentHand, &e[0], &e[1], &e[2]);
    put8(t, r + dive::extentB, e[0]);
    put8(t, r + dive::extentB + 1, e[2]);
    put8(t, r + dive::extentB + 2, e[1]);
}

// A single-clip save entry (shot records and the low save share its shape).
void resetSingle(World const& w, uint8_t* t, int r, int ticksAt, int extentAt)
{
    const int seq = resolveAt(w, t, r);
    int dist = 0;
    int yaw = 0;
    put16(t, r + ticksAt, contactOf(w, seq, &dist, &yaw));
    put16(t, r + ticksAt + 2, dist);
    put16(t, r + ticksAt + 4, yaw);
    put16(t, r + ticksAt + 6, Anim_boneHeightAt(w, seq, kAnimAtMark2));
    int8_t e[3] = {};
    Anim_poseExtent(w, seq, kPoseExtentHand, &e[0], &e[1], &e[2]);
    // Across, along, then up, as the dive records keep them.
    put8(t, r + extentAt, e[0]);
    put8(t, r + extentAt + 1, e[2]);
    put8(t, r + extentAt + 2, e[1]);
}

} // namespace

void PlayerAI_reset_4BEC34(World& w)
{
    for (KeeperShared& k : w.shared.keeperShared)
        k = KeeperShared{};
    // Start from the static contents: every follow-on is resolved afresh.
    w.keeperMoves = KeeperMoveTable{};
    uint8_t* t = w.keeperMoves.bytes;
    for (int k = 0; k < kDiveCount; ++k)
        resetDive(w, t, kDiveOffset + kDiveSize * k);
    for (int k = 0; k < kShotCount; ++k)
        resetSingle(w, t, kShotOffset + kShotSize * k, shot::contactTicks, shot::extent);
    resetSingle(w, t, kLowOffset, low::contactTicks, low::extent);
    const int a = resolveAt(w, t, kRushOffset + rush::clipA);
    const int b = resolveAt(w, t, kRushOffset + rush::clipB);
    int dist = 0;
    int yawA = 0;
    int yawB = 0;
    put16(t, kRushOffset + rush::contactTicks, contactOf(w, a, &dist, &yawA));
    contactOf(w, b, nullptr, &yawB);
    put16(t, kRushOffset + rush::contactDist, dist);
    put16(t, kRushOffset + rush::contactYawA, yawA);
    put16(t, kRushOffset + rush::contactYawB, yawB);
    for (KeeperShared& k : w.shared.keeperShared) {
        k.aimCell = -1;
        k.ballPutDown = 0;
        k.lowInvalid = k.shotInvalid = k.shotCrossInvalid = k.crossInvalid = 1;
    }
}

} // namespace vd26::sim
