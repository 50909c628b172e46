// Off-screen pictures checked against colours computed here: exact where
// nearest sampling of flat colours decides, +-2 where filtering, blending or
// the multisample resolve enter. Points sit away from edges.
#include <cmath>
#include <functional>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "kit/gpu.hpp"
#include "render/probe.hpp"

using namespace vd26::render;
using kit::PixelCheck;
using kit::Rgba;
using kit::word;

namespace {

// Colours are RGBA bytes in the order that readback returns them.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};
// kSkyColor in bytes: 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
constexpr Rgba kSky{51, 102, 153, 255};
const glm::vec4 kSkyColor(0.2f, 0.4f, 0.6f, 1.0f);

// White where x + y is odd and black elsewhere. When 64 of these pixels are squeezed into 8, each
// screen pixel averages many texels, which gives a grey near 128.
Image checker(uint32_t size)
{
    Image img{size, size, {}};
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            img.pixels.insert(img.pixels.end(), {v, v, v, 255});
        }
    return img;
}

// Straight-alpha "over" in bytes: colour = src·a + dst·(1−a), alpha = src alpha + dst alpha·(1−a),
// each rounded. Example: green at alpha 128 over black gives green 255·0.502 = 128 and alpha 128 +
// 255·0.498 = 255.
Rgba blendOver(Rgba dst, Rgba src)
{
    const float a = src[3] / 255.0f;
    Rgba out;
    for (int k = 0; k < 3; ++k)
        out[k] = uint8_t(std::lround(src[k] * a + dst[k] * (1.0f - a)));
    out[3] = uint8_t(std::lround(src[3] + dst[3] * (1.0f - a)));
    return out;
}

// A rendered picture paired with the points to check in it, so the case loop can check every case
// the same way.
struct Shot {
    Image image;
    std::vector<PixelCheck> checks;
};

class Frames : public kit::GpuTest {
protected:
    // Renders off-screen at the given size under whatever settings are set on the renderer at that
    // moment.
    Shot capture(const Frame& f, unsigned w, unsigned h, std::vector<PixelCheck> checks)
    {
        return Shot{r().renderOffscreen(f, w, h), std::move(checks)};
    }
    // Draws the mesh `depth` units down −z in front of the lookDownZ camera. It is double-sided,
    // so its winding never hides it.
    DrawItem item(unsigned mesh, float depth, Blend blend = Blend::Opaque)
    {
        DrawItem d;
        d.mesh = mesh;
        d.blend = blend;
        d.doubleSided = true;
        d.model = kit::at(0, 0, -depth);
        return d;
    }
    // A frame with one sprite; the batch lives in the fixture until the next call.
    Frame spriteFrame(unsigned texture, glm::vec4 dst)
    {
        // The batch is cleared first so earlier sprites drop out; because the frame points at ui_,
        // a second call also changes a frame returned earlier.
        ui_ = {};
        // ~0u packs to 255 in every channel, the same value as word(kWhite).
        ui_.draw(texture, dst, {0, 0, 1, 1}, ~0u);
        Frame f = scene({});
        f.ui = &ui_;
        return f;
    }
    SpriteBatch ui_;
    // The frame keeps only a span, so the items must outlive it; that is why the cases use static
    // arrays.
    Frame scene(std::span<const DrawItem> items)
    {
        Frame f;
        f.camera = kit::lookDownZ();
        f.sky = kSkyColor;
        f.items = items;
        return f;
    }
};

// One skinned square: influence 0 is joint 0 of the draw at full weight.
MeshData skinnedSquare(float h, unsigned color, std::array<unsigned, 4> tints)
{
    // Each vertex's position goes into influence 0 at weight 1, so with an identity joint 0 the
    // square draws where kit::square puts it.
    MeshData m = kit::square(h, 0.0f, color);
    for (const Vertex& v : m.vertices) {
        SkinVertex s;
        s.local = {v.position, glm::vec3(0), glm::vec3(0)};
        s.weights = {1.0f, 0.0f, 0.0f};
        s.tints = tints;
        m.skin.push_back(s);
    }
    return m;
}

} // namespace

TEST_F(Frames, Goldens)
{
    // A 2x2 texture in row order: red and green on the top row, blue and white on the bottom row.
    const unsigned quads = r().createTexture(Image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
                                             Wrap::Clamp, {});
    const unsigned grey60 = r().createTexture(kit::solid(1, 1, {153, 153, 153, 255}), Wrap::Repeat, {});
    const unsigned clear = r().createTexture(kit::solid(1, 1, {255, 0, 0, 0}), Wrap::Repeat, {});
    // Alpha 102 is 0.4 of 255, below the 0.5 cutoff used further down.
    const unsigned alpha40 = r().createTexture(kit::solid(1, 1, {255, 0, 0, 102}), Wrap::Repeat, {});
    const unsigned fine = r().createTexture(checker(64), Wrap::Repeat, {});
    const unsigned redNear = r().createMesh(kit::square(1, 0, word(kRed)), {});
    const unsigned greenFar = r().createMesh(kit::square(8, 0, word(kGreen)), {});
    const unsigned greenSmall = r().createMesh(kit::square(2, 0, word(kGreen)), {});
    const unsigned redBig = r().createMesh(kit::square(2, 0, word(kRed)), {});
    // word puts red in the low byte, so 0x800000FF is red at alpha 0x80 = 128; the next two are
    // green and blue at the same alpha.
    const unsigned halfRed = r().createMesh(kit::square(30, 0, 0x800000FFu), {});
    const unsigned halfGreen = r().createMesh(kit::square(30, 0, 0x8000FF00u), {});
    const unsigned halfBlue = r().createMesh(kit::square(30, 0, 0x80FF0000u), {});
    const unsigned white = r().createMesh(kit::square(200, 0, ~0u), {});
    // The second tint is green; item 2 gives it full weight and shows green, while item 3 keeps
    // the default weights and shows the vertex red.
    const unsigned tinted = r().createMesh(skinnedSquare(1, word(kRed), {word({9, 9, 9, 9}), word({0, 255, 0, 50}), 0, 0}), {});

    struct Case {
        const char* name;
        RenderSettings settings;
        std::function<Shot()> shoot;
    };
    const RenderSettings original{0, 0, false}, enhanced{1, 0, false}, wide{1, 1, false};
    const Case cases[] = {
        {"empty-original", original, [&] {
             Frame f = scene({});
             // Presentation 0 draws a centred 4:3 band, 1080·4/3 = 1440 wide, so the sky covers x
             // 240..1679 and the sides are black; 241 and 1678 fall inside, 100 and 1681 outside.
             return capture(f, 1920, 1080, {{100, 540, kBlack}, {241, 1, kSky}, {960, 540, kSky}, {1678, 1078, kSky},
                                            {1681, 540, kBlack}, {1900, 10, kBlack}});
         }},
        {"empty-enhanced", enhanced, [&] {
             // The enhanced layout keeps the same band; its edges are checked exactly at 240 and
             // 1679.
             return capture(scene({}), 1920, 1080, {{238, 540, kBlack}, {240, 0, kSky}, {1679, 1079, kSky}, {1700, 5, kBlack}});
         }},
        {"empty-wide", wide, [&] { return capture(scene({}), 1920, 1080, {{0, 0, kSky}, {1919, 1079, kSky}}); }},
        {"nearest-texels", original, [&] {
             // Each of the sprite's two texel columns spans 320 of the 640 layout units, which is
             // 640 pixels at this size, so x 639 is red and x 640 is green.
             const Frame f = spriteFrame(quads, {0, 0, 640, 480});
             // Twice the size: the nearest blit keeps every texel exact.
             return capture(f, 1280, 960, {{320, 240, kRed}, {639, 10, kRed}, {640, 10, kGreen}, {960, 240, kGreen},
                                           {320, 720, kBlue}, {960, 720, kWhite}});
         }},
        {"linear-texels", enhanced, [&] {
             // Texel centres fall at x 160 and 480. At x 320 the mix is half and half; at x 300 it
             // is (300−160)/320 = 0.4375 green, giving red 143 and green 112.
             const Frame f = spriteFrame(quads, {0, 0, 640, 480});
             // Points along the clamped border: lavapipe's anisotropic
             // filter widens its footprint inside a magnified texture.
             // Between texel centres (u 0.25 and 0.75) the colour is mixed.
             return capture(f, 640, 480, {{5, 5, kRed, 2}, {634, 5, kGreen, 2}, {5, 474, kBlue, 2},
                                          {634, 474, kWhite, 2}, {320, 5, {127, 128, 0, 255}, 2},
                                          {300, 5, {143, 112, 0, 255}, 2}, {5, 240, {127, 0, 128, 255}, 2}});
         }},
        {"near-hides-far", original, [&] {
             // The arrays are static so the frame's span stays valid after the lambda returns.
             static DrawItem items[4];
             items[0] = item(redNear, 5);
             items[1] = item(greenFar, 10);
             items[2] = item(greenFar, 10); // the other order, drawn over the first pair
             items[3] = item(redNear, 5);
             // The near square reaches 320 + 320·1/(5·4/3) = 368 on screen, so x 440 shows only
             // the far one.
             return capture(scene(items), 640, 480, {{320, 240, kRed}, {440, 240, kGreen}});
         }},
        {"blend-writes-no-depth", original, [&] {
             static DrawItem items[2];
             items[0] = item(halfRed, 5, Blend::Translucent);
             items[1] = item(redNear, 4, Blend{2}); // never drawn
             static WorldBatch world;
             world = {};
             world.quad(Material{0, Blend::Opaque, 0.0f, true, 1.0f},
                        {glm::vec3(-10, 10, -10), glm::vec3(-10, -10, -10), glm::vec3(10, -10, -10), glm::vec3(10, 10, -10)},
                        {0, 0, 1, 1}, word(kGreen));
             Frame f = scene(items);
             f.world = &world;
             return capture(f, 640, 480, {{320, 240, kGreen}});
         }},
        {"translucent-far-to-near", original, [&] {
             static DrawItem items[3];
             items[0] = item(halfRed, 5, Blend::Translucent);
             items[1] = item(halfGreen, 20, Blend::Translucent);
             items[2] = item(halfBlue, 20, Blend::Translucent);
             Frame f = scene(items);
             f.sky = {0, 0, 0, 1};
             // Expected colour is built back to front over the black sky: green and blue at depth
             // 20 in item order, then red at depth 5, each at alpha 128.
             const Rgba want = blendOver(blendOver(blendOver(kBlack, {0, 255, 0, 128}), {0, 0, 255, 128}), {255, 0, 0, 128});
             return capture(f, 640, 480, {{320, 240, want, 2}});
         }},
        {"alpha-zero-and-cutoff", original, [&] {
             static DrawItem items[2];
             items[0] = item(redBig, 5);
             items[0].texture = alpha40;
             // The cutoff of 0.5 is above the texture's 0.4 alpha, so every fragment of this item
             // is discarded.
             items[0].alphaCutoff = 0.5f;
             items[1] = item(greenSmall, 10);
             static SpriteBatch ui;
             ui = {};
             // A fully transparent sprite over the top-left corner leaves the sky at (50, 50)
             // unchanged.
             ui.draw(clear, {0, 0, 100, 100}, {0, 0, 1, 1}, ~0u);
             Frame f = scene(items);
             f.ui = &ui;
             // Centre: the far square shows, so the cut item wrote no depth;
             // beside it, only the cut item covers and the sky stays.
             return capture(f, 640, 480, {{320, 240, kGreen}, {400, 240, kSky}, {50, 50, kSky}});
         }},
        {"brightness-and-tints", original, [&] {
             static DrawItem items[4];
             items[0] = item(redNear, 5);
             items[0].texture = grey60;
             // The vertex red is scaled by the 0.6 grey and the brightness: 2 gives 1.2, held at
             // 255, and 0.5 gives 0.3, that is 76.5, checked as 77 give or take 1.
             items[0].brightness = 2.0f;
             items[0].model = kit::at(-2.5f, 0, -5);
             items[1] = item(redNear, 5);
             items[1].texture = grey60;
             items[1].brightness = 0.5f;
             items[1].model = kit::at(2.5f, 0, -5);
             items[2] = item(tinted, 5);
             items[2].model = kit::at(-2.5f, 2.5f, -5);
             items[2].tintWeights = {0, 1, 0, 0};
             items[3] = item(tinted, 5);
             items[3].model = kit::at(2.5f, 2.5f, -5);
             // One identity joint keeps the skinned items at their model positions.
             static const glm::mat4 joints[1] = {glm::mat4(1.0f)};
             Frame f = scene(items);
             f.joints = joints;
             // Screen x = 320 + 320 * x / (depth * 4/3), y = 240 - 240 * y / depth.
             return capture(f, 640, 480, {{200, 240, {255, 0, 0, 255}}, {440, 240, {77, 0, 0, 255}, 1},
                                          {200, 120, {0, 255, 0, 255}}, {440, 120, kRed}});
         }},
        {"fog", original, [&] {
             static SpriteBatch ui;
             ui = {};
             // Texture 0 is the renderer's white texture; the sprite is checked at (10, 10) and
             // stays white under fog.
             ui.draw(0, {0, 0, 20, 20}, {0, 0, 1, 1}, ~0u);
             Rgba got[3];
             const float depth[3] = {100, 150, 300};
             Shot last;
             for (int k = 0; k < 3; ++k) {
                 static DrawItem one[1];
                 // Fog depth is per vertex: a small square keeps its corners
                 // at nearly the centre's distance.
                 one[0] = item(white, depth[k]);
                 // Scaling by 0.05·depth/200 makes the half size 0.05·depth, which covers the same
                 // screen area at every depth.
                 one[0].model = glm::scale(kit::at(0, 0, -depth[k]), glm::vec3(0.05f * depth[k] / 200.0f));
                 one[0].texture = 0;
                 Frame f = scene(one);
                 f.fogColor = {0, 0, 1};
                 f.fogStart = 100;
                 f.fogEnd = 200;
                 f.ui = &ui;
                 last = capture(f, 640, 480, {});
                 got[k] = kit::pixel(last.image, 320, 240);
             }
             // Fog runs linearly from 100 to 200: depth 100 gets none, 150 is halfway to blue, and
             // 300 is past the end and fully blue.
             const Rgba want[3] = {kWhite, {128, 128, 255, 255}, kBlue};
             for (int k = 0; k < 3; ++k)
                 for (int c = 0; c < 4; ++c)
                     EXPECT_NEAR(got[k][c], want[k][c], 2) << "depth " << depth[k] << " channel " << c;
             // The last shot at depth 300 is also checked through the pixel helper, so a failure
             // leaves PNGs.
             last.checks = {{10, 10, kWhite}, {320, 240, kBlue}};
             return last;
         }},
        {"minified-checker", enhanced, [&] {
             const Frame f = spriteFrame(fine, {100, 100, 8, 8});
             // The 64-pixel checker drawn 8 pixels wide must filter to grey 128 rather than alias.
             return capture(f, 640, 480, {{103, 103, {128, 128, 128, 255}, 2}, {105, 106, {128, 128, 128, 255}, 2}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings are applied before each shot, since capture uses whatever is set on the
        // renderer.
        r().setSettings(c.settings);
        const Shot s = c.shoot();
        kit::expectPixels(c.name, s.image, s.checks);
    }
}

TEST_F(Frames, SkinnedPaletteFirstJointAndWeightZeroInfluences)
{
    MeshData m = skinnedSquare(1, word(kRed), {});
    for (SkinVertex& s : m.skin) {
        // Influences 1 and 2 point at joint 255 with weight 0.
        s.joints = {0, 255, 255, 255}; // influences 1 and 2 have weight 0
    }
    const unsigned mesh = r().createMesh(m, {});
    // Every palette entry is NaN except entry 0 (identity) and entry 1 (a shift of +2.5 in x).
    std::vector<glm::mat4> joints(256, glm::mat4(std::numeric_limits<float>::quiet_NaN()));
    joints[0] = glm::mat4(1.0f);
    // At depth 5, x 2.5 lands at 320 + 320·2.5/(5·4/3) = 440 on screen.
    joints[1] = kit::at(2.5f, 0, 0);
    DrawItem d;
    d.mesh = mesh;
    d.doubleSided = true;
    d.model = kit::at(0, 0, -5);
    Frame f;
    f.camera = kit::lookDownZ();
    f.sky = kSkyColor;
    f.items = {&d, 1};
    f.joints = joints;
    // Joint 255 holds NaNs: read at weight 0 it would still poison the vertex.
    const PixelCheck atCentre[] = {{320, 240, kRed}, {440, 240, kSky}};
    kit::expectPixels("skin-joint0", r().renderOffscreen(f, 640, 480), atCentre);
    // Offsets the palette, so joint 0 of this draw reads entry 1.
    d.firstJoint = 1; // the palette entry that moves the square right
    const PixelCheck moved[] = {{320, 240, kSky}, {440, 240, kRed}};
    kit::expectPixels("skin-first-joint", r().renderOffscreen(f, 640, 480), moved);
}

TEST_F(Frames, DiagonalEdgeMixesOnlyWithMultisampling)
{
    MeshData tri;
    const glm::vec3 n(0, 0, 1);
    // One slanted edge runs from (−3, −3) to (3, 2.5); every other pixel is pure red or the black
    // sky.
    tri.vertices = {Vertex{{-3, -3, 0}, n, {}, word(kRed)}, Vertex{{3, -3, 0}, n, {}, word(kRed)},
                    Vertex{{3, 2.5f, 0}, n, {}, word(kRed)}};
    tri.indices = {0, 1, 2};
    DrawItem d;
    d.mesh = r().createMesh(tri, {});
    d.doubleSided = true;
    d.model = kit::at(0, 0, -5);
    Frame f;
    f.camera = kit::lookDownZ();
    f.sky = {0, 0, 0, 1};
    f.items = {&d, 1};
    auto mixed = [&](bool msaa) {
        r().setSettings({1, 0, msaa});
        const Image img = r().renderOffscreen(f, 320, 240);
        int count = 0;
        for (uint32_t y = 0; y < img.height; ++y)
            for (uint32_t x = 0; x < img.width; ++x) {
                const Rgba p = kit::pixel(img, x, y);
                // Counts edge pixels that are mixed, meaning neither pure red nor black.
                count += p != kRed && p != kBlack;
            }
        return count;
    };
    EXPECT_EQ(mixed(false), 0);
    EXPECT_GT(mixed(true), 50);
    EXPECT_EQ(Probe::sceneSamples(r()), 4u);
    // Turning multisampling back off must make the edge exact again and drop the scene images to 1
    // sample.
    EXPECT_EQ(mixed(false), 0);
    EXPECT_EQ(Probe::sceneSamples(r()), 1u) << "switching msaa off re-creates the scene images";
}

TEST_F(Frames, CullingFollowsHandedness)
{
    DrawItem d;
    d.mesh = r().createMesh(kit::square(1, 0, word(kRed)), {});
    d.model = kit::at(0, 0, -5);
    Frame f;
    f.camera = kit::lookDownZ();
    f.sky = kSkyColor;
    f.items = {&d, 1};
    struct Case { const char* what; bool leftHanded; bool flipped; Rgba centre; };
    const Case cases[] = {
        {"front face right-handed", false, false, kRed},
        {"back face culled", false, true, kSky},
        {"left-handed front face", true, false, kRed},
        {"left-handed back face culled", true, true, kSky},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A left-handed camera mirrors the picture and takes clockwise as front, so the same face
        // stays visible.
        f.camera.leftHanded = c.leftHanded;
        // A left-handed camera mirrors the picture and takes clockwise as
        // front, so the same face stays visible.
        d.model = kit::at(0, 0, -5) * (c.flipped ? glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0),
                                                            glm::vec4(0, 0, -1, 0), glm::vec4(0, 0, 0, 1))
                                                 : glm::mat4(1.0f));
        const PixelCheck centre[] = {{320, 240, c.centre}};
        kit::expectPixels(std::string("cull-") + (c.leftHanded ? "lh" : "rh") + (c.flipped ? "-back" : ""),
                          r().renderOffscreen(f, 640, 480), centre);
    }
}
