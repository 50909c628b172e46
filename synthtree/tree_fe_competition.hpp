#pragma once
// The competition screens of the synthetic tree: the group draw, the last-16
// screens, the group table, the three knockout boards, the two slot managers
// and the six-slot screen, with the art their painters look up.
#include <string>
#include <utility>
#include <vector>

#include "formats/fsh.hpp"

namespace vd26::synthtree {

// Members of the layout archive, {name as spelt in the archive, LAY text}.
// Each holds every object of its screen's drawable list, its probe object and
// what the screen's own painter places.
const std::vector<std::pair<std::string, std::string>>& feCompetitionLayoutMembers();

// The language string the family screens' forward button names as its help.
inline constexpr int kForwardHelp = 1110;

// Colours of the art, for pictures checked against the data.
inline constexpr formats::Rgba kBtupFill = {40, 160, 220, 255};
inline constexpr formats::Rgba kHic1Fill = {220, 180, 40, 255};
inline constexpr formats::Rgba kHic2Fill = {60, 200, 120, 255};
inline constexpr formats::Rgba kCrossFill = {210, 30, 30, 255};
// VDROF.FSH: entries 0 and 1 hold no bitmap, 2 to 7 a plain square each.
inline constexpr int kFirstEmblem = 2;
formats::Rgba emblemFill(int index);
// Sizes of the hic1 and hic2 shapes; the stsc object of FEFLOW24 is 0 wide.
inline constexpr int kHic1Width = 79, kHic1Height = 48;
inline constexpr int kHic2Width = 84, kHic2Height = 44;

} // namespace vd26::synthtree
