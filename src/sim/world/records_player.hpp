#pragma once
// Player records of the World: one PlayerState row per person on the pitch,
// one PlayerAttr per squad member, and the words players share.
#include <cstdint>

#include "sim/world/records_common.hpp"
#include "sim/world/records_team.hpp"

namespace vd26::sim {

// Polar velocity {speed 16.16, x, z, heading}, the KickVec layout.
struct PolarVec {
    int32_t speed = 0;
    int32_t x = 0;
    int32_t z = 0;
    int32_t heading = 0;
};

// A player's pending kick plan.
struct KickBlock {
    int32_t kicker = 0;
    int32_t kickReceiver = 0;
    KickVec kickAim = {};
    int32_t launchKind = 0;
    int32_t targetIsPoint = 0;
    Vec3 kickTarget = {};
    int32_t kickPower = 0;
    int32_t kickParam = 0;
    int32_t kickCurve = 0;
    int32_t followUpType = 0;
    int32_t deferredAim = 0;
    uint16_t kickSeq = 0;
    uint8_t kickExtra = 0;
    uint8_t pad0 = 0;
    int32_t contactDist = 0;
    int32_t contactHeading = 0;
    int16_t kickHeading = 0;
    int16_t contactTick = 0;
    uint8_t kickClass = 0;
    uint8_t kickFoot = 0;
    uint16_t pad1 = 0;
    int32_t kickFlags = 0;
};

struct PlayerState {
    int32_t teamIndex = 0; // the list index: his place in the team's onPitch list
    int32_t positionIndex = 0;
    int32_t slot = 0;
    int32_t slotKey = 0;
    int32_t homeSlot = 0;
    int32_t runKind = 0;
    int32_t slotRole = 0;
    int32_t activeRole = 0;
    int32_t team = 0;
    int32_t squadIndex = 0;
    int32_t attrIndex = 0;
    int32_t handlerState = 0;
    int32_t positionRoutine = 0;
    int32_t controller = 0; // controller number + 1, 0 computer
    Vec3 steerOffset = {};
    int32_t prevStateId = 0;
    int32_t stateId = 0;
    int32_t stateData = 0;
    int32_t subStep = 0;
    int32_t stateTimer = 0;
    int32_t stateArg1 = 0;
    int32_t stateArg2 = 0;
    int32_t holdTicks = 0;
    // Animation block.
    int32_t animSeq = 0; // sequence id + 1, 0 none
    int32_t animParam = 0;
    int32_t animAux = 0;
    int32_t animInstance = 0; // pool slot 1..69, 0 none
    int32_t animCallback = 0;
    int32_t moveFlagsHigh = 0;
    int32_t animSpeedRequest = 0;
    int16_t animReserved0 = 0;
    int16_t animReserved1 = 0;
    int16_t headPitchRest = 0;
    int16_t headPitch = 0;
    int16_t headPitchWanted = 0;
    int16_t headYawWanted = 0;
    int16_t headYaw = 0;
    int16_t animAux2 = 0;
    uint16_t gaitHoldTick = 0;
    uint16_t locoCheckTick = 0;
    int16_t animYaw = 0;
    uint8_t skillDir = 0;
    uint8_t animFlags = 0;
    uint8_t animReservedByte = 0;
    uint8_t pad0[3] = {};
    int32_t driftVel[3] = {};
    uint8_t animReservedBytes[3] = {};
    uint8_t pad1 = 0;
    int32_t driftTicks = 0;
    // Motion.
    int32_t speedScale = 0;
    int32_t engineWord = 0;
    int32_t posX16 = 0;
    int32_t posY16 = 0;
    int32_t posZ16 = 0;
    int32_t animFacing = 0;
    int32_t animHeading = 0;
    int32_t turnRate = 0;
    Vec3 pos = {};
    int32_t posFrac[3] = {};
    Vec3 target = {};
    Vec3 altTarget = {};
    int32_t targetKind = 0;
    int32_t motionFlags = 0;
    int32_t targetDist = 0;
    int32_t targetDX = 0;
    int32_t targetDZ = 0;
    int32_t targetDir = 0;
    int32_t ballDist = 0;
    int32_t ballDX = 0;
    int32_t ballDZ = 0;
    int32_t ballAngle = 0;
    int32_t prevBallDist = 0;
    int32_t facing = 0;
    int32_t heading = 0;
    int32_t turnRemainder = 0;
    int32_t wantedHeading = 0;
    int32_t facingOctant = 0;
    int32_t turnDelta = 0;
    int32_t turnClass = 0;
    PolarVec velocity = {}; // velocity.speed is the player's speed, 16.16 units per tick
    int32_t speedCap = 0;
    int32_t sprintSpeed = 0;
    int32_t runSpeed = 0;
    int32_t speedPenalty = 0;
    int32_t decel = 0;
    int32_t accelRun = 0;
    int32_t accelSprint = 0;
    int32_t invAccelRun = 0;
    int32_t invAccelSprint = 0;
    int32_t invDecel = 0;
    int32_t moveFlags = 0; // the request word (requestFlags); the referee's gesture word
    int32_t moveResult = 0;
    int32_t arrivalCallback = 0;
    KickBlock kick = {};
    int32_t dribbleWord = 0;
    int32_t onBallScratch[2] = {};
    int32_t dribbleHeading = 0;
    int32_t dribbleTurn = 0;
    int32_t seqBase = 0;
    int32_t seqCount = 0;
    int32_t seqWord = 0;
    Vec3 supportPoint = {};
    int32_t runPoint = 0; // kickPosition: 1-based index into the team's kickPositions, 0 none
    // On-ball block (opponent alert).
    int32_t alertKind = 0;
    int32_t alertZero = 0;
    int32_t alertNew = 0;
    uint32_t alertWord = 0;
    int32_t defendLineZ = 0;
    int32_t flags = 0;
    int32_t offsideMargin = 0;
    int32_t interceptResult = 0;
    int32_t markTarget = 0; // opponent row + 1
    int32_t markedBy = 0;   // opponent row + 1
    int32_t coverTarget = 0;
    int32_t markTimer = 0;
    int32_t lastWord = 0;
};

// Indices into PlayerAttr::matchTallies.
enum MatchTally : int {
    kTallyOffsides = 0,
    kTallyFoulsCommitted = 1,
    kTallyFoulsSuffered = 2,
    kTallyGoals = 3,
    kTallyOwnGoals = 4,
};

constexpr int kAttrFirst = 40; // attribute id of attrBytes[0]

struct PlayerAttr {
    int32_t squadIndex = 0;
    int32_t fatiguePace = 0;
    int32_t fatigueStamina = 0;
    int32_t periodSprintTicks = 0;
    int32_t sprintTicks = 0;
    int32_t sprintLoad = 0;
    uint16_t stamina = 0;
    uint16_t reserved = 0;
    uint16_t matchTallies[6] = {};
    // Attribute id n (40..63) is byte n of the record.
    uint8_t attrBytes[24] = {};
    uint8_t attrFlags = 0;
    uint8_t pad[3] = {};
};

// Unordered pair of field players, entries 1..231.
struct PairCacheEntry {
    int32_t angle = 0;
    int32_t distance = 0;
    uint32_t distanceTick = 0;
    uint32_t angleTick = 0;
};

struct KeeperShared {
    int32_t humanRequest = 0;
    int32_t saveClip = 0;
    int32_t rushClip = 0;
    int32_t lastSaveCell = 0;
    int32_t aimCell = 0;
    int32_t moveState = 0;
    int32_t diveDelay = 0;
    int32_t planKickId = 0;
    int32_t planActive = 0;
    int32_t catchCache[7] = {};
    int32_t crossCache[12] = {};
    int32_t lowCache[6] = {};
    int32_t shotCrossCache[6] = {};
    int32_t shotPlans[3][11] = {};
    int32_t lowInvalid = 0;
    int32_t shotInvalid = 0;
    int32_t shotCrossInvalid = 0;
    int32_t crossInvalid = 0;
    int32_t distributionOpen = 0;
    int32_t diveWaiting = 0;
    int32_t diveSide = 0;
    int32_t ballPutDown = 0;
};

// Human set-piece aim state.
struct SetPieceAim {
    int32_t spWalker = 0;
    int32_t spHeading = 0;
    int32_t spCurve = 0;
    int32_t spElevation = 0;
    int32_t spPowerScale = 0;
    int32_t spUnused = 0;
    int32_t spPowerSource = 0;
};

struct SkillMoveRow {
    int32_t sequence = 0;
    int32_t firstContactDist = 0;
    int32_t firstContactYaw = 0;
    int32_t secondContactDist = 0;
    int32_t secondContactYaw = 0;
    int32_t firstContactTick = 0;
    int32_t word6 = 0;
};

struct DribbleSteer {
    int32_t present = 0;
    int32_t x = 0;
    int32_t z = 0;
    int32_t heading = 0;
};

constexpr int kPairCacheSize = 232;
constexpr int kTackleRowCount = 12;
constexpr int kTackleRowBytes = 44;

struct PlayerShared {
    int32_t currentRow = 0; // currentPlayer: the row being updated, -1 outside the player updates
    SubstitutionRecord subs[2] = {};
    PairCacheEntry pairCache[kPairCacheSize] = {};
    KeeperShared keeperShared[2] = {};
    Vec3 oneTouchPoint[2] = {};
    int32_t oneTouchStamp[2] = {};
    int32_t oneTouchLead[2] = {};
    int32_t aimRequest = 0;
    int32_t kickDeferred = 0;
    uint8_t tackleRows[kTackleRowCount][kTackleRowBytes] = {};
    SetPieceAim setPiece = {};
    SkillMoveRow skillMoves[10] = {};
    int32_t dribbleDraw = 0;
    int32_t dribbleWords[4] = {};
    int32_t dribbleMark = 0;
    DribbleSteer dribbleSteer = {};
    // Restart-role words: deadlines for penalty, throw-in, corner/free kick
    // and goal kick, then the corner and free-kick run-up point.
    int32_t takerDeadlines[4] = {};
    Vec3 setPieceTarget = {};
    int32_t keeperWalked = 0;
    Vec3 keeperLastPos = {};
    int32_t keeperReleaseSecond = 0;
};

static_assert(sizeof(KickBlock) == 88 && std::has_unique_object_representations_v<KickBlock>);
static_assert(offsetof(KickBlock, kickSeq) == 64 && offsetof(KickBlock, kickHeading) == 76);
static_assert(offsetof(PlayerState, animSeq) == 100 && offsetof(PlayerState, animReserved0) == 128);
static_assert(offsetof(PlayerState, skillDir) == 150 && offsetof(PlayerState, driftVel) == 156);
static_assert(offsetof(PlayerState, driftTicks) == 172 && offsetof(PlayerState, speedScale) == 176);
static_assert(std::has_unique_object_representations_v<PlayerState>);
static_assert(sizeof(PlayerAttr) == 68 && offsetof(PlayerAttr, attrBytes) == kAttrFirst);
static_assert(offsetof(PlayerAttr, attrFlags) == 64 && std::has_unique_object_representations_v<PlayerAttr>);
static_assert(sizeof(KeeperShared) == 81 * 4);
static_assert(sizeof(PairCacheEntry) == 16);
// The goalkeeper move table as this World's last reset left it: static
// contents from construction, computed fields from the animation data. It
// follows from those data alone and so stays out of the state hash.
struct KeeperMoveTable {
    static constexpr int kSize = 2672;
    KeeperMoveTable(); // the static contents (defined with the goalkeeper code)
    uint8_t bytes[kSize];
};

static_assert(std::has_unique_object_representations_v<PlayerShared>);
static_assert(sizeof(PlayerState) == 584 && offsetof(PlayerState, kick) == 396);
static_assert(sizeof(PlayerShared) == 5424 && offsetof(PlayerShared, tackleRows) == 4500);

} // namespace vd26::sim
