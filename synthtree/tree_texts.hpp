#pragma once
// The English string table of the synthetic tree (COMMON/FCENG.BIN): words for
// every text id its screens, boards and pop-ups show, and for the ids the
// painters ask for by number.
#include <string>
#include <string_view>
#include <vector>

namespace vd26::synthtree {

// The table's texts from string 1 on (string 0 is the table's magic).
std::vector<std::string> syntheticTexts();
// String `id` of the table; "T" and the number for an id no screen shows, so
// a stray id stands out on a picture. Empty outside 1..1920 and for 19.
std::string syntheticText(int id);

// Text ids of the generated screens: the title of a front-end screen, and the
// caption and help line of hub button k (0..12 in the hub's order).
inline constexpr int screenTitleText(int screen) { return 1400 + screen; }
inline constexpr int hubCaptionText(int k) { return 1140 + k; }
inline constexpr int hubHelpText(int k) { return 1120 + k; }

// The caption text of a button the screens name (quit, save, canc, ...), 0
// for an object that is no such button; and the layout keys that put it,
// centred in black, on a box of that height in font slot 0 (14 high) or the
// small slot 5 (12 high).
int buttonCaptionText(std::string_view name);
std::string buttonCaptionKeys(std::string_view name, int height, int fontSlot = 0);

} // namespace vd26::synthtree
