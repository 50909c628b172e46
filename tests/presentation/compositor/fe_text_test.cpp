/*
 * Checks FeText, which loads front-end text for a language from a data tree: a string table, an
 * optional message table, a face font and numbered font slots. Its textures are created through a
 * RecordingRenderer, whose names and call count the tests read. The tests cover language names
 * folded to lower case or falling back to English, labels looked up from a layout object's TEXTID
 * by number or by message name, and empty labels when the tree lacks fonts or messages. Expected
 * cell heights come from parsing the tree's fonts directly, not from FeText.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fixtures/temp_dir.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/fclg_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_fonts.hpp"
#include "formats/ffn.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/fe_text.hpp"
#include "presentation/compositor/recording_renderer.hpp"

namespace {

using namespace vd26::synthtree;
using vd26::fixtures::TempDir;
using vd26::fixtures::sharedTree;
using vd26::formats::LayoutObject;
namespace formats = vd26::formats;
using vd26::presentation::FeText;
using vd26::presentation::testkit::RecordingRenderer;

// A null value leaves TEXTID unset, unlike an empty string, which sets it to empty; the label
// cases check both.
LayoutObject withTextId(const char* value)
{
    LayoutObject o;
    if (value)
        o.props["TEXTID"] = value;
    return o;
}

TEST(FeText, LoadsSlotsFaceStringsAndMessagesFromTheTree)
{
    RecordingRenderer renderer;
    // The language is given in upper case and kept folded to lower case.
    const FeText text(renderer, sharedTree(), "ENG");
    EXPECT_EQ(text.language, "eng");
    EXPECT_EQ(text.strings.strings.size(), 1921u);
    ASSERT_TRUE(text.messages.has_value());
    EXPECT_EQ(text.fontsLoaded, 10u);
    ASSERT_TRUE(text.faceFont.has_value());
    // Expected heights parse the tree's own font bytes, so a slot holding the wrong font shows up
    // as a height mismatch.
    const auto cellOf = [](const TreeFont& f) { return formats::FfnFont::parse(typefaceFont(f)).cellHeight; };
    EXPECT_EQ(text.faceFont->cellHeight, cellOf(kFaceFont));
    EXPECT_EQ(renderer.names.at(text.faceTextureId), "fe-ffn-face");

    struct Slot {
        int id;
        unsigned cellHeight; // 0: no font
    };
    // Slot 7 comes from the front-end archive although the in-game one has a
    // font of that name; slot 8 only from the in-game archive.
    const unsigned eras14bi = cellOf(*frontEndFont("eras14bi"));
    // Without this check, slot 7 falling back to the face font would still pass.
    ASSERT_NE(eras14bi, text.faceFont->cellHeight);
    for (const Slot& s : {Slot{-1, 0}, Slot{0, cellOf(*frontEndFont("eras10"))}, Slot{3, cellOf(*frontEndFont("eras36"))},
                          Slot{7, eras14bi}, Slot{8, cellOf(kIngameSmallFont)}, Slot{9, 0},
                          Slot{10, cellOf(*frontEndFont("eras20bi"))}, Slot{11, 0}}) {
        SCOPED_TRACE(s.id);
        const auto* font = text.face(s.id);
        EXPECT_EQ(font ? font->cellHeight : 0u, s.cellHeight);
        // A missing slot yields both a null font and texture id 0.
        EXPECT_EQ(text.faceTexture(s.id) != 0, s.cellHeight != 0);
    }
    const int before = renderer.calls;
    const uint32_t seven = text.faceTexture(7);
    EXPECT_EQ(text.faceTexture(7), seven);
    // The renderer counts repeated names too, so an unchanged count means FeText answered from ids
    // it already held, without calling createTexture.
    EXPECT_EQ(renderer.calls, before);
    EXPECT_NE(seven, text.faceTextureId);
    EXPECT_EQ(renderer.names.at(seven), "fe-ffn-eras14bi");
    EXPECT_EQ(renderer.names.at(text.faceTexture(1)), "fe-ffn-eras12");
}

TEST(FeText, LabelsFollowTextIds)
{
    RecordingRenderer renderer;
    const FeText text(renderer, sharedTree(), "eng");
    struct Case {
        const char* textId;
        std::string label;
    };
    // Text after the number ('12,3', 'MSG_PLAY 2') is ignored, a leading plus is accepted and
    // message names match in any case; in this tree 0, -4 and 1921 give empty labels while 1920
    // does not.
    const std::vector<Case> cases = {
        {"1", "Play Match"},       {"12,3", "Quit"},           {"1382", "Possession"},
        {"1920", "User Keeper"},      {"1921", ""},               {"0", ""},
        {"-4", ""},                {"MSG_OPTIONS", "Friendly"}, {"msg_play,3", "Play Match"},
        {"MSG_PLAY 2", "Play Match"}, {"NOSUCH", ""},          {"", ""},
        {nullptr, ""},             {"+7", "Teams"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textId ? c.textId : "(none)");
        EXPECT_EQ(text.label(withTextId(c.textId)), c.label);
    }
}

TEST(FeText, LanguagesFallBackToEnglish)
{
    RecordingRenderer renderer;
    for (const char* language : {"fr", "", "../../etc/x", "ENGLISHMAN", "e n"}) {
        SCOPED_TRACE(language);
        const FeText text(renderer, sharedTree(), language);
        EXPECT_EQ(text.language, "eng");
        EXPECT_EQ(text.label(withTextId("2")), "Friendly");
    }
}

TEST(FeText, WithoutFaceFontOrMessagesLabelsStayEmpty)
{
    TempDir dir;
    TreeBuilder small(dir / "tree");
    small.file("COMMON/FCENG.BIN", writeFclg({"One", "Two"}));
    small.file("COMMON/FCGER.BIN", writeFclg({"Eins", "Zwei"}));
    RecordingRenderer renderer;
    {
        const FeText bare(renderer, small.root(), "ger");
        EXPECT_EQ(bare.language, "ger");
        EXPECT_EQ(bare.faceTextureId, 0u);
        EXPECT_EQ(bare.fontsLoaded, 0u);
        EXPECT_EQ(bare.label(withTextId("1")), "") << "nothing could draw it";
    }
    addFonts(small);
    const FeText text(renderer, small.root(), "ger");
    EXPECT_FALSE(text.messages.has_value());
    EXPECT_EQ(text.label(withTextId("2")), "Zwei");
    // This tree has no message table, so message names give nothing while numbers still resolve.
    EXPECT_EQ(text.label(withTextId("MSG_PLAY")), "");

    small.file("FE/PACK/MSGS/FEMSG.BIN", bytesOf("not a message table"));
    // A garbage message table is dropped without the constructor throwing.
    const FeText damaged(renderer, small.root(), "ger");
    EXPECT_FALSE(damaged.messages.has_value());
}

} // namespace
