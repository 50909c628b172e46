/*
 * Loads one data tree's front-end text resources once, when the object is built. It loads a face
 * font and its texture, a font per named slot from the front-end archive or else the in-game
 * archive, a string table for the language with English as the fallback, and an optional message
 * table that maps names to string numbers. After construction, only faceTexture() touches the
 * renderer: it makes slot textures lazily and caches them in slotTextures. label() needs the face
 * texture and the string table, and uses the message table only for TEXTIDs that are not numbers.
 */
#include "presentation/compositor/fe_text.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

#include "core/ascii.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/match/game_data.hpp"
#include "render/renderer.hpp"

namespace vd26::presentation {

namespace {

// The index is the slot id. The empty stem at slot 9 makes the constructor skip that slot, so
// face(9) is always null.
constexpr std::array<std::string_view, kFontSlots> kFontNames = {
    "eras10", "eras12", "eras20", "eras36", "eras11i", "eras8i", "eras11bi", "eras14bi", "eras9bi", "", "eras20bi",
};
constexpr std::string_view kFontArchive = "FE/PACK/FEFONTS.BIG";
constexpr std::string_view kIngameFontArchive = "FE/PACK/IGFONTS.BIG";

formats::FclgStrings loadStrings(const GameData& data, const std::string& language)
{
    // The table's path puts the language between "COMMON/FC" and ".BIN". Whatever reading or
    // parsing throws reaches the constructor, which catches it.
    return formats::FclgStrings::parse(data.file("COMMON/FC" + asciiUppered(language) + ".BIN"));
}

} // namespace

std::string_view fontSlotStem(int id)
{
    // Out-of-range ids give an empty view instead of reading past the array.
    return id >= 0 && id < kFontSlots ? kFontNames[static_cast<size_t>(id)] : std::string_view();
}

float fontSize(const formats::FfnFont& font)
{
    // A zero cell height would give text no size, so 16 is used instead.
    return font.cellHeight != 0 ? float(font.cellHeight) : 16.0f;
}

FeText::FeText(render::Renderer& r, std::filesystem::path treeRoot, std::string lang)
    : root(std::move(treeRoot)), renderer(&r)
{
    const GameData data(root);
    // Lowering happens before the letters-only check below, so "ENG" passes it as "eng".
    lang = asciiLowered(lang);

    try {
        // faceTextureId stays 0 if either the parse or the texture creation throws, and label()
        // then returns empty for every object.
        faceFont = formats::FfnFont::parse(data.member(kIngameFontArchive, "eras14bi.ffn"));
        faceTextureId = renderer->createTexture(toImage(faceFont->atlas), render::Wrap::Clamp, "fe-ffn-face");
    } catch (const std::exception&) {
        faceTextureId = 0;
    }

    // Sized up front so face() can index any slot. A slot that loads from neither archive stays
    // null.
    fonts.resize(kFontSlots);
    for (int slot = 0; slot < kFontSlots; ++slot) {
        const std::string_view stem = kFontNames[static_cast<size_t>(slot)];
        if (stem.empty())
            continue;
        // The front-end archive is tried first. The break after the first success counts each slot
        // at most once in fontsLoaded.
        for (std::string_view archive : {kFontArchive, kIngameFontArchive}) {
            try {
                fonts[static_cast<size_t>(slot)] = std::make_unique<formats::FfnFont>(
                    formats::FfnFont::parse(data.member(archive, std::string(stem) + ".ffn")));
                ++fontsLoaded;
                break;
            } catch (const std::exception&) {
            }
        }
    }

    // The language becomes part of a file name: only a plain word of letters
    // is taken, anything else reads the English table.
    const bool plain = !lang.empty() && lang.size() <= 8
                       && lang.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    // For example, "de-de" holds '-' and reads "eng", while "french" (six letters) is kept.
    const std::string wanted = plain ? lang : "eng";
    try {
        strings = loadStrings(data, wanted);
        // Set only after a successful parse, so language stays empty when neither table loads.
        language = wanted;
    } catch (const std::exception&) {
        try {
            strings = loadStrings(data, "eng");
            language = "eng";
        } catch (const std::exception&) {
        }
    }

    // Checked first so that a missing file leaves messages empty without an exception.
    if (data.exists("FE/PACK/MSGS/FEMSG.BIN")) {
        try {
            messages = formats::FemsgTable::parse(data.file("FE/PACK/MSGS/FEMSG.BIN"));
        } catch (const std::exception&) {
            messages.reset();
        }
    }
}

const formats::FfnFont* FeText::face(int id) const
{
    // The vector's size is checked as well as kFontSlots, so the lookup never indexes past fonts.
    if (id < 0 || id >= kFontSlots || static_cast<size_t>(id) >= fonts.size())
        return nullptr;
    return fonts[static_cast<size_t>(id)].get();
}

uint32_t FeText::faceTexture(int id) const
{
    const formats::FfnFont* font = face(id);
    if (!font || !renderer)
        return 0;
    // The id is already validated by face(). Here 0 means "not made yet", so a texture that comes
    // back 0 is requested again on the next call.
    uint32_t& cached = slotTextures[static_cast<size_t>(id)];
    if (cached == 0)
        cached = renderer->createTexture(toImage(font->atlas), render::Wrap::Clamp,
                                         "fe-ffn-" + std::string(kFontNames[static_cast<size_t>(id)]));
    return cached;
}

std::string FeText::label(const formats::LayoutObject& object) const
{
    // Entry 0 is never returned (number must be above 0), so a table of one entry has nothing to
    // give.
    if (faceTextureId == 0 || strings.strings.size() <= 1)
        return {};
    const std::string* value = object.prop("TEXTID");
    if (!value || value->empty())
        return {};
    const char* begin = value->c_str();
    char* end = nullptr;
    // Only a leading decimal number is read: "12" and "12 x" both give 12, and text without a
    // leading number goes to the message table.
    long number = std::strtol(begin, &end, 10);
    if (end == begin) {
        if (!messages)
            return {};
        // The name ends at the first tab, space or comma, so "MSG_A, 3" looks up "MSG_A".
        const std::string name = value->substr(0, value->find_first_of("\t ,"));
        const std::optional<unsigned> found = messages->value(name);
        if (!found)
            return {};
        number = static_cast<long>(*found);
    }
    // Zero, negatives and numbers past the table give empty. With 40 strings, 39 is the last one
    // returned.
    if (number > 0 && static_cast<unsigned long>(number) < strings.strings.size())
        return strings.strings[static_cast<size_t>(number)];
    return {};
}

} // namespace vd26::presentation
