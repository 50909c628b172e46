#pragma once
// The in-game menu, the quit question and the twenty boards of the synthetic
// tree: generated layouts whose objects sit where the board painters look for
// them, with plain colour boxes so pictures of them can be checked.
#include <cstdint>
#include <string>
#include <vector>

namespace vd26::synthtree {

class TreeBuilder;

struct IngameLayout {
    std::string name; // lower case, without extension
    std::string text; // LAY text
};

// The board layouts by kind order (igstats first, igprac1 last).
const std::vector<IngameLayout>& ingameBoardLayouts();
// The board that lives in LAYOUTS.BIG, and the one that is only a loose file.
inline constexpr const char* kBoardInLayoutsBig = "igcamera";
inline constexpr const char* kLooseBoard = "igteam89";

// Every board's backdrop box (ARGB as the layout writes it) covers (40, 20)
// to (600, 460); the menu's and the quit question's panels are their own.
inline constexpr uint32_t kBoardPanelArgb = 0xFF203048u;
inline constexpr int kPanelX = 40, kPanelY = 20, kPanelW = 560, kPanelH = 440;
inline constexpr uint32_t kMenuPanelArgb = 0xFF402818u;
inline constexpr uint32_t kQuitPanelArgb = 0xFF183818u;
// Texts of the menu's title, of its five rows (resume, statistics,
// highlights, team management, quit) and of the quit question.
inline constexpr int kMenuTitleText = 1160;
inline constexpr int kMenuRowTexts[5] = {1161, 1162, 1163, 1164, 1165};
inline constexpr int kQuitQuestionText = 1166;
// Objects a painter must leave out of the draw list carry this colour.
inline constexpr uint32_t kExcludedArgb = 0xFFFF00FFu;

// Menu layouts loose in FE/INGAME, the boards in IGLAY.BIG, one in LAYOUTS.BIG
// (written again with the front end's members) and one loose.
void addIngame(TreeBuilder& tree);

} // namespace vd26::synthtree
