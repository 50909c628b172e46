#pragma once
// Immediate-mode geometry of one frame: 2D sprites in the 640x480 UI space
// and textured 3D quads and billboards. Plain values with no GPU state.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "render/types.hpp"

namespace vd26::render {

struct SpriteDraw {
    uint32_t texture = 0;
    uint32_t first = 0; // first vertex
    uint32_t count = 0; // vertices, a multiple of 6
};

struct SpriteBatch {
    std::vector<Vertex> vertices;
    std::vector<SpriteDraw> draws;

    // dst (x, y, width, height) in UI units, uv (s0, t0, s1, t1). Nothing is
    // checked here; a bad texture is refused when the frame is drawn.
    void draw(unsigned texture, glm::vec4 dst, glm::vec4 uv, unsigned color);
};

struct WorldDraw {
    Material material;
    uint32_t first = 0;
    uint32_t count = 0;
};

struct WorldBatch {
    std::vector<Vertex> vertices;
    std::vector<WorldDraw> draws;

    void quad(const Material& material, const std::array<glm::vec3, 4>& corners, glm::vec4 uv,
              const std::array<unsigned, 4>& colors);
    void quad(const Material& material, const std::array<glm::vec3, 4>& corners, glm::vec4 uv, unsigned color);
    // right and up come from Camera::axes.
    void billboard(const Material& material, glm::vec3 center, glm::vec2 halfSize, glm::vec3 right, glm::vec3 up,
                   glm::vec4 uv, unsigned color);
};

} // namespace vd26::render
