/*
 * Names the camera modes, maps pitch-size codes to dimensions, and blends two snapshots for
 * rendering between ticks. interpolate starts from a copy of b and overwrites only the fields it
 * blends, so every other field follows b.
 */
#include "presentation/match/snapshot.hpp"

#include <cmath>

namespace vd26::presentation {

namespace {

constexpr const char* kCameraNames[kCameraModes] = {"tele",    "sideline", "action", "end",   "stadium",
                                                    "shoulder", "ball",     "tower",  "replay"};

glm::vec3 mix(const glm::vec3& a, const glm::vec3& b, float t)
{
    return a * (1.0f - t) + b * t;
}

} // namespace

const char* cameraName(CameraMode mode)
{
    const auto index = static_cast<unsigned>(mode);
    // The cast lets any out-of-range enum value fall to "".
    return index < kCameraModes ? kCameraNames[index] : "";
}

bool parseCameraName(std::string_view name, CameraMode& mode)
{
    for (int i = 0; i < kCameraModes; ++i)
        if (name == kCameraNames[i]) {
            mode = static_cast<CameraMode>(i);
            return true;
        }
    return false;
}

glm::vec2 pitchDimensions(uint8_t pitchType)
{
    switch (pitchType) {
    case 0:
        return {4080.0f, 5664.0f};
    case 1:
        return {3840.0f, 5376.0f};
    case 3:
        return {3600.0f, 4800.0f};
    default:
        return {3648.0f, 5088.0f};
    }
}

float lerpAngle(float a, float b, float t)
{
    // remainder gives the signed shortest difference within [-512, 512]: for a = 1000 and b = 24,
    // d = 48, and t = 0.5 gives fmod(1024, 1024) = 0.
    const float d = std::remainder(b - a, 1024.0f);
    float r = std::fmod(a + t * d, 1024.0f);
    // fmod keeps the sign of its first argument: for a = 10 and b = 1000, d = -34, and t = 0.5
    // gives -7, which wraps to 1017.
    if (r < 0.0f)
        r += 1024.0f;
    return r;
}

MatchSnapshot interpolate(const MatchSnapshot& a, const MatchSnapshot& b, float t)
{
    MatchSnapshot out = b;
    for (size_t i = 0; i < out.players.size(); ++i) {
        const PlayerView& pa = a.players[i];
        const PlayerView& pb = b.players[i];
        PlayerView& p = out.players[i];
        p.position = mix(pa.position, pb.position, t);
        p.facing = lerpAngle(pa.facing, pb.facing, t);
        // A clip that changed, flipped or started again shows b's frame rather
        // than a blend of two unrelated times.
        if (pa.clip == pb.clip && pa.mirror == pb.mirror && pb.clipTime >= pa.clipTime)
            p.clipTime = pa.clipTime + (pb.clipTime - pa.clipTime) * t;
    }
    out.ball.position = mix(a.ball.position, b.ball.position, t);
    out.ball.spin = lerpAngle(a.ball.spin, b.ball.spin, t);
    // A clock that went backwards keeps b's value rather than sweeping back through the gap.
    if (b.clock >= a.clock)
        out.clock = a.clock + (b.clock - a.clock) * t;
    return out;
}

} // namespace vd26::presentation
