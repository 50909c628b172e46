#pragma once
// Front-end screens of the options, pop-up, history, credits, cheats and league
// families in the synthetic tree: their LAY texts (each with every object its
// drawable list names, plus what the painters place by name) and the slider art.
#include <string>
#include <utility>
#include <vector>

namespace vd26::synthtree {

class TreeBuilder;

// {member name as the archive spells it, LAY text}, for LAYOUTS.BIG.
const std::vector<std::pair<std::string, std::string>>& feOptionsLayoutMembers();
// The same for the in-game pop-ups of IGLAY.BIG (igconsel, mesg, feflow86).
const std::vector<std::pair<std::string, std::string>>& feOptionsIgLayMembers();
// CONTROL1's text, kept loose under FE/INGAME.
const std::string& control1Layout();

// The rows of the options tabs and in-game pages, as their "ROWS" hold them.
inline constexpr const char* kOptionTabRows[4] = {
    "4, 1186,0,0, 1200,0,2,1201,1202, 1210,1,3,1211,1212,1213, 1220,0,0",
    "2, 1230,0,2,1231,1232, 1240,0,0",
    "3, 1250,0,2,1251,1252, 1260,0,2,1261,1262, 1270,0,2,1271,1272",
    "1, 1280,0,3,1281,1282,1283",
};
inline constexpr const char* kIgPageRows =
    "10, 1300,0,2,1301,1302, 1310,0,2,1311,1312, 1320,0,0, 1330,0,3,1331,1332,1333, 1340,0,2,1341,1342,"
    " 1350,0,0, 1360,0,2,1361,1362, 1370,0,2,1371,1372, 1380,0,0, 1390,0,2,1391,1392";

// Writes the slider art and CONTROL1, and puts the in-game pop-ups' texts into
// IGLAY.BIG in place of the plain ones of the same name. Runs after the
// archives are written; the LAYOUTS.BIG members go in through
// layoutArchiveMembers().
void addFeOptions(TreeBuilder& tree);

} // namespace vd26::synthtree
