/*
 * Exercises the renderer's resource tables on a real device through the kit::GpuTest fixture. It
 * covers texture and mesh creation, the mip count and index width each upload gets, refusal of
 * malformed uploads, name caching, id reuse, destruction, the maximum skin joint and growth into a
 * second texture pool. Results are read back through Probe accessors, or by rendering a
 * SpriteBatch off-screen and checking pixels. Each test starts from fresh ids: texture 0 is the
 * white texture, so the first created texture and the first mesh both get id 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/gpu.hpp"
#include "render/probe.hpp"

using namespace vd26::render;
using kit::Rgba;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class Resources : public kit::GpuTest {};

// Builds a mesh of default vertices with one triangle over indices 0, 1 and the last vertex, so
// the largest index is vertices - 1; strip(65536) tops out at 65535.
MeshData strip(size_t vertices)
{
    MeshData m;
    m.vertices.resize(vertices);
    m.indices = {0, 1, uint32_t(vertices - 1)};
    return m;
}

} // namespace

TEST_F(Resources, MipChainsAndIndexWidths)
{
    EXPECT_EQ(Probe::textureLevels(r(), r().createTexture(kit::solid(1, 1, {1, 2, 3, 4}), Wrap::Repeat, {})), 1u);
    // Level counts match floor(log2 of the longer side) + 1: 640 gives 9 + 1 = 10, and 5 wide
    // gives 2 + 1 = 3.
    EXPECT_EQ(Probe::textureLevels(r(), r().createTexture(kit::solid(640, 480, {1, 2, 3, 4}), Wrap::Clamp, {})), 10u);
    // A Wrap value outside the named ones is still accepted.
    EXPECT_EQ(Probe::textureLevels(r(), r().createTexture(kit::solid(5, 1, {1, 2, 3, 4}), Wrap{7}, {})), 3u);
    // strip(65536) has largest index 65535, which fits 16 bits; strip(65537) needs index 65536 and
    // so 32-bit indices.
    EXPECT_FALSE(Probe::meshIndices32(r(), r().createMesh(strip(65536), {})));
    EXPECT_TRUE(Probe::meshIndices32(r(), r().createMesh(strip(65537), {})));
}

TEST_F(Resources, BadUploadsAreRefusedWithoutSpendingAnId)
{
    // One texel wider than the limit, with a correctly sized pixel vector, so only the
    // device-limit check can refuse it.
    Image big = kit::solid(16385, 1, {0, 0, 0, 255});
    Image shortByOne = kit::solid(3, 3, {0, 0, 0, 255});
    // A 3 x 3 image needs 36 bytes; dropping one leaves 35.
    shortByOne.pixels.pop_back();
    // 16384 x 16384 x 4 is 0 in 32 bits; an empty pixel vector must not pass.
    const Image wraps{16384, 16384, {}};
    // Zero width with no pixels must be refused by the size check rather than accepted as an empty
    // texture.
    const Image zeroWide{0, 4, {}};
    struct TexCase { const char* what; const Image* image; const char* message; };
    const TexCase textures[] = {
        {"one byte short", &shortByOne, "createTexture: RGBA8 size mismatch"},
        {"0xN", &zeroWide, "createTexture: RGBA8 size mismatch"},
        {"size wraps in 32 bits", &wraps, "createTexture: RGBA8 size mismatch"},
        {"above the device limit", &big, "createTexture: image too large for device"},
    };
    for (const auto& c : textures) {
        SCOPED_TRACE(c.what);
        // Each refusal throws std::invalid_argument with exactly this text.
        EXPECT_THAT([&] { r().createTexture(*c.image, Wrap::Repeat, "bad"); },
                    ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
    }

    // strip(3) has indices {0, 1, 2}; appending one more makes a count that is not a multiple of
    // three.
    MeshData four = strip(3);
    four.indices.push_back(0);
    MeshData outOfRange = strip(3);
    // Index 3 equals the vertex count, one past the last valid vertex.
    outOfRange.indices[1] = 3;
    MeshData skinMismatch = strip(3);
    // Two skin entries for three vertices.
    skinMismatch.skin.resize(2);
    struct MeshCase { const char* what; MeshData mesh; const char* message; };
    const MeshCase meshes[] = {
        {"no vertices", MeshData{{}, {0, 0, 0}, {}}, "createMesh: empty or non-triangle mesh"},
        {"no indices", MeshData{{Vertex{}}, {}, {}}, "createMesh: empty or non-triangle mesh"},
        {"4 indices", four, "createMesh: empty or non-triangle mesh"},
        {"index equals vertex count", outOfRange, "createMesh: index out of range"},
        {"skin shorter than vertices", skinMismatch, "createMesh: skin/vertex count mismatch"},
    };
    for (const auto& c : meshes) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { r().createMesh(c.mesh, "bad"); }, ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
    }
    // Nothing was spent: the next ids are the first free ones, and "bad" names nothing.
    EXPECT_EQ(r().createTexture(kit::solid(1, 1, {}), Wrap::Repeat, "bad"), 1u);
    // Mesh ids are counted apart from texture ids, so the first mesh is also 1.
    EXPECT_EQ(r().createMesh(strip(3), "bad"), 1u);
}

TEST_F(Resources, NamesSlotsAndDestruction)
{
    const unsigned a = r().createTexture(kit::solid(4, 4, {}), Wrap::Repeat, "kit");
    // A cached name returns the first id without looking at the new image.
    EXPECT_EQ(r().createTexture(Image{}, Wrap::Clamp, "kit"), a);
    // Unnamed textures are never cached: two identical uploads get two ids.
    EXPECT_NE(r().createTexture(kit::solid(1, 1, {}), Wrap::Repeat, {}),
              r().createTexture(kit::solid(1, 1, {}), Wrap::Repeat, {}));
    r().destroyTexture(a);
    // Destroying a frees its name too, so "kit" really uploads this 64 x 1 image; 7 levels (log2
    // 64 + 1) show it is not the old 4 x 4 one.
    const unsigned again = r().createTexture(kit::solid(64, 1, {}), Wrap::Repeat, "kit");
    EXPECT_EQ(Probe::textureLevels(r(), again), 7u) << "uploaded again after the name was freed";

    // Ids 1..4 live; destroying 3 makes it the next id.
    for (unsigned id = 5; id < 8; ++id)
        r().createTexture(kit::solid(1, 1, {}), Wrap::Repeat, {});
    r().destroyTexture(3);
    // The lowest free id is handed out before a new one.
    EXPECT_EQ(r().createTexture(kit::solid(1, 1, {}), Wrap::Repeat, {}), 3u);

    const unsigned m1 = r().createMesh(strip(3), "ball");
    EXPECT_EQ(m1, 1u);
    // A cached mesh name returns m1 even for empty MeshData, which would otherwise be refused.
    EXPECT_EQ(r().createMesh(MeshData{}, "ball"), m1);
    r().destroyMesh(m1);
    // After destroyMesh both the name and id 1 are free again.
    EXPECT_EQ(r().createMesh(strip(4), "ball"), 1u);

    struct Bad { const char* what; std::function<void()> call; const char* message; };
    // Id 0 (the white texture) and never-allocated ids are refused; in the twice cases the first
    // call succeeds on a live id and only the second throws.
    const Bad bad[] = {
        {"texture 0", [&] { r().destroyTexture(0); }, "destroyTexture: invalid id"},
        {"texture out of range", [&] { r().destroyTexture(999); }, "destroyTexture: invalid id"},
        {"texture twice", [&] { r().destroyTexture(2); r().destroyTexture(2); }, "destroyTexture: invalid id"},
        {"mesh 0", [&] { r().destroyMesh(0); }, "destroyMesh: invalid id"},
        {"mesh out of range", [&] { r().destroyMesh(50); }, "destroyMesh: invalid id"},
        {"mesh twice", [&] { r().destroyMesh(1); r().destroyMesh(1); }, "destroyMesh: invalid id"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(c.call, ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
    }

    // Texture 0 is still the white one.
    SpriteBatch ui;
    // Covers the whole 640 x 480 target with texture 0, full 0..1 UVs and an all-ones colour word;
    // a white centre shows the refused destroyTexture(0) left it in place.
    ui.draw(0, {0, 0, 640, 480}, {0, 0, 1, 1}, ~0u);
    Frame f;
    f.ui = &ui;
    const kit::PixelCheck white[] = {{320, 240, {255, 255, 255, 255}}};
    kit::expectPixels("white-texture", r().renderOffscreen(f, 640, 480), white);
}

TEST_F(Resources, MaxJointIgnoresWeightZeroAndTheFourthByte)
{
    MeshData m = strip(3);
    // One skin entry per vertex; the third keeps its default values.
    m.skin.resize(3);
    m.skin[0].weights = {0.5f, 0.5f, 0.0f};
    m.skin[0].joints = {2, 7, 200, 40};
    m.skin[1].weights = {1.0f, 0.0f, 0.0f};
    m.skin[1].joints = {1, 90, 0, 0};
    // Joints 200 and 90 sit behind zero weights and 40 is the fourth byte, so the largest counted
    // joint is 7.
    EXPECT_EQ(Probe::meshMaxJoint(r(), r().createMesh(m, {})), 7u);
    // A mesh without skin reports 0.
    EXPECT_EQ(Probe::meshMaxJoint(r(), r().createMesh(strip(3), {})), 0u);
}

TEST_F(Resources, TexturesPastOnePoolGetAnotherPool)
{
    // One pool holds the sets of 4096 textures, the white one included: the
    // next texture needs a second pool, and a freed slot in the first is used
    // again before anything else.
    constexpr uint32_t kTexturesPerPool = 4096;
    std::vector<unsigned> ids;
    // i runs 1..4097: those 4097 textures plus the white one make 4098 live, two more than one
    // pool holds.
    for (uint32_t i = 1; i < kTexturesPerPool + 2; ++i)
        ids.push_back(r().createTexture(kit::solid(1, 1, {uint8_t(i), 0, 0, 255}), Wrap::Clamp, {}));
    EXPECT_EQ(Probe::liveTextures(r()), kTexturesPerPool + 2);
    EXPECT_EQ(Probe::texturePools(r()), 2u);
    // ids[10] is the texture made with i = 11, in the first pool.
    r().destroyTexture(ids[10]);
    EXPECT_EQ(r().createTexture(kit::solid(1, 1, {9, 9, 9, 255}), Wrap::Clamp, {}), ids[10]);
    EXPECT_EQ(Probe::texturePools(r()), 2u);

    // Textures of both pools draw.
    SpriteBatch ui;
    // The left half samples the reused first-pool slot, the right half the last texture, which
    // lives in the second pool.
    ui.draw(ids[10], {0, 0, 320, 480}, {0, 0, 1, 1}, ~0u);
    ui.draw(ids.back(), {320, 0, 320, 480}, {0, 0, 1, 1}, ~0u);
    Frame f;
    f.ui = &ui;
    const kit::PixelCheck checks[] = {{100, 240, {9, 9, 9, 255}},
                                      {500, 240, {uint8_t(kTexturesPerPool + 1), 0, 0, 255}}};
    kit::expectPixels("second-pool", r().renderOffscreen(f, 640, 480), checks);
}
