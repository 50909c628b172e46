#pragma once
// The front end's generated art and the packed layout archive: button sheets,
// flags, a title bar only an alias finds, animation frames in a folder their
// layout does not name, the mouse cursor archive, and a test screen that uses
// all of them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/fsh.hpp"

namespace vd26::synthtree {

inline constexpr std::string_view kLayoutArchive = "FE/PACK/LAYOUTS/LAYOUTS.BIG";
inline constexpr std::string_view kTestScreen = "SYNTEST";

// Members of the layout archive: stored name ("LAYOUTS\...") and LAY text.
const std::vector<std::pair<std::string, std::string>>& layoutArchiveMembers();

// The cursor shape's hot spot in FE/PACK/MAUS.PAK.
inline constexpr unsigned kCursorHotX = 2;
inline constexpr unsigned kCursorHotY = 1;

// Fill colour of the button shape bt<k>n (k 0..7); bt<k>d is it at half.
formats::Rgba buttonFill(unsigned k);

} // namespace vd26::synthtree
