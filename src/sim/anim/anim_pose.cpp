// The posed body of a player (16 points for body blocks) from the rig and
// his instance, and the head aim. The pose is float, as the rig is; nothing
// of it is stored in the World.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>

#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"

namespace vd26::sim {

using namespace anim;

namespace {

using formats::JointPose;
using formats::PlayerRig;
using Points = std::array<Vec3, kBodyPoints>;
using Joints = std::array<JointPose, PlayerRig::kJoints>;

// Standing figure, pitch units from the player's position.
constexpr std::array<std::array<int32_t, 3>, kBodyPoints> kStanding = {{
    {0, 45, 0}, {0, 57, 0}, {0, 68, 0}, {0, 84, 0},
    {-16, 68, 0}, {-22, 50, 0}, {-27, 34, 0},
    {16, 68, 0}, {22, 50, 0}, {27, 34, 0},
    {-9, 45, 0}, {-10, 22, 0}, {-11, 3, 11},
    {9, 45, 0}, {10, 22, 0}, {11, 3, 11},
}};

// Joint of each body point; a limb end is marked by its upper joint.
struct PointSource {
    int joint;
    int upper; // -1: the joint itself; else the end beyond `joint`, away from `upper`
};
constexpr std::array<PointSource, kBodyPoints> kPointSource = {{
    {0, -1}, {1, -1}, {2, -1}, {4, -1},
    {5, -1}, {6, -1}, {6, 5},
    {7, -1}, {8, -1}, {8, 7},
    {9, -1}, {10, -1}, {10, 9},
    {12, -1}, {13, -1}, {13, 12},
}};

// Joints whose poses a mirrored clip swaps (left and right).
constexpr std::array<std::array<size_t, 2>, 5> kMirrorPairs = {{{5, 7}, {6, 8}, {9, 12}, {10, 13}, {11, 14}}};

constexpr float kLimbEnd = 0.55f;
constexpr float kLimbDrop = 4.0f;
// A rig unit is a quarter of a pitch unit: the rig takes a clip's root
// channels (1/16 unit) at 0.25, the match scene draws the same rig at 0.25,
// and the standing figure below is the rig's own rest pose at that scale
// (the neck's rest offset of 64.77 is the 16 units from upper torso to
// head). So a rig coordinate becomes 16.16 pitch units by x 16384.
constexpr float kRigToFixed = 16384.0f;

// A float in 16.16 range truncated toward zero; NaN and overflow read as the
// nearest value that fits, never as undefined behaviour.
int32_t truncFixed(float v)
{
    if (!(v == v))
        return 0;
    constexpr float kLimit = 2147483520.0f; // largest float below 2^31
    return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit));
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

JointPose blendPose(JointPose const& a, JointPose b, float t)
{
    JointPose out;
    for (size_t k = 0; k < 3; ++k)
        out.translation[k] = lerp(a.translation[k], b.translation[k], t);
    out.scale = lerp(a.scale, b.scale, t);
    float dot = 0;
    for (size_t k = 0; k < 4; ++k)
        dot += a.rotation[k] * b.rotation[k];
    if (dot < 0)
        for (float& v : b.rotation)
            v = -v;
    float len2 = 0;
    for (size_t k = 0; k < 4; ++k) {
        out.rotation[k] = lerp(a.rotation[k], b.rotation[k], t);
        len2 += out.rotation[k] * out.rotation[k];
    }
    const float len = std::sqrt(len2);
    if (len > 0)
        for (float& v : out.rotation)
            v /= len;
    return out;
}

std::optional<Joints> localJoints(PlayerRig const& rig, formats::AnimClip const& clip, int frameA, int frameB,
                                  int fraction)
{
    const int last = clip.keyCount - 1;
    const auto fa = static_cast<size_t>(std::clamp(frameA, 0, last));
    const auto fb = static_cast<size_t>(std::clamp(frameB, 0, last));
    try {
        const Joints a = rig.localPose(clip, fa);
        const Joints b = fb == fa ? a : rig.localPose(clip, fb);
        const float t = static_cast<float>(fraction) / 65536.0f;
        Joints out;
        for (size_t j = 0; j < out.size(); ++j)
            out[j] = blendPose(a[j], b[j], t);
        return out;
    } catch (const std::exception&) {
        // A clip the rig cannot pose (a format error) leaves the body standing.
    }
    return std::nullopt;
}

using RigPoints = std::array<std::array<float, 3>, kBodyPoints>;

// The 16 body points of a clip's pose between two keys, in rig units from
// the model's origin; none when the rig, the clip's payload or a usable pose
// is missing.
std::optional<RigPoints> rigPoints(MatchData const& data, AnimClip const& c, int frameA, int frameB, int fraction,
                                   bool mirrored)
{
    if (!data.playerRigLoaded)
        return std::nullopt;
    const formats::AnimClip* clip = c.payload.get();
    if (!clip || clip->triplets != 5 || clip->quaternions != 14 || clip->keyCount == 0)
        return std::nullopt;
    auto local = localJoints(data.playerRig, *clip, frameA, frameB, fraction);
    if (!local)
        return std::nullopt;
    Joints& joints = *local;
    if (mirrored) {
        for (const auto& [l, r] : kMirrorPairs)
            std::swap(joints[l], joints[r]);
        for (JointPose& j : joints) {
            j.rotation[0] = -j.rotation[0];
            j.rotation[2] = -j.rotation[2];
            j.translation[0] = -j.translation[0];
        }
    }
    Joints model;
    for (size_t j = 0; j < joints.size(); ++j) {
        const int parent = PlayerRig::kParent[j];
        model[j] = parent < 0 ? joints[j] : formats::compose(model[static_cast<size_t>(parent)], joints[j]);
    }

    RigPoints points;
    for (size_t i = 0; i < kBodyPoints; ++i) {
        const auto& end = model[static_cast<size_t>(kPointSource[i].joint)].translation;
        points[i] = end;
        if (kPointSource[i].upper < 0)
            continue;
        const auto& up = model[static_cast<size_t>(kPointSource[i].upper)].translation;
        const float d[3] = {end[0] - up[0], end[1] - up[1], end[2] - up[2]};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (len > 0) {
            for (size_t k = 0; k < 3; ++k)
                points[i][k] = end[k] + d[k] / len * kLimbEnd;
        } else {
            points[i][1] = end[1] - kLimbDrop;
        }
    }
    return points;
}

// The 16 world points of an instance's pose; none when no pose can be
// computed.
std::optional<Points> posedBones(World const& w, AnimInstance const& x, PlayerState const& p)
{
    const std::optional<RigPoints> rig =
        rigPoints(matchData(w), clipAt(w, x.clip), x.frameA, x.frameB, x.keyFraction, (x.flags & kMirrored) != 0);
    if (!rig)
        return std::nullopt;
    const RigPoints& rigPoints = *rig;
    const int32_t px = pos16(p.pos.x, p.posFrac[0]);
    const int32_t py = pos16(p.pos.y, p.posFrac[1]);
    const int32_t pz = pos16(p.pos.z, p.posFrac[2]);
    const auto& p0 = rigPoints[0];
    Points out;
    for (size_t i = 0; i < kBodyPoints; ++i) {
        const int32_t a = truncFixed((rigPoints[i][0] - p0[0]) * kRigToFixed);
        const int32_t b = truncFixed((rigPoints[i][2] - p0[2]) * kRigToFixed);
        out[i].x = px + rmul(x.yawCos, a) + rmul(b, -int64_t{x.yawNegSin});
        out[i].z = pz + rmul(a, x.yawNegSin) + rmul(x.yawCos, b);
        out[i].y = py + truncFixed(rigPoints[i][1] * kRigToFixed);
    }
    return out;
}

// Limb ends of the body points: the two hands, then the two feet.
constexpr std::array<std::array<size_t, 2>, 2> kLimbEnds = {{{6, 9}, {12, 15}}};

// A rig offset as a signed byte of whole pitch units (4 rig units each), cut
// toward zero and held to the byte's range. Whole units keep every reach of
// a 112-unit figure from its pelvis (70 units at most, a hand above the head)
// inside the byte.
int8_t extentByte(float rigUnits)
{
    const float units = rigUnits * kRigToFixed / 65536.0f;
    return static_cast<int8_t>(std::clamp(truncFixed(units), -128, 127));
}

} // namespace

void Anim_evalSkeleton(World const& w, int player, Vec3 out[kBodyPoints])
{
    if (!validRow(player))
        return;
    const PlayerState& p = w.players[static_cast<size_t>(player)];
    const AnimInstance* x = instanceOf(w, player);
    std::optional<Points> mine = x ? posedBones(w, *x, p) : std::nullopt;
    if (mine) {
        const AnimInstance* o = slotAt(w, x->older);
        const int32_t weight = x->weight;
        if (o && weight >= 1 && weight <= 0xFFFF && (o->flags & kBlendingOut)) {
            if (const std::optional<Points> old = posedBones(w, *o, p)) {
                auto mix = [&](int32_t a, int32_t b) { return rmul(65536 - weight, a) + rmul(weight, b); };
                for (size_t i = 0; i < kBodyPoints; ++i)
                    (*mine)[i] = {mix((*old)[i].x, (*mine)[i].x), mix((*old)[i].y, (*mine)[i].y),
                                  mix((*old)[i].z, (*mine)[i].z)};
            }
        }
        std::copy(mine->begin(), mine->end(), out);
        return;
    }
    const int32_t px = pos16(p.pos.x, p.posFrac[0]);
    const int32_t py = pos16(p.pos.y, p.posFrac[1]);
    const int32_t pz = pos16(p.pos.z, p.posFrac[2]);
    for (size_t i = 0; i < kBodyPoints; ++i)
        out[i] = {px + kStanding[i][0] * 65536, py + kStanding[i][1] * 65536, pz + kStanding[i][2] * 65536};
}

void Anim_poseExtent(World const& w, int seq, int flag, int8_t* a, int8_t* b, int8_t* c)
{
    int8_t out[3] = {0, 0, 0};
    const SeqRecord rec = resolvedRecord(w, seq);
    if (rec.clip >= 0) {
        const AnimClip& clip = clipAt(w, rec.clip);
        const int32_t at = (clip.mark2 >= 0 ? clip.mark2 : clip.mark0) * 256;
        if (at >= 0) {
            const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(at >> ((clip.flags & 1) ? 2 : 1)) << 8);
            const std::optional<RigPoints> rig = rigPoints(matchData(w), clip, p >> 16, (p >> 16) + 1, p & 0xFFFF,
                                                           (rec.flags & kSeqMirror) != 0);
            if (rig) {
                // The limb of the pair that reaches farthest from the root.
                const auto& root = (*rig)[0];
                const auto reach = [&](size_t i) {
                    float d = 0;
                    for (size_t k = 0; k < 3; ++k)
                        d += ((*rig)[i][k] - root[k]) * ((*rig)[i][k] - root[k]);
                    return d;
                };
                const auto& pair = kLimbEnds[flag == kPoseExtentFoot ? 1 : 0];
                const auto& end = (*rig)[reach(pair[1]) > reach(pair[0]) ? pair[1] : pair[0]];
                out[0] = extentByte(end[0] - root[0]);
                out[1] = extentByte(end[1] - root[1]);
                out[2] = extentByte(end[2] - root[2]);
            }
        }
    }
    if (a)
        *a = out[0];
    if (b)
        *b = out[1];
    if (c)
        *c = out[2];
}

void Motion_updateHeadAim(World& w, int player, int placeInstance, int followHeading)
{
    AnimInstance* x = instanceOf(w, player);
    if (!x)
        return;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    if (((p.animFlags & kPlayFollowHeading) && !(p.animFlags & kPlayRechoose)) || followHeading) {
        const int y = (p.skillDir != 0 ? p.heading : p.facing) + seqRecord(w, p.animSeq - 1).yawOffset;
        if (y != x->yaw) {
            x->yaw = y;
            x->yawCos = cos10(y);
            x->yawNegSin = -sin10(y);
        }
    }
    int aimYaw = 0;
    int aimPitch = 0;
    if ((p.animFlags & kPlayMotionDriven) || placeInstance) {
        if (x->clip >= 0 && clipValid(w, x->clip))
            evalRoot(w, *x);
        x->origin.x = pos16(p.pos.x, p.posFrac[0]);
        x->origin.z = pos16(p.pos.z, p.posFrac[2]);
    }
    if (p.animFlags & kPlayMotionDriven) {
        const int step = std::max(0, w.anim.headTurnStep);
        const int t = instanceYaw(w, *x);
        int u = p.headYaw;
        int wanted = (p.skillDir >= 2 && p.skillDir <= 4) ? p.headPitchRest : -14;
        if (p.moveFlagsHigh & 0x20)
            wanted += 28;
        else if (p.moveFlagsHigh & 0x40)
            wanted -= 14;
        int turn = 0;
        if (p.moveFlagsHigh & 0x400) {
            turn = signedAngle(t - u);
        } else {
            const int d = std::clamp(signedAngle(p.headYawWanted - t), -142, 142);
            turn = signedAngle(t + d - u);
            if (p.moveFlagsHigh & 0x200)
                wanted = signedAngle(p.headPitchWanted);
        }
        if (turn != 0)
            u = signedAngle(u + std::clamp(turn, -step, step));
        aimYaw = std::clamp(signedAngle(u - t), -142, 142);
        p.headYaw = static_cast<int16_t>(t + aimYaw);
        const int e = std::clamp(wanted, -199, 142);
        if (p.headPitch != e)
            p.headPitch = static_cast<int16_t>(p.headPitch + std::clamp(e - p.headPitch, -step, step));
        aimPitch = p.headPitch;
    }
    x->aimYaw = aimYaw;
    x->aimPitch = aimPitch;
}

} // namespace vd26::sim
