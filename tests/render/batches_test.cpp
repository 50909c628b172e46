/*
 * Checks the two batchers that turn rectangles and quads into plain triangle lists. SpriteBatch
 * turns screen rectangles into six-vertex quads. WorldBatch does the same for four-corner quads
 * and camera-facing billboards. Each batch appends vertices to one array and records draws as
 * (first, count) ranges into it. It opens a new range only when the texture or material differs
 * from the draw just before, so the tests read both the vertices and the draw list.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "render/batches.hpp"

using namespace vd26::render;

namespace {
// Flattens the draw list to (texture, first, count) triples so a whole list compares in one
// EXPECT_EQ.
std::vector<std::array<uint32_t, 3>> records(const SpriteBatch& b)
{
    std::vector<std::array<uint32_t, 3>> out;
    for (const auto& d : b.draws)
        out.push_back({d.texture, d.first, d.count});
    return out;
}
} // namespace

TEST(SpriteBatch, SixVerticesInOrderAndMergesOnlyConsecutiveTextures)
{
    SpriteBatch b;
    // The rectangle reads as x, y, width, height and the texture rectangle as u0, v0, u1, v1. So x
    // 10 with width 30 gives a right edge of 40, and y 20 with height 40 a bottom of 60. The two
    // triangles run top-left, bottom-left, bottom-right, then top-left, bottom-right, top-right.
    b.draw(7, {10, 20, 30, 40}, {0.1f, 0.2f, 0.3f, 0.4f}, 0xFF00FF00u);
    const std::array<std::array<float, 4>, 6> want = {{{10, 20, 0.1f, 0.2f},
                                                       {10, 60, 0.1f, 0.4f},
                                                       {40, 60, 0.3f, 0.4f},
                                                       {10, 20, 0.1f, 0.2f},
                                                       {40, 60, 0.3f, 0.4f},
                                                       {40, 20, 0.3f, 0.2f}}};
    ASSERT_EQ(b.vertices.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Vertex& v = b.vertices[i];
        EXPECT_EQ(v.position, glm::vec3(want[i][0], want[i][1], 0));
        EXPECT_EQ(v.uv, glm::vec2(want[i][2], want[i][3]));
        EXPECT_EQ(v.normal, glm::vec3(0, 0, 1));
        EXPECT_EQ(v.color, 0xFF00FF00u);
    }
    b.draw(7, {0, 0, 0, 5}, {0, 0, 1, 1}, 0x12345678u); // other colour, zero width: still merged, six vertices
    b.draw(8, {0, 0, 1, 1}, {0, 0, 1, 1}, ~0u);
    // Texture 8 breaks the run, so this texture-7 quad opens a third draw at vertex 18. Only the
    // draw just before is merged into, never an earlier one of the same texture; the first two
    // texture-7 quads share one 12-vertex record.
    b.draw(7, {0, 0, 1, 1}, {0, 0, 1, 1}, ~0u);
    EXPECT_EQ(b.vertices.size(), 24u);
    EXPECT_EQ(records(b), (std::vector<std::array<uint32_t, 3>>{{7, 0, 12}, {8, 12, 6}, {7, 18, 6}}));
}

TEST(WorldBatch, MergesEqualMaterialsOnly)
{
    const std::array<glm::vec3, 4> c = {glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 1), glm::vec3(1, 0, 0)};
    Material m{3, Blend::Opaque, 0.5f, false, 1.0f};
    Material brighter = m;
    brighter.brightness = 2.0f;
    // Materials merge only when every field compares equal. A NaN cutoff is unequal even to
    // itself, so two copies of the same NaN material still make two draws.
    Material nan = m;
    nan.alphaCutoff = std::numeric_limits<float>::quiet_NaN();

    struct Case { const char* what; std::vector<Material> quads; std::vector<uint32_t> counts; };
    const Case cases[] = {
        {"identical", {m, m}, {12}},
        {"brightness differs", {m, brighter}, {6, 6}},
        {"NaN cutoff never equals itself", {nan, nan}, {6, 6}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        WorldBatch b;
        for (const auto& q : k.quads)
            b.quad(q, c, {0, 0, 1, 1}, ~0u);
        std::vector<uint32_t> counts;
        uint32_t first = 0;
        // However the quads split, the draws must tile the vertex array in order, each starting
        // where the one before ended.
        for (const auto& d : b.draws) {
            EXPECT_EQ(d.first, first);
            first += d.count;
            counts.push_back(d.count);
        }
        EXPECT_EQ(counts, k.counts);
    }
}

TEST(WorldBatch, QuadCornersColoursAndNormal)
{
    WorldBatch b;
    const std::array<glm::vec3, 4> c = {glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 1), glm::vec3(1, 0, 0)};
    b.quad(Material{}, c, {0.0f, 0.25f, 0.5f, 0.75f}, {1u, 2u, 3u, 4u});
    // Corners 0,1,2 and 0,2,3 make the two triangles, and corner k carries colour k+1. u is u0 at
    // corners 0 and 1 and u1 at 2 and 3; v is v0 at corners 0 and 3 and v1 at 1 and 2.
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    const glm::vec2 uv[6] = {{0, 0.25f}, {0, 0.75f}, {0.5f, 0.75f}, {0, 0.25f}, {0.5f, 0.75f}, {0.5f, 0.25f}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.vertices[i].position, c[corner[i]]);
        EXPECT_EQ(b.vertices[i].color, unsigned(corner[i] + 1));
        EXPECT_EQ(b.vertices[i].uv, uv[i]);
        EXPECT_EQ(b.vertices[i].normal, glm::vec3(0, 1, 0)); // (c1-c0) x (c2-c0) points up here
    }

    // Four equal corners give a zero cross product, yet the quad still gets the +y normal.
    WorldBatch flat;
    flat.quad(Material{}, {glm::vec3(2), glm::vec3(2), glm::vec3(2), glm::vec3(2)}, {0, 0, 1, 1}, ~0u);
    EXPECT_EQ(flat.vertices[0].normal, glm::vec3(0, 1, 0));
    WorldBatch down;
    // Reversing the winding to c0 c3 c2 c1 gives (1,0,0) x (1,0,1) = (0,-1,0), so the normal
    // follows corner order rather than always facing up.
    down.quad(Material{}, {c[0], c[3], c[2], c[1]}, {0, 0, 1, 1}, ~0u);
    EXPECT_EQ(down.vertices[0].normal, glm::vec3(0, -1, 0));
}

TEST(WorldBatch, BillboardCornersTopLeftFirst)
{
    WorldBatch b;
    // Centre at the origin, size (1, 2), right +x and up +y. The corners land at x ±1 and y ±2, so
    // the size acts as half-extents, and the +z normal equals right x up here.
    b.billboard(Material{}, {0, 0, 0}, {1, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 1}, ~0u);
    ASSERT_EQ(b.vertices.size(), 6u);
    EXPECT_EQ(b.vertices[0].position, glm::vec3(-1, 2, 0));
    EXPECT_EQ(b.vertices[1].position, glm::vec3(-1, -2, 0));
    EXPECT_EQ(b.vertices[2].position, glm::vec3(1, -2, 0));
    EXPECT_EQ(b.vertices[5].position, glm::vec3(1, 2, 0));
    EXPECT_EQ(b.vertices[0].uv, glm::vec2(0, 0));
    EXPECT_EQ(b.vertices[0].normal, glm::vec3(0, 0, 1));
}
