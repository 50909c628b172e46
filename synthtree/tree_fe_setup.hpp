#pragma once
// The set-up, team-pick and squad screens of the synthetic tree: the two-team
// set-up, the stadium choice, the exhibition and practise set-ups, the cup
// team pick and the squad grid, with the art their painters look up.
#include <string>
#include <utility>
#include <vector>

#include "formats/fsh.hpp"

namespace vd26::synthtree {

// Members of the layout archive, {name as spelt in the archive, LAY text}.
// Each holds every object of its screen's drawable list and what the
// screen's own painter places by name.
const std::vector<std::pair<std::string, std::string>>& feSetupLayoutMembers();

// Colours of the art, for pictures checked against the data.
inline constexpr formats::Rgba kBallFill = {250, 170, 30, 255};         // FE/GLOBAL/BALL.FSH b000, 16 x 16
inline constexpr formats::Rgba kBarFillLeft = {40, 220, 90, 255};       // BAR.FILL.FSH "fill": left half
inline constexpr formats::Rgba kBarFillRight = {220, 40, 200, 255};     // and right half, 64 x 8
inline constexpr formats::Rgba kRedCardFill = {220, 30, 30, 255};       // FEFLOW73.FSH redc
inline constexpr formats::Rgba kYellowCardFill = {240, 220, 30, 255};   // FEFLOW73.FSH yell
formats::Rgba statusIconFill(int column); // but1..but3 for columns 0..2

// The squad the squad grid's pictures show: pool index 1, the team at index
// 38 of the database. Its players' aggression runs 12, 10, 8 over and over,
// their status flag is 0 for the first and every fifth, and the fourth
// wears shirt 0.
inline constexpr int kSquadPoolIndex = 1;
inline constexpr int kSquadTeamIndex = 38;

} // namespace vd26::synthtree
