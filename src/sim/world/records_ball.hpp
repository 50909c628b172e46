/*
 * Declares the ball's state as one flat record whose layout is pinned by the static assertions at
 * the end. Because it has no hidden padding, its whole byte image can be folded into the state
 * hash. The forecast ring holds 180 position-and-flag entries and is followed by the words that
 * index it. Each int16 stamp count goes with a fixed-size int16 stamp array. Almost every field
 * starts at zero.
 */
#pragma once
// The ball's record: its state, the 180-tick forecast ring and the flight
// tables built at match set-up.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

// The entry count of ring: changing it moves every field after the ring, and with them the
// asserted offsets of flightFlags and boardsOn.
constexpr int kBallRingSize = 180;

// One forecast entry, asserted at 16 bytes, so the ring covers 2880 bytes from offset 92.
struct BallEntry {
    int32_t x = 0; // 16.16
    int32_t y = 0;
    int32_t z = 0;
    uint32_t flags = 0;
};

struct LobRecord {
    int32_t vy = 0;       // 16.16
    int32_t reach = 0;    // integer units
    int32_t stamp = 0;
    int32_t distance = 0; // 16.16
};

// Field order is the byte layout the hash folds, so reordering or inserting fields changes every
// state hash and moves the asserted offsets.
struct BallState {
    int32_t spin = 0;
    int32_t landingDist = 0;
    int32_t landingDx = 0;
    int32_t landingDz = 0;
    // The 23 words from spin through pathCounter add up to 92 bytes, the asserted offset of ring,
    // and these three words are part of that count.
    int32_t reserved0[3] = {};
    Vec3 velocity = {};
    int32_t groundSpeed = 0;
    int32_t velocityHoldTicks = 0;
    int32_t positionHoldTicks = 0;
    int32_t lastKicker = 0;
    int32_t nextApexHeight = 0;
    int32_t firstBounceStamp = 0;
    int32_t pathAge = 0;
    int32_t descent142Stamp = 0;
    int32_t descent85Stamp = 0;
    Vec3 frameStartPos = {};
    int32_t pathCounter = 0;
    BallEntry ring[kBallRingSize] = {};
    int32_t ringHead = 0;
    int32_t ringLast = 0;
    int32_t ringFree = 0;
    int32_t ringAhead = 0;
    int32_t kickTick = 0;
    int32_t pathSteps = 0;
    int32_t netTimer = 0;
    int32_t netMode = 0;
    int32_t netRegion = 0;
    Vec3 launchPos = {};
    Vec3 launchVel = {};
    int32_t launchSpin = 0;
    Vec3 netAnchor = {};
    Vec3 netEntry = {};
    Vec3 flightVel = {};
    Vec3 flightPos = {};
    Vec3 flightPrevPos = {};
    int32_t flightAbsX = 0;
    int32_t flightAbsZ = 0;
    int32_t flightPrevAbsX = 0;
    int32_t flightPrevAbsZ = 0;
    int32_t flightSpin = 0;
    int16_t stampVxStop = 0;
    int16_t stampVzStop = 0;
    int16_t stampRest = 0;
    int16_t stampReserved = 0;
    int16_t stampFirstBounce = 0;
    int16_t stampOut = 0;
    int16_t stampNet = 0;
    int16_t stampBoards = 0;
    int16_t stampWoodwork = 0;
    int16_t stampPenaltyArea = 0;
    int16_t stampGoalArea = 0;
    int16_t stampRolling = 0;
    int16_t apexCount = 0;
    int16_t bounceCount = 0;
    int16_t cross142Count = 0;
    int16_t cross85Count = 0;
    int16_t markerListCount = 0;
    int16_t apexStamps[12] = {};
    int16_t bounceStamps[12] = {};
    int16_t cross142Stamps[8] = {};
    int16_t cross85Stamps[8] = {};
    int16_t markerList[8] = {};
    // Nine entries make the whole int16 run 74 halfwords, or 148 bytes, so flightFlags starts on a
    // 4-byte boundary as asserted and no padding fails the unique-representation check.
    int16_t reservedStamps[9] = {};
    int32_t flightFlags = 0;
    int32_t frameTicks = 0;
    Vec3 frameTrail[6] = {};
    Vec3 pos = {};
    Vec3 prevPos = {};
    Vec3 placePos = {};
    Vec3 landingPoint = {};
    Vec3 outPoint = {};
    Vec3 descent142Pos = {};
    Vec3 descent85Pos = {};
    Vec3 restartSpot = {};
    Vec3 positionSnapshot = {};
    int32_t teamLastKicker[2] = {};
    int32_t zone[2] = {};
    int32_t restartZone[2] = {};
    int32_t zoneHeld = 0;
    int32_t zoneHeldTicks = 0;
    int32_t radius = 5;
    int32_t rollPhase = 0;
    int32_t rollFrame = 0;
    int32_t heading = 0;
    int32_t frozen = 0;
    int32_t bounceTally = 0;
    int32_t restitution = 0;
    int32_t bounceRetain = 0;
    int32_t rollFriction = 0;
    uint32_t tickFlags = 0;
    int32_t possessionTick = 0;
    int32_t netHold = 0;
    int32_t netCodeIndex = 0;
    Vec3 pos16 = {};
    Vec3 prevPos16 = {};
    Vec3 velocitySnapshot = {};
    int32_t pendingKicker = 0;
    Vec3 dribbleTarget = {};
    int32_t kickExtra = 0;
    int32_t lastKickClass = 0;
    uint32_t ballFlags = 0;
    int32_t possessor = 0;
    int32_t lastPossessor = 0;
    int32_t prevLastPossessor = 0;
    int32_t expectedKicker = 0;
    uint32_t prevEntryFlags = 0;
    int32_t netBackBounds[4] = {};
    // Together with radius above, one of the only two fields that is not zero by default.
    int32_t boardsOn = 1;
    // Flight tables built at set-up: the selected flight set's words
    // {512 ln f, 1/(1 - f), 4(1 - f), 1/ln f}, then the lob, flight-time and
    // spin tables.
    int32_t flightWords[4] = {};
    LobRecord lobTable[12] = {};
    uint16_t flightTimeTable[320] = {};
    // The two 320-entry tables take 1280 bytes and end the record at exactly the asserted 5128
    // bytes, with no tail padding.
    uint16_t spinTable[320] = {};
};

static_assert(sizeof(BallEntry) == 16);
static_assert(std::has_unique_object_representations_v<BallState>);
static_assert(offsetof(BallState, ring) % 4 == 0 && offsetof(BallState, flightFlags) % 4 == 0);
static_assert(sizeof(BallState) == 5128 && offsetof(BallState, ring) == 92);
static_assert(offsetof(BallState, flightFlags) == 3264 && offsetof(BallState, boardsOn) == 3636);

} // namespace vd26::sim
