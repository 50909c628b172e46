// The front end's slider: bar art, a knob or a fixed-size thumb, placed along
// the track with the fraction unclamped and the offset held to the track.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/frontend/slider_thumb.hpp"
#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fsh_writer.hpp"
#include "presentation/compositor/objects.hpp"
#include "presentation/compositor/quads.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "render/batches.hpp"

namespace {

using namespace vd26::presentation;
using testkit::quadsOf;
using vd26::formats::LayoutObject;
using vd26::render::SpriteBatch;

// The plain thumb's colour, in the batch's 0xAABBGGRR order; only untextured thumbs use it, and
// knob or bar art is drawn with white (0xFFFFFFFF).
constexpr uint32_t kThumb = 0x3CF5F5F5u;

// The parts of a drawn quad these tests check: dst is x, y, width, height, and the texture
// coordinates are left out.
struct Expected {
    uint32_t texture; // 0: untextured
    glm::vec4 dst;
    uint32_t color;
};

class FeSlider : public testing::Test {
protected:
    // Writes SLIDE.FSH under fe/art with two solid-colour entries, bar1 at 32 x 4 and kn01 at 10 x
    // 14. It also points the art at fe/pack, so that "../art" resolves to that folder.
    FeSlider()
    {
        auto shape = [](const char* name, uint16_t w, uint16_t h) {
            const std::vector<vd26::synthtree::Rgba> px(size_t{w} * h, {90, 20, 200, 255});
            return vd26::synthtree::FshEntrySpec{
                name, {vd26::synthtree::fshBitmapRecord(0x7D, w, h, vd26::synthtree::fshEncodeDirect(0x7D, px))}};
        };
        // The knob's 10 x 14 is the size the knob quad must keep in BarAndKnobArt, whatever the
        // track's height.
        const std::vector<vd26::synthtree::FshEntrySpec> entries = {shape("bar1", 32, 4), shape("kn01", 10, 14)};
        vd26::writeFile(dir / "fe/art/SLIDE.FSH", vd26::synthtree::fshFile(entries));
        art.renderer = &renderer;
        art.indexRoot = dir.path();
        art.base = dir / "fe/pack";
        // Looked up once here so that the recording renderer holds both textures; a 0 means the
        // lookup failed, which PlainThumbHasAFixedSizeAndStaysOnTheTrack asserts against.
        barTexture = art.shape("../art", "slide", "bar1", -1).texture;
        knobTexture = art.shape("../art", "slide", "kn01", -1).texture;
    }

    // Every slider is a type 9 object named scrl, and its FNAME and VPATH point at the written
    // file. They are appended after the caller's props, so a case only gives the shape names.
    static LayoutObject slider(int x, int y, int w, int h, std::vector<std::pair<std::string, std::string>> props = {})
    {
        props.push_back({"FNAME", "Slide.Fsh"});
        props.push_back({"VPATH", "../art"});
        return testkit::layoutObject(9, "scrl", x, y, w, h, std::move(props));
    }

    // Runs paintSliderThumb alone and keeps the quads in the order drawn, so ElementsAre also
    // checks that the bar comes before the thumb.
    std::vector<Expected> paint(const LayoutObject& o, int value, int min, int max)
    {
        SpriteBatch batch;
        vd26::app::paintSliderThumb(batch, art, o, value, min, max);
        std::vector<Expected> out;
        for (const testkit::Quad& q : quadsOf(batch))
            out.push_back({q.texture, q.dst, q.color});
        return out;
    }

    vd26::fixtures::TempDir dir;
    testkit::RecordingRenderer renderer;
    ScreenArt art;
    uint32_t barTexture = 0;
    uint32_t knobTexture = 0;
};

// Compares each dst part within 0.01, since positions come from float fractions of the track,
// while texture and colour must match exactly.
MATCHER_P(Draws, e, "")
{
    return arg.texture == e.texture && arg.color == e.color && std::abs(arg.dst.x - e.dst.x) < 0.01f
           && std::abs(arg.dst.y - e.dst.y) < 0.01f && std::abs(arg.dst.z - e.dst.z) < 0.01f
           && std::abs(arg.dst.w - e.dst.w) < 0.01f;
}

TEST_F(FeSlider, PlainThumbHasAFixedSizeAndStaysOnTheTrack)
{
    ASSERT_NE(barTexture, 0u);
    struct Case {
        const char* what;
        LayoutObject track;
        int value, min, max;
        Expected thumb;
    };
    // Worked example for the 208-tall track: the thumb is 8 high, so it travels 200, and 5 of
    // 0..10 gives y = 100 + 100 = 200. A value of 30 gives a fraction of 3 and an offset of 600,
    // held to 200, so y = 300. For the 212-wide track the thumb is 12 wide, so it travels 200; 3
    // of 0..4 gives x = 20 + 150 = 170. A width of 0 or -5 becomes 16, leaving 4 to travel, so the
    // end is x = 24.
    const Case cases[] = {
        {"vertical, half way", slider(500, 100, 16, 208), 5, 0, 10, {0, {500, 200, 16, 8}, kThumb}},
        {"vertical, min = max: start", slider(500, 100, 16, 208), 9, 4, 4, {0, {500, 100, 16, 8}, kThumb}},
        {"vertical, above max: end", slider(500, 100, 16, 208), 30, 0, 10, {0, {500, 300, 16, 8}, kThumb}},
        {"vertical, below min: start", slider(500, 100, 16, 208), -7, 0, 10, {0, {500, 100, 16, 8}, kThumb}},
        {"horizontal, three quarters", slider(20, 40, 212, 10), 3, 0, 4, {0, {170, 40, 12, 10}, kThumb}},
        {"horizontal, above max: end", slider(20, 40, 212, 10), 9, 0, 4, {0, {220, 40, 12, 10}, kThumb}},
        {"width 0 counts as 16", slider(20, 40, 0, 6), 1, 0, 1, {0, {24, 40, 12, 6}, kThumb}},
        {"height 0 counts as 8", slider(20, 40, 100, 0), 0, 0, 1, {0, {20, 40, 12, 8}, kThumb}},
        {"both 0: 16 x 8, horizontal", slider(20, 40, -5, 0), 2, 0, 2, {0, {24, 40, 12, 8}, kThumb}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(paint(c.track, c.value, c.min, c.max), testing::ElementsAre(Draws(c.thumb)));
    }
}

TEST_F(FeSlider, BarAndKnobArt)
{
    struct Case {
        const char* what;
        LayoutObject track;
        int value;
        std::vector<Expected> quads;
    };
    const uint32_t bar = barTexture, knob = knobTexture;
    // The knob sits where the 12-wide plain thumb would: 2 of 0..4 gives x = 20 + 200 * 0.5 = 120,
    // not a position from the knob's own width. On the vertical track, 10 of 0..4 is held to the
    // end, y = 300. The names NULL and null both count as no art.
    const Case cases[] = {
        {"bar stretched over the box, then the knob in its own size",
         slider(20, 40, 212, 10, {{"BARSHAPEID", "bar1"}, {"KNOBSHAPEID", "kn01"}}), 2,
         {{bar, {20, 40, 212, 10}, 0xFFFFFFFFu}, {knob, {120, 40, 10, 14}, 0xFFFFFFFFu}}},
        {"a vertical track has no knob: plain thumb over the bar",
         slider(500, 100, 16, 208, {{"BARSHAPEID", "bar1"}, {"KNOBSHAPEID", "kn01"}}), 10,
         {{bar, {500, 100, 16, 208}, 0xFFFFFFFFu}, {0, {500, 300, 16, 8}, kThumb}}},
        {"missing knob art: plain thumb", slider(20, 40, 212, 10, {{"KNOBSHAPEID", "gone"}}), 4,
         {{0, {220, 40, 12, 10}, kThumb}}},
        {"null names count as absent", slider(20, 40, 212, 10, {{"BARSHAPEID", "NULL"}, {"KNOBSHAPEID", "null"}}), 0,
         {{0, {20, 40, 12, 10}, kThumb}}},
        {"bar art on an unset size covers 16 x 8", slider(20, 40, 0, 0, {{"BARSHAPEID", "bar1"}}), 0,
         {{bar, {20, 40, 16, 8}, 0xFFFFFFFFu}, {0, {20, 40, 12, 8}, kThumb}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<testing::Matcher<Expected>> want;
        for (const Expected& e : c.quads)
            want.push_back(Draws(e));
        // Every case here uses the range 0..4.
        EXPECT_THAT(paint(c.track, c.value, 0, 4), testing::ElementsAreArray(want));
    }
}

} // namespace
