#pragma once
// Match event dispatch: every stoppage or restart reaches match control as
// an event code (MatchEventCode) and a team. The handler in use is chosen at
// each period start; a handler records the restart, queues the match
// sequences that stage it, appends the outward SimEvents and usually runs the
// first sequence step before it returns.
#include <cstdint>

#include "sim/match/sequences.hpp" // MatchSeq_run, which the rules update calls

namespace vd26::sim {

struct World;

// The one entry point for callers outside match control.
void Match_dispatchEvent(World& w, int code, int team);

// The four handlers: normal match, practice, presentation (the shoot-out
// handler lives with the shoot-out).
void Match_onEvent(World& w, int code, int team);
void Match_onTrainingEvent(World& w, int code, int team);
void Match_onPresentationEvent(World& w, int code, int team);

// Period start: resets the sequences, chooses the handler for the period
// kind and places the referee.
void Match_selectEventDispatcher(World& w, int periodKind);

// Small queries of the player states and the presentation.
int SeqTrigger_busy(World const& w, int arg);
int CutScene_active663420(World const& w);
void CutScene_play(World& w, int arg);
// 0 while a cut-scene is being prepared (cutSceneFlags bit 1), else -1.
int CutScene_isReady(World const& w);
int CutScene_playerReady(World const& w, int row);
int Training_ctrl66741C(World const& w);

namespace detail {
// Back to open play once a restart (or a shoot-out kick) has been taken.
void resumeOpenPlay(World& w, int team);
// Appends one outward event stamped with the current tick.
void appendSimEvent(World& w, int kind, int team, int player, int32_t data0 = 0, int32_t data1 = 0);
// Appends a packed word to a bounded list (goals, bookings): at the cap the
// oldest entry is dropped and the count stays at the cap. Bits 4..7 (goals)
// or 2..7 (bookings) of the slot's previous content are kept, as `keepMask`
// says.
void appendPackedWord(int32_t* list, int32_t& count, int cap, uint32_t word, uint32_t keepMask);
// The clock time stamped into goal and booking words.
uint32_t packedClockTime(World const& w);
} // namespace detail

} // namespace vd26::sim
