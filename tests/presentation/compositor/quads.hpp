#pragma once
// The quads of a sprite batch read back as rectangles, for the compositor and
// widget tests.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "render/batches.hpp"

namespace vd26::presentation::testkit {

struct Quad {
    uint32_t texture = 0;
    glm::vec4 dst{0.0f}; // x, y, w, h
    glm::vec4 uv{0.0f};  // u0, v0, u1, v1
    uint32_t color = 0;
};

inline std::vector<Quad> quadsOf(const render::SpriteBatch& batch)
{
    std::vector<Quad> out(batch.vertices.size() / 6);
    for (const render::SpriteDraw& d : batch.draws)
        for (uint32_t v = d.first; v < d.first + d.count; v += 6)
            out[v / 6].texture = d.texture;
    for (size_t q = 0; q < out.size(); ++q) {
        const render::Vertex& a = batch.vertices[q * 6];     // top left
        const render::Vertex& b = batch.vertices[q * 6 + 2]; // bottom right
        out[q].dst = {a.position.x, a.position.y, b.position.x - a.position.x, b.position.y - a.position.y};
        out[q].uv = {a.uv.x, a.uv.y, b.uv.x, b.uv.y};
        out[q].color = a.color;
    }
    return out;
}

} // namespace vd26::presentation::testkit
