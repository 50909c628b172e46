#pragma once
// The television camera of a match: integer world units and 16-bit angles
// (65536 a turn), smoothed towards the ball, nine modes. Seven modes follow a
// tuning record each; `ball` stands behind the ball looking at the goal being
// attacked and `replay` orbits the ball.
//
// Yaw 0 looks towards +z and 16384 towards -x; a pitch above 0 looks up, values
// from 32768 up are downward angles. Field-of-view values are the horizontal
// half-angle of a 4:3 picture in the same units.
#include <array>
#include <cstdint>
#include <span>

#include <glm/glm.hpp>

#include "presentation/match/snapshot.hpp"
#include "render/camera.hpp"

namespace vd26::presentation {

namespace exe {
// Field of view of modes 0-7 as the game's own table holds them; `replay`
// uses kReplayFov, which the table lacks.
extern const std::array<int16_t, 8> kCamFov;
} // namespace exe
constexpr int32_t kReplayFov = 3624;

// One entry of a height table: beside the camera's z `key`, the x offset and
// the height it eases to.
struct HeightKey {
    int32_t xOffset;
    int32_t height;
    int32_t key;
};

// The tuning of one record-driven mode. Key tables are ascending; a value
// table holds one entry more than its keys (the entry after the keys not
// above the focus).
struct ModeRecord {
    static constexpr int32_t PitchTables = 0x200;
    static constexpr int32_t YawTables = 0x400;
    static constexpr int32_t PitchByX = 0x4000; // pitch tables keyed by x, not z
    static constexpr int32_t BoxB = 0x10000;    // focus inside boxB: fixed pitch limits
    static constexpr int32_t BoxA = 0x20000;    // focus inside boxA: fixed yaw limits
    // heightFlags: height and x offset follow the height tables.
    static constexpr int32_t HeightTables = 0x2;

    int32_t flags;
    int32_t pitchMax, pitchMin, yawMax, yawMin;
    int32_t yawDiv, pitchDiv;
    std::span<const int32_t> yawKeys, yawMaxTable, yawMinTable;
    std::span<const int32_t> pitchKeys, pitchMaxTable, pitchMinTable;
    std::array<int32_t, 4> boxA, boxB; // x min, x max, z min, z max, all exclusive
    int32_t highY, highTurn, highPitchMin, highPitchMax, highPitchDiv;
    std::array<int32_t, 3> highAim;
    int32_t fastEnter, fastExit, fastYawMin, fastYawMax, fastYawDiv;
    std::span<const int32_t> leadKeys;
    std::span<const int32_t> leadBack; // the focus player's side attacks -z
    std::span<const int32_t> leadFwd;  // attacks +z
    int32_t heightFlags;
    int32_t offsetX, height, offsetZ, posDiv, heightDiv, xMin, xMax, zMin, zMax;
    std::span<const HeightKey> heightTable0, heightTable1; // by the remembered side
};

// Records of modes 0-7; record 6 (`ball`) is never read and holds only
// harmless divisors.
extern const std::array<ModeRecord, 8> kModes;

// A zero-initialised camera is valid, in mode `tele`. Every field is the
// owner's to read; the live match places the camera at (0, 650, 0) at first.
struct MatchCamera {
    static constexpr int32_t HighBall = 0x100000; // following a ball in the air
    static constexpr int32_t FastTurn = 0x200000; // catching up a wide yaw error

    CameraMode mode = CameraMode::tele;
    bool snap = false;    // the next tick places the camera without smoothing
    bool started = false; // the field of view has been set
    glm::ivec3 pos{0};
    glm::ivec3 smoothFocus{0};
    int32_t yaw = 0;
    int32_t pitch = 0;
    int32_t yawVel = 0;
    int32_t pitchVel = 0;
    glm::ivec2 posVel{0}; // x, z
    int32_t heightSide = 0; // height table of the last focus player's side
    int32_t state = 0;      // HighBall, FastTurn
    int32_t fov = 0;
    int32_t fovFrom = 0;
    int32_t fovTo = 0;
    double fovBlend = 0.0; // 0..1.5 while a change of field eases in
    int32_t endSide = 0;   // goal end of the `ball` mode: 0 the +z end, 1 the -z end

    // Arms a snap and the change of field of view; the next tick does the
    // work. A value that names no mode keeps the current one.
    void setMode(CameraMode m);
    // Once per rendered frame; ticks is the number of simulation ticks since
    // the previous call, at least 1.
    void tick(const MatchSnapshot& snapshot, int ticks);
    render::Camera camera() const;
};

// The angle of (x, y) in 16-bit units, -32767..32768; 0 for (0, 0).
int atan2_16(int y, int x);
// One smoothing step of a 16-bit angle towards target, the short way, never
// passing it; velocity carries over between calls.
int follow16(int current, int target, int divisor, int& velocity, int ticks);
// Limits of a range that may wrap through 0 (upper below lower).
int clampYaw16(int angle, int upper, int lower);
// As clampYaw16, but a level or upward angle goes to the upper limit.
int clampPitch16(int angle, int upper, int lower);
glm::vec3 cameraForward(int yaw, int pitch);
// The full vertical field in degrees of a 4:3 picture whose horizontal
// half-angle is fov.
float verticalFovDeg4x3(int fov);

} // namespace vd26::presentation
