#pragma once
// The match words the human controls read and write, under the names the
// control code uses. The human set piece keeps its words in
// MatchState::setPiece: stage, aim side, aiming controller (controller + 1),
// the aim point, the taker, the receiver (-1 none) and its copy.
#include "sim/world/world.hpp"
#include "sim/world/slot_watch.hpp"

namespace vd26::sim::control {

inline int32_t& setPieceStage(World& w) { return w.match.setPiece[0]; }
inline int32_t& setPieceAimSide(World& w) { return w.match.setPiece[1]; }
inline int32_t& setPieceAimingController(World& w) { return w.match.setPiece[2]; }
inline Vec3 setPieceAim(World const& w) { return {w.match.setPiece[3], w.match.setPiece[4], w.match.setPiece[5]}; }
inline int32_t& setPieceTaker(World& w) { return w.match.setPiece[6]; }
inline int32_t& setPieceReceiver(World& w) { return w.match.setPiece[7]; }
// Set by the corner taker's state, cleared by every kick. The restart
// takers know it as their waiting flag.
inline slotwatch::WordRef setPieceArmed(World& w) { return slotwatch::watched(w.match.spareM3[0], slotwatch::kSetPieceArmed); }
// The goalkeeper's release choice of a human team: the action code his
// ball-in-hands state acts on (11 put down, 4 and 12..16 kick or throw).
inline slotwatch::WordRef keeperReleaseChoice(World& w) { return slotwatch::watched(w.match.spareM4[0], slotwatch::kActionCode); }

// The team-mate a human holder would pass to right now (-1 none; -1 again
// at every frame start) and the player it was picked for.
inline int32_t& pickedReceiver(World& w) { return w.match.frameMarker; }
inline slotwatch::WordRef pickingPlayer(World& w) { return slotwatch::watched(w.match.passAimWord, slotwatch::kPicking); }

// The clip busy bit of a player's animation flag byte.
constexpr uint8_t kClipBusy = 0x4;

inline bool clipBusy(World const& w, int row) { return (w.players[row].animFlags & kClipBusy) != 0; }
inline bool validController(int c) { return c >= 0 && c < kControllerCount; }
inline bool validPlayer(int row) { return row >= 0 && row < kRefereeRow; }

} // namespace vd26::sim::control
