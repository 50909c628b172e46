#pragma once
// The moving parts painted over a composited screen: slider thumbs, check
// boxes, lists of rows, a row with a team's kit colours, and the kit colours.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vd26::formats {
struct LayoutObject;
struct FcdbKit1998;
} // namespace vd26::formats
namespace vd26::render {
struct SpriteBatch;
}

namespace vd26::presentation {

struct ScreenArt;
class FeText;
struct FeDrawStats;

inline constexpr uint32_t kHighlightBarColor = 0x4660E0FFu;
inline constexpr uint32_t kSliderThumbColor = 0xDCFFE6D2u;
inline constexpr uint32_t kSelectedRowColor = 0xFF281010u;
inline constexpr uint32_t kNoKitColor = 0xFF000000u;

// The thumb of a slider whose track is the object; vertical when taller than wide.
void paintSliderThumb(render::SpriteBatch& batch, const formats::LayoutObject& object, int value, int min, int max);
// The value of the track at a point, rounded to the nearest step.
int sliderValueAt(const formats::LayoutObject& object, float x, float y, int min, int max);
// The box's on or off art (HILITEDSHAPEIDON / HILITEDSHAPEIDOFF).
void paintCheckbox(render::SpriteBatch& batch, const formats::LayoutObject& object, bool ticked, ScreenArt& art,
                   FeDrawStats& stats);
// One-line rows inside the object; the selected row gets the highlight bar.
void paintListRows(render::SpriteBatch& batch, const formats::LayoutObject& object,
                   std::span<const std::string> rows, int selected, const FeText& text, int fontId,
                   FeDrawStats& stats);
// One row: highlight bar when selected, three kit squares when a kit is
// given, then the caption.
void paintRowLabel(render::SpriteBatch& batch, const formats::LayoutObject& object, std::string_view caption,
                   const FeText& text, int fontId, bool selected, const formats::FcdbKit1998* kit,
                   FeDrawStats& stats);
// Kit colour index 0..22 as a batch colour; opaque black for any other.
uint32_t kitColor(int index);

} // namespace vd26::presentation
