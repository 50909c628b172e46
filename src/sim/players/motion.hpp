#pragma once
// Player motion: move targets, placing, facing and heading, turn classes,
// speed with acceleration and braking, arrival, and the cached vectors to
// the target and the ball. Also the one vector-angle rule of the simulation.
#include <cstdint>

#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// The 10-bit angle of (dx, dz), 0 along +z and 256 along +x, in -511..512:
// straight along -z is 512, and the zero vector gives 128.
int atan2i(int dx, int dz);
// |dx| + |dz| - min(|dx|, |dz|) / 2.
int octDistance(int dx, int dz);
// Sine and cosine (16.16) of a 10-bit angle from the quarter-wave table.
void sinCos10(int angle, int32_t& s, int32_t& c);
// A 10-bit angle difference sign-extended into -511..512 (Math_signedAngle).
int signed10(int angle);
// |a - b| folded into 0..512.
int angleGap(int a, int b);
// (d * s + 0x8000) >> 16 with a 64-bit product.
int32_t scale16(int64_t d, int32_t s);

// Turn class rule: 0 up to the class's low bound, 2 above its high bound,
// else 1.
int Motion_turnClassFor(int turn, int currentClass);

Vec3 const& Motion_targetVec(World const& w, int row);
void Motion_setTarget(World& w, int row, Vec3 const& target);
// True when the player is already within 8 units of it.
bool Motion_setTargetAlt(World& w, int row, Vec3 const& target);
// No turning when faceTo is null.
void Motion_warpTo(World& w, int row, Vec3 const* pos, Vec3 const* faceTo);
void Motion_snapTo(World& w, int row, Vec3 const& point);
void Motion_init(World& w, int row, Vec3 const& point);
int Motion_dirToTarget(World& w, int row);
int Motion_predictDistance(World const& w, int row, int limit, int heading, int ticks, bool sprint, bool cap12);
void Motion_applyTurnAndRootPos(World& w, int row, int ticks, bool commit);
void Motion_setVelocity(World& w, int row, int speed, int heading);
bool Motion_facingBall(World const& w, int row);
bool Motion_turnSettled(World const& w, int row);

struct TurnStep {
    bool large = false;
    int remainder = 0;
};
TurnStep Motion_rootMotionPre(World& w, int row, int ticks);
void Motion_rootMotionStep(World& w, int row, int ticks, bool large);
void Motion_update(World& w, int row, int ticks);
int Motion_faceVector(World& w, int row, int dx, int dz);
int Motion_facePoint(World& w, int row, Vec3 const& point);

bool Player_arrivalCallback(World& w, int row, int id);

} // namespace vd26::sim
