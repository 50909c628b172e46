#pragma once
// Tackle moves: the twelve-row move table, its queries, the choice of a move
// for a tackler and a target, the tackle entry and the dodge test.
#include <array>
#include <cstdint>

#include "sim/world/records_player.hpp"

namespace vd26::sim {

struct World;

// Offsets of a 44-byte move row.
enum TackleOffset : int {
    kTackleFall = 0,
    kTackleFallAlt = 4,
    kTackleSeqLeft = 8,
    kTackleSeqRight = 12,
    kTackleContactTicks = 16,
    kTackleContactDist = 18,
    kTackleYawLeft = 20,
    kTackleYawRight = 22,
    kTackleHeight = 24,
    kTackleKind = 26,
    kTackleClass = 27,
    kTackleFlags = 40,
};

// The move table as stored, before set-up completes it from the clips.
extern const std::array<std::array<uint8_t, kTackleRowBytes>, kTackleRowCount> kTackleRows;

int Tackle_u8(World const& w, int row, int offset);
int Tackle_anim_4D227C(World const& w, int row, int left);
int Tackle_height_4D22C4(World const& w, int row);
int Tackle_flag_4D22E4(World const& w, int row, int bit);
int Tackle_approachClass_4D2128(World& w, int tackler, int target);
int Tackle_target_4D21C4(World& w, int tackler, int kind);
int Tackle_kindOf_4D221C(World const& w, int player);
bool Tackle_ownTeamBall_4D2250(World const& w, int player);
// Extends the ball's forecast when it can: World&.
void Tackle_ballAfter_4D1C64(World& w, int ticks, Vec3& out);
int Tackle_moveDist_4D1BB8(World& w, int tackler, int row);
// Row 0..11, or -1; draws for a computer's risk assessment.
int Tackle_pickMove_4D1A68(World& w, int tackler, int target, int kind);
bool Player_tryTackle(World& w, int player, int kind);
bool Player_dodgesTackle_4E03E4(World const& w, int player, int tackler);

} // namespace vd26::sim
