#pragma once
// Squads and substitutions: which squad member plays at each place of a
// team's on-pitch list, the three stages of a substitution (queued by a
// request, pending once committed, applied when the outgoing player has
// walked off), bench replacements by position, sending-offs, re-seating the
// players on their formation's slots, set-piece takers, and the computer's
// own substitutions.
#include <cstdint>

namespace vd26::sim {

struct World;

constexpr int kNoSquad = 255;
constexpr int kUnlimitedSubs = 9999;

// Replacement kinds.
enum SubKind : int {
    kSubByPosition = 0,
    kSubAttackGap = 1,
    kSubDefenceGap = 2,
};

// One row per slot in fill order: the slot, five masks of position codes for
// rebuilding a team from its squad, five for filling a slot from the bench or
// re-seating.
struct SlotFillRow {
    uint32_t slot;
    uint32_t rebuild[5];
    uint32_t fill[5];
};
extern const SlotFillRow kSlotFill[17];

// The record's counters are 16 bits wide: a larger value is held at the
// limit instead of wrapping to a small one.
uint16_t Squad_clampCount(int64_t value);

int Squad_pickReplacement_4A0260(World& w, int team, int outgoing, int kind);
int Squad_pickInjurySub_49FA00(World& w, int team, int listPos, int kind);
void Squad_substitute_49F03C(World& w, int team, int a, int b);
void Squad_applyLineup_49F140(World& w, int team);
void Team_removeInjured_49F684(World& w, int team);
void Team_sendOff(World& w, int team, int listPos);
// Re-seats the team on its formation's slots; mode 1 for a team without
// human controllers.
void Team_humanAfterSendOff(World& w, int team, int mode);
void Team_assignPositions_49EB10(World& w, int team);
void Team_allocateTakers_4A0AA0(World& w, int team);
void Team_reapplyRecords_4A08FC(World& w, int team);
void Team_aiSubstitutions_453E58(World& w);

// 1 when a pending substitution exists, with its team and list position.
int Squad_nextSub_49F630(World const& w, int* team, int* listPos);
// Pending substitutions of a team not yet applied.
int Squad_pendingCount_66E586(World const& w, int team);
int Squad_firstPending_49FA48(World const& w, int team);
int Squad_subsLeft_49ED4C(World const& w, int team);
int Squad_bindPlayer_49FA9C(World& w, int team, int listPos, int squadIndex);

} // namespace vd26::sim
