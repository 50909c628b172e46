#pragma once
// The match scene's per-frame rules that need no renderer or data: levels of
// detail, shadow switching and slant, pitch-line widths, the ball's sprite
// frame and its shadow on the ground.
#include <array>
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "render/camera.hpp"

namespace vd26::presentation {

// Entry thresholds in pixels of each level and the per-frame budgets of
// levels 1 and 2 (level 0 has no cap; the 23 of level 1 are never reached).
inline constexpr std::array<float, 4> kLodIn{160, 85, 45, -1};
inline constexpr std::array<int32_t, 4> kLodBudget{4, 23, 8, 23};

// Height in pixels of a 112-unit figure standing at (x, z), for a 480-pixel
// high picture of focal length `focal`; 0 at or behind the eye.
float lodMetric(glm::vec3 position, const render::Camera& camera, float focal);
// focal = 240 / tan(fovY / 2).
float focalLength(const render::Camera& camera);

// The level a figure at `previous` moves to at this metric, given how many
// figures each level already took this frame.
int chooseLod(int previous, float metric, const std::array<int, 4>& used);

// Shadows come on above 60 pixels and go off below 45.
bool shadowOn(bool wasOn, float metric);

// Where every shadow's light stands: over (10800, 8000), 23040 high.
inline constexpr glm::vec3 kShadowLight{10800.0f, 23040.0f, 8000.0f};
// Flattens onto y = 0.4, slanting heights away from the light; applied to
// the figure's model matrix.
glm::mat4 shadowSlant(float x, float z);

// The ball's shadow point on the ground, along the line from the light; none
// when the ball is at or above the light's height.
std::optional<glm::vec2> ballShadowPoint(glm::vec3 ball);

// The ball sprite: the frame in the low 4 bits, bit 7 mirrored.
uint8_t ballFrame(float spin, int yaw16, int32_t frameRow);
// 65536-unit yaw of the camera's view over the ground, for ballFrame.
int cameraYaw16(const render::Camera& camera);

// One pitch line's half widths at its two ends and its colour: 0.6 pixels at
// depth, or 1.25 units at least and fainter when nearer than that.
struct LineStyle {
    float w0 = 0, w1 = 0;
    uint32_t colour = 0; // RGBA bytes, red low
};
inline constexpr uint32_t kFarLine = 0xEBFFFFFFu;  // white at alpha 235
inline constexpr uint32_t kNearLine = 0x75FFFFFFu; // white at alpha 117
LineStyle lineStyle(float z0, float z1, float focal);
// A pitch line's width lies on the ground; seen from `eye`, it shrinks on
// screen by the sine of the angle between the ground and the plane through
// the line and the eye, which is small for a line across a low view. The
// factor that undoes that at `at`, for a line running along `along` (unit,
// level): 1 / max(sine, 0.2), so at most 5.
float lineWidening(glm::vec3 along, glm::vec3 eye, glm::vec3 at);
// Pitch markings lie this high over the grass: high enough that the depth
// buffer tells them from it at the far end of the pitch, still under the
// shadows (0.4 and 0.5).
inline constexpr float kLineHeight = 0.3f;
// Longest piece a pitch line is drawn in, in pitch units.
inline constexpr float kLinePiece = 256.0f;

} // namespace vd26::presentation
