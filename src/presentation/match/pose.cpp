#include "presentation/match/pose.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "presentation/match/float_to_int.hpp"

namespace vd26::presentation {
namespace {

using formats::JointPose;
using formats::PlayerRig;

// Base channels of a key that hold the root's travel in x and z, in quarter units.
constexpr size_t kRootTravelX = 3;
constexpr size_t kRootTravelZ = 5;

// Left and right limbs, and whether their translations also flip in z.
struct MirrorPair {
    size_t left;
    size_t right;
    bool flipZ;
};
constexpr std::array<MirrorPair, 5> kMirrorPairs{{
    {5, 7, true}, {6, 8, false}, {9, 12, true}, {10, 13, false}, {11, 14, false}}};

float lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

// Component by component, the long way when the two lie in opposite
// hemispheres, as the animations were made for.
void blendInto(JointPose& a, const JointPose& b, float f)
{
    std::array<float, 4> q;
    float lengthSq = 0;
    for (size_t k = 0; k < 4; ++k) {
        q[k] = lerp(a.rotation[k], b.rotation[k], f);
        lengthSq += q[k] * q[k];
    }
    // Opposite quaternions half way between frames cancel out; there is no
    // direction to normalise then, so the earlier frame's rotation stays.
    const float length = std::sqrt(lengthSq);
    if (length > 0)
        for (size_t k = 0; k < 4; ++k)
            a.rotation[k] = q[k] / length;
    for (size_t k = 0; k < 3; ++k)
        a.translation[k] = lerp(a.translation[k], b.translation[k], f);
}

} // namespace

void mirrorPose(LocalPose& pose)
{
    for (JointPose& joint : pose) {
        joint.rotation[0] = -joint.rotation[0];
        joint.rotation[1] = -joint.rotation[1];
    }
    pose[0].translation[0] = -pose[0].translation[0];
    for (const MirrorPair& p : kMirrorPairs) {
        std::swap(pose[p.left], pose[p.right]);
        if (p.flipZ) {
            pose[p.left].translation[2] = -pose[p.left].translation[2];
            pose[p.right].translation[2] = -pose[p.right].translation[2];
        }
    }
}

LocalPose samplePose(const PlayerRig& rig, const formats::AnimClip& clip, float position, PoseOptions options)
{
    const int n = clip.keyCount;
    if (n == 0)
        throw std::invalid_argument("samplePose: empty clip");
    // Positions come from the callers' clocks: a NaN reads as frame 0.
    const float clamped = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, static_cast<float>(n - 1));
    const int a = toIntSaturated(clamped);
    const int b = std::min(a + 1, n - 1);
    float f = clamped - static_cast<float>(a);
    if (options.quantize)
        f = std::floor(16 * f) / 16;

    LocalPose pose = rig.localPose(clip, static_cast<size_t>(a));
    if (f > 0 && b != a) {
        const LocalPose next = rig.localPose(clip, static_cast<size_t>(b));
        for (size_t j = 0; j < pose.size(); ++j)
            blendInto(pose[j], next[j], f);
    }
    if (!options.keepRootMotion) {
        const auto& fa = clip.frames.at(static_cast<size_t>(a));
        const auto& fb = clip.frames.at(static_cast<size_t>(b));
        const auto channel = [&](size_t c) {
            return lerp(static_cast<float>(fa.at(c)), static_cast<float>(fb.at(c)), f);
        };
        pose[0].translation[0] -= 0.25f * channel(kRootTravelX);
        pose[0].translation[2] -= 0.25f * channel(kRootTravelZ);
    }
    if (options.mirror)
        mirrorPose(pose);
    return pose;
}

float clipKey(const formats::AnimClip& clip, float time, bool loop)
{
    const float x = time / ((clip.flags & 1) ? 4.0f : 2.0f);
    const float n = clip.keyCount;
    if (loop && clip.keyCount != 0)
        return std::fmod(std::fmod(x, n) + n, n);
    return x;
}

glm::mat4 toMat4(const JointPose& pose)
{
    const auto [x, y, z, w] = pose.rotation;
    const float s = pose.scale;
    const auto& t = pose.translation;
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0) * s;
    m[1] = glm::vec4(2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0) * s;
    m[2] = glm::vec4(2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0) * s;
    m[3] = glm::vec4(t[0], t[1], t[2], 1);
    return m;
}

JointPalette jointPalette(const LocalPose& local)
{
    LocalPose world;
    JointPalette palette;
    for (size_t j = 0; j < local.size(); ++j) {
        const int parent = PlayerRig::kParent[j];
        world[j] = parent < 0 ? local[j] : formats::compose(world[static_cast<size_t>(parent)], local[j]);
        palette[j] = toMat4(world[j]);
    }
    return palette;
}

} // namespace vd26::presentation
