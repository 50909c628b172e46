// The per-step receiver pick for a human player.
#include "sim/control/control_words.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Stick direction to a 10-bit angle, indexed by (dirX + 1) * 3 + (dirZ + 1);
// the centre entry is unused (the player's facing).
constexpr int kStickAngle[9] = {-384, -256, -128, 512, 0, 0, 384, 256, 128};

} // namespace

int pickOffBall(World& w, int player, Vec3 const& from, int kind)
{
    if (!control::validPlayer(player))
        return -1;
    PlayerState const& p = w.players[static_cast<size_t>(player)];
    int direction = p.facing;
    const int c = p.controller - 1;
    if (control::validController(c)) {
        ControllerState const& s = w.controllers[static_cast<size_t>(c)];
        if ((s.dirX != 0 || s.dirZ != 0) && s.dirX >= -1 && s.dirX <= 1 && s.dirZ >= -1 && s.dirZ <= 1)
            direction = kStickAngle[(s.dirX + 1) * 3 + (s.dirZ + 1)];
    }
    control::pickingPlayer(w) = player;
    const int r = Player_selectReceiver(w, from, player, player / kTeamPlayers, direction, kind, 0);
    control::pickedReceiver(w) = r;
    return r;
}

} // namespace vd26::sim
