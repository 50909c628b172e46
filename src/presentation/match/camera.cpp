/*
 * Points the match camera once per rendered frame. tick turns a MatchSnapshot's ball, focus player
 * and pitch size into an integer eye position and a 16-bit yaw and pitch, and camera() turns those
 * into a render::Camera. Replay orbits the ball by the snapshot's replay yaw, pitch and distance.
 * Ball stands behind the ball and faces a goal point. Every other mode reads its ModeRecord from
 * kModes, eases the eye towards an offset of the smoothed focus and limits the aim by key tables.
 * setMode only arms a snap and a field-of-view blend; velocities, state bits, endSide and
 * heightSide carry from tick to tick.
 */
#include "presentation/match/camera.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "presentation/match/float_to_int.hpp"

namespace vd26::presentation {

namespace {

// One turn in radians; angles here run 65536 to the turn, so radians16(16384) is kTwoPi / 4 and
// toAngle16 of pi is 32768.
constexpr double kTwoPi = 6.283185307179586;

double radians16(int angle)
{
    return angle * kTwoPi / 65536.0;
}

int toAngle16(double radians)
{
    // Rounds to the nearest unit; from std::atan2 the result spans -32768..32768, so callers wrap
    // with wrap16 where they need 0..65535.
    return static_cast<int>(std::lround(radians * 65536.0 / kTwoPi));
}

// Reduced modulo 65536.
int wrap16(int v)
{
    // Keeps the low 16 bits: -1 gives 65535, 70000 gives 4464.
    return static_cast<uint16_t>(static_cast<uint32_t>(v));
}

int signed16(int v)
{
    // The low 16 bits read as signed give the short way round: target 100 minus current 65500 is
    // -65400, which becomes 136.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

int horizontalDistance(glm::ivec3 from, glm::ivec3 to)
{
    // The squares are summed in 64 bits; the root truncates, so (3, 4) gives 5.
    const int64_t dx = from.x - to.x;
    const int64_t dz = from.z - to.z;
    return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dz * dz)));
}

// (yaw, pitch) that make cameraForward point from `from` to `to`.
std::pair<int, int> anglesTo(glm::ivec3 from, glm::ivec3 to)
{
    const int dx = from.x - to.x;
    const int dz = from.z - to.z;
    const int d = horizontalDistance(from, to);
    // dx and dz run from target to camera, so yaw is 32768 minus their angle: from (0,0,0) to
    // (0,0,100), atan2(0, -100) is 32768 and yaw is 0, towards +z.
    const int yaw = (dx == 0 && dz == 0) ? 32768 : wrap16(32768 - toAngle16(std::atan2(dx, dz)));
    const int e = from.y - to.y;
    int pitch = 0;
    if (e != 0 || d != 0) {
        // A camera above the target gives a positive angle, negated into a downward pitch: 100 up
        // and 100 away is 8192, so pitch is 57344.
        const int p = toAngle16(std::atan2(e, d));
        pitch = p == 32768 ? 32768 : wrap16(-p);
    }
    return {yaw, pitch};
}

// How many keys are not above v: the index into a value table one longer.
size_t keysNotAbove(std::span<const int32_t> keys, int v)
{
    // With ascending keys the count is the index of the interval holding v: kLeadKeys with v 0
    // gives 2, and empty keys give 0.
    size_t n = 0;
    for (const int32_t k : keys)
        if (k <= v)
            ++n;
    return n;
}

bool inside(const std::array<int32_t, 4>& box, int x, int z)
{
    // Strict on every side: a point on an edge is outside.
    return box[0] < x && x < box[1] && box[2] < z && z < box[3];
}

int modeFov(CameraMode m)
{
    // Callers check knownMode first; replay reads kReplayFov because kCamFov has only eight
    // entries.
    return m == CameraMode::replay ? kReplayFov : exe::kCamFov[static_cast<size_t>(m)];
}

bool knownMode(CameraMode m)
{
    // The unsigned cast makes a negative value unknown too.
    return static_cast<unsigned>(m) < kCameraModes;
}

glm::dvec3 forwardD(int yaw, int pitch)
{
    const double y = radians16(yaw);
    const double p = radians16(pitch);
    // Yaw 0 gives (0, 0, 1) and yaw 16384 gives (-1, 0, 0); pitch lifts y by its sine and shortens
    // the horizontal part by its cosine.
    return {-std::sin(y) * std::cos(p), std::sin(p), std::cos(p) * std::cos(y)};
}

} // namespace

int atan2_16(int y, int x)
{
    if (x == 0 && y == 0)
        return 0;
    // An integer y of 0 reaches std::atan2 as +0.0, so a negative x gives +32768, never -32768.
    return toAngle16(std::atan2(y, x));
}

int follow16(int current, int target, int divisor, int& velocity, int ticks)
{
    const int diff = signed16(target - current);
    // From 0 towards 1000 with divisor 50 and one tick, velocity becomes 10, then (19 + 10) / 2 =
    // 14, so the angle goes 10, then 24. Once |diff| is below divisor the pull is 0 and velocity
    // halves each call.
    velocity = (diff / divisor + velocity) / 2;
    const int step = velocity * ticks;
    // A step that would pass the target lands on it.
    if ((diff >= 0 && step > diff) || (diff < 0 && step < diff))
        return wrap16(target);
    return wrap16(current + step);
}

int clampYaw16(int angle, int upper, int lower)
{
    // With limits 1000 and 64500 the range wraps: 5000 gives 1000, 40000 gives 64500, and 65000
    // and 500 are kept.
    if (upper >= lower)
        return clampInt(angle, lower, upper);
    // The allowed range wraps through 0.
    return angle <= 32767 ? std::min(angle, upper) : std::max(angle, lower);
}

int clampPitch16(int angle, int upper, int lower)
{
    // Level and upward angles, up to 32767, take the upper limit: 100 against tele's 62500 gives
    // 62500.
    if (upper >= lower)
        return angle <= 32767 ? upper : clampInt(angle, lower, upper);
    return clampYaw16(angle, upper, lower);
}

glm::vec3 cameraForward(int yaw, int pitch)
{
    return glm::vec3(forwardD(yaw, pitch));
}

float verticalFovDeg4x3(int fov)
{
    // Scaling the horizontal half-angle's tangent by 3/4 gives the vertical half-angle of a 4:3
    // picture: 3200, about 17.6 degrees, gives a full 26.7.
    const double half = std::atan(std::tan(fov * kTwoPi / 65536.0) * 3.0 / 4.0);
    return static_cast<float>(2.0 * half * 360.0 / kTwoPi);
}

void MatchCamera::setMode(CameraMode m)
{
    // Past the last mode there is neither a record nor a field of view.
    if (!knownMode(m))
        return;
    mode = m;
    snap = true;
    const int f = modeFov(m);
    // After the first tick a different field eases in from the current one; otherwise it is set
    // outright.
    if (started && f != fov) {
        fovBlend = 0.0;
        fovFrom = fov;
        fovTo = f;
    } else {
        fov = fovFrom = fovTo = f;
    }
}

void MatchCamera::tick(const MatchSnapshot& s, int n)
{
    if (!knownMode(mode))
        return;
    // The first tick takes the mode's field and snaps, so a zero-initialised camera does not ease
    // from fov 0.
    if (!started) {
        fov = fovFrom = fovTo = modeFov(mode);
        snap = true;
        started = true;
    }
    if (fovBlend < 1.5) {
        // fovBlend grows by 1/60 per tick up to 1.5, which takes 90 ticks; through 3u² - 2u³, 3200
        // to 2700 stands at 2950 after 45 ticks.
        fovBlend = std::min(fovBlend + n * (1.0 / 30.0) * 0.5, 1.5);
        const double u = fovBlend / 1.5;
        fov = fovFrom + static_cast<int>(std::trunc((3.0 * u * u - 2.0 * u * u * u) * (fovTo - fovFrom)));
    }

    const glm::ivec3 focus{toUnits(s.ball.position.x), toUnits(s.ball.position.y), toUnits(s.ball.position.z)};
    const int fx = focus.x, fy = focus.y, fz = focus.z;
    // A pitch size with either side not above 0 falls back to the pitch type's dimensions.
    const glm::vec2 size = (s.pitchSize.x > 0.0f && s.pitchSize.y > 0.0f) ? s.pitchSize : pitchDimensions(s.pitchType);
    const int hw = toUnits(size.x) / 2;
    const int hl = toUnits(size.y) / 2;

    const PlayerView* player = nullptr;
    int dir = 0;
    if (s.focus >= 0 && s.focus < kSnapshotPlayers) {
        player = &s.players[static_cast<size_t>(s.focus)];
        dir = s.direction[player->side & 1];
    }

    // Halfway to the ball on each call whatever the tick count, truncating per component: 0 and
    // 101 give 50.
    smoothFocus = snap ? focus : (smoothFocus + focus) / 2;

    if (mode == CameraMode::replay) {
        // The ball is held 128 units inside the lines; the arm sits opposite the view direction,
        // so the camera looks back at the ball.
        const int x0 = clampInt(fx, 128 - hw, hw - 128);
        const int z0 = clampInt(fz, 128 - hl, hl - 128);
        const double y = radians16(s.replayYaw);
        const int d = s.replayDistance;
        const int dx = static_cast<int>(std::trunc(d * std::sin(y)));
        const int dz = static_cast<int>(std::trunc(d * std::cos(y)));
        const int dy = static_cast<int>(std::trunc(std::sin(radians16(s.replayPitch)) * d));
        // Shorten the arm so the camera stays within 320 units outside the
        // touch and goal lines.
        float q = 1.0f;
        if (std::abs(x0 + dx) > hw + 320 && dx != 0)
            q = std::min(static_cast<float>(hw + 320 - std::abs(x0)) / static_cast<float>(std::abs(dx)), 1.0f);
        if (std::abs(z0 - dz) > hl + 320 && dz != 0)
            q = std::min(q, static_cast<float>(hl + 320 - std::abs(z0)) / static_cast<float>(std::abs(dz)));
        q = std::max(q, 0.0f);
        const int ax = static_cast<int>(std::trunc(static_cast<float>(dx) * q));
        const int az = static_cast<int>(std::trunc(static_cast<float>(-dz) * q));
        const int ay = static_cast<int>(std::trunc(static_cast<float>(dy) * q));
        pos = {x0 + ax, std::max(fy + ay, 160), z0 + az};
        yaw = wrap16(s.replayYaw);
        const int h = horizontalDistance({ax, 0, az}, {0, 0, 0});
        const int e = fy - pos.y;
        // e is negative with the camera above, so the angle wraps to a downward pitch.
        pitch = (e == 0 && h == 0) ? 0 : wrap16(toAngle16(std::atan2(e, h)));
        snap = false;
        return;
    }

    if (mode == CameraMode::ball) {
        const int x1 = clampInt(smoothFocus.x, -hw, hw);
        const int z1 = clampInt(smoothFocus.z, -hl, hl);
        // On a snap the end follows direction[0]; a focus player's non-zero direction then
        // overrides it.
        if (endSide < 0 || snap)
            endSide = s.direction[0] <= 0 ? 1 : 0;
        if (dir != 0)
            endSide = dir < 0 ? 1 : 0;
        const int gz = endSide == 0 ? 3200 : -3200;
        const int y = z1 - gz;
        // Goal point (0, 3200) and focus (0, 0) give angle -16384 and camera (0, 240, -960).
        if (x1 == 0 && y == 0) {
            pos = {960, 240, z1};
        } else {
            // 960 units beyond the focus on the line from the goal point.
            const int a = toAngle16(std::atan2(y, x1));
            if (a == 32768)
                pos = {x1 - 960, 240, z1};
            else
                pos = {x1 + static_cast<int>(std::trunc(960 * std::cos(radians16(a)))), 240,
                       z1 + static_cast<int>(std::trunc(960 * std::sin(radians16(a))))};
        }
        // The yaw looks from the camera to the goal point: above, cx 0 and cy -4160 give -16384 +
        // 16384 = 0.
        const int cx = pos.x;
        const int cy = pos.z - gz;
        if (cx == 0 && cy == 0)
            yaw = 16384;
        else if (const int g = toAngle16(std::atan2(cy, cx)); g == 32768)
            yaw = 49152;
        else
            yaw = wrap16(g + 16384);
        // A fixed pitch 1536 units, about 8.4 degrees, below level.
        pitch = 64000;
        snap = false;
        return;
    }

    const ModeRecord& R = kModes[static_cast<size_t>(mode)];
    const int tx = smoothFocus.x + R.offsetX;
    const int tz = smoothFocus.z + R.offsetZ;

    // Height and x offset eased towards the height table's values beside
    // the camera's z.
    const bool heights = (R.heightFlags & ModeRecord::HeightTables) != 0;
    int xo = 0;
    int hT = 0;
    if (heights) {
        // Without a focus player the last side's table stays in use.
        if (player)
            heightSide = dir >= 0 ? 1 : 0;
        const std::span<const HeightKey> table = heightSide == 1 ? R.heightTable1 : R.heightTable0;
        const int d = pos.z;
        // The search uses the camera's own z and needs two entries; below the first key f is
        // negative, so extrapolation happens there too. kTeleH0 with z 0 gives i 3, f 0.5 and x
        // offset 75.
        size_t i = 1;
        while (i + 1 < table.size() && table[i].key <= d)
            ++i;
        // Past the last key the last two entries extrapolate.
        const HeightKey& k0 = table[i - 1];
        const HeightKey& k1 = table[i];
        const float f = static_cast<float>(d - k0.key) / static_cast<float>(k1.key - k0.key);
        xo = k0.xOffset + static_cast<int>(std::trunc(static_cast<float>(k1.xOffset - k0.xOffset) * f));
        hT = k0.height + static_cast<int>(std::trunc(static_cast<float>(k1.height - k0.height) * f));
    }

    // A snap uses the record's height, not the table's, and zero velocity.
    if (snap) {
        pos.y = R.height;
        posVel = {0, 0};
        pos.z = clampInt(tz, R.zMin, R.zMax);
        pos.x = clampInt(tx, R.xMin, R.xMax);
    } else {
        int targetX = tx;
        if (heights) {
            const int err = hT - pos.y;
            const int step = err / R.heightDiv;
            // When err / heightDiv truncates to 0, the height moves one unit per tick: err 150
            // with heightDiv 64 moves 2 per tick, while err 40 moves 1.
            pos.y += step != 0 ? step * n : clampInt(err, -n, n);
            targetX = tx + xo;
        } else {
            pos.y = R.height;
        }
        // The gap is divided before it is multiplied by ticks, then averaged with the last
        // velocity: a gap of 2400, posDiv 24 and one tick give 100, so velocity is 50.
        const int stepX = ((clampInt(targetX, R.xMin, R.xMax) - pos.x) / R.posDiv) * n;
        const int stepZ = ((clampInt(tz, R.zMin, R.zMax) - pos.z) / R.posDiv) * n;
        posVel.x = (posVel.x + stepX) / 2;
        posVel.y = (posVel.y + stepZ) / 2;
        pos.x += posVel.x;
        pos.z += posVel.y;
    }

    // Aim at the ball, led ahead of the focus player: a goalkeeper's lead
    // points out of his goal, anyone else's along his facing.
    glm::ivec3 aim = focus;
    if (player) {
        const std::span<const int32_t> leads = dir < 0 ? R.leadBack : R.leadFwd;
        if (!leads.empty()) {
            // The index is capped at the last entry, so one-entry tables with empty keys read
            // entry 0.
            const size_t k = std::min(keysNotAbove(R.leadKeys, fz), leads.size() - 1);
            const int lead = leads[k];
            if (player->role == 1) {
                aim.z = player->position.z > 0.0f ? fz - lead : fz + lead;
            } else {
                const double a = radians16(wrap16(toUnits(player->facing) * 64));
                aim.x = fx + static_cast<int>(std::trunc(std::sin(a) * lead));
                aim.z = fz + static_cast<int>(std::trunc(std::cos(a) * lead));
            }
        }
    }
    const auto [yaw0, pitch0] = anglesTo(pos, aim);

    int yawTo;
    // boxA is tested against the raw ball, not the smoothed focus.
    if ((R.flags & ModeRecord::YawTables) && !((R.flags & ModeRecord::BoxA) && inside(R.boxA, fx, fz))) {
        const size_t j = keysNotAbove(R.yawKeys, fz);
        yawTo = clampYaw16(yaw0, R.yawMaxTable[j], R.yawMinTable[j]);
    } else {
        yawTo = clampYaw16(yaw0, R.yawMax, R.yawMin);
    }

    int pitchTo;
    if ((R.flags & ModeRecord::PitchTables) && !((R.flags & ModeRecord::BoxB) && inside(R.boxB, fx, fz))) {
        const size_t j = keysNotAbove(R.pitchKeys, (R.flags & ModeRecord::PitchByX) ? fx : fz);
        pitchTo = clampPitch16(pitch0, R.pitchMaxTable[j], R.pitchMinTable[j]);
    } else {
        pitchTo = clampPitch16(pitch0, R.pitchMax, R.pitchMin);
    }

    if (player) {
        state &= ~(HighBall | FastTurn);
    } else {
        glm::ivec3 aimHigh = focus;
        if (fy > R.highY) {
            aimHigh += glm::ivec3(R.highAim[0], R.highAim[1], R.highAim[2]);
            if (state & HighBall) {
                pitchTo = clampPitch16(anglesTo(pos, aimHigh).second, R.highPitchMax, R.highPitchMin);
            } else {
                // The game measures this angle upwards from the camera, the
                // other way round from anglesTo; kept as it plays.
                const int up = pos.y - aimHigh.y;
                const int h = horizontalDistance(pos, aimHigh);
                const int b = (up == 0 && h == 0) ? 0 : wrap16(toAngle16(std::atan2(up, h)));
                // HighBall ends only when the ball is at or below highY or a focus player appears.
                if (std::abs(signed16(b - pitchTo)) > R.highTurn) {
                    state |= HighBall;
                    pitchTo = clampPitch16(b, R.highPitchMax, R.highPitchMin);
                }
            }
        } else {
            state &= ~HighBall;
        }
        const int yawFree = anglesTo(pos, aimHigh).first;
        // Only the tick that starts a fast turn swaps yawTo for the fast limits; later ticks keep
        // the normal target but follow it with fastYawDiv.
        const int err = std::abs(signed16(yawFree - yawTo));
        if (state & FastTurn) {
            if (err < R.fastExit)
                state &= ~FastTurn;
        } else if (err > R.fastEnter) {
            state |= FastTurn;
            yawTo = clampYaw16(yawFree, R.fastYawMax, R.fastYawMin);
        }
    }

    if (snap) {
        yaw = yawTo;
        pitch = pitchTo;
        yawVel = 0;
        pitchVel = 0;
    } else {
        // A smaller divisor pulls harder.
        pitch = follow16(pitch, pitchTo, (state & HighBall) ? R.highPitchDiv : R.pitchDiv, pitchVel, n);
        yaw = follow16(yaw, yawTo, (state & FastTurn) ? R.fastYawDiv : R.yawDiv, yawVel, n);
    }
    snap = false;
}

render::Camera MatchCamera::camera() const
{
    render::Camera c;
    const glm::dvec3 eye(pos);
    c.eye = glm::vec3(eye);
    // The target lies 1000 units along forwardD, which is computed in double before it narrows to
    // float.
    c.target = glm::vec3(eye + 1000.0 * forwardD(yaw, pitch));
    c.up = {0.0f, 1.0f, 0.0f};
    c.fovY = verticalFovDeg4x3(fov);
    c.nearZ = 8.0f;
    c.farZ = 15000.0f;
    c.leftHanded = true;
    return c;
}

} // namespace vd26::presentation
