#pragma once
// What the goalkeeper's states share: his goal's side, his box, the clip
// that has ended and the turn toward the ball.
#include "sim/keeper/keeper_states.hpp"
#include "sim/match/match_events.hpp"
#include "sim/match/rules.hpp"
#include "sim/players/player.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::keeper {

// +1 when his goal is at +z, -1 when it is at -z.
inline int goalSign(World const& w, int row)
{
    return w.teams[words::teamOf(row)].direction == 1 ? 1 : -1;
}

inline KeeperShared& shared(World& w, int row)
{
    return w.shared.keeperShared[words::teamOf(row)];
}

inline bool inOwnBox(World const& w, int row, Vec3 const& point)
{
    return Pitch_inPenaltyBox(w, w.teams[words::teamOf(row)].direction, point);
}

// An action clip is over once a locomotion sequence plays again.
inline bool clipEnded(World const& w, int row)
{
    return (w.players[row].animFlags & 0x2) != 0;
}

inline bool openPlay(World const& w)
{
    return w.match.phase == kPhaseOpenPlay;
}

// The ball's angle from him, turned round on a mirrored pitch.
inline int ballHeading(World const& w, int row)
{
    return geom::signed10(w.players[row].ballAngle + (words::mirrored(w) ? 512 : 0));
}

// The ball is his: match event 4, then the ball-in-hands state. The clip's
// contact mark, which comes after he took the ball, has cleared the
// pending-kicker word that state requires; it names him again so that he
// does not drop the ball he just caught.
inline void toBallInHands(World& w, int row)
{
    Match_dispatchEvent(w, kMatchEventKeeperBall, words::teamOf(row));
    if (w.ball.possessor == row)
        w.ball.pendingKicker = row;
    Player_setState(w, row, 0x201, 0, 0, false, true);
}

// One tick of a save clip. A clip that ended before its contact drops him
// (marking the plan of its kind, when given, to be made afresh).
struct ClipTick {
    bool ended = false;
    bool contact = false;
    bool done = false;
};

inline ClipTick clipTick(World& w, int row, int seq, int32_t* invalid = nullptr)
{
    int done = 0;
    int contact = 0;
    int ended = 0;
    Keeper_animPhase(w, row, seq, &done, &contact, &ended);
    if (ended != 0) {
        if (invalid != nullptr)
            *invalid = 1;
        Player_dropBallAndReset(w, row);
        return {true, false, false};
    }
    return {false, contact != 0, done != 0};
}

} // namespace vd26::sim::keeper
