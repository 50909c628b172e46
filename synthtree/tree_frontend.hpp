#pragma once
// The front end's screens in the synthetic tree: every member of the layout
// archive the front end loads, generated from lists of object names, the
// in-game archive's pop-ups and a loose controller pop-up. Each screen fills
// the canvas with a colour of its own, so a picture shows which one is up.
#include <string>
#include <vector>

#include "formats/fsh.hpp"

namespace vd26::synthtree {

class TreeBuilder;

struct FrontendScreen {
    std::string member;               // as the archive spells it
    int id = 0;                       // picks the backdrop colour and the title text
    bool popup = false;
    std::vector<std::string> objects; // in layout order
};

// The 33 members of FE/PACK/LAYOUTS/LAYOUTS.BIG the front end loads.
const std::vector<FrontendScreen>& frontendScreens();
// The pop-ups of FE/PACK/LAYOUTS/IGLAY.BIG (igconsel, mesg, feflow86) and the
// loose FE/INGAME/CONTROL1.LAY, in that order.
const std::vector<FrontendScreen>& frontendPopups();
const FrontendScreen& frontendScreen(std::string_view member); // any case; throws when unknown

// LAY text of a screen. Objects: "back"/"blur" fill the canvas with the
// backdrop, "bgnd"/"popp" are a panel, "titl" a title bar labelled with the
// screen's title text, "help" a strip at the bottom, the hub's 13 buttons are
// captioned art buttons (fe07 a diamond given by POINTS), "list" a list with
// ROWS; every
// other object is a small box in a grid of 8 columns from (8, 52). On the
// league-configuration screens "back" is such a box and "bnnr" or "0000" the
// backdrop.
std::string frontendLayoutText(const FrontendScreen& screen);

// The backdrop colour of a screen id, as drawn.
formats::Rgba frontendBackdrop(int id);

// Rows of the in-game option pages' list (as its ROWS property).
inline constexpr const char* kIgRows = "3,100,0,2,101,102,200,0,0,1186,0,0";

// Writes LAYOUTS.BIG (with the members already listed by layoutArchiveMembers,
// members packed), IGLAY.BIG and FE/INGAME/CONTROL1.LAY.
void addFrontend(TreeBuilder& tree);

} // namespace vd26::synthtree
