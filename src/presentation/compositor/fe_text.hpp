#pragma once
// The text kit of one screen family: eleven font slots and the face font from
// the tree's font archives, the language's string table and the message
// table that names strings. label() turns a layout object's TEXTID into text.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/fclg.hpp"
#include "formats/femsg.hpp"
#include "formats/ffn.hpp"

namespace vd26::render {
class Renderer;
}
namespace vd26::formats {
struct LayoutObject;
}

namespace vd26::presentation {

inline constexpr int kFontSlots = 11;

class FeText {
public:
    // Never throws for missing or damaged data: what did not load stays empty.
    FeText(render::Renderer& renderer, std::filesystem::path root, std::string language);

    // Null for an id outside 0..10 or a slot that did not load.
    const formats::FfnFont* face(int id) const;
    // The slot's atlas texture, made on first request; 0 when there is none.
    uint32_t faceTexture(int id) const;
    // The string the object's TEXTID names (a number, or a message name);
    // empty when there is none or nothing could draw it.
    std::string label(const formats::LayoutObject& object) const;

    std::filesystem::path root;
    render::Renderer* renderer = nullptr;
    uint32_t faceTextureId = 0;
    std::optional<formats::FfnFont> faceFont;
    std::vector<std::unique_ptr<formats::FfnFont>> fonts;
    mutable std::array<uint32_t, kFontSlots> slotTextures{};
    size_t fontsLoaded = 0;
    std::string language; // lower case; empty when no string table loaded
    formats::FclgStrings strings;
    std::optional<formats::FemsgTable> messages;
};

// The font file stem of a slot; empty for slot 9 and outside 0..10.
std::string_view fontSlotStem(int id);

// The pixel size text of a font is drawn at: its cell height, or 16 when the
// font gives none.
float fontSize(const formats::FfnFont& font);

} // namespace vd26::presentation
