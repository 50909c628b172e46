// Sampling player clips into poses and chaining them into joint matrices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include <glm/glm.hpp>

#include "fixtures/temp_dir.hpp"
#include "synthtree/anim_writer.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/pcmd_writer.hpp"
#include "formats/pcmd.hpp"
#include "presentation/match/pose.hpp"
#include "sim/data/data.hpp"

namespace vd26::presentation {
namespace {

using formats::AnimClip;
using formats::JointPose;
using formats::PlayerRig;
using synthtree::playerKey;
using synthtree::playerQuatChannel;

using Quat = std::array<float, 4>;
// 0x4000 is 16384, so a stored 8192 reads as 0.5.
constexpr float kQ = 0x4000; // a stored quaternion's unit

// Stores the rotation `q` (x, y, z, w) for `joint` (1..14) in a key, as the
// rig reads it back: the stored vector part is the negated one.
void setJoint(std::vector<int32_t>& key, size_t joint, Quat q)
{
    // Negating x, y and z undoes the negation the rig applies on reading. For example, aboutZ(π/2)
    // has z = 0.7071, which is stored as lround(-0.7071 × 16384) = -11585.
    const float sign[4] = {-1, -1, -1, 1};
    for (size_t c = 0; c < 4; ++c)
        key[playerQuatChannel(joint - 1, c)] = static_cast<int32_t>(std::lround(sign[c] * q[c] * kQ));
}

Quat aboutZ(float radians)
{
    // A half-angle quaternion: 90 degrees gives (0, 0, 0.7071, 0.7071).
    return {0, 0, std::sin(radians / 2), std::cos(radians / 2)};
}

// Five triplets and fourteen quaternions is the layout the rig samples; with triplets set to 4,
// samplePose throws FormatError. keyCount follows the number of keys given.
AnimClip clipOf(std::vector<std::vector<int32_t>> keys, uint16_t flags = 0)
{
    AnimClip clip;
    clip.keyCount = static_cast<uint16_t>(keys.size());
    clip.flags = flags;
    clip.triplets = 5;
    clip.quaternions = 14;
    clip.channels = synthtree::animChannels(5, 14);
    clip.frames = std::move(keys);
    return clip;
}

// Four frames: the neck turns a further 20 degrees a frame, the root travels
// 100 quarter units in x and 40 in z a frame, and the first triplet (the
// root's own sway) moves by 8 and -4.
AnimClip fourFrames()
{
    // Per RootTravelIsRemovedUnlessKept, channels 3 and 5 carry the root travel and channels 9 to
    // 11 the first triplet, all scaled by 0.25. So frame k moves the root 25k in x and 10k in z,
    // and sways it by (2k, 3, -k).
    std::vector<std::vector<int32_t>> keys;
    for (int k = 0; k < 4; ++k) {
        auto key = playerKey();
        setJoint(key, 3, aboutZ(static_cast<float>(k) * 20 * std::numbers::pi_v<float> / 180));
        key[3] = 100 * k;
        key[5] = 40 * k;
        key[9] = 8 * k;
        key[10] = 12;
        key[11] = -4 * k;
        keys.push_back(std::move(key));
    }
    return clipOf(std::move(keys));
}

class Pose : public testing::Test {
protected:
    // A rig built from the synthesized player model, shared by every Pose test.
    const PlayerRig rig = PlayerRig::fromModel(synthtree::playerModel());
};

// Translations get 100 times the rotation tolerance, and scale is compared exactly. With a
// tolerance of 0, every component must match exactly.
void expectPoseNear(const LocalPose& actual, const LocalPose& expected, float tolerance = 1e-6f)
{
    for (size_t j = 0; j < actual.size(); ++j) {
        SCOPED_TRACE(testing::Message() << "joint " << j);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(actual[j].rotation[k], expected[j].rotation[k], tolerance);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[j].translation[k], expected[j].translation[k], tolerance * 100);
        EXPECT_EQ(actual[j].scale, expected[j].scale);
    }
}

// Frames a and b of the rig mixed by f as the sampling describes it,
// worked out on the rig's own frames.
LocalPose mix(const PlayerRig& rig, const AnimClip& clip, size_t a, size_t b, float f)
{
    LocalPose pose = rig.localPose(clip, a);
    const LocalPose next = rig.localPose(clip, b);
    for (size_t j = 0; j < pose.size(); ++j) {
        Quat q;
        float length = 0;
        for (size_t k = 0; k < 4; ++k) {
            q[k] = pose[j].rotation[k] * (1 - f) + next[j].rotation[k] * f;
            length += q[k] * q[k];
        }
        for (size_t k = 0; k < 4; ++k)
            pose[j].rotation[k] = q[k] / std::sqrt(length);
        for (size_t k = 0; k < 3; ++k)
            pose[j].translation[k] = pose[j].translation[k] * (1 - f) + next[j].translation[k] * f;
    }
    return pose;
}

TEST_F(Pose, PositionPicksFramesAndFraction)
{
    const AnimClip clip = fourFrames();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* what; float position; bool quantize; size_t a; size_t b; float f; };
    // Positions are clamped to frames 0..3, and NaN reads as 0. Quantising floors the fraction to
    // sixteenths: 2.99 gives 0.99 × 16 = 15.84, so 15/16, and 1.05 gives 0.8, so 0.
    const Case cases[] = {
        {"before the start", -3, false, 0, 0, 0},
        {"past the end: the last frame exactly", 7.5f, false, 3, 3, 0},
        {"exactly on a frame", 1, false, 1, 1, 0},
        {"2.99 quantised: fifteen sixteenths", 2.99f, true, 2, 3, 15.0f / 16},
        {"2.99 as it is", 2.99f, false, 2, 3, 2.99f - 2},
        {"a sixteenth is kept by quantising", 1.0625f, true, 1, 2, 1.0f / 16},
        {"under a sixteenth quantises to the frame", 1.05f, true, 1, 1, 0},
        {"NaN reads as frame 0", std::numeric_limits<float>::quiet_NaN(), false, 0, 0, 0},
        {"infinity: the last frame", inf, false, 3, 3, 0},
        {"minus infinity: the first", -inf, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The root travel is kept so the root can be compared with mix, which never removes it.
        const LocalPose pose = samplePose(rig, clip, c.position, {.quantize = c.quantize, .keepRootMotion = true});
        expectPoseNear(pose, mix(rig, clip, c.a, c.b, c.f));
    }
}

TEST_F(Pose, OneFrameClipGivesThatFrameEverywhere)
{
    auto key = playerKey();
    setJoint(key, 7, aboutZ(1));
    const AnimClip clip = clipOf({key});
    // With a single frame, every position must give frame 0 exactly, so no blend arithmetic may
    // creep in.
    for (const float position : {-1.0f, 0.0f, 0.5f, 5.0f}) {
        SCOPED_TRACE(position);
        expectPoseNear(samplePose(rig, clip, position, {.keepRootMotion = true}), rig.localPose(clip, 0), 0);
    }
}

TEST_F(Pose, RootTravelIsRemovedUnlessKept)
{
    const AnimClip clip = fourFrames();
    for (const float position : {0.0f, 1.0f, 1.5f, 2.25f, 3.0f}) {
        // At p = 1.5, the removed pose keeps only the sway, x = 3, while the kept pose adds 25 ×
        // 1.5 for x = 40.5. In z, the kept pose gives 10p - p = 9p.
        SCOPED_TRACE(position);
        // Only the first triplet's sway stays: 0.25 × (8p, 12, -4p).
        const auto removed = samplePose(rig, clip, position, {});
        EXPECT_NEAR(removed[0].translation[0], 2 * position, 1e-4);
        EXPECT_NEAR(removed[0].translation[1], 3, 1e-4);
        EXPECT_NEAR(removed[0].translation[2], -position, 1e-4);
        const auto kept = samplePose(rig, clip, position, {.keepRootMotion = true});
        EXPECT_NEAR(kept[0].translation[0], 25 * position + 2 * position, 1e-3);
        EXPECT_NEAR(kept[0].translation[2], 10 * position - position, 1e-3);
        // Nothing else moves.
        for (size_t j = 1; j < kept.size(); ++j)
            EXPECT_EQ(kept[j].translation, removed[j].translation) << j;
    }
}

TEST_F(Pose, MirrorExchangesSidesAndUndoesItself)
{
    // Every joint turned differently and the limbs moved, so a wrong pair or
    // a missed sign shows.
    auto key = playerKey();
    // Joint j turns 0.1j radians about the unit axis (1, 2, 3)/√14, so no two joints share a
    // rotation.
    for (size_t j = 1; j < PlayerRig::kJoints; ++j) {
        const float a = 0.1f * static_cast<float>(j);
        const float n = std::sqrt(1 + 4 + 9.0f);
        const float s = std::sin(a / 2) / n;
        setJoint(key, j, {s, 2 * s, 3 * s, std::cos(a / 2)});
    }
    // Channels 9 to 23 get 3c - 40, which is never zero because 40 is not a multiple of 3. So
    // every triplet's components move.
    for (size_t c = 9; c < 24; ++c)
        key[c] = static_cast<int32_t>(c * 3) - 40;
    const AnimClip clip = clipOf({key});
    const LocalPose plain = samplePose(rig, clip, 0, {.keepRootMotion = true});
    const LocalPose mirrored = samplePose(rig, clip, 0, {.mirror = true, .keepRootMotion = true});

    LocalPose twice = mirrored;
    mirrorPose(twice);
    // Mirroring is its own inverse, bit for bit: two mirrors must reproduce the plain pose with
    // tolerance 0.
    expectPoseNear(twice, plain, 0);

    // A reflected rotation negates x and y and keeps z and w.
    const auto reflected = [](const JointPose& p) {
        return Quat{-p.rotation[0], -p.rotation[1], p.rotation[2], p.rotation[3]};
    };
    EXPECT_EQ(mirrored[0].translation[0], -plain[0].translation[0]);
    EXPECT_EQ(mirrored[0].translation[2], plain[0].translation[2]);
    // Joints 0 to 4 stay in place and only have their rotation reflected. Apart from the root,
    // their translations do not change.
    for (size_t j = 0; j <= 4; ++j) {
        EXPECT_EQ(mirrored[j].rotation, reflected(plain[j])) << j;
        if (j > 0) {
            EXPECT_EQ(mirrored[j].translation, plain[j].translation) << j;
        }
    }
    struct Pair { size_t left; size_t right; bool flipZ; };
    // Each pair swaps both ways. Pairs marked flipZ also negate the translation's z; the others
    // copy it as is.
    for (const Pair p : {Pair{5, 7, true}, Pair{6, 8, false}, Pair{9, 12, true}, Pair{10, 13, false},
                         Pair{11, 14, false}}) {
        for (const auto& [to, from] : {std::pair{p.left, p.right}, std::pair{p.right, p.left}}) {
            SCOPED_TRACE(testing::Message() << to << " from " << from);
            EXPECT_EQ(mirrored[to].rotation, reflected(plain[from]));
            const auto& t = plain[from].translation;
            EXPECT_EQ(mirrored[to].translation, (std::array<float, 3>{t[0], t[1], p.flipZ ? -t[2] : t[2]}));
        }
    }
}

// Halfway, the components are (0, 0, -0.3536, 0.1464). Normalised, they give z = -0.9239 and w =
// 0.3827, and 2 × atan2(-0.9239, 0.3827) is -135 degrees.
TEST_F(Pose, QuaternionsBlendComponentWiseTheLongWay)
{
    // The neck from no turn to -(90 degrees about z): the same rotation as +90,
    // stored with the opposite sign. A shortest-arc blend would turn it 45
    // degrees; component by component it goes round the other way, to -135.
    auto first = playerKey();
    auto second = playerKey();
    const Quat q = aboutZ(std::numbers::pi_v<float> / 2);
    setJoint(second, 3, {-q[0], -q[1], -q[2], -q[3]});
    const AnimClip clip = clipOf({first, second});
    const auto pose = samplePose(rig, clip, 0.5f, {});
    const glm::mat4 m = toMat4(pose[3]);
    // The first column of a rotation about z is (cos θ, sin θ), so atan2 of its two entries gives
    // θ.
    const float angle = std::atan2(m[0][1], m[0][0]) * 180 / std::numbers::pi_v<float>;
    EXPECT_NEAR(angle, -135, 0.05);
}

TEST_F(Pose, OppositeQuaternionsHalfWayKeepTheEarlierFrame)
{
    // Whole ticks land on half frames, where q and -q cancel out.
    auto first = playerKey();
    auto second = playerKey();
    const Quat q = aboutZ(0.7f);
    setJoint(first, 6, q);
    setJoint(second, 6, {-q[0], -q[1], -q[2], -q[3]});
    const AnimClip clip = clipOf({first, second});
    for (const bool quantize : {false, true}) {
        // At 0.5, q + (-q) sums to zero, and the test expects frame 0's rotation in place of a
        // zero quaternion.
        const auto pose = samplePose(rig, clip, 0.5f, {.quantize = quantize});
        EXPECT_EQ(pose[6].rotation, rig.localPose(clip, 0)[6].rotation);
        // The palette must stay finite, with no NaN from dividing by a zero length.
        for (const glm::mat4& m : jointPalette(pose))
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    ASSERT_TRUE(std::isfinite(m[c][r]));
    }
}

TEST_F(Pose, RefusesClipsItCannotSample)
{
    EXPECT_THAT([&] { (void)samplePose(rig, AnimClip{}, 0, {}); },
                testing::ThrowsMessage<std::invalid_argument>(testing::StrEq("samplePose: empty clip")));

    AnimClip notPlayer = fourFrames();
    notPlayer.triplets = 4;
    // Four triplets is not the player layout, so the rig rejects the clip as malformed.
    EXPECT_THROW((void)samplePose(rig, notPlayer, 0, {}), FormatError);

    auto zero = playerKey();
    // Clearing w on joint 3's quaternion (0-based 2) is expected to leave that quaternion all
    // zero.
    zero[playerQuatChannel(2, 3)] = 0;
    EXPECT_THAT([&] { (void)samplePose(rig, clipOf({zero}), 0, {}); },
                fixtures::throwsFormat("player rig: zero quaternion"));

    // A key count beyond the frame records stored.
    AnimClip shortOfFrames = fourFrames();
    shortOfFrames.frames.pop_back();
    EXPECT_THROW((void)samplePose(rig, shortOfFrames, 2.5f, {}), std::out_of_range);
    EXPECT_NO_THROW((void)samplePose(rig, shortOfFrames, 1.5f, {}));
}

TEST(ClipKey, TimeUnitsPerFrameAndWrapping)
{
    AnimClip clip = fourFrames();
    struct Case { uint16_t flags; float time; bool loop; float key; };
    // With flags 0, a frame is two time units; with flag 1 it is four. Looping wraps modulo the
    // four keys: 9 gives 4.5, then 0.5, and -1 gives -0.5, then 3.5. The 0x8000 bit leaves the
    // rate at two.
    const Case cases[] = {
        {0, 5, false, 2.5f},   {1, 5, false, 1.25f}, {0, 9, false, 4.5f}, {0, 9, true, 0.5f},
        {0, -1, true, 3.5f},   {0, -1, false, -0.5f}, {1, 16, true, 0},   {0x8000, 3, false, 1.5f},
    };
    for (const auto& c : cases) {
        clip.flags = c.flags;
        EXPECT_FLOAT_EQ(clipKey(clip, c.time, c.loop), c.key) << c.flags << " " << c.time << " " << c.loop;
    }
    EXPECT_FLOAT_EQ(clipKey(AnimClip{}, -7, true), -3.5f); // no frames: nothing to wrap into
}

TEST(Palette, MatrixOfATransform)
{
    // Not normalised first: (0, 0, 1, 1) is used as it stands.
    JointPose p;
    p.rotation = {0, 0, 1, 1};
    p.translation = {5, 6, 7};
    p.scale = 2;
    const glm::mat4 m = toMat4(p);
    EXPECT_EQ(m[0], glm::vec4(-2, 4, 0, 0));
    EXPECT_EQ(m[1], glm::vec4(-4, -2, 0, 0));
    EXPECT_EQ(m[2], glm::vec4(0, 0, 2, 0));
    EXPECT_EQ(m[3], glm::vec4(5, 6, 7, 1));
}

TEST(Palette, ChainsJointsAsComposeDoes)
{
    // Turns, offsets and scales on every joint.
    LocalPose local;
    for (size_t j = 0; j < local.size(); ++j) {
        const float a = 0.3f * static_cast<float>(j + 1);
        const float n = std::sqrt(1 + 1 + 4.0f);
        // sin²a × (1 + 1 + 4)/6 + cos²a = 1, so each rotation is unit length. Joints 0, 3, 6, 9
        // and 12 get scale 1.5.
        local[j].rotation = {std::sin(a) / n, std::sin(a) / n, 2 * std::sin(a) / n, std::cos(a)};
        local[j].translation = {static_cast<float>(j), 10 - static_cast<float>(j), 3};
        local[j].scale = j % 3 == 0 ? 1.5f : 1.0f;
    }
    const JointPalette palette = jointPalette(local);
    std::array<JointPose, PlayerRig::kJoints> world;
    for (size_t j = 0; j < local.size(); ++j) {
        // World poses are built in index order, so each parent's entry must already be filled;
        // this relies on every parent index being lower than its child's.
        const int parent = PlayerRig::kParent[j];
        world[j] = parent < 0 ? local[j] : formats::compose(world[static_cast<size_t>(parent)], local[j]);
        for (const std::array<float, 3> p : {std::array<float, 3>{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 2}}) {
            const auto r = formats::rotate(world[j].rotation, {p[0] * world[j].scale, p[1] * world[j].scale,
                                                               p[2] * world[j].scale});
            // The palette matrix applied to a point must equal world translation + rotation(scale
            // × point).
            const glm::vec4 got = palette[j] * glm::vec4(p[0], p[1], p[2], 1);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], world[j].translation[k] + r[k], 1e-3) << j;
        }
    }
}

// Rotation part of a matrix, scale 1 expected: columns of length 1 at right angles.
void expectOrthonormal(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            ASSERT_TRUE(std::isfinite(m[c][r]));
    // For a pure rotation, RᵀR is the identity: unit columns that are mutually at right angles.
    const glm::mat3 r(m);
    const glm::mat3 product = glm::transpose(r) * r;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(product[c][k], c == k ? 1.0f : 0.0f, 1e-4);
}

TEST(TreeClips, EveryClipGivesFiniteOrthonormalPalettes)
{
    sim::MatchData data;
    ASSERT_TRUE(sim::loadMatchAnimData(data, fixtures::sharedTree()));
    ASSERT_TRUE(data.playerRigLoaded);
    size_t sampled = 0;
    for (const auto& entry : data.animData.clips) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(entry.payload);
        const AnimClip& clip = *entry.payload;
        // Samples every quarter frame from 0 to keyCount - 1, mirrored and not. keyCount is
        // promoted to int, so a zero-key clip gives an upper bound of -4 and samples nothing.
        for (int quarter = 0; quarter <= 4 * (clip.keyCount - 1); ++quarter)
            for (const bool mirror : {false, true}) {
                const auto palette =
                    jointPalette(samplePose(data.playerRig, clip, 0.25f * static_cast<float>(quarter), {.mirror = mirror}));
                for (const glm::mat4& m : palette)
                    expectOrthonormal(m);
            }
        ++sampled;
    }
    // Requiring more than five clips keeps a nearly empty tree from passing without testing
    // anything.
    EXPECT_GT(sampled, 5u);
}

} // namespace
} // namespace vd26::presentation
