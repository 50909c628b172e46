/*
 * Collects 2D sprites and 3D quads as six-vertex triangle pairs and groups them into draw records
 * of a first vertex and a count. Each new quad extends the previous record only when it shares
 * that record's texture or material, so the call order decides how many records result:
 * alternating textures open a new record on every call.
 */
#include "render/batches.hpp"

namespace vd26::render {

namespace {

// Appends to the last record when `same` holds for it, else opens a record;
// either way the record covers the vertices just added.
template <typename Draw, typename Same, typename Make>
void extend(std::vector<Draw>& draws, uint32_t first, Same same, Make make)
{
    // Adding 6 is valid only because each call appends its six vertices directly after those of
    // the previous record.
    if (!draws.empty() && same(draws.back()))
        draws.back().count += 6;
    else
        draws.push_back(make(first));
}

} // namespace

void SpriteBatch::draw(unsigned texture, glm::vec4 dst, glm::vec4 uv, unsigned color)
{
    const uint32_t n = uint32_t(vertices.size());
    const float x = dst.x, y = dst.y, w = dst.z, h = dst.w;
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    auto v = [&](float px, float py, float s, float t) {
        vertices.push_back(Vertex{{px, py, 0.0f}, normal, {s, t}, color});
    };
    // The triangles are corners (0, 1, 2) and (0, 2, 3), with the corners in the order top-left,
    // bottom-left, bottom-right, top-right; uv.x and uv.y are the left and top, uv.z and uv.w the
    // right and bottom.
    v(x, y, uv.x, uv.y);
    v(x, y + h, uv.x, uv.w);
    v(x + w, y + h, uv.z, uv.w);
    v(x, y, uv.x, uv.y);
    v(x + w, y + h, uv.z, uv.w);
    v(x + w, y, uv.z, uv.y);
    extend(
        draws, n, [&](const SpriteDraw& d) { return d.texture == texture; },
        [&](uint32_t first) { return SpriteDraw{texture, first, 6}; });
}

void WorldBatch::quad(const Material& material, const std::array<glm::vec3, 4>& c, glm::vec4 uv,
                      const std::array<unsigned, 4>& colors)
{
    const uint32_t n = uint32_t(vertices.size());
    // The normal's direction follows the winding of the first three corners.
    glm::vec3 normal = glm::cross(c[1] - c[0], c[2] - c[0]);
    const float len2 = glm::dot(normal, normal);
    // Not-above-zero also catches NaN corners, which would normalise to NaN.
    normal = len2 > 0.0f ? normal / std::sqrt(len2) : glm::vec3(0.0f, 1.0f, 0.0f);
    auto v = [&](int k, float s, float t) { vertices.push_back(Vertex{c[k], normal, {s, t}, colors[k]}); };
    v(0, uv.x, uv.y);
    v(1, uv.x, uv.w);
    v(2, uv.z, uv.w);
    v(0, uv.x, uv.y);
    v(2, uv.z, uv.w);
    v(3, uv.z, uv.y);
    extend(
        draws, n, [&](const WorldDraw& d) { return d.material == material; },
        [&](uint32_t first) { return WorldDraw{material, first, 6}; });
}

void WorldBatch::quad(const Material& material, const std::array<glm::vec3, 4>& corners, glm::vec4 uv,
                      unsigned color)
{
    quad(material, corners, uv, {color, color, color, color});
}

void WorldBatch::billboard(const Material& material, glm::vec3 c, glm::vec2 half, glm::vec3 r, glm::vec3 u,
                           glm::vec4 uv, unsigned color)
{
    // The corners follow the order quad expects, scaled from the centre by half.x along r and
    // half.y along u.
    quad(material, {c - r * half.x + u * half.y, c - r * half.x - u * half.y, c + r * half.x - u * half.y,
                    c + r * half.x + u * half.y},
         uv, color);
}

} // namespace vd26::render
