#pragma once
// Small shared helpers of the player code: row and team checks, attribute
// records, and the team words under the names the player code uses.
#include <cstdint>

#include "sim/ai/team_words.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::players {

// State ids the player code names.
constexpr int kStateBase = 0x000;
constexpr int kStatePosition = 0x004;
constexpr int kStateTackle = 0x100;
constexpr int kStateWall = 0x18C;
constexpr int kStatePenaltyTaker = 0x185;
constexpr int kStateSubstitution = 0x186;
constexpr int kStateGoalKickKeeper = 0x188;
constexpr int kStateKeeperBase = 0x200;
constexpr int kStateKeeperHolding = 0x201;
constexpr int kStateKeeperPenalty = 0x203;
constexpr int kStateKeeperRush = 0x206;
constexpr int kStateKick = 0x300;
constexpr int kStateReceive = 0x307;
constexpr int kStateDribble = 0x308;
constexpr int kStateChase = 0x309;
constexpr int kStateSkillMove = 0x30D;

// A field player's row: 0..21. The referee (22) and "nobody" (-1) are not.
inline bool isFieldRow(int row)
{
    return row >= 0 && row < 2 * kTeamPlayers;
}

// Any row of the players array (the referee included).
inline bool isRow(int row)
{
    return row >= 0 && row < kRowCount;
}

// Team of a field row; the referee has none (-1).
inline int teamOfRow(int row)
{
    return isFieldRow(row) ? row / kTeamPlayers : -1;
}

inline bool openPlay(World const& w)
{
    return w.match.phase == kPhaseOpenPlay;
}

// The attribute record of a field row, or null for the referee or a row
// whose attribute index is out of range.
inline PlayerAttr* attrOf(World& w, int row)
{
    if (!isFieldRow(row))
        return nullptr;
    const int i = w.players[row].attrIndex;
    return i >= 0 && i < kAttrCount ? &w.attrs[i] : nullptr;
}

inline PlayerAttr const* attrOf(World const& w, int row)
{
    return attrOf(const_cast<World&>(w), row);
}

inline uint8_t& attrByte(PlayerAttr& a, int id)
{
    return a.attrBytes[id - kAttrFirst];
}

inline int32_t fx(int units)
{
    return static_cast<int32_t>(static_cast<uint32_t>(units) << 16);
}

// Team words whose record names differ from the player code's.
inline int32_t& keyPlayerOf(TeamState& t) { return t.controlledPlayer; }
inline int32_t& keeperBallOf(TeamState& t) { return ai::keeperBall(t); }
inline int32_t& controlLevelOf(TeamState& t) { return t.staminaLevel; }
// The opposing ball chaser and the one-touch runner sit among the team-AI
// player words.
inline int32_t& ballChaserOf(TeamState& t) { return ai::ballChaser(t); }
inline int32_t& oneTouchPlayerOf(TeamState& t) { return ai::oneTouchPlayer(t); }
inline int32_t ballChaserOf(TeamState const& t) { return ai::ballChaser(const_cast<TeamState&>(t)); }
// The breakaway-runner word counts as "a runner" when it is not 0, as the
// formation attack positions test it (so -1 is a runner and row 0 none).
inline bool hasBreakawayRunner(TeamState const& t) { return t.breakthroughRunner != 0; }

// Steps 3 and 5..8 of entering a state: what leaving the old state costs,
// getting up, the new state's words and flags. The handler is not called.
void enterState(World& w, int row, int id, int a1, int a2);

} // namespace vd26::sim::players
