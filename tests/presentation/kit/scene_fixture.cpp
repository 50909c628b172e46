#include "kit/scene_fixture.hpp"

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

MatchSnapshot lineUp()
{
    MatchSnapshot s;
    for (int i = 0; i < 22; ++i) {
        PlayerView& p = s.players[size_t(i)];
        const int side = i / 11, k = i % 11;
        p.side = uint8_t(side);
        p.role = k == 0 ? 1 : 0;
        p.shirtNumber = uint8_t(k + 1);
        p.keyLow = 0;
        p.position = {float(-1500 + 300 * k), 0, side == 0 ? -400.0f : 400.0f};
    }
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
    c.up = {0, 1, 0};
    c.fovY = fovY;
    c.nearZ = 10.0f;
    c.farZ = 30000.0f;
    c.leftHanded = true;
    return c;
}

} // namespace vd26::presentation::testkit
