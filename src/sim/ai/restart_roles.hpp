#pragma once
// Restart roles: the set-piece takers, the tactic runs, clip sequences and
// the helpers they share.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// Taker headings at a corner by corner code (entries 4..7).
extern const int16_t kTakerHead[8];
// Penalty run-ups: {run-up depth, stand-off depth} by run-up index.
extern const int16_t k59F30C[4][2];
// Main clip of each penalty run-up sequence.
extern const int16_t kCelebAnim[4];
// Curl step of a computer direct free kick by the taker's skill.
extern const int32_t k5906D0[20];
// The clip scripts and the idle sets {start, loop, end}.
extern const int32_t kSeq[13];
extern const uint16_t kIdleAnims[24];
// The four penalty run-up scripts (entries of kSeq).
extern const int32_t kSeqPtr[4];

// Identifiers handed to the animation engine as end-of-clip callbacks.
inline constexpr int kCbSeqStep = 0x535894;
inline constexpr int kCbIdleLoop = 0x537F98;
inline constexpr int kCbKeeperSave = 0x53C62C;
// seqBase of kSeq entry 0; entry i is this + 4 * i.
inline constexpr int32_t kSeqAddress = 0x59F2C8;
inline constexpr int32_t seqAddressOf(int entry) { return kSeqAddress + 4 * entry; }

namespace seq {
// kSeq entry bits: clip, the flags that end a sequence after the clip (a
// single clip plays without callback), hold (count the external ticks) and
// the repeat count.
inline constexpr int32_t kSingle = 0x1000;
inline constexpr int32_t kEndFlags = 0xF800;
inline constexpr int32_t kHold = 0x10000;
inline constexpr int clipOf(int32_t e) { return e & 0x7FF; }
inline constexpr int repeatOf(int32_t e) { return static_cast<int>(static_cast<uint32_t>(e) >> 17); }
// seqWord bits.
inline constexpr uint32_t kRunning = 0x40000000u;
inline constexpr uint32_t kLastStarted = 0x80000000u;
inline constexpr uint32_t kLengthMask = 0x3FFF0000u;
// kSeq index of the entry `offset` after a sequence base; -1 when the base
// is no entry of the table or the offset runs past it (the words are
// hashed player words and may hold anything).
inline int entryAt(int32_t base, int offset)
{
    const int64_t rel = int64_t{base} - kSeqAddress;
    if (rel < 0 || rel % 4 != 0)
        return -1;
    const int64_t i = rel / 4 + offset;
    return i >= 0 && i < 13 ? static_cast<int>(i) : -1;
}
} // namespace seq

// Of the team's available players whose key differs from key and who stand
// on the attacking side of lineZ, the nearest to the attacked goal-line
// centre (Manhattan); -1 none.
int Team_nearestToLine_535B0C(World const& w, int team, int lineZ, int key);
// out.x, out.z = the restart spot moved `distance` away from the centre of
// the goal line a team of that end attacks; out.y is left as it was.
void Restart_spotFromGoal_5374D8(World const& w, int ownEnd, int distance, Vec3& out);
void Penalty_pickRunUp_536774(World& w);
void Penalty_skipRunUp_536D74(World& w, int row);

void Seq_start_535A38(World& w, int row, int heading, int32_t base, int length);
// 1 not running, 2 running with its last clip started, 0 running.
int Seq_status_535870(World const& w, int row);
void Player_randomPointInHalf_4BF358(World& w, int row, KickVec& out);

void Team_startOverlap_4DA758(World& w, int team);
void Team_startWideRun_4DADE8(World& w, int team);

// Walk-back step behind the goal line; false when he is not there.
bool Player_walkOff_557A24(World& w, int row, int step, int speed, bool useAlt);

} // namespace vd26::sim
