#include "synthtree/tree_keeper_hands.hpp"

#include <cmath>

namespace vd26::synthtree {

namespace {

// How far each arm leans in toward the other over its length: the shoulders
// are 32 apart, the hands about a ball's width (16).
constexpr double kCloseIn = 8.0 / (FigureSizes::kUpperArm + FigureSizes::kForearm);

} // namespace

void reachKeeperHands(FigurePose& pose, FigVec direction)
{
    const double n = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    const FigVec d{direction[0] / n, direction[1] / n, direction[2] / n};
    // The shoulders lie across the chest, along the spine's right.
    const FigurePoints p = figurePoints(pose);
    FigVec across{p.shoulder[1][0] - p.shoulder[0][0], p.shoulder[1][1] - p.shoulder[0][1],
                  p.shoulder[1][2] - p.shoulder[0][2]};
    const double a = std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]);
    for (double& v : across)
        v /= a;
    for (int side = 0; side < 2; ++side) {
        const double in = side == 0 ? kCloseIn : -kCloseIn;
        const FigVec arm{d[0] + across[0] * in, d[1] + across[1] * in, d[2] + across[2] * in};
        pose.arm[static_cast<size_t>(side)] = {arm, arm};
    }
}

} // namespace vd26::synthtree
