#include "presentation/match/scene_rules.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "presentation/match/float_to_int.hpp"
#include "sim/players/motion.hpp"

namespace vd26::presentation {

float focalLength(const render::Camera& camera)
{
    return 240.0f / std::tan(std::numbers::pi_v<float> * camera.fovY / 360.0f);
}

float lodMetric(glm::vec3 position, const render::Camera& camera, float focal)
{
    const glm::mat4 v = camera.view();
    // The point 56 above the figure's ground position; its own height is not used.
    const float depth = v[0][2] * position.x + v[1][2] * 56.0f + v[2][2] * position.z + v[3][2];
    return depth > 1.0f ? focal * 112.0f / depth : 0.0f;
}

int chooseLod(int previous, float metric, const std::array<int, 4>& used)
{
    int level = std::clamp(previous, 0, 3);
    // The promote test reads the current level's own entry threshold.
    while (level > 0 && metric > kLodIn[size_t(level)])
        --level;
    while (level < 3 && metric <= kLodIn[size_t(level) + 1] - 25.0f)
        ++level;
    while ((level == 1 || level == 2) && used[size_t(level)] >= kLodBudget[size_t(level)])
        ++level;
    return level;
}

bool shadowOn(bool wasOn, float metric)
{
    if (!wasOn && metric > 60.0f)
        return true;
    if (wasOn && metric < 45.0f)
        return false;
    return wasOn;
}

glm::mat4 shadowSlant(float x, float z)
{
    const float ex = x - kShadowLight.x, ez = z - kShadowLight.z;
    const float e = std::sqrt(ex * ex + ez * ez);
    const float k = std::min(e / kShadowLight.y, 2.0f);
    const float nx = e > 0 ? ex / e : 0.0f, nz = e > 0 ? ez / e : 0.0f;
    glm::mat4 s(0.0f);
    s[0] = {1, 0, 0, 0};
    s[1] = {nx * k, 0, nz * k, 0};
    s[2] = {0, 0, 1, 0};
    s[3] = {0, 0.4f, 0, 1};
    return s;
}

std::optional<glm::vec2> ballShadowPoint(glm::vec3 ball)
{
    if (ball.y <= 0)
        return glm::vec2(ball.x, ball.z);
    // At or above the light the line from it never meets the ground.
    if (ball.y >= kShadowLight.y)
        return std::nullopt;
    const float t = -ball.y / (ball.y - kShadowLight.y);
    return glm::vec2(ball.x + (ball.x - kShadowLight.x) * t, ball.z + (ball.z - kShadowLight.z) * t);
}

uint8_t ballFrame(float spin, int yaw16, int32_t frameRow)
{
    static constexpr uint8_t kBallFrame[4][8] = {{0x07, 0x8B, 0x00, 0x08, 0x04, 0x88, 0x03, 0x0B},
                                                 {0x06, 0x8A, 0x01, 0x09, 0x05, 0x89, 0x02, 0x0A},
                                                 {0x05, 0x89, 0x02, 0x0A, 0x06, 0x8A, 0x01, 0x09},
                                                 {0x04, 0x88, 0x03, 0x0B, 0x07, 0x8B, 0x00, 0x08}};
    const int column = ((toUnits(spin) + (yaw16 >> 6) + 64) >> 7) & 7;
    return kBallFrame[std::clamp(frameRow, 0, 3)][column];
}

int cameraYaw16(const render::Camera& camera)
{
    const int dx = toUnits(camera.target.x - camera.eye.x);
    const int dz = toUnits(camera.target.z - camera.eye.z);
    return 64 * sim::atan2i(dx, dz);
}

LineStyle lineStyle(float z0, float z1, float focal)
{
    LineStyle s;
    s.w0 = std::max(1.0f, z0) * 0.6f / focal;
    s.w1 = std::max(1.0f, z1) * 0.6f / focal;
    if (s.w0 >= 1.25f && s.w1 >= 1.25f) {
        s.colour = kFarLine;
    } else {
        s.colour = kNearLine;
        s.w0 = std::max(s.w0, 1.25f);
        s.w1 = std::max(s.w1, 1.25f);
    }
    return s;
}

float lineWidening(glm::vec3 along, glm::vec3 eye, glm::vec3 at)
{
    const glm::vec3 ray = at - eye;
    // |ray x along| is the ray's extent across the line; its height over
    // that is the sine of the plane's angle to the ground.
    const float across = glm::length(glm::cross(ray, along));
    if (!(across > 0))
        return 1.0f; // looking along the line: its width is not what shows
    const float sine = std::min(std::abs(ray.y) / across, 1.0f);
    return 1.0f / std::max(sine, 0.2f);
}

} // namespace vd26::presentation
