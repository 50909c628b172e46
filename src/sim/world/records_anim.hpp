#pragma once
// The animation pool: 69 clip instances shared by every player.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

constexpr int kAnimSlots = 69; // slot n (1..69) is element n - 1; 0 means none

// 43 words; the presentation reads older, flags, keyFraction, yaw, clip and
// frameA by these positions.
struct AnimInstance {
    int32_t newer = 0;
    int32_t older = 0;
    int32_t aimYaw = 0;
    int32_t aimPitch = 0;
    int32_t reserved4 = 0;
    int32_t reserved5 = 0;
    int32_t cacheBits = 0;
    int32_t reserved7 = 0;
    uint32_t flags = 0;
    int32_t savedTime = 0;
    int32_t time = 0;
    int32_t keyFrame = 0;
    int32_t keyFraction = 0;
    int32_t lastClock = 0;
    int32_t reserved14 = 0; // 256 once a clip has been set up in the slot
    int32_t length = 0;
    int32_t tickMark = 0;
    int32_t weight = 0;
    int32_t weightStep = 0;
    int32_t speed = 0;
    int32_t yaw = 0;
    int32_t yawCos = 0;
    int32_t yawNegSin = 0;
    int32_t reserved23 = 0;
    int32_t clipYaw = 0;
    Vec3 contact = {};
    Vec3 origin = {};
    Vec3 prevRoot = {};
    Vec3 rootPos = {};
    int32_t clip = 0; // -1 in a free slot once the pool is reset
    int32_t sequence = 0;
    int32_t player = 0;
    int32_t callbackKind = 0;
    int32_t frameA = 0;
    int32_t frameB = 0;
};

// All zero when the World is built; Anim_initTables_4CC6B0 resets it for a
// match.
struct AnimShared {
    int32_t clock = 0;
    int32_t freeCount = 0;
    int32_t freeHead = 0;
    int32_t headTurnStep = 0;
    int32_t currentPlayer = 0;
    AnimInstance slots[kAnimSlots] = {};
};

static_assert(sizeof(AnimInstance) == 43 * 4 && std::has_unique_object_representations_v<AnimInstance>);
static_assert(offsetof(AnimInstance, flags) == 8 * 4 && offsetof(AnimInstance, keyFraction) == 12 * 4);
static_assert(offsetof(AnimInstance, yaw) == 20 * 4 && offsetof(AnimInstance, contact) == 25 * 4);
static_assert(offsetof(AnimInstance, clip) == 37 * 4 && offsetof(AnimInstance, frameB) == 42 * 4);
static_assert(sizeof(AnimShared) == 20 + kAnimSlots * 172);

} // namespace vd26::sim
