#pragma once
// The match's heads-up information (scoreboard and radar) as quads in the
// 640x480 UI space. Nothing here touches the renderer: the HUD drawing turns
// the quads into sprites with whatever texture each tag names.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "presentation/match/text.hpp"

namespace vd26::presentation {

struct MatchSnapshot;

// Where the HUD goes and in which colours, in UI pixels unless said otherwise.
// The defaults fit a 640x480 UI: the clock sits below the score inside a box
// tall enough for both, and the radar, with the dots that may overhang its
// edges, keeps the scoreboard's 4-pixel margin from the right of the screen.
struct HudGeometry {
    float sbX = 268;  // scoreboard box
    float sbW = 104;
    float sbY = 4;
    float sbH = 30;
    float nameCx0 = 284; // horizontal centres of the two names
    float nameCx1 = 356;
    float scoreCx = 320; // horizontal centre of the score and the clock
    float clockCy = 25;  // vertical centre of the clock
    uint32_t boxColour = 0xE0000000u;   // ARGB
    uint32_t frameColour = 0xE0FFFFFFu; // the box's 2-pixel frame
    uint32_t textColour = 0xFFFFFFFFu;
    float radarX = 452;
    float radarY = 67;
    float radarW = 180; // for a pitch 5300 units long or longer
    float radarH = 120; // for a pitch 4000 units wide or wider
    float dotHalf = 4;  // half the side of a player dot
    float shirtHeadPx = 20; // shirt number centre above the projected head
    float shirtSize = 14;   // pixel size of shirt numbers
};
static_assert(sizeof(HudGeometry) == 18 * 4);

// The fields that the settings' [gameplay] section may override, with their keys.
struct HudGeometryKey {
    const char* key;
    float HudGeometry::*field;
};
inline constexpr std::array<HudGeometryKey, 15> kHudGeometryKeys{{
    {"hud_sb_x", &HudGeometry::sbX},
    {"hud_sb_w", &HudGeometry::sbW},
    {"hud_sb_y", &HudGeometry::sbY},
    {"hud_sb_h", &HudGeometry::sbH},
    {"hud_name_cx0", &HudGeometry::nameCx0},
    {"hud_name_cx1", &HudGeometry::nameCx1},
    {"hud_score_cx", &HudGeometry::scoreCx},
    {"hud_clock_cy", &HudGeometry::clockCy},
    {"hud_radar_x", &HudGeometry::radarX},
    {"hud_radar_y", &HudGeometry::radarY},
    {"hud_radar_w", &HudGeometry::radarW},
    {"hud_radar_h", &HudGeometry::radarH},
    {"hud_dot_half", &HudGeometry::dotHalf},
    {"hud_shirt_head_px", &HudGeometry::shirtHeadPx},
    {"hud_shirt_size", &HudGeometry::shirtSize},
}};

// What the scoreboard shows.
struct HudView {
    std::array<int32_t, 2> score{0, 0};
    float clock = 0;     // seconds
    int32_t period = 0;  // carried along, not shown
    std::array<std::string, 2> names;
    std::array<int32_t, 2> marked{-1, -1}; // player indices 0..21, or -1
    uint8_t showRadar = 1;
    uint8_t showScoreboard = 1;
    uint8_t showNames = 1;
};

std::vector<HudQuad> layoutScoreboard(const HudView& view, const formats::FfnFont& font, const HudGeometry& g);
// pitchSize: width across x, length along z.
std::vector<HudQuad> layoutRadar(const MatchSnapshot& snapshot, glm::vec2 pitchSize, const HudGeometry& g);

} // namespace vd26::presentation
