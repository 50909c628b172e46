#pragma once
// The goalkeeper's hands in the synthetic tree's save clips: both arms
// stretch toward the ball, the hands together a ball's width apart, so that
// a posed save shows where a parry pushes the ball.
#include "synthtree/tree_figure.hpp"

namespace vd26::synthtree {

// Stretches both arms of `pose` along `direction` (model space), the hands
// closing in on the line between them.
void reachKeeperHands(FigurePose& pose, FigVec direction);

} // namespace vd26::synthtree
