// The World the restart-rule tests start from.
#include "sim/world/world.hpp"

#include "sim/doubles/rules_world.hpp"

std::unique_ptr<vd26::sim::World> vd26::sim::doubles::makeRestartWorld()
{
    auto w = std::make_unique<World>();
    w->pitch = Pitch::make(2);
    w->match.phase = kPhaseOpenPlay;
    for (int team = 0; team < 2; ++team) {
        auto& t = w->teams[team];
        t.teamIndex = team;
        t.direction = team;
        t.opponent = 1 - team;
        t.playersOnPitch = kTeamPlayers;
        // The keeper is each team's first row, list index 0, which also holds formation slot 0.
        t.keeper = team * kTeamPlayers;
        t.receiver = -1;
        t.passTarget = -1;
        for (int j = 0; j < kTeamPlayers; ++j) {
            const int row = team * kTeamPlayers + j;
            t.onPitch[j] = row;
            auto& p = w->players[row];
            p.teamIndex = j;
            p.team = team;
            p.slot = p.slotKey = p.homeSlot = j;
            // Attribute records are spaced by squad size, not by players on the pitch: team 1's
            // list index 2 uses record kSquadPerTeam + 2.
            p.attrIndex = team * kSquadPerTeam + j;
            w->attrs[p.attrIndex].squadIndex = j;
            const int side = team == 0 ? -1 : 1;
            // Team 0 stands at negative z and team 1 at positive z, each player 150 further out
            // per list index: team 0's index 0 is at (-1000, 0, -300) and index 10 at (1000, 0,
            // -1800).
            p.pos = {(j - 5) * 200, 0, side * (300 + 150 * j)};
            p.target = p.pos;
        }
    }
    auto& ball = w->ball;
    // -1 marks no player.
    ball.possessor = ball.lastPossessor = ball.prevLastPossessor = ball.lastKicker = -1;
    ball.teamLastKicker[0] = ball.teamLastKicker[1] = -1;
    // No path yet: nothing is forecast.
    ball.stampNet = ball.stampWoodwork = ball.stampGoalArea = ball.stampRest = -1;
    w->players[kRefereeRow].sprintSpeed = 0x40000;
    return w;
}
