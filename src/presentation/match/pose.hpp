#pragma once
// Player poses from animation clips: sampling a clip between its keys into
// the rig's 15 local joint transforms, and chaining them into the model-space
// joint matrices the skinned mesh pipeline reads.
#include <array>

#include <glm/mat4x4.hpp>

#include "formats/anim.hpp"

namespace vd26::presentation {

using LocalPose = std::array<formats::JointPose, formats::PlayerRig::kJoints>;
using JointPalette = std::array<glm::mat4, formats::PlayerRig::kJoints>;

struct PoseOptions {
    bool mirror = false;         // left and right exchanged
    bool quantize = false;       // blend in whole sixteenths of a frame
    bool keepRootMotion = false; // false: the root stays over the origin in x and z
};

// `position` is in frames, fraction included, and is clamped to the clip.
// Throws std::invalid_argument for a clip without frames, FormatError for one
// that does not fit the rig and std::out_of_range for a missing frame record.
LocalPose samplePose(const formats::PlayerRig& rig, const formats::AnimClip& clip, float position,
                     PoseOptions options);

// Left and right exchanged in place, as the `mirror` option does; twice
// gives the pose back.
void mirrorPose(LocalPose& pose);

// Frame position of a clip time (2 time units a frame, 4 for clips so
// flagged); with `loop` wrapped into the clip's frames.
float clipKey(const formats::AnimClip& clip, float time, bool loop);

// The matrix of one transform; the quaternion is used as it is.
glm::mat4 toMat4(const formats::JointPose& pose);

// Model-space matrices of the joints. There are no inverse bind matrices: the
// skin holds positions in each joint's own space.
JointPalette jointPalette(const LocalPose& local);

} // namespace vd26::presentation
