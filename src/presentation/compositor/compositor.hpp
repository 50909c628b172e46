#pragma once
// Draws one LAY screen into the 640x480 sprite batch: each visible object's
// art (possibly animated, and in its pushed, highlighted or disabled look) or
// its colour box, then its text label. Screen logic stays with the caller,
// which paints its lists, sliders and captions over the result.
//
// Colours handed to the batch are 0xAABBGGRR. Layout colour properties
// (FILLCOLOUR, COLOUR, BOXCOLOUR) are ARGB and get red and blue exchanged;
// palette colours (NORMALCOLOUR, HILITECOLOUR, TEXTCOLOUR) index the global
// palette.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::formats {
struct LayoutObject;
struct ScreenLayout;
} // namespace vd26::formats
namespace vd26::render {
struct SpriteBatch;
}

namespace vd26::presentation {

struct ScreenArt;
class FeText;

// What the caller knows of pointer and selection.
struct FeUiState {
    std::string selected; // keyboard selection or pointer; empty: none
    std::string pressed;  // being pressed; empty: none
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    int32_t clock = 0; // the front end passes its frame counter times 16
    std::vector<std::string> disabled;
};

// What a screen drew; the widgets and captions add to the same record.
struct FeDrawStats {
    uint32_t shapes = 0;
    uint32_t boxes = 0;      // a framed box counts once
    uint32_t hidden = 0;     // SHOW 0, or left out by the draw list
    uint32_t blank = 0;      // no art, no box, no glyph
    uint32_t missingArt = 0;
    uint32_t texts = 0;      // glyph quads
    uint32_t cursors = 0;    // added by the cursor painter only
    bool operator==(const FeDrawStats&) const = default;
};

// text null: no labels. drawList null: every object; otherwise only the
// objects named in it (any case). ui null: no pointer, selection or animation.
FeDrawStats composite(const formats::ScreenLayout& screen, render::SpriteBatch& batch, ScreenArt& art, FeText* text,
                      const std::vector<std::string>* drawList, const FeUiState* ui);

// Hexadecimal ARGB: "0x" or "H" in front are skipped; nothing readable is 0.
uint32_t argbOf(std::string_view text);

// The global palette entry as a batch colour; opaque white outside it.
uint32_t paletteColor(int index);

// Shared by the compositor and the widgets.
// The object's TEXTID label; returns the glyph quads drawn.
int drawLabel(const formats::LayoutObject& object, render::SpriteBatch& batch, const FeText& text, bool highlight);
// A given byte string at (object x + dx, object y) in slot fontId (else the
// face font); the glyph quads count into stats.texts.
void drawCaption(const formats::LayoutObject& object, std::string_view caption, render::SpriteBatch& batch,
                 const FeText& text, int fontId, float dx, uint32_t color, FeDrawStats& stats);
// HILITECOLOUR when highlighted and set, else NORMALCOLOUR when set, else white.
void captionColor(const formats::LayoutObject& object, bool highlight, uint32_t& color);

// The shape name of an animation frame: the last run of digits in name
// replaced by the frame, zero-padded to the run's width; what follows the run
// is dropped. Empty when the name has no digit.
std::string frameShapeName(std::string_view name, long frame);

} // namespace vd26::presentation
