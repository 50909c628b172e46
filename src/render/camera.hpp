#pragma once
// Where a frame's 3D scene is seen from, and how the scene, the 640x480 UI
// and the finished picture are placed in the output.
#include <array>
#include <cstdint>
#include <utility>

#include <glm/glm.hpp>

namespace vd26::render {

struct RenderSettings;

struct Camera {
    glm::vec3 eye{0.0f, 0.0f, 1.0f};
    glm::vec3 target{0.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float fovY = 45.0f; // full vertical field, degrees
    float nearZ = 0.1f;
    float farZ = 1000.0f;
    // The match is seen in a left-handed world; the flag also makes clockwise
    // triangles front-facing.
    bool leftHanded = false;

    glm::mat4 view() const;
    // Depth 0 at the near plane, 1 at the far one; no y flip.
    glm::mat4 projection(float aspect) const;
    float horizontalFovDeg(float aspect) const;
    // World directions of screen right and screen up, for billboards.
    std::pair<glm::vec3, glm::vec3> axes() const;
};

struct Size2 {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const Size2&) const = default;
};
struct Offset2 {
    uint32_t x = 0;
    uint32_t y = 0;
    bool operator==(const Offset2&) const = default;
};

struct FrameLayout {
    Size2 sceneSize;      // the offscreen scene image
    Offset2 uiOffset;     // where the 640x480 UI space lands in the scene
    Size2 uiSize;
    Offset2 outputOffset; // where the scene lands in the target image
    Size2 outputSize;
    bool operator==(const FrameLayout&) const = default;
};

FrameLayout computeLayout(const RenderSettings& settings, unsigned width, unsigned height);
// The largest centred 4:3 rectangle (x, y, width, height).
std::array<uint32_t, 4> fit4x3(unsigned width, unsigned height);

} // namespace vd26::render
