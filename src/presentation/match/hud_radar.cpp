/*
 * Lays out the radar as quads in UI space: a pitch rectangle, then one square per visible ball,
 * per visible player of side 0 or 1, and per marked player, in that order. Every square goes
 * through the `square` mapping, which takes a snapshot position across x and along z to a point
 * inside the rectangle.
 */
#include <algorithm>

#include "presentation/match/hud_layout.hpp"
#include "presentation/match/snapshot.hpp"

namespace vd26::presentation {
namespace {

constexpr std::array<float, 4> kFullUv{0, 0, 1, 1};
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The pitch length and width at which the radar has its full size.
constexpr float kFullLength = 5300;
constexpr float kFullWidth = 4000;
constexpr float kBallHalf = 4;

} // namespace

std::vector<HudQuad> layoutRadar(const MatchSnapshot& snapshot, glm::vec2 pitchSize, const HudGeometry& g)
{
    // A zero or negative pitch size becomes 1, so the divisions below never divide by zero.
    const float px = pitchSize.x > 0 ? pitchSize.x : 1;
    const float pz = pitchSize.y > 0 ? pitchSize.y : 1;
    // The radar shrinks only for small pitches: a length of 4240 gives 180 × 0.8 = 144 pixels, and
    // any length of 5300 or more keeps the full 180.
    const float w = g.radarW * std::min(pz / kFullLength, 1.0f);
    const float h = g.radarH * std::min(px / kFullWidth, 1.0f);
    const bool flipped = snapshot.direction[0] < 0;

    // The pitch's length runs left to right, +x at the top; when side 0
    // attacks towards -z, its attack still runs to the right.
    const auto square = [&](const char* tag, glm::vec3 position, float half) {
        // A position at z = -pz/2 gives 0 and one at +pz/2 gives 1; a position off the pitch falls
        // outside 0..1, so its square lands beyond the rectangle.
        float u = (pz / 2 + position.z) / pz;
        const float v = (px / 2 + position.x) / px;
        if (flipped)
            u = 1 - u;
        const float x = g.radarX + u * w;
        const float y = g.radarY + (1 - v) * h;
        return HudQuad{tag, {x - half, y - half, 2 * half, 2 * half}, kFullUv, kOpaqueWhite};
    };

    std::vector<HudQuad> quads;
    quads.push_back({"rpit", {g.radarX, g.radarY, w, h}, kFullUv, kOpaqueWhite});
    if (snapshot.ball.visible)
        quads.push_back(square("ball", snapshot.ball.position, kBallHalf));
    for (int i = 0; i < kSnapshotPlayers; ++i) {
        const PlayerView& p = snapshot.players[static_cast<size_t>(i)];
        // Players of any side above 1 get no dot.
        if (p.visible && p.side <= 1)
            quads.push_back(square(p.side == 0 ? "rpl0" : "rpl1", p.position, g.dotHalf));
    }
    const char* markers[2] = {"rsp0", "rsp1"};
    for (size_t m = 0; m < 2; ++m) {
        const int32_t index = snapshot.marked[m];
        // The marker follows the player's position even when that player is not visible.
        if (index >= 0 && index < kSnapshotPlayers)
            quads.push_back(square(markers[m], snapshot.players[static_cast<size_t>(index)].position, g.dotHalf));
    }
    return quads;
}

} // namespace vd26::presentation
