/*
 * Declares the per-controller input record and its parts: eight GestureSlot entries inside
 * ControllerState, GestureSnapshot copies of a slot's last three words, and a four-deep queue of
 * actions with matching snapshots. The static_asserts fix the total at 424 bytes and pin the field
 * offsets, so adding, removing or resizing a member stops the build instead of changing the stored
 * replay layout.
 */
#pragma once
// The human controller record. Replays store it whole every tick, so its
// 424-byte layout is a file format.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

// Six int32 words, 24 bytes; gesture, duration and tapCountAtEvent sit at bytes 12..23, the range
// GestureSnapshot copies, so reordering them breaks that copy.
struct GestureSlot {
    int32_t state = 0;
    int32_t timer = 0;
    int32_t tapCount = 0;
    int32_t gesture = 0; // 255 when none since binding
    int32_t duration = 0;
    int32_t tapCountAtEvent = 0;
};

// Copy of a slot's bytes 12..23.
struct GestureSnapshot {
    int32_t gesture = 0;
    int32_t duration = 0;
    int32_t tapCountAtEvent = 0;
};

struct ControllerState {
    int32_t controllerNumber = 0;
    int32_t dirIndex = 0;
    int32_t rawDirIndex = 0;
    int32_t scheme = 0;
    int32_t dirX = 0;
    int32_t dirZ = 0;
    int32_t rawDirX = 0;
    int32_t rawDirZ = 0;
    int32_t analogX = 0;
    int32_t analogZ = 0;
    int32_t analogMagnitude = 0;
    int32_t analogAngle = 0;
    int32_t analogPresent = 0;
    uint32_t buttonHoldTicks = 0;
    int32_t reserved56 = 0;
    uint32_t buttons = 0;
    uint32_t rawButtons = 0;
    uint32_t reserved68 = 0;
    uint32_t pressedEdges = 0;
    uint32_t releasedEdges = 0;
    uint32_t reserved80 = 0;
    int32_t reserved84 = 0;
    int32_t lastGestureAction = 0;
    GestureSlot slots[8] = {};
    // Fills bytes 284..331: eight 24-byte slots from offset 92 end at 284, and these 48 bytes keep
    // layout at its asserted offset of 332.
    uint8_t reserved284[48] = {};
    int32_t layout = 0;
    int32_t context = 0;
    int32_t queuedActions[4] = {};
    // Four 12-byte snapshots from 356 end at 404, where queueCount is asserted to sit.
    GestureSnapshot queuedSnapshots[4] = {};
    int32_t queueCount = 0;
    int32_t queueOnce = 0;
    int32_t controlledPlayer = 0; // row + 1, 0 none
    uint32_t flags = 0;
    uint32_t actionWord = 0;
};

static_assert(sizeof(GestureSlot) == 24 && sizeof(GestureSnapshot) == 12);
static_assert(sizeof(ControllerState) == 424 && std::has_unique_object_representations_v<ControllerState>);
static_assert(offsetof(ControllerState, buttonHoldTicks) == 52 && offsetof(ControllerState, buttons) == 60);
static_assert(offsetof(ControllerState, lastGestureAction) == 88 && offsetof(ControllerState, slots) == 92);
static_assert(offsetof(ControllerState, reserved284) == 284 && offsetof(ControllerState, layout) == 332);
static_assert(offsetof(ControllerState, queuedActions) == 340 && offsetof(ControllerState, queuedSnapshots) == 356);
static_assert(offsetof(ControllerState, queueCount) == 404 && offsetof(ControllerState, controlledPlayer) == 412);
static_assert(offsetof(ControllerState, flags) == 416 && offsetof(ControllerState, actionWord) == 420);

} // namespace vd26::sim
