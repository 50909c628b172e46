#pragma once
// Match-control records of the World: options, pitch, random generator,
// frame timing, third statistics, match state and the outward event record.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

// Phases of play.
enum MatchPhase : int32_t {
    kPhaseKickOff = 0,
    kPhaseThrowIn = 1,
    kPhaseCorner = 2,
    kPhaseGoalKick = 3,
    kPhasePenalty = 4,
    kPhaseFreeKick = 5,
    kPhaseShootoutKick = 6,
    kPhaseWhistleWait = 8,
    kPhaseOpenPlay = 9,
    kPhaseFoulStoppage = 10,
    kPhaseOffsideStoppage = 11,
    kPhaseKickOffShow = 12,
    kPhaseGoalShow = 13,
    kPhasePeriodEndFirst = 14, // 14..17: the end sequence makes the outcome the phase
    kPhasePeriodEndLast = 17,
    kPhaseShootoutMissShow = 19,
    kPhaseNearMissGoalKick = 20,
    kPhasePresentation = 21,
};

// Codes of the events that stop or restart play, handed to
// Match_dispatchEvent with a team.
enum MatchEventCode : int32_t {
    kMatchEventKickOff = 0,
    kMatchEventThrowIn = 1,
    kMatchEventCorner = 2,
    kMatchEventGoalKick = 3,
    kMatchEventKeeperBall = 4,
    kMatchEventPlayersDefault = 5,
    kMatchEventGoal = 6,
    kMatchEventFoul = 7,
    kMatchEventOffside = 8,
    kMatchEventPeriodEnd = 9,
    kMatchEventNoAction = 10,
    kMatchEventOpenPlay = 11,
    kMatchEventKickOffRestart = 12,
    kMatchEventFreeKickA = 13,
    kMatchEventPracticeOver = 14,
    kMatchEventFreeKickB = 15,
    kMatchEventNearMissGoalKick = 16,
};

enum PeriodKind : int32_t {
    kPeriodFirstHalf = 0,
    kPeriodSecondHalf = 1, // also a plain extra-time half
    kPeriodGoldenGoal = 2,
    kPeriodShootout = 3,
    kPeriodSingle = 4,
};

enum PeriodOutcome : int32_t {
    kOutcomeNextPeriod = 14,
    kOutcomeDrawStands = 15,
    kOutcomeByScore = 16,
    kOutcomeByTarget = 17,
};

enum SimEventKind : uint8_t {
    kEventKickOff = 0,
    kEventPeriodStart = 1,
    kEventPeriodEnd = 2,
    kEventMatchEnd = 3,
    kEventKickFirst = 4, // 4..10 kicks by kick class
    kEventKickLast = 10,
    kEventGoal = 11,
    kEventGoal2 = 12,
    kEventPost = 13,
    kEventCrossbar = 14,
    kEventSave = 15,
    kEventCatch = 16,
    kEventFoul = 19,
    kEventBooking = 20,
    kEventSendingOff = 21,
    kEventThrowIn = 23,
    kEventCorner = 24,
    kEventGoalKick = 25,
    kEventFreeKick = 26,
    kEventPenalty = 27,
    kEventOffside = 28,
    kEventShootoutFirst = 29, // 29..31 shoot-out kicks
    kEventShootoutLast = 31,
    kEventPossession = 32,
    kEventSubstitution = 33,
};

// The caller's match options; copied into the World, never hashed.
struct Options {
    int32_t halfMinutes = 4;
    int32_t gameSpeed = 0;
    int32_t pitchSize = 2;
    int32_t surfaceIndex = 0;
    int32_t surfaceBank = 0;
    int32_t stopClock = 0;
    uint16_t rules = 3;
    int32_t strictness = 50;
    int32_t substitutions = 3;
    uint8_t fatigue = 1;
    int32_t singlePeriodGoals = 1;
    int32_t mode = 0;
    int32_t tieRule = 0;
    int32_t firstLegGoals[2] = {0, 0};
    uint32_t scoreTargets[6] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int32_t teamSize[2] = {11, 11};
    int32_t presentationMode = 0;
    int32_t handicapOn = 0;
    int32_t stretchRatings = 0;
    int32_t difficulty = 0;
};

// Pitch geometry. A default-built pitch holds only the size-independent
// measures; make() fills the rest for a pitch size.
struct Pitch {
    int32_t width = 0;
    int32_t length = 0;
    int32_t boxWidth = 2112;
    int32_t boxDepth = 864;
    int32_t spotDistance = 576;
    int32_t goalAreaWidth = 960;
    int32_t goalAreaDepth = 288;
    int32_t crossbarHeight = 152;
    int32_t goalWidth = 456;
    int32_t netDepthTop = 76;
    int32_t netDepth = 152;
    int32_t postThickness = 6;
    int32_t barThickness = 6;
    int32_t centreCircleRadius = 384;
    int32_t spare64 = 64;
    int32_t outerLength = 0;
    int32_t outerWidth = 0;
    int32_t halfWidth = 0;
    int32_t halfLength = 0;
    int32_t boxHalfWidth = 0;
    int32_t boxLine = 0;
    int32_t goalAreaHalfWidth = 0;
    int32_t goalHalfWidth = 0;
    int32_t goalAreaLine = 0;
    int32_t spotLine = 0;
    int32_t goalLineZ[2] = {0, 0};
    int32_t widthFifth = 0;
    int32_t lengthFifth = 0;
    int32_t widthQuarter = 0;
    int32_t lengthQuarter = 0;
    int32_t widthThird = 0;
    int32_t lengthThird = 0;
    int32_t spare432 = 0;
    int32_t invHalfLength = 0;
    int32_t outerHalfWidth = 0;
    int32_t outerHalfLength = 0;
    Vec3 entryPoint[2] = {};
    Vec3 sidePoint[2] = {};
    int32_t spotZ[2] = {0, 0};
    int32_t thirdLine[2] = {0, 0};

    // Sizes 0..3; any other value (compared unsigned) builds size 2.
    static Pitch make(int size);
};

// The simulation's only random source (see rng.hpp for the step).
struct Rng {
    uint32_t r0 = 0;
    uint32_t r1 = 0;
    uint32_t r2 = 0;
    uint32_t r3 = 0;
    uint32_t r4 = 0;
    uint32_t r5 = 0;
    uint32_t last = 0;
};

constexpr int kSplitNodes = 20;

struct FrameTiming {
    int32_t subTick = 0;
    int32_t clockSubTick = 0;
    int32_t ticksThisFrame = 0;
    int32_t clockTicksThisFrame = 0;
    uint32_t tickCount = 0;
    uint32_t elapsedTicks = 0;
    uint32_t elapsedFraction = 0;
    int32_t mentalityTimer = 0;
    int32_t mentalityTeam = 0;
    int32_t fatigueTimer = 0;
    int32_t fatigueInterval = 0;
    int32_t teamOrder = 0;
    int32_t slowPossessionTicks = 0;
    int32_t possessionTicks = 0;
    int32_t possessionTeam = 0;
    int32_t restartCountdown = 0;
    int32_t offsideGrace = 0;
    int32_t splitCarry = 0;
    int32_t splitDelta[kSplitNodes] = {};
    int32_t splitPrev[kSplitNodes] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                      9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    int32_t splitNext[kSplitNodes] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                      11, 12, 13, 14, 15, 16, 17, 18, 19, -1};
    int32_t splitFree = 0;
    int32_t splitHead = -1;
    int32_t splitCount = 0;
    int32_t footPossessor = 0;
};

// Index 0 middle third, 1 the +z third, 2 the -z third.
struct BallThirdStats {
    int32_t ticks[3] = {0, 0, 0};
    int32_t rating[3] = {0, 0, 0};
};

struct PeriodEntry {
    int32_t kind = 0; // PeriodKind
    int32_t length = 0;
    int32_t side = 0;
    int32_t kickOffTeam = 0;
};

struct TeamStats {
    int32_t shotsOnTarget = 0;
    int32_t saves = 0;
    int32_t shotsWide = 0;
    int32_t corners = 0;
    int32_t cards = 0;
    int32_t word5 = 0; // never written by the simulation
    int32_t fouls = 0;
    int32_t offsides = 0;
    int32_t flags = 0;
    int32_t handicap = 0;
};

struct MatchState {
    uint32_t status = 0;
    int32_t phase = 0;
    int32_t pendingRestart = 0;
    int32_t outcome = 0;
    int32_t previousPhase = 0;
    int32_t passEvalToggle = 0;
    int32_t restartEnd = 0;
    int32_t restartTeam = 0;
    int32_t takerWords[2] = {0, 0};
    int32_t afterGoalFlag[2] = {0, 0};
    int32_t skillMoveCount = 0;
    int32_t endSignal = 0;
    int32_t winner = 0;
    uint32_t runFlags = 0;
    int32_t startMarker = 0;
    int32_t fastForwardFrames = 0;
    int32_t ownGoalPlayer = -1;
    int32_t scorer = -1;
    int32_t substitutionOut = -1;
    int32_t stoppagePlayer = -1;
    int32_t passAimWord = -1;
    int32_t frameMarker = -1;
    int32_t lastToucher = -1;
    int32_t shootoutTaker = -1;
    int32_t throwInTaker = -1;
    int32_t penaltyTaker = -1;
    // mode, two words, aim point (x, y, z), three more words
    int32_t setPiece[9] = {0, 0, 0, 0, 0, 0, 0, -1, -1};
    int32_t team0Side = 0;
    int32_t inputPhaseWord = 0;
    int32_t spareM3[2] = {0, 0};
    int32_t periodLength = 0;
    int32_t totalSeconds = 0;
    int32_t periodSeconds = 0;
    int32_t addedSeconds = 0;
    int32_t clockSubTicks = 0;
    int32_t stoppageTicks = 0;
    int32_t deadBallTicks = 0;
    int32_t clockSpare[2] = {0, 0};
    int32_t substitutionTimer = 0;
    int32_t stoppageCountdown = 0;
    int32_t blockUntil = 0;
    int32_t nextPeriod = 0;
    int32_t keeperHoldOff = 0;
    int32_t periodKind = 0;
    int32_t periodIndex = 0;
    int32_t gameSecondsOver = 0;
    PeriodEntry periods[5] = {};
    int32_t spareM4[4] = {0, 0, 0, 0};
    int32_t seqRead = 0;
    int32_t seqWrite = 1;
    int32_t seqQueue[5] = {0, 0, 0, 0, 0};
    int32_t rulesMode = 0;
    int32_t dispatcher = 0;
    int32_t sequence = 0;
    int32_t sequenceStep = 0;
    int32_t seqWords[4] = {0, 1, 1, 0};
    int32_t sequenceTicks = 0;
    int32_t seqWord5 = 0;
    int32_t kickOffCue = 0;
    uint32_t cutSceneFlags = 1;
    int32_t foulKind = 0;
    int32_t foulCard = 0;
    Vec3 foulPlace = {};
    int32_t foulInBox = 0;
    int32_t foulOffender = -1;
    int32_t foulVictim = -1;
    // injured row, injury roll, strictness divisor, offender and victim controller words
    int32_t foulWord[5] = {-1, 0, 0, 0, 0};
    int32_t goals[2] = {0, 0};
    int32_t goalCount = 0;
    int32_t bookingCount = 0;
    int32_t goalList[80] = {};
    int32_t bookings[20] = {};
    TeamStats teamStats[2] = {};
    int32_t shootout[28] = {};
    uint32_t shootoutState = 0;
    int32_t kickOrder[2][11] = {};
    int32_t phaseBlock[6] = {};
    int32_t practiceKind = 0;
    int32_t practiceResult = 0;
    int32_t practiceStop = 0;
    int32_t practiceControl = 0;
    int32_t practiceAux = 0;
    int32_t skillMoveRow = -1;
    // The row a kick or a one-touch request has the ball on its way to (-1
    // none). One word for the match, not one per team: a kick by either side
    // replaces the other side's receiver. -1 again at every period start.
    int32_t pendingReceiver = -1;
};

// One outward match event.
struct SimEvent {
    uint32_t tick = 0;
    uint8_t kind = 0;     // SimEventKind
    uint8_t team = 0xFF;  // 0xFF none
    uint8_t player = 0xFF; // row, 0xFF none
    uint8_t zero = 0;
    int32_t data0 = 0;
    int32_t data1 = 0;

    friend bool operator==(const SimEvent&, const SimEvent&) = default;
};

static_assert(std::has_unique_object_representations_v<Rng> && sizeof(Rng) == 28);
static_assert(std::has_unique_object_representations_v<FrameTiming> && sizeof(FrameTiming) == 328);
static_assert(std::has_unique_object_representations_v<BallThirdStats> && sizeof(BallThirdStats) == 24);
static_assert(sizeof(PeriodEntry) == 16 && sizeof(TeamStats) == 40);
static_assert(std::has_unique_object_representations_v<MatchState>);
static_assert(sizeof(MatchState) == 1208 && offsetof(MatchState, periods) == 232);
static_assert(std::has_unique_object_representations_v<SimEvent> && sizeof(SimEvent) == 16);
static_assert(std::has_unique_object_representations_v<Pitch>);

} // namespace vd26::sim
