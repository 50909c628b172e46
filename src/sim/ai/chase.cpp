// The loose-ball chase: the entry that hands over to it, and the steering
// point that takes every moving player round the players near his path.
#include <algorithm>
#include <cstdlib>

#include "sim/ai/player_states.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

void State30E(World& w, int row)
{
    Player_setState(w, row, 0x309, 0, 0, false, true);
}

bool Player_interceptTarget_542EA0(World& w, int, Vec3& point, int& blocker)
{
    blocker = -1;
    const int a = w.shared.currentRow;
    if (!words::validPlayer(a))
        return false;
    PlayerState& p = w.players[a];
    point = Motion_targetVec(w, a);
    const int y = point.y;
    if ((p.velocity.speed >> 16) == 0)
        return false;
    const BallState& b = w.ball;
    const int H = std::max(b.pos.y, b.nextApexHeight);
    if (w.match.phase == kPhaseOpenPlay || p.controller == 0) {
        const Vec3& ref = H < 115 ? b.landingPoint : b.descent85Pos;
        if (geom::octDist(p.pos, ref) > 576)
            return false;
    }
    bool result = false;
    int best = 0;
    int side = 0;
    bool found = false;
    const int team = words::teamOf(a);
    for (int pass = 0; pass < 2 && !result; ++pass) {
        const TeamState& t = w.teams[pass == 0 ? team : 1 - team];
        const int count = std::clamp(t.playersOnPitch, 0, kTeamPlayers);
        for (int i = 0; i < count; ++i) {
            const int u = t.onPitch[i];
            if (!words::validPlayer(u) || u == a)
                continue;
            if (Player_cachedDistance(w, a, u) > 134)
                continue;
            const Vec3& up = w.players[u].pos;
            const int K = geom::vecAngle(int64_t{up.x} - p.pos.x, int64_t{up.z} - p.pos.z);
            if ((p.subStep & 1) == 0 && geom::octDist(up, point) <= 55) {
                blocker = u;
                result = true;
                point = geom::along(up, 38, K + 512);
                break;
            }
            const int I = Math_asinRatio(54, geom::octDist(p.pos, up));
            if (p.stateTimer != 0) {
                const int L = (Motion_dirToTarget(w, a) - K) & 1023;
                if (L > 512 && 1024 - L < I && I > best) {
                    blocker = u;
                    best = I;
                    side = K - I;
                    found = true;
                } else if (L <= 512 && std::max(best, L) < I) {
                    blocker = u;
                    best = I;
                    side = K + I;
                    found = true;
                }
            }
        }
    }
    if (!result && found)
        point = geom::along(w.players[blocker].pos, 70, side);
    if (w.match.phase == kPhaseKickOff) {
        if ((w.teams[team].direction & 1) == 1) {
            if (point.z < 32) {
                point.z = 32;
                result = true;
            }
        } else if (point.z > -32) {
            point.z = -32;
            result = true;
        }
    }
    point.y = y;
    return result;
}

} // namespace vd26::sim
