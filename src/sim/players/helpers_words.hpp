#pragma once
// The team and match words the helpers, tackles and kicks read and write,
// under the names the player code uses for them. Each maps to the record word
// that holds it; keeping the mapping in one place keeps every reader on the
// same word.
#include "sim/ai/team_words.hpp"
#include "sim/world/world.hpp"
#include "sim/world/slot_watch.hpp"

namespace vd26::sim::words {

// The team's one-touch player: cleared at every period start and phase change.
inline int32_t& oneTouchPlayer(World& w, int team) { return ai::oneTouchPlayer(w.teams[team]); }
inline int32_t oneTouchPlayer(World const& w, int team) { return w.teams[team].aiPlayerE; }

// The receiver a kick is on its way to: the match's word, shared by both
// teams.
inline int32_t& pendingReceiver(World& w) { return w.match.pendingReceiver; }
inline int32_t pendingReceiver(World const& w) { return w.match.pendingReceiver; }

// 1 after the goalkeeper held the ball long; widens his contact test.
inline int32_t keeperHandling(World const& w, int team) { return w.teams[team].aiWordF; }

// The breakaway runner (row or -1): the tackle choice tests it with >= 0.
inline int32_t breakawayRunner(World const& w, int team) { return w.teams[team].breakthroughRunner; }

// The team attack AI's count of players goal-side of the ball.
inline int32_t behindBallCount(World const& w, int team) { return w.teams[team].aiWordsC[0]; }

// The human set piece's receiver (-1 none).
inline int32_t setPieceReceiver(World const& w) { return w.match.setPiece[7]; }

// Compared by kick execution; only phase resets write it.
inline int32_t kickerWatch(World const& w) { return w.match.phaseBlock[0]; }
// Set to 20 by a kick of the watched player; the frame lowers it.
inline int32_t& kickCountdown(World& w) { return w.timing.restartCountdown; }

// Ticks the current holder has held the ball in open play.
inline int32_t possessionTime(World const& w) { return w.timing.possessionTicks; }

// The third-line z of an end: -length/6 for end 0, +length/6 for end 1.
inline int32_t thirdLine(World const& w, int end) { return w.pitch.thirdLine[end & 1]; }

// The row claiming the ball (-1 none): set by kicks and input, cleared by a
// body block.
inline slotwatch::WordRef claimWord(World& w) { return slotwatch::watched(w.match.passAimWord, slotwatch::kClaim); }
// The two ball-out player words; an outfield body block clears both.
inline slotwatch::WordRef ballOutPlayer(World& w, int k)
{
    return slotwatch::watched(w.match.spareM4[k & 1], (k & 1) ? slotwatch::kBallOut1 : slotwatch::kBallOut0);
}

inline bool mirrored(World const& w) { return (w.options.rules & 0x8000) != 0; }

inline bool validRow(int row) { return row >= 0 && row < kRowCount; }
inline bool validPlayer(int row) { return row >= 0 && row < kRefereeRow; }
inline int teamOf(int row) { return row / kTeamPlayers; }

} // namespace vd26::sim::words
