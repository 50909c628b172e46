/*
 * Builds the fixed inputs that the match-scene tests share: a default MatchSetup, a snapshot of
 * two synthetic-league line-ups with a referee and the ball, and a left-handed render camera.
 */
#include "kit/scene_fixture.hpp"

#include "synthtree/tree_database.hpp"
#include "presentation/match/kits.hpp"
#include "sim/data/data.hpp"

namespace vd26::presentation::testkit {

MatchSetup defaultSetup()
{
    MatchSetup s;
    s.pitchType = 2;
    s.turf = 1;
    s.homeTeam = 0;
    s.awayTeam = 1;
    return s;
}

MatchSnapshot lineUp(uint32_t home, uint32_t away)
{
    MatchSnapshot s;
    const auto& db = synthtree::syntheticLeague().db;
    const sim::TeamSheet sheets[2] = {sim::makeTeamSheet(db, home), sim::makeTeamSheet(db, away)};
    // Rows 0-10 are the home side and rows 11-21 the away side. Slot 0 of each side gets role 1,
    // the goalkeeper. Both lines run along x from -1500 to 1500 in steps of 300, with the home
    // side at z -400 and the away side at z 400.
    for (int i = 0; i < 22; ++i) {
        PlayerView& p = s.players[size_t(i)];
        const int side = i / 11, k = i % 11;
        const Look look = lookOf(sheets[side].players.at(size_t(k)));
        p.side = uint8_t(side);
        p.role = k == 0 ? 1 : 0;
        p.shirtNumber = uint8_t(look.shirtNumber);
        p.keyLow = uint8_t(look.keyLow);
        p.position = {float(-1500 + 300 * k), 0, side == 0 ? -400.0f : 400.0f};
    }
    // Row 22 is the referee, with role 2, on the centre spot.
    PlayerView& ref = s.players[22];
    ref.role = 2;
    ref.position = {0, 0, 0};
    s.ball.position = {100, 0, 100};
    return s;
}

render::Camera matchCamera(glm::vec3 eye, glm::vec3 target, float fovY)
{
    render::Camera c;
    c.eye = eye;
    c.target = target;
    // The up vector and the clip planes are fixed; only the eye, target and field of view vary.
    c.up = {0, 1, 0};
    c.fovY = fovY;
    c.nearZ = 10.0f;
    c.farZ = 30000.0f;
    c.leftHanded = true;
    return c;
}

} // namespace vd26::presentation::testkit
