// The test screen of the synthetic tree drawn on a real driver and compared
// with a picture rasterised here from the same quads: flat colours exactly,
// texels within 2, pixels on quad or texel edges left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/global_palette.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_screens.hpp"
#include "synthtree/tree_texts.hpp"
#include "formats/layout.hpp"
#include "formats/palette.hpp"
#include "formats/png.hpp"
#include "formats/screen_layout.hpp"
#include "kit/gpu.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/glyph_pixels.hpp"
#include "presentation/compositor/layout_source.hpp"
#include "presentation/compositor/objects.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "presentation/match/text.hpp"
#include "render/batches.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26::presentation;
using vd26::render::Image;
using vd26::render::kit::Rgba;

// What the rasteriser knows of each pixel beside its colour.
enum Mark : uint8_t { kFlat = 0, kTextured = 1, kEdge = 2 };

struct Golden {
    Image image;
    std::vector<uint8_t> marks;
};

// Pixel centres inside [x, x + w) x [y, y + h) are covered, as the driver's
// top-left rule does for such rectangles; texels by nearest sampling.
Golden rasterise(const vd26::render::SpriteBatch& batch, const std::map<unsigned, Image>& textures)
{
    constexpr int W = 640, H = 480;
    std::vector<float> rgb(size_t{W} * H * 3, 0.0f);
    std::vector<uint8_t> marks(size_t{W} * H, kFlat);
    for (const testkit::Quad& q : testkit::quadsOf(batch)) {
        const Image& tex = textures.at(q.texture);
        const float r = float(q.color & 0xFF) / 255, g = float(q.color >> 8 & 0xFF) / 255;
        const float b = float(q.color >> 16 & 0xFF) / 255, a = float(q.color >> 24) / 255;
        const float x0 = q.dst.x, y0 = q.dst.y, x1 = q.dst.x + q.dst.z, y1 = q.dst.y + q.dst.w;
        for (int py = std::max(0, int(std::floor(y0)) - 1); py <= std::min(H - 1, int(std::ceil(y1)) + 1); ++py)
            for (int px = std::max(0, int(std::floor(x0)) - 1); px <= std::min(W - 1, int(std::ceil(x1)) + 1); ++px) {
                const float cx = float(px) + 0.5f, cy = float(py) + 0.5f;
                const size_t at = size_t(py) * W + size_t(px);
                const bool nearEdge = std::abs(cx - x0) < 1 || std::abs(cx - x1) < 1 || std::abs(cy - y0) < 1
                                      || std::abs(cy - y1) < 1;
                if (!(cx >= x0 && cx < x1 && cy >= y0 && cy < y1)) {
                    if (nearEdge && cx > x0 - 1 && cx < x1 + 1 && cy > y0 - 1 && cy < y1 + 1)
                        marks[at] = kEdge;
                    continue;
                }
                if (nearEdge)
                    marks[at] = kEdge;
                const float u = (q.uv.x + (cx - x0) / q.dst.z * (q.uv.z - q.uv.x)) * float(tex.width);
                const float v = (q.uv.y + (cy - y0) / q.dst.w * (q.uv.w - q.uv.y)) * float(tex.height);
                const float fu = u - std::floor(u), fv = v - std::floor(v);
                if (tex.width > 1 && (fu < 0.02f || fu > 0.98f || fv < 0.02f || fv > 0.98f))
                    marks[at] = kEdge;
                const size_t tx = size_t(std::clamp(int(std::floor(u)), 0, int(tex.width) - 1));
                const size_t ty = size_t(std::clamp(int(std::floor(v)), 0, int(tex.height) - 1));
                const uint8_t* t = &tex.pixels[(ty * tex.width + tx) * 4];
                const float sa = float(t[3]) / 255 * a;
                const float src[3] = {float(t[0]) / 255 * r, float(t[1]) / 255 * g, float(t[2]) / 255 * b};
                for (int k = 0; k < 3; ++k)
                    rgb[at * 3 + size_t(k)] = src[k] * sa + rgb[at * 3 + size_t(k)] * (1 - sa);
                if (q.texture != 0 && marks[at] == kFlat)
                    marks[at] = kTextured;
            }
    }
    Golden out{{W, H, std::vector<uint8_t>(size_t{W} * H * 4, 255)}, std::move(marks)};
    for (size_t i = 0; i < size_t{W} * H; ++i)
        for (size_t k = 0; k < 3; ++k)
            out.image.pixels[i * 4 + k] = uint8_t(std::lround(std::clamp(rgb[i * 3 + k], 0.0f, 1.0f) * 255));
    return out;
}

void save(const std::string& name, const Image& image)
{
    const fs::path path = fs::path(VD26_COMPOSITOR_OUTPUT_DIR) / (name + ".png");
    vd26::writeFile(path, vd26::formats::encodePng(image.width, image.height, image.pixels));
}

// Compares off the edges; on a mismatch writes the expected picture and the
// difference beside the capture.
void expectGolden(const std::string& name, const Image& actual, const Golden& golden)
{
    ASSERT_EQ(actual.pixels.size(), golden.image.pixels.size());
    Image diff{actual.width, actual.height, std::vector<uint8_t>(actual.pixels.size(), 255)};
    size_t bad = 0, compared = 0;
    std::string first;
    for (size_t i = 0; i < golden.marks.size(); ++i) {
        const int tolerance = golden.marks[i] == kFlat ? 0 : 2;
        bool wrong = false;
        for (size_t k = 0; k < 3; ++k) {
            const int d = std::abs(int(actual.pixels[i * 4 + k]) - int(golden.image.pixels[i * 4 + k]));
            diff.pixels[i * 4 + k] = uint8_t(std::min(255, d * 8));
            wrong |= golden.marks[i] != kEdge && d > tolerance;
        }
        compared += golden.marks[i] != kEdge;
        if (wrong && bad++ == 0)
            first = vd26::format("({}, {})", i % actual.width, i / actual.width);
    }
    EXPECT_GT(compared, actual.pixels.size() / 4 * 8 / 10) << "most pixels are compared";
    if (bad == 0)
        return;
    save(name + "-expected", golden.image);
    save(name + "-diff", diff);
    ADD_FAILURE() << name << ": " << bad << " pixels differ, the first at " << first << "; see "
                  << VD26_COMPOSITOR_OUTPUT_DIR;
}

Rgba at(const Image& image, int x, int y)
{
    return vd26::render::kit::pixel(image, uint32_t(x), uint32_t(y));
}

class CompositorGpu : public vd26::render::kit::GpuTest {};

TEST_F(CompositorGpu, TestScreenMatchesItsQuads)
{
    const fs::path tree = vd26::fixtures::sharedTree();
    const auto palette = vd26::formats::vd26GlobalPaletteFromPalArchive(
        vd26::readFile(vd26::findCaseInsensitive(tree, "FE/PACK/PAL.PAK")));
    ASSERT_EQ(palette.size(), 256u);
    vd26::fixtures::ScopedGlobalPalette scoped(palette);

    testkit::RecordingRenderer recorder(&r());
    ScreenArt art;
    art.renderer = &recorder;
    art.indexRoot = tree;
    art.base = vd26::findCaseInsensitive(tree, "FE/PACK/LAYOUTS");
    FeText text(recorder, tree, "eng");
    fs::path dataDir;
    const std::string lay = readLayout(vd26::findCaseInsensitive(tree, vd26::synthtree::kLayoutArchive),
                                       std::string(vd26::synthtree::kTestScreen) + ".lay", dataDir);
    const auto screen = vd26::formats::ScreenLayout::build(vd26::synthtree::kTestScreen,
                                                           vd26::formats::LayoutDocument::parse(lay), nullptr,
                                                           nullptr, "PC");
    ASSERT_EQ(dataDir, art.base);

    struct Case {
        std::string name;
        int32_t clock;
        std::string anim, animSel; // the frames the two animated objects show
    };
    for (const Case& c : {Case{"test_screen_clock0", 0, "an01", "an10"},
                          Case{"test_screen_clock450", 450, "an04", "an11"}}) {
        SCOPED_TRACE(c.name);
        FeUiState ui;
        ui.pointerX = 300;
        ui.pointerY = 90; // on HoverBtn
        ui.pressed = "pressbtn";
        ui.selected = "AnimSel";
        ui.disabled = {"LOCKED"};
        ui.clock = c.clock;
        vd26::render::SpriteBatch batch;
        const FeDrawStats stats = composite(screen, batch, art, &text, nullptr, &ui);
        EXPECT_THAT(art.problems, ::testing::IsEmpty());
        // "Play Match" (9 glyphs), string 1382, "Play Match" again, "Quit"; a
        // space draws no glyph.
        const std::string label1382 = vd26::synthtree::syntheticText(1382);
        const auto glyphs1382 = static_cast<uint32_t>(label1382.size() - std::count(label1382.begin(), label1382.end(), ' '));
        EXPECT_EQ(stats, (FeDrawStats{.shapes = 9, .boxes = 3, .hidden = 1, .texts = 9 + glyphs1382 + 9 + 4}));

        std::map<std::string, std::string> shown; // object position -> shape key
        for (const testkit::Quad& q : testkit::quadsOf(batch))
            if (q.texture != 0 && !recorder.names.at(q.texture).starts_with("fe-ffn-"))
                shown[vd26::format("{},{}", q.dst.x, q.dst.y)] = recorder.names.at(q.texture);
        EXPECT_EQ(shown["272,80"], "../../global//ingame#bt1n");
        EXPECT_EQ(shown["272,120"], "../../global//ingame#bt2d");
        EXPECT_EQ(shown["272,160"], "../../global//ingame.fsh#bt4n");
        EXPECT_EQ(shown["272,200"], "../../global//ingame#btnd");
        EXPECT_EQ(shown["400,80"], "../../anims//synanim#" + c.anim);
        EXPECT_EQ(shown["448,80"], "../../anims//synanim#" + c.animSel);
        EXPECT_EQ(shown["192,16"], "../../ingame//igtitlbr#titl");
        EXPECT_EQ(shown["560,200"], "../../global//f012#f000");
        EXPECT_EQ(shown["520,240"], "../../feflow72/feflow72#bt20");

        vd26::render::Frame frame;
        frame.ui = &batch;
        const Image image = r().renderOffscreen(frame, 640, 480);
        save(c.name, image);
        expectGolden(c.name, image, rasterise(batch, recorder.images));

        // Read against the data: the layout's ARGB blue, the yellow frame,
        // the hovered button's fill, the black sky under the backdrop.
        EXPECT_EQ(at(image, 60, 100), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(at(image, 136, 100), (Rgba{255, 255, 0, 255}));
        EXPECT_EQ(at(image, 150, 100), (Rgba{0x18, 0x30, 0x50, 255})); // ARGB FF183050
        const auto hover = vd26::synthtree::buttonFill(1);
        EXPECT_EQ(at(image, 320, 95), (Rgba{hover[0], hover[1], hover[2], 255}));
        EXPECT_EQ(at(image, 320, 440), (Rgba{0, 0, 0, 255}));
    }
}

// The sum of the glyph advances, the last one's trailing unit left out.
int widthOf(const vd26::formats::FfnFont& font, std::string_view text)
{
    int w = 0;
    for (const char c : text)
        for (const auto& g : font.glyphs)
            if (g.code == static_cast<unsigned char>(c))
                w += g.advance + 1;
    return w - 1;
}

bool hasGlyphs(const vd26::formats::FfnFont& font, std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return std::any_of(font.glyphs.begin(), font.glyphs.end(),
                           [&](const auto& g) { return g.code == static_cast<unsigned char>(c); });
    });
}

// Each font of the front end, drawn at its own size as the screens draw it:
// strings of odd and (where the font can make one) even pixel width,
// left-aligned on a whole and on a half pixel (a caption offset of 40.5 is
// common), and centred on a whole and on a half pixel, so that a centred
// string starts on a half pixel whatever its width. With the nearest sampler
// a glyph placed between pixels loses a column, so every glyph must match its
// atlas rectangle exactly.
TEST_F(CompositorGpu, TextGlyphsMatchTheAtlasWhereverTheTextStarts)
{
    const fs::path tree = vd26::fixtures::sharedTree();
    testkit::RecordingRenderer recorder(&r());
    const FeText text(recorder, tree, "eng");
    ASSERT_TRUE(text.faceFont);

    std::vector<std::pair<int, std::string>> fonts{{-1, "face"}};
    for (int id = 0; id < kFontSlots; ++id)
        if (text.face(id))
            fonts.emplace_back(id, std::string(fontSlotStem(id)));
    ASSERT_GT(fonts.size(), 1u);

    const std::string candidates[] = {"0123456789%", "Play Match", "Quit", "Ab", "il", "W", "T1382"};
    for (const auto& [id, stem] : fonts) {
        SCOPED_TRACE(stem);
        const vd26::formats::FfnFont& font = id < 0 ? *text.faceFont : *text.face(id);
        ASSERT_NE(font.cellHeight, 0) << "drawn at its own size, one texel a pixel";
        const uint32_t texture = id < 0 ? text.faceTextureId : text.faceTexture(id);
        const Image& atlas = recorder.images.at(texture);

        // The digits (the boards' figures) and a caption always, then the
        // first string of even width the font can make.
        std::vector<std::string> strings{candidates[0], candidates[1]};
        for (const std::string& c : candidates)
            if (hasGlyphs(font, c) && widthOf(font, c) % 2 == 0) {
                strings.push_back(c);
                break;
            }

        vd26::render::SpriteBatch batch;
        Image expected = testkit::blackCanvas();
        const float size = fontSize(font);
        const int rowHeight = int(size) + 8;
        int rowTop = 8;
        FeDrawStats stats;
        for (const std::string& s : strings) {
            ASSERT_TRUE(hasGlyphs(font, s)) << s;
            const int width = widthOf(font, s);
            for (const float half : {0.0f, 0.5f}) {
                const auto caption = testkit::layoutObject(0, "", 8, rowTop, 300, rowHeight);
                drawCaption(caption, s, batch, text, id, half, 0xFFFFFFFFu, stats);
                testkit::paintGlyphs(expected, atlas, font, s, 8 + half, float(rowTop));

                const float cx = 480 + half, cy = float(rowTop) + size / 2;
                for (const HudQuad& q : layoutTextCentered(font, s, cx, cy, size, 0xFFFFFFFFu))
                    batch.draw(texture, {q.dst[0], q.dst[1], q.dst[2], q.dst[3]}, {q.uv[0], q.uv[1], q.uv[2], q.uv[3]},
                               q.argb);
                testkit::paintGlyphs(expected, atlas, font, s, cx - float(width) / 2, cy - size / 2);
                rowTop += rowHeight;
            }
        }
        ASSERT_LE(rowTop, 480);

        vd26::render::Frame frame;
        frame.ui = &batch;
        const Image image = r().renderOffscreen(frame, 640, 480);
        const std::string name = "text_pixels_" + stem;
        save(name, image);
        ASSERT_EQ(image.pixels.size(), expected.pixels.size());
        // Blending rounds on the driver: one step of a channel is allowed, a
        // lost texel is far more.
        if (const testkit::PixelDiff diff = testkit::differingPixels(image, expected); diff.count != 0) {
            save(name + "-expected", expected);
            ADD_FAILURE() << name << ": " << diff.count << " pixels differ, the first at (" << diff.firstX << ", "
                          << diff.firstY << ")";
        }
    }
}

} // namespace
