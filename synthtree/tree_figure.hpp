#pragma once
// The synthetic tree's footballer: the rig the player models carry and the
// poses its clips are written from. A pose names where each bone points in
// the model's space (y up, facing +z, the left side at -x); the key it
// becomes holds the joint rotations and places the player rig reads, so a
// clip shows on screen the figure its contact point and root describe.
//
// Units: pitch units here. The rig's unit is a quarter of that (the scene
// draws the skinned model at scale 0.25), clip channels are 1/16 of it.
#include <array>
#include <cstdint>
#include <vector>

namespace vd26::synthtree {

using FigVec = std::array<double, 3>;

// Lengths of the standing figure, pitch units: the pelvis stands 45 above
// the ground, the head joint 84, the head's crown about 105.
struct FigureSizes {
    static constexpr double kPelvis = 45;     // joint 0 above the soles when standing
    static constexpr double kLowerTorso = 12; // joint 0 to joint 1, straight up
    static constexpr double kUpperTorso = 11; // joint 1 to joint 2
    static constexpr double kNeck = 64.77 / 4; // the rig's fixed neck offset
    static constexpr double kShoulder = 16;   // across from joint 2
    static constexpr double kHipDrop = 12;    // the hips below joint 1
    static constexpr double kHip = 9;         // and across from it
    static constexpr double kUpperArm = 19, kForearm = 18;
    static constexpr double kThigh = 23, kShin = 18;
    static constexpr double kAnkle = 4;       // the sole below the ankle
    static constexpr double kToe = 12;        // the toe ahead of the ankle
    static constexpr double kHead = 20;       // the crown above the head joint
    static constexpr double kBallRadius = 8;  // a ball on the turf has its centre this high
};

struct FigureLimb {
    FigVec upper{0, -1, 0};
    FigVec lower{0, -1, 0};
};

// Bone directions in model space; they need not be unit vectors. Index 0 of
// the limb arrays is the left side, 1 the right.
struct FigurePose {
    FigVec pelvis{0, FigureSizes::kPelvis, 0}; // joint 0 from the root on the ground
    FigVec spine{0, 1, 0};
    FigVec head{0, 1, 0};
    std::array<FigureLimb, 2> arm{};
    std::array<FigureLimb, 2> leg{};
    std::array<FigVec, 2> foot{FigVec{0, 0, 1}, FigVec{0, 0, 1}};
    // The whole figure turned about the vertical, a 10-bit angle (1024 a
    // full turn) toward +x: the clip's own yaw, which the engine adds to the
    // player's facing. The bones above are given before the turn.
    double turn = 0;
};

// Points of a posed figure, model space, pitch units from the root.
struct FigurePoints {
    FigVec pelvis, head, crown;
    std::array<FigVec, 2> shoulder, hand, hip, knee, ankle, toe;
    double lowest; // the lowest point of the soles, hands and crown
};

FigurePoints figurePoints(const FigurePose& pose);

// The pose lifted or lowered so that its lowest point touches the ground.
FigurePose grounded(FigurePose pose);

// A direction from angles in degrees: `forward` tips a hanging limb toward
// +z (a standing bone toward -z when negative), `out` toward the side
// (negative: toward -x).
FigVec hanging(double forward, double out = 0);
FigVec rising(double forward, double out = 0);
// A foot flat on the ground turned by `pitch` degrees (toe up when positive).
FigVec footAt(double pitch);

// The standing figure, arms a little away from the body.
FigurePose standingPose();

// One key of a player clip (5 triplets, 14 quaternions) for a pose, its root
// travel and contact point (pitch units; the contact point from the clip's
// origin as the root is).
std::vector<int32_t> figureKey(const FigurePose& pose, FigVec root, FigVec contact, int phase = 0);

// Where a clip's contact point rides: the ball against that limb.
// Feet: the ball carried at his feet, just ahead of the root, as a dribbler
// runs with it.
enum class FigureContact { RightFoot, Head, Hands, RightKnee, Feet };

// The ball's centre against the limb for a pose, from the root, pitch units.
FigVec figureContact(const FigurePose& pose, FigureContact contact);

// A moment of a clip: at key `key` the pose, its lowest point `lift` above
// the ground, and the root's travel from the clip's start (pitch units).
// The keys between two beats blend them.
struct FigureBeat {
    double key;
    FigurePose pose;
    FigVec root{};
    double lift = 0;
};

// A clip of `keys` keys (2 ticks each, 4 with `flags` bit 0) through the
// beats; marks in ticks, -1 none.
std::vector<uint8_t> figureClip(int keys, const std::vector<FigureBeat>& beats, FigureContact contact, int16_t mark0,
                                int16_t mark1, int16_t mark2, uint16_t flags = 0);

// A running or walking figure at `phase` (0 to 1, a stride of each leg):
// thighs swing `swing` degrees each way, knees bend up to `knee`, arms swing
// `arms` with the elbows bent `elbows`, the body leans `lean` forward.
FigurePose gaitPose(double phase, double swing, double knee, double arms, double elbows, double lean);

// A kick by the right foot `step` keys after its toe meets the ball on the
// turf (negative: the back swing before), holding it on the foot for two
// keys before the follow-through, the left foot planted beside the ball;
// `power` 0 to 1 widens the swing.
FigurePose kickPose(double step, double power);

// Rest offsets of the 15 rig joints as the models store them, rig units.
std::array<std::array<float, 3>, 15> figureRestOffsets();

// A box of the figure's mesh in one joint's space, rig units.
struct FigureBox {
    int joint;
    std::array<float, 3> lo, hi;
};
const std::vector<FigureBox>& figureBoxes();

} // namespace vd26::synthtree
