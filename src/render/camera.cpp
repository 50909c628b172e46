/*
 * Builds the scene camera's view and projection matrices for either handedness, and derives the
 * horizontal field and the billboard axes from them. It also places the scene, the UI and the
 * output in the target image through one shared 4:3 fit. axes reads back the rows that view
 * writes, and computeLayout passes fit a size clamped to at least 4x3.
 */
#include "render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "render/types.hpp"

namespace vd26::render {

// Look-at matrix whose rows are right s, up u and an axis z that points backwards (right-handed)
// or forwards (left-handed). If eye equals target, or up is parallel to the view direction, a zero
// vector gets normalized.
glm::mat4 Camera::view() const
{
    const glm::vec3 f = glm::normalize(target - eye);
    glm::vec3 s, u, z;
    if (leftHanded) {
        s = glm::normalize(glm::cross(up, f));
        u = glm::cross(f, s);
        z = f;
    } else {
        s = glm::normalize(glm::cross(f, up));
        u = glm::cross(s, f);
        z = -f;
    }
    glm::mat4 m(1.0f);
    for (int c = 0; c < 3; ++c) {
        m[c][0] = s[c];
        m[c][1] = u[c];
        m[c][2] = z[c];
    }
    m[3][0] = -glm::dot(s, eye);
    m[3][1] = -glm::dot(u, eye);
    m[3][2] = -glm::dot(z, eye);
    return m;
}

glm::mat4 Camera::projection(float aspect) const
{
    const float t = std::tan(fovY * 0.017453292f / 2.0f);
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * t);
    m[1][1] = 1.0f / t;
    // With the defaults near 0.1 and far 1000, view depth -0.1 maps to clip z 0 and depth -1000
    // maps to z equal to w, so depth runs from 0 to 1.
    m[3][2] = -(farZ * nearZ) / (farZ - nearZ);
    if (leftHanded) {
        m[2][2] = farZ / (farZ - nearZ);
        m[2][3] = 1.0f;
    } else {
        m[2][2] = farZ / (nearZ - farZ);
        m[2][3] = -1.0f;
    }
    return m;
}

float Camera::horizontalFovDeg(float aspect) const
{
    // Example: fovY 90 at aspect 4/3 gives 2 * atan(1.333), about 106.3 degrees.
    return 2.0f * std::atan(std::tan(fovY * 0.017453292f / 2.0f) * aspect) * 57.29578f;
}

std::pair<glm::vec3, glm::vec3> Camera::axes() const
{
    const glm::mat4 v = view();
    return {glm::vec3(v[0][0], v[1][0], v[2][0]), glm::vec3(v[0][1], v[1][1], v[2][1])};
}

namespace {

struct Fit {
    uint32_t x, y, w, h;
};

Fit fit(uint64_t w, uint64_t h)
{
    // Cross-multiplying in 64 bits avoids overflow. An 800x800 window (2400 < 3200) gets height
    // 600 at y 100; a 1920x1080 window gets width 1440 at x 240.
    if (w * 3 < h * 4) {
        const uint64_t rh = w * 3 / 4;
        return {0, uint32_t((h - rh) / 2), uint32_t(w), uint32_t(rh)};
    }
    const uint64_t rw = h * 4 / 3;
    return {uint32_t((w - rw) / 2), 0, uint32_t(rw), uint32_t(h)};
}

} // namespace

std::array<uint32_t, 4> fit4x3(unsigned width, unsigned height)
{
    const Fit r = fit(width, height);
    return {r.x, r.y, r.w, r.h};
}

FrameLayout computeLayout(const RenderSettings& settings, unsigned width, unsigned height)
{
    const uint32_t w = std::max(width, 4u);
    const uint32_t h = std::max(height, 3u);
    const Fit r = fit(w, h);
    FrameLayout l;
    if (settings.presentation == 0) {
        l.sceneSize = {640, 480};
        l.uiSize = {640, 480};
        l.outputOffset = {r.x, r.y};
        l.outputSize = {r.w, r.h};
    } else if (settings.wide == 0) {
        l.sceneSize = {r.w, r.h};
        l.uiSize = {r.w, r.h};
        l.outputOffset = {r.x, r.y};
        l.outputSize = {r.w, r.h};
    } else {
        l.sceneSize = {w, h};
        l.uiOffset = {r.x, r.y};
        l.uiSize = {r.w, r.h};
        l.outputSize = {w, h};
    }
    return l;
}

} // namespace vd26::render
