#pragma once
// Match sequences: small timed state machines that stage a stoppage (the
// whistle, the wait for the presentation's cut-scene, the referee's walk, the
// restart line-up and the hand-over back to play). They are queued in a
// five-slot ring that holds the running sequence and at most three more;
// the rules update runs one step of the running one every frame.
//
// Talking to the presentation: cutSceneFlags bit 0 (the cut-scene has
// finished) and bit 1 (one is being prepared), runFlags 0x2000/0x4000 (skip
// handshake) and 0x40/0x80 (fast-forward). No wait on the presentation lasts
// beyond 24000 ticks.
namespace vd26::sim {

struct World;

enum MatchSequenceKind : int {
    kSeqNone = 0,
    kSeqShortWhistle = 1,
    kSeqLongWhistle = 2,
    kSeqKickOffShow = 3,
    kSeqRestart = 4,
    kSeqFoul = 5,
    kSeqOffside = 6,
    kSeqGoal = 7,
    kSeqShootoutMiss = 8,
    kSeqPeriodEnd = 9,
    kSeqPracticeSetPiece = 10,
    kSeqPracticeOver = 11,
    kSeqDeadBall = 12,
    kSeqFreeKickAwardA = 13,
    kSeqFreeKickAwardB = 14,
    kSeqNearMissGoalKick = 15,
    kSeqPresentation = 16,
};

// Queues a kind; dropped silently when the ring is full.
void MatchSeq_push(World& w, int kind);
// The empty ring.
void MatchSeq_clear(World& w);
// Empties the ring, stops the running sequence and resets the referee's
// motion words and animation (period start).
void MatchSeq_reset(World& w);
// Runs the current step of `kind`; when it finishes, the next queued kind's
// first step runs in the same call.
void MatchSeq_run(World& w, int kind);
// Finishes the running sequence and makes the next queued one current; with
// `run` its first step runs at once.
void MatchSeq_startNext(World& w, int run);

namespace detail {
// restartTeam becomes 0 or 1 and restartEnd that team's direction.
void normaliseRestartTeam(World& w);
// Team_onPhaseChange for each team with players on the pitch, team 0 first.
void phaseChangeTeams(World& w);
// No sequence running: read index back to the start, step, ticks and the
// referee's motion words reset. The queue itself is left alone.
void stopRunningSequence(World& w);
// The clock words a match and every period start from: period seconds,
// added time, clock sub-ticks, the keeper hold-off, the block deadline and
// the fatigue timer.
void resetPeriodClock(World& w);
// A phase change for restartTeam: previous phase kept, restart team
// normalised, open-play and throw-in extras, teams re-arranged.
void enterPhase(World& w, int phase);
} // namespace detail

} // namespace vd26::sim
