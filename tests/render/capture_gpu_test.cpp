/*
 * Runs offscreen captures through the Capture fixture's renderer r() and reads its internals
 * through Probe. The renderer uses two frame slots in turn, and each has its own UI vertex and
 * joint buffers. It keeps one capture target and readback buffer until the size changes. The tests
 * check that a capture advances the slot, and that an invalid frame is refused with a message
 * before it spends one. They also check how the slot buffers' sizes change, and that a reused
 * target shows only the latest frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/gpu.hpp"
#include "render/probe.hpp"

using namespace vd26::render;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class Capture : public kit::GpuTest {};

// A UI batch of n default vertices with one texture-0 draw over the largest multiple of six: 1000
// vertices give a count of 996, 10 give 6, 0 give 0. The vertex count sets what the slot must hold
// while the draw stays in range.
SpriteBatch sprites(size_t vertices)
{
    SpriteBatch b;
    b.vertices.resize(vertices);
    b.draws.push_back({0, 0, uint32_t(vertices / 6 * 6)});
    return b;
}

} // namespace

TEST_F(Capture, SizeAndSlots)
{
    const Frame f;
    EXPECT_EQ(Probe::frameIndex(r()), 0u);
    const Image a = r().renderOffscreen(f, 640, 480);
    EXPECT_EQ(a.width, 640u);
    EXPECT_EQ(a.height, 480u);
    // Four bytes a pixel: 640 * 480 * 4 = 1228800.
    EXPECT_EQ(a.pixels.size(), 1228800u);
    EXPECT_EQ(Probe::frameIndex(r()), 1u);
    // A second capture brings the index back to 0, so the two slots are used in turn.
    r().renderOffscreen(f, 640, 480);
    EXPECT_EQ(Probe::frameIndex(r()), 0u);

    // Zero width, zero height and a width of 16385 are each refused with the same message. The
    // unchanged index afterwards shows a refused capture spends no slot.
    for (const auto& size : {std::pair{0u, 480u}, {640u, 0u}, {16385u, 1u}}) {
        SCOPED_TRACE(size.first);
        EXPECT_THAT([&] { r().renderOffscreen(f, size.first, size.second); },
                    ThrowsMessage<std::invalid_argument>(StrEq("renderOffscreen: bad size")));
    }
    EXPECT_EQ(Probe::frameIndex(r()), 0u);
}

TEST_F(Capture, BadFramesAreRefusedAndTheNextCaptureWorks)
{
    // gone is created then destroyed, so its id names nothing. Every vertex of the skinned square
    // is weighted wholly to joint 14, so a frame needs at least 15 joint matrices for it.
    const unsigned tex = r().createTexture(kit::solid(1, 1, {10, 20, 30, 255}), Wrap::Repeat, {});
    const unsigned gone = r().createTexture(kit::solid(1, 1, {}), Wrap::Repeat, {});
    r().destroyTexture(gone);
    MeshData skinned = kit::square(1, 0, ~0u);
    skinned.skin.resize(4);
    for (auto& s : skinned.skin) {
        s.weights = {1, 0, 0};
        s.joints = {14, 0, 0, 0};
    }
    const unsigned skin = r().createMesh(skinned, {});
    const unsigned mesh = r().createMesh(kit::square(1, 0, ~0u), {});
    const std::vector<glm::mat4> fourteen(14, glm::mat4(1.0f)), fifteen(15, glm::mat4(1.0f));

    auto itemOf = [](unsigned m, unsigned t, Blend b = Blend::Opaque) {
        DrawItem d;
        d.mesh = m;
        d.texture = t;
        d.blend = b;
        return d;
    };
    WorldBatch goodWorld;
    goodWorld.quad(Material{tex}, {glm::vec3(0), glm::vec3(1), glm::vec3(2), glm::vec3(3)}, {0, 0, 1, 1}, ~0u);
    WorldBatch badTexture = goodWorld;
    badTexture.draws[0].material.texture = gone;
    WorldBatch badRange = goodWorld;
    // goodWorld's one quad has 6 vertices. With first 0xFFFFFFFC and count 6, a 32-bit first +
    // count wraps to 2, below 6, so the refusal needs a range check that does not wrap.
    badRange.draws[0].first = 0xFFFFFFFCu; // first + count wraps in 32 bits
    SpriteBatch secondGone;
    secondGone.draw(tex, {0, 0, 10, 10}, {0, 0, 1, 1}, ~0u);
    // The first draw is valid, so finding the stale texture in the second means every draw is
    // checked.
    secondGone.draw(gone, {0, 0, 10, 10}, {0, 0, 1, 1}, ~0u);
    SpriteBatch longDraw = sprites(12);
    // Twelve vertices but a draw claiming 18.
    longDraw.draws[0].count = 18;

    struct Case {
        const char* what;
        std::vector<DrawItem> items;
        const std::vector<glm::mat4>* joints;
        const WorldBatch* world;
        const WorldBatch* background;
        const SpriteBatch* ui;
        const char* message;
    };
    // Each case breaks one thing, and the message names the check that caught it. Mesh id 0 is
    // refused, and mesh 99 is refused even with blend value 2.
    const Case cases[] = {
        {"mesh 0", {itemOf(0, 0)}, nullptr, nullptr, nullptr, nullptr, "draw: invalid mesh id"},
        {"blend 2 still checked", {itemOf(99, 0, Blend{2})}, nullptr, nullptr, nullptr, nullptr, "draw: invalid mesh id"},
        {"destroyed texture", {itemOf(mesh, gone)}, nullptr, nullptr, nullptr, nullptr, "draw: invalid texture id"},
        {"14 joints for joint 14", {itemOf(skin, 0)}, &fourteen, nullptr, nullptr, nullptr,
         "draw: skinned mesh joints outside Frame::joints"},
        {"world texture", {}, nullptr, &badTexture, nullptr, nullptr, "world batch: invalid texture id"},
        {"background texture", {}, nullptr, nullptr, &badTexture, nullptr, "world batch: invalid texture id"},
        {"world range", {}, nullptr, &badRange, nullptr, nullptr, "world batch: draw range outside vertices"},
        {"sprite texture in the second draw", {}, nullptr, nullptr, nullptr, &secondGone, "sprite: invalid texture id"},
        {"sprite range", {}, nullptr, nullptr, nullptr, &longDraw, "sprite: draw range outside vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f;
        f.items = c.items;
        if (c.joints)
            f.joints = *c.joints;
        f.world = c.world;
        f.background = c.background;
        f.ui = c.ui;
        EXPECT_THAT([&] { r().renderOffscreen(f, 64, 48); },
                    ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
        EXPECT_EQ(Probe::frameIndex(r()), 0u) << "the slot is not spent";
    }

    // 15 joints are enough for joint 14; the slot that refused all of the
    // above still captures.
    const std::vector<DrawItem> ok = {itemOf(skin, tex), itemOf(mesh, tex, Blend{2})};
    Frame f;
    f.items = ok;
    f.joints = fifteen;
    f.world = &goodWorld;
    f.background = &goodWorld;
    const Image img = r().renderOffscreen(f, 64, 48);
    EXPECT_EQ(img.pixels.size(), 64u * 48 * 4);
    EXPECT_EQ(Probe::frameIndex(r()), 1u);
}

TEST_F(Capture, SlotBuffersGrowByDoublingAndNeverShrink)
{
    Frame f;
    struct Step { size_t uiVertices; size_t joints; uint64_t uiBytes; uint64_t jointBytes; };
    // Slot 0 takes the even steps; slot 1 the odd ones with small frames.
    const Step steps[] = {
        {1000, 300, 72000, 65536},
        {10, 0, 65536, 16384},
        {1500, 600, 72000, 65536},
        {0, 0, 65536, 16384},
        {2001, 1100, 144072, 140800},
    };
    // The expected sizes are per slot. Slot 1 with its small frames stays at 65536 and 16384. Slot
    // 0 grows at step 0, then keeps 72000 and 65536 at step 2 though it asks for more vertices and
    // joints. It grows again only at step 4.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        const SpriteBatch ui = sprites(s.uiVertices);
        const std::vector<glm::mat4> joints(s.joints, glm::mat4(1.0f));
        f.ui = &ui;
        f.joints = joints;
        // Read before capturing, since the capture moves the index on.
        const unsigned slot = Probe::frameIndex(r());
        r().renderOffscreen(f, 32, 24);
        EXPECT_EQ(Probe::uiVertexBytes(r(), slot), s.uiBytes);
        EXPECT_EQ(Probe::jointBytes(r(), slot), s.jointBytes);
    }

    // The grown palette is bound: a square placed by joint 1099 is drawn there.
    MeshData m = kit::square(1, 0, kit::word({255, 0, 0, 255}));
    m.skin.resize(4);
    for (size_t i = 0; i < 4; ++i) {
        // Each vertex's skin position is its mesh position with its whole weight on one joint, so
        // that joint's matrix alone places it.
        m.skin[i].local[0] = m.vertices[i].position;
        m.skin[i].weights = {1, 0, 0};
    }
    DrawItem d;
    d.mesh = r().createMesh(m, {});
    d.doubleSided = true;
    d.model = kit::at(0, 0, -5);
    // With firstJoint 1099, the square follows joints[1099], which shifts it 2.5 to the right.
    d.firstJoint = 1099;
    std::vector<glm::mat4> joints(1100, glm::mat4(1.0f));
    joints[1099] = kit::at(2.5f, 0, 0);
    Frame g;
    g.camera = kit::lookDownZ();
    g.items = {&d, 1};
    g.joints = joints;
    ASSERT_EQ(Probe::frameIndex(r()), 1u); // slot 1 grows to hold 1100 joints here
    // Red where the shifted square lies and black where it would sit unshifted, so only the grown
    // palette can give this picture.
    const kit::PixelCheck moved[] = {{440, 240, {255, 0, 0, 255}}, {320, 240, {0, 0, 0, 255}}};
    kit::expectPixels("grown-palette", r().renderOffscreen(g, 640, 480), moved);
}

// Captures of one size share one target and readback buffer, a new size
// replaces both, and no capture shows what an earlier one drew there.
TEST_F(Capture, KeptTargetShowsOnlyTheFrameJustDrawn)
{
    const kit::Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    DrawItem left, right;
    left.mesh = r().createMesh(kit::square(1, 0, kit::word(red)), {});
    left.model = kit::at(-2.5f, 0, -5);
    right.mesh = r().createMesh(kit::square(1, 0, kit::word(green)), {});
    right.model = kit::at(2.5f, 0, -5);
    left.doubleSided = right.doubleSided = true;
    // Red sits at x -2.5 and green at +2.5, both 5 ahead of the camera; each step draws one, both
    // or neither.
    struct Step { unsigned width, height; bool left, right; };
    // All 4:3, so the squares' centres sit at 5/16 and 11/16 of the width.
    const Step steps[] = {
        {640, 480, true, false}, {640, 480, false, true}, {64, 48, true, true},
        {64, 48, false, false}, {640, 480, true, false}, {1440, 1080, false, true},
    };
    // Steps 0 and 1 share the 640x480 target, so green alone in step 1 shows red was cleared.
    // 64x48 replaces the target, step 3 draws nothing onto the target that held both, and the
    // return to 640x480 and the move to 1440x1080 each replace it again.
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        std::vector<DrawItem> items;
        if (s.left)
            items.push_back(left);
        if (s.right)
            items.push_back(right);
        Frame f;
        f.camera = kit::lookDownZ();
        f.items = items;
        const Image img = r().renderOffscreen(f, s.width, s.height);
        const std::string name = "kept-target-" + std::to_string(i);
        // Each capture is also written as a PNG for inspection.
        kit::savePng(kit::renderOutputDir() / (name + ".png"), img);
        EXPECT_EQ(Probe::captureExtent(r()), (Size2{s.width, s.height}));
        // Extent and readback size follow the latest request, e.g. 64 * 48 * 4 = 12288 bytes.
        EXPECT_EQ(Probe::captureReadbackBytes(r()), uint64_t{s.width} * s.height * 4);
        ASSERT_EQ(img.pixels.size(), size_t{s.width} * s.height * 4);
        // At 64x48 the checks fall at x 20, 44 and 32 on row 24.
        const kit::PixelCheck checks[] = {
            {s.width * 5 / 16, s.height / 2, s.left ? red : black},
            {s.width * 11 / 16, s.height / 2, s.right ? green : black},
            {s.width / 2, s.height / 2, black},
        };
        kit::expectPixels(name, img, checks);
    }
}
