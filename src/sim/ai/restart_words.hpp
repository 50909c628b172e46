#pragma once
// The match words the restart roles and the human set piece share, under
// the names that code uses. The set-piece block keeps the order the phase
// reset fills it in (1, 0, 0, aim point, 0, -1, -1); the working words of
// the takers live in the match words that are cleared with every period or
// phase and that nothing else reads.
#include "sim/world/world.hpp"
#include "sim/world/slot_watch.hpp"

namespace vd26::sim::restart {

// Set-piece block.
inline int32_t& stage(World& w) { return w.match.setPiece[0]; }
inline int32_t& aimSide(World& w) { return w.match.setPiece[1]; }
inline int32_t& aimingController(World& w) { return w.match.setPiece[2]; }
inline Vec3 aimPoint(World const& w) { return {w.match.setPiece[3], w.match.setPiece[4], w.match.setPiece[5]}; }
inline void setAimPoint(World& w, Vec3 const& v)
{
    w.match.setPiece[3] = v.x;
    w.match.setPiece[4] = v.y;
    w.match.setPiece[5] = v.z;
}
inline int32_t& taker(World& w) { return w.match.setPiece[6]; }
inline int32_t& receiver(World& w) { return w.match.setPiece[7]; }
inline int32_t& receiverCopy(World& w) { return w.match.setPiece[8]; }

// Beside the block: the aim mode Kick_aimSetPiece takes for a human kick
// (0 at every phase change), the waiting flag (the set-piece armed word of
// the human controls: a human kick clears it) and the human set-piece action
// code.
inline int32_t& aimMode(World& w) { return w.match.inputPhaseWord; }
inline slotwatch::WordRef waiting(World& w) { return slotwatch::watched(w.match.spareM3[0], slotwatch::kWaiting); }
inline slotwatch::WordRef actionCode(World& w) { return slotwatch::watched(w.match.spareM4[0], slotwatch::kActionCode); }

// Taker working words: the restart style (kick-off style or penalty run-up
// index) and the restart progress.
inline int32_t& style(World& w) { return w.match.takerWords[0]; }
inline int32_t& progress(World& w) { return w.match.takerWords[1]; }

// Who took what.
inline slotwatch::WordRef cornerTaker(World& w) { return slotwatch::watched(w.match.spareM4[1], slotwatch::kCornerTaker); }
inline int32_t& restartTaker(World& w) { return w.match.spareM4[2]; }
inline int32_t& kickReleaseTick(World& w) { return w.match.spareM4[3]; }
// Controller + 1 of the player fouled for a free kick or penalty (0 none)
// and the controller given to a shoot-out taker.
inline int32_t& rememberedController(World& w) { return w.match.clockSpare[0]; }
inline int32_t& shootoutController(World& w) { return w.match.clockSpare[1]; }
// Offside is not called while it runs (set when a throw-in or corner is
// taken).
inline int32_t& postRestartCountdown(World& w) { return w.timing.offsideGrace; }

// Deadline words in PlayerShared, by role family.
enum Deadline : int { kDeadlinePenalty = 0, kDeadlineThrowIn = 1, kDeadlineCorner = 2, kDeadlineGoalKick = 3 };
inline int32_t& deadline(World& w, Deadline d) { return w.shared.takerDeadlines[d]; }

inline bool practice(World const& w) { return w.options.mode == 1; }

} // namespace vd26::sim::restart
