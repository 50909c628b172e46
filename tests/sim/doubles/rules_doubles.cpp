// Stand-ins for the event dispatch, formation and team line-up operations
// that the restart rules call. They log their arguments and change nothing.
#include "sim/formation.hpp"
#include "sim/match_events.hpp"
#include "sim/team.hpp"
#include "sim/world.hpp"

#include "sim/doubles/doubles.hpp"
#include "sim/doubles/seam_calls.hpp"

VD26_TEST_DOUBLE void vd26::sim::Match_dispatchEvent(World&, int code, int team)
{
    doubles::seamCall("Match_dispatchEvent", {code, team});
}

VD26_TEST_DOUBLE void vd26::sim::Formation_ballZone(World&, Vec3 const& point, int* zone, bool hysteresis)
{
    doubles::seamCall("Formation_ballZone", {point.x, point.y, point.z, zone != nullptr, hysteresis});
}

VD26_TEST_DOUBLE void vd26::sim::Team_lineUp(World&, int team, int routine)
{
    doubles::seamCall("Team_lineUp", {team, routine});
}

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
            p.attrIndex = team * kSquadPerTeam + j;
            w->attrs[p.attrIndex].squadIndex = j;
            const int side = team == 0 ? -1 : 1;
            p.pos = {(j - 5) * 200, 0, side * (300 + 150 * j)};
            p.target = p.pos;
        }
    }
    auto& ball = w->ball;
    ball.possessor = ball.lastPossessor = ball.prevLastPossessor = ball.lastKicker = -1;
    ball.teamLastKicker[0] = ball.teamLastKicker[1] = -1;
    w->players[kRefereeRow].sprintSpeed = 0x40000;
    return w;
}
