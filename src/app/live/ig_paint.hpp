#pragma once
// What the board painters share: object lookup by name in any case, centred
// text in the boards' font, language strings by number, the draw list that
// leaves out what a painter draws itself, sprites of shapes and the header
// with the team names, flags and score.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/live/ig_boards.hpp"
#include "presentation/compositor/compositor.hpp"

namespace vd26::formats {
struct LayoutObject;
struct ScreenLayout;
} // namespace vd26::formats

namespace vd26::app::ig {

inline constexpr uint32_t kTextColor = 0xFFBEECFFu;
inline constexpr uint32_t kHotColor = 0xFF5AECFFu;
inline constexpr uint32_t kSlotColor = 0xFF200808u;
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr int kBoardFont = 4;
// The boards' art folder, written as the layouts write it.
inline constexpr const char* kGlobal = "..\\global\\";

std::string lowerName(std::string_view name);
const formats::LayoutObject* layObj(const formats::ScreenLayout& layout, std::string_view name);

// One line centred on cx, cut from its end until it fits maxWidth (never
// below one byte); the number of glyph quads drawn.
int paintCentered(const presentation::FeText* text, render::SpriteBatch& batch, std::string_view s, float cx,
                  float y, float maxWidth, uint32_t color, int fontId = kBoardFont);

// Language string `id`; empty when the kit cannot draw text or has no such
// entry.
std::string boardText(const presentation::FeText* text, int id);
// The same with a fallback where the first form gives nothing.
std::string boardText(const presentation::FeText* text, int id, std::string_view fallback);

// Composites every shown object of the open board except the excluded names
// (lower case) and objects `skip` rejects.
presentation::FeDrawStats compositeBoard(IgBoards& boards, render::SpriteBatch& batch,
                                         std::initializer_list<std::string_view> excluded,
                                         bool (*skip)(std::string_view lowerName) = nullptr);

// The shape at (x, y) in its own size; false when it did not resolve.
bool drawShape(IgBoards& boards, render::SpriteBatch& batch, const std::string& folder, const std::string& file,
               const std::string& shape, float x, float y);
// A plain-colour quad.
void drawQuad(render::SpriteBatch& batch, float x, float y, float w, float h, uint32_t color);

// Team names, flags and scores. With box4 and box5 the scores are centred 13
// pixels right of those boxes; the short form always uses nmb1/nmb2 + 6.
void matchHeader(IgBoards& boards, render::SpriteBatch& batch, const IgMatchData& m, bool shortForm,
                 presentation::FeDrawStats& stats);

} // namespace vd26::app::ig
