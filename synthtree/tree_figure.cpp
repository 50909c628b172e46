#include "synthtree/tree_figure.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synthtree/anim_writer.hpp"
#include "synthtree/tree.hpp"

namespace vd26::synthtree {

namespace {

using Quat = std::array<double, 4>; // x, y, z, w
using S = FigureSizes;

constexpr double kRig = 4;       // rig units per pitch unit
constexpr double kChannel = 16;  // clip channel units per pitch unit
constexpr double kOne = 16384;   // a quaternion component of 1 in a key
constexpr int kParent[15] = {-1, 0, 1, 2, 3, 2, 5, 2, 7, 1, 9, 10, 1, 12, 13};

FigVec add(FigVec a, FigVec b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

FigVec scaled(FigVec a, double s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}

double dot(FigVec a, FigVec b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

FigVec cross(FigVec a, FigVec b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

FigVec unit(FigVec a)
{
    const double n = std::sqrt(dot(a, a));
    return n > 0 ? scaled(a, 1 / n) : FigVec{0, 1, 0};
}

Quat mul(Quat a, Quat b)
{
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Quat conj(Quat q)
{
    return {-q[0], -q[1], -q[2], q[3]};
}

FigVec rotate(Quat q, FigVec v)
{
    const FigVec u{q[0], q[1], q[2]};
    const FigVec t = scaled(cross(u, v), 2);
    return add(add(v, scaled(t, q[3])), cross(u, t));
}

// The rotation whose columns are the images of x, y and z.
Quat frame(FigVec x, FigVec y, FigVec z)
{
    const double m00 = x[0], m11 = y[1], m22 = z[2];
    const double tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        const double s = std::sqrt(tr + 1) * 2;
        q = {(y[2] - z[1]) / s, (z[0] - x[2]) / s, (x[1] - y[0]) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (y[0] + x[1]) / s, (z[0] + x[2]) / s, (y[2] - z[1]) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(y[0] + x[1]) / s, s / 4, (z[1] + y[2]) / s, (z[0] - x[2]) / s};
    } else {
        const double s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(z[0] + x[2]) / s, (z[1] + y[2]) / s, s / 4, (x[1] - y[0]) / s};
    }
    return q;
}

// Every bone lies along its joint's +x, the figure's right side along +z of
// each joint (the left-right mirror of a pose flips z).
const Quat kUp = frame({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
const Quat kDown = frame({0, -1, 0}, {0, 0, -1}, {1, 0, 0});
const Quat kForward = frame({0, 0, 1}, {0, -1, 0}, {1, 0, 0});

// The shortest turn taking unit a to unit b; a half turn goes over the front.
Quat arc(FigVec a, FigVec b)
{
    const double d = dot(a, b);
    if (d < -0.999999) {
        const FigVec axis = unit(std::abs(a[0]) < 0.9 ? cross(a, cross({1, 0, 0}, a)) : FigVec{0, 0, 1});
        return {axis[0], axis[1], axis[2], 0};
    }
    const FigVec c = cross(a, b);
    Quat q{c[0], c[1], c[2], 1 + d};
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& v : q)
        v /= n;
    return q;
}

Quat bone(Quat reference, FigVec rest, FigVec along)
{
    return mul(arc(rest, unit(along)), reference);
}

// A turn of a 10-bit angle about the vertical, +z toward +x.
Quat turned(double turn)
{
    const double half = turn * std::numbers::pi / 1024;
    return {0, std::sin(half), 0, std::cos(half)};
}

// Model-space rotation of every joint.
std::array<Quat, 15> worldRotations(const FigurePose& p)
{
    std::array<Quat, 15> w{};
    w[0] = {0, 0, 0, 1};
    w[1] = w[2] = bone(kUp, {0, 1, 0}, p.spine);
    w[3] = w[4] = bone(kUp, {0, 1, 0}, p.head);
    const size_t arms[2][2] = {{5, 6}, {7, 8}};
    const size_t legs[2][3] = {{12, 13, 14}, {9, 10, 11}};
    for (size_t side = 0; side < 2; ++side) {
        w[arms[side][0]] = bone(kDown, {0, -1, 0}, p.arm[side].upper);
        w[arms[side][1]] = bone(kDown, {0, -1, 0}, p.arm[side].lower);
        w[legs[side][0]] = bone(kDown, {0, -1, 0}, p.leg[side].upper);
        w[legs[side][1]] = bone(kDown, {0, -1, 0}, p.leg[side].lower);
        w[legs[side][2]] = bone(kForward, {0, 0, 1}, p.foot[side]);
    }
    // Joint 0 has no rotation of its own in a key: the turn rides on every
    // joint below it.
    const Quat turn = turned(p.turn);
    for (size_t j = 1; j < 15; ++j)
        w[j] = mul(turn, w[j]);
    return w;
}

// Places from a parent joint, in the parent's space, pitch units: the
// shoulders (left, right) and the hips (left, right).
constexpr FigVec kShoulderAt[2] = {{0, 0, -S::kShoulder}, {0, 0, S::kShoulder}};
constexpr FigVec kHipAt[2] = {{-S::kHipDrop, 0, -S::kHip}, {-S::kHipDrop, 0, S::kHip}};

int32_t channel(double v)
{
    return static_cast<int32_t>(std::lround(v));
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace

FigurePoints figurePoints(const FigurePose& pose)
{
    const auto w = worldRotations(pose);
    // Joint places from the root, pitch units.
    std::array<FigVec, 15> at{};
    at[0] = rotate(turned(pose.turn), pose.pelvis);
    const auto offsets = figureRestOffsets();
    for (size_t j = 1; j < 15; ++j) {
        const auto& o = offsets[j];
        FigVec local{o[0] / kRig, o[1] / kRig, o[2] / kRig};
        if (j == 5 || j == 7)
            local = kShoulderAt[j == 7];
        if (j == 9 || j == 12)
            local = kHipAt[j == 9];
        at[j] = add(at[static_cast<size_t>(kParent[j])], rotate(w[static_cast<size_t>(kParent[j])], local));
    }
    FigurePoints out{};
    out.pelvis = at[0];
    out.head = at[4];
    out.crown = add(at[4], rotate(w[4], {S::kHead, 0, 0}));
    const size_t arms[2] = {6, 8};
    const size_t legs[2][3] = {{12, 13, 14}, {9, 10, 11}};
    for (size_t s = 0; s < 2; ++s) {
        out.shoulder[s] = at[s ? 7 : 5];
        out.hand[s] = add(at[arms[s]], rotate(w[arms[s]], {S::kForearm, 0, 0}));
        out.hip[s] = at[legs[s][0]];
        out.knee[s] = at[legs[s][1]];
        out.ankle[s] = at[legs[s][2]];
        out.toe[s] = add(out.ankle[s], rotate(w[legs[s][2]], {S::kToe, S::kAnkle / 2, 0}));
    }
    // The lowest corner of the figure's boxes.
    double lowest = 1e9;
    for (const FigureBox& b : figureBoxes()) {
        const auto j = static_cast<size_t>(b.joint);
        for (unsigned k = 0; k < 8; ++k) {
            const FigVec c{(k & 1 ? b.hi[0] : b.lo[0]) / kRig, (k & 2 ? b.hi[1] : b.lo[1]) / kRig,
                           (k & 4 ? b.hi[2] : b.lo[2]) / kRig};
            lowest = std::min(lowest, add(at[j], rotate(w[j], c))[1]);
        }
    }
    out.lowest = lowest;
    return out;
}

FigurePose grounded(FigurePose pose)
{
    pose.pelvis[1] -= figurePoints(pose).lowest;
    return pose;
}

FigVec hanging(double forward, double out)
{
    const double f = radians(forward), o = radians(out);
    return {std::sin(o), -std::cos(o) * std::cos(f), std::cos(o) * std::sin(f)};
}

FigVec rising(double forward, double out)
{
    const double f = radians(forward), o = radians(out);
    return {std::sin(o), std::cos(o) * std::cos(f), std::cos(o) * std::sin(f)};
}

FigVec footAt(double pitch)
{
    const double p = radians(pitch);
    return {0, std::sin(p), std::cos(p)};
}

FigurePose standingPose()
{
    FigurePose p;
    p.arm[0].upper = p.arm[0].lower = hanging(0, -8);
    p.arm[1].upper = p.arm[1].lower = hanging(0, 8);
    return p;
}

std::vector<int32_t> figureKey(const FigurePose& pose, FigVec root, FigVec contact, int phase)
{
    static const std::array<Quat, 15> rest = [] {
        const auto w = worldRotations(standingPose());
        std::array<Quat, 15> local{};
        for (size_t j = 1; j < 15; ++j)
            local[j] = mul(conj(w[static_cast<size_t>(kParent[j])]), w[j]);
        return local;
    }();
    auto key = playerKey();
    key[1] = channel(pose.turn);
    key[2] = phase & 0xFF;
    key[3] = channel(root[0] * kChannel);
    key[4] = 0;
    key[5] = channel(root[2] * kChannel);
    key[6] = channel(contact[0] * kChannel);
    key[7] = channel(std::max(0.0, contact[1]) * kChannel);
    key[8] = channel(contact[2] * kChannel);
    // Joint 0 stands at the root's place plus triplet 0, a quarter of it in rig units.
    const FigVec pelvis = rotate(turned(pose.turn), pose.pelvis);
    key[9] = channel(pelvis[0] * kChannel);
    key[10] = channel(pelvis[1] * kChannel);
    key[11] = channel(pelvis[2] * kChannel);
    // Triplets 1 to 4 place the shoulders (joints 5 and 7) and hips (12 and 9).
    const std::pair<size_t, FigVec> places[4] = {
        {12, kShoulderAt[0]}, {15, kShoulderAt[1]}, {18, kHipAt[0]}, {21, kHipAt[1]}};
    for (const auto& [first, at] : places)
        for (size_t c = 0; c < 3; ++c)
            key[first + c] = channel(at[c] * kRig * 4);
    const auto w = worldRotations(pose);
    for (size_t j = 1; j < 15; ++j) {
        Quat local = mul(conj(w[static_cast<size_t>(kParent[j])]), w[j]);
        // One hemisphere per joint across every clip, so that keys blend
        // the short way; the body's turn rides on joint 1, whose hemisphere
        // turns with it.
        const Quat reference = j == 1 ? mul(turned(pose.turn), rest[j]) : rest[j];
        double side = 0;
        for (size_t c = 0; c < 4; ++c)
            side += local[c] * reference[c];
        if (side < 0)
            for (double& v : local)
                v = -v;
        // The rig reads the inverse of the stored rotation.
        const Quat stored = conj(local);
        for (size_t c = 0; c < 4; ++c)
            key[playerQuatChannel(j - 1, c)] = channel(stored[c] * kOne);
    }
    return key;
}

FigVec figureContact(const FigurePose& pose, FigureContact contact)
{
    const FigurePoints p = figurePoints(pose);
    // Ahead of him is along his turn.
    const FigVec ahead = rotate(turned(pose.turn), {0, 0, 1});
    switch (contact) {
    case FigureContact::RightFoot: {
        // The ball in front of the toe, struck a little below its middle.
        const FigVec toe = add(p.toe[1], scaled(ahead, S::kBallRadius - 2));
        return {toe[0], std::max(S::kBallRadius, p.toe[1][1] + S::kAnkle / 2 - 4), toe[2]};
    }
    case FigureContact::Head:
        // The ball against the forehead.
        return add(add(p.head, scaled(unit(add(p.crown, scaled(p.head, -1))), 12)), {0, 0, S::kBallRadius});
    case FigureContact::Hands: {
        const FigVec hands = scaled(add(p.hand[0], p.hand[1]), 0.5);
        const FigVec reach = unit(add(hands, scaled(scaled(add(p.shoulder[0], p.shoulder[1]), 0.5), -1)));
        return add(hands, scaled(reach, S::kBallRadius - 3));
    }
    case FigureContact::Feet:
        return add(scaled(ahead, 5), {0, S::kBallRadius, 0});
    case FigureContact::RightKnee:
        return add(p.knee[1], {0, 5 + S::kBallRadius, 0}); // on the thigh over the knee
    }
    return p.pelvis;
}

namespace {

FigVec mix(FigVec a, FigVec b, double t)
{
    return add(a, scaled(add(b, scaled(a, -1)), t));
}

FigurePose mixPose(const FigurePose& a, const FigurePose& b, double t)
{
    FigurePose o;
    o.pelvis = mix(a.pelvis, b.pelvis, t);
    o.spine = mix(a.spine, b.spine, t);
    o.head = mix(a.head, b.head, t);
    o.turn = a.turn + (b.turn - a.turn) * t;
    for (size_t s = 0; s < 2; ++s) {
        o.arm[s] = {mix(a.arm[s].upper, b.arm[s].upper, t), mix(a.arm[s].lower, b.arm[s].lower, t)};
        o.leg[s] = {mix(a.leg[s].upper, b.leg[s].upper, t), mix(a.leg[s].lower, b.leg[s].lower, t)};
        o.foot[s] = mix(a.foot[s], b.foot[s], t);
    }
    return o;
}

} // namespace

std::vector<uint8_t> figureClip(int keys, const std::vector<FigureBeat>& beats, FigureContact contact, int16_t mark0,
                                int16_t mark1, int16_t mark2, uint16_t flags)
{
    AnimSpec spec;
    spec.triplets = 5;
    spec.quaternions = 14;
    spec.flags = flags;
    spec.mark0 = mark0;
    spec.mark1 = mark1;
    spec.mark2 = mark2;
    for (int k = 0; k < keys; ++k) {
        size_t i = 0;
        while (i + 1 < beats.size() && beats[i + 1].key <= k)
            ++i;
        const FigureBeat& a = beats[i];
        const FigureBeat& b = i + 1 < beats.size() ? beats[i + 1] : a;
        const double t = b.key > a.key ? std::clamp((k - a.key) / (b.key - a.key), 0.0, 1.0) : 0.0;
        FigurePose pose = grounded(mixPose(a.pose, b.pose, t));
        pose.pelvis[1] += a.lift + (b.lift - a.lift) * t;
        const FigVec root = mix(a.root, b.root, t);
        spec.frames.push_back(figureKey(pose, root, add(root, figureContact(pose, contact)), k * 64));
    }
    return writeAnim(spec);
}

FigurePose gaitPose(double phase, double swing, double knee, double arms, double elbows, double lean)
{
    FigurePose p;
    // The body a little behind the root, the ball carried just ahead of it
    // between his feet.
    p.pelvis[2] = -6;
    p.spine = rising(lean);
    p.head = rising(lean / 2);
    for (size_t s = 0; s < 2; ++s) {
        // The right leg leads at phase 0, the left half a stride later.
        const double a = 2 * std::numbers::pi * (phase + (s == 0 ? 0.5 : 0));
        const double thigh = swing * std::sin(a);
        // The knee folds as the leg swings through, straight when it lands.
        const double bend = knee * std::max(0.0, std::sin(a - 1.9));
        p.leg[s] = {hanging(thigh), hanging(thigh - bend)};
        p.foot[s] = footAt(std::clamp(thigh - bend + 15, -60.0, 30.0));
        const double arm = -arms * std::sin(a) * 0.9;
        const double out = s == 0 ? -10 : 10;
        p.arm[s] = {hanging(arm, out), hanging(arm + elbows, out)};
    }
    return p;
}

FigurePose kickPose(double step, double power)
{
    // Keyed moments of the kicking leg: thigh angle and knee bend.
    struct Swing {
        double step, thigh, knee, lean;
    };
    const Swing swings[] = {{-3, 0, 10, 5},
                            {-1, -30 - 10 * power, 90, 5},
                            {0, 12, 25, 0},
                            {1, 14 + power, 22, -2},
                            {2, 17 + 2 * power, 20, -4},
                            {3, 55 + 15 * power, 5, -8},
                            {5, 10, 15, 0}};
    size_t i = 0;
    while (i + 1 < std::size(swings) && swings[i + 1].step <= step)
        ++i;
    const Swing& a = swings[i];
    const Swing& b = i + 1 < std::size(swings) ? swings[i + 1] : a;
    const double t = b.step > a.step ? std::clamp((step - a.step) / (b.step - a.step), 0.0, 1.0) : 0.0;
    const double thigh = a.thigh + (b.thigh - a.thigh) * t;
    const double knee = a.knee + (b.knee - a.knee) * t;
    const double lean = a.lean + (b.lean - a.lean) * t;
    FigurePose p;
    // The body stands to the left of the ball and behind the root, so that
    // the kicking foot meets the ball on the clip's own line just ahead of
    // the root, where a dribbled ball is.
    p.pelvis[0] = -FigureSizes::kHip;
    p.pelvis[2] = -12;
    p.spine = rising(lean);
    p.head = rising(lean + 15);
    p.leg[1] = {hanging(thigh), hanging(thigh - knee)};
    p.foot[1] = footAt(std::clamp(thigh - knee - 10, -60.0, 20.0));
    // The standing leg beside the ball, a little bent.
    p.leg[0] = {hanging(8, -6), hanging(-6, -6)};
    p.foot[0] = footAt(0);
    // Arms out for balance, the left one forward.
    p.arm[0] = {hanging(25, -45), hanging(45, -35)};
    p.arm[1] = {hanging(-25, 40), hanging(-5, 30)};
    return p;
}

std::array<std::array<float, 3>, 15> figureRestOffsets()
{
    const auto r = [](double x, double y, double z) {
        return std::array<float, 3>{static_cast<float>(x * kRig), static_cast<float>(y * kRig),
                                    static_cast<float>(z * kRig)};
    };
    return {r(0, S::kPelvis, 0),
            r(0, S::kLowerTorso, 0),
            r(S::kUpperTorso, 0, 0),
            std::array<float, 3>{64.77f, 0, 0},
            r(0, 0, 0),
            r(0, 0, -S::kShoulder),
            r(S::kUpperArm, 0, 0),
            r(0, 0, S::kShoulder),
            r(S::kUpperArm, 0, 0),
            r(-S::kHipDrop, 0, S::kHip),
            r(S::kThigh, 0, 0),
            r(S::kShin, 0, 0),
            r(-S::kHipDrop, 0, -S::kHip),
            r(S::kThigh, 0, 0),
            r(S::kShin, 0, 0)};
}

const std::vector<FigureBox>& figureBoxes()
{
    static const std::vector<FigureBox> boxes = [] {
        // Pitch units in each joint's space: +x along the bone, +z to the
        // figure's right; joint 0's space is the model's.
        struct Box {
            int joint;
            FigVec lo, hi;
        };
        const Box pitch[] = {
            {0, {-9.5, -7, -5.5}, {9.5, 12, 5.5}},          // hips
            {1, {0, -5.5, -9.5}, {S::kUpperTorso, 5.5, 9.5}}, // belly
            {2, {0, -6, -12}, {9, 6, 12}},                   // chest
            {3, {-8, -3, -3}, {0.5, 3, 3}},                  // neck
            {4, {0, -7.5, -7}, {S::kHead, 8.5, 7}},          // head, the face toward +y
            {5, {-2, -4.5, -4.5}, {S::kUpperArm, 4.5, 4.5}},
            {6, {0, -3.8, -3.8}, {S::kForearm, 3.8, 3.8}},
            {7, {-2, -4.5, -4.5}, {S::kUpperArm, 4.5, 4.5}},
            {8, {0, -3.8, -3.8}, {S::kForearm, 3.8, 3.8}},
            {9, {-3, -5.5, -5}, {S::kThigh, 5.5, 5}},
            {10, {0, -4, -4}, {S::kShin, 4, 4}},
            {11, {-3.5, -2, -3.5}, {S::kToe, S::kAnkle, 3.5}}, // a foot's +y points down
            {12, {-3, -5.5, -5}, {S::kThigh, 5.5, 5}},
            {13, {0, -4, -4}, {S::kShin, 4, 4}},
            {14, {-3.5, -2, -3.5}, {S::kToe, S::kAnkle, 3.5}},
        };
        std::vector<FigureBox> out;
        for (const Box& b : pitch) {
            FigureBox f{b.joint, {}, {}};
            for (size_t c = 0; c < 3; ++c) {
                f.lo[c] = static_cast<float>(b.lo[c] * kRig);
                f.hi[c] = static_cast<float>(b.hi[c] * kRig);
            }
            out.push_back(f);
        }
        return out;
    }();
    return boxes;
}

} // namespace vd26::synthtree
