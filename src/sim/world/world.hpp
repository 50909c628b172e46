#pragma once
// This folder: the World and its records, the state hash, the random
// generator and the fixed-point maths with its tables.
//
// The whole state of one match in one flat record of fixed layout. Every
// simulation operation is a free function taking the World first; the state
// hash folds the records below byte for byte, so their layout is part of the
// replay contract.
#include <array>
#include <vector>

#include "sim/world/records_anim.hpp"
#include "sim/world/records_ball.hpp"
#include "sim/world/records_common.hpp"
#include "sim/world/records_input.hpp"
#include "sim/world/records_match.hpp"
#include "sim/world/records_player.hpp"
#include "sim/world/records_team.hpp"

namespace vd26::sim {

struct MatchData;

struct World {
    MatchData const* matchData = nullptr; // read-only; must outlive the World
    Options options;
    Pitch pitch;
    Rng rng;
    FrameTiming timing;
    BallThirdStats thirds;
    BallState ball;
    MatchState match;
    std::array<TeamState, 2> teams;
    FormationState formation;
    std::array<PlayerState, kRowCount> players; // row 22 the referee
    std::array<ControllerState, kControllerCount> controllers;
    std::array<PlayerAttr, kAttrCount> attrs; // team t uses 22t .. 22t + 21
    PlayerShared shared;
    AnimShared anim;
    std::vector<SimEvent> events;
    KeeperMoveTable keeperMoves; // not hashed

    // Every hashed byte gets its default here, whatever the storage held.
    World() = default;
};

} // namespace vd26::sim
