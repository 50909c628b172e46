// Help texts and captions centred in boxes whose spare width is odd and even,
// drawn on the driver through the front end's own painters and compared pixel
// for pixel with the glyphs copied from the font atlases: the UI is drawn 1:1
// with the nearest sampler, so text moved onto a half pixel loses a column of
// every glyph. Kept as test-output/frontend/centred_text.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frontend/fe_kit.hpp"
#include "app/frontend/screen_text.hpp"
#include "core/format.hpp"
#include "formats/screen_layout.hpp"
#include "kit/gpu.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/glyph_pixels.hpp"
#include "presentation/compositor/objects.hpp"
#include "render/renderer.hpp"
#include "synthtree/tree_texts.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26::app;
using vd26::presentation::testkit::blackCanvas;
using vd26::presentation::testkit::inkOf;
using vd26::presentation::testkit::layoutObject;
using vd26::presentation::testkit::paintGlyphs;
using vd26::render::Image;

// The help line's colour, and the captions' where the object names no
// palette colour.
constexpr uint32_t kHelpColor = 0xFF60E8FFu;
constexpr uint32_t kCaptionColor = 0xFFBEECFFu;

class CentredTextGpu : public vd26::render::kit::GpuTest {};

// Where centred ink starts in a box wider than the ink: the spare width
// halved, a half going right.
int centredStart(int boxX, int boxWidth, int inkWidth)
{
    return boxX + (boxWidth - inkWidth + 1) / 2;
}

TEST_F(CentredTextGpu, HelpTextsAndCaptionsLandOnWholePixelsWhateverTheSpareWidth)
{
    vd26::presentation::testkit::RecordingRenderer recorder(&r());
    FeFlow fe(recorder, testkit::feTree(), "eng");
    const vd26::presentation::FeText& text = *fe.text;
    ASSERT_TRUE(fe.textAvailable());
    Image expected = blackCanvas();
    vd26::render::SpriteBatch batch;
    int rowTop = 8;

    // Help texts: a pane 16 high shows its text from its own top, at size 14,
    // in slot 4's font (cells of 14: one texel a pixel).
    const FontPick help = pickFont(&text, 4);
    ASSERT_EQ(help.font->cellHeight, 14);
    vd26::formats::ScreenLayout layout;
    for (int k = 0; k < 4; ++k) {
        const int id = vd26::synthtree::hubHelpText(k);
        const std::string& s = text.strings.strings.at(size_t(id));
        const auto ink = inkOf(*help.font, s);
        for (const int odd : {0, 1}) {
            const int paneX = 20 + 7 * k, paneW = ink.right - ink.left + 30 + odd;
            const std::string name = vd26::format("b{}{}", k, odd), pane = "p" + name;
            layout.objects.push_back(layoutObject(2, name, 600, 0, 10, 10,
                                                  {{"HELP", std::to_string(id)}, {"HELPPANEID", pane}}));
            layout.objects.push_back(layoutObject(1, pane, paneX, rowTop, paneW, 16));
            vd26::presentation::FeDrawStats stats;
            fe.drawHelpPane(layout, batch, stats, name);
            EXPECT_EQ(stats.texts, 1u) << name;
            paintGlyphs(expected, recorder.images.at(help.texture), *help.font, s,
                        float(centredStart(paneX, paneW, ink.right - ink.left) - ink.left), float(rowTop),
                        kHelpColor);
            rowTop += 20;
        }
    }

    // Captions as the pop-ups and option buttons show them: the object's font
    // at its own size, centred in the object's box.
    for (const int slot : {4, 2}) {
        const FontPick caption = pickFont(&text, slot);
        const int size = caption.font->cellHeight;
        for (const std::string s : {"Kick Off", "Quit"}) {
            const auto ink = inkOf(*caption.font, s);
            for (const int odd : {0, 1}) {
                const int boxX = 300 + 3 * slot, boxW = ink.right - ink.left + 40 + odd;
                const auto object = layoutObject(1, "cap", boxX, rowTop, boxW, size, {{"FONTID", std::to_string(slot)}});
                EXPECT_EQ(fe.paintCaption(object, s, batch), int(s.size() - std::count(s.begin(), s.end(), ' ')));
                paintGlyphs(expected, recorder.images.at(caption.texture), *caption.font, s,
                            float(centredStart(boxX, boxW, ink.right - ink.left) - ink.left), float(rowTop),
                            kCaptionColor);
                rowTop += size + 4;
            }
        }
    }
    ASSERT_LE(rowTop, 480);

    vd26::render::Frame frame;
    frame.ui = &batch;
    const Image image = r().renderOffscreen(frame, 640, 480);
    const fs::path out = fs::path(VD26_TEST_OUTPUT_DIR);
    vd26::render::kit::savePng(out / "centred_text.png", image);
    ASSERT_EQ(image.pixels.size(), expected.pixels.size());
    if (const auto diff = vd26::presentation::testkit::differingPixels(image, expected); diff.count != 0) {
        vd26::render::kit::savePng(out / "centred_text-expected.png", expected);
        ADD_FAILURE() << diff.count << " pixels differ, the first at (" << diff.firstX << ", " << diff.firstY << ")";
    }
}

} // namespace
