/*
 * Builds the synthetic English string table from fixed lists: words by id, the hub's thirteen
 * captions and help lines, front-end screen titles, and button object names mapped to caption ids.
 * syntheticText resolves one id by trying those sources in a fixed order and falls back to a
 * visible marker. syntheticTexts walks every id in turn to lay out the whole table.
 * buttonCaptionText and buttonCaptionKeys let screen generators turn a button's object name into
 * the layout keys that show its caption.
 */
#include "synthtree/tree_texts.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace vd26::synthtree {

namespace {

// Highest id the table holds; syntheticTexts emits exactly this many strings before its closing
// empty entry, so raising it lengthens the table and lets higher ids resolve.
constexpr int kLastText = 1920;

// Texts by id. Ids the painters ask for by number carry what that place of
// the screen shows; the generated screens' own ids name the object's role.
constexpr std::pair<int, const char*> kWords[] = {
    // The first strings, which tests of the text kit address directly.
    {1, "Play Match"}, {2, "Friendly"}, {3, "League"}, {4, "Cup"}, {5, "Practice"}, {6, "Options"},
    {7, "Teams"}, {8, "Squad"}, {9, "Load"}, {10, "Save"}, {11, "Back"}, {12, "Quit"}, {13, "Home"},
    {14, "Away"}, {15, "Kick Off"}, {16, "Half Time"}, {17, "Full Time"}, {18, "Caf\xE9 Stand"},
    {21, "Settings"}, {25, "Save the settings"}, {26, "Choose this"}, {27, "More about this"},
    {28, "Match Statistics"},
    // In-game option pages: page titles and the page buttons.
    {30, "Game Options"}, {31, "Audio Options"}, {32, "Match Options"}, {40, "Game"}, {41, "Audio"},
    {42, "Controls"},
    // Help lines of buttons.
    {60, "Keep these settings"}, {61, "Leave the game"}, {62, "Stay in the game"}, {63, "Keep playing"},
    {64, "Quit to the desktop"}, {90, "Earlier seasons"}, {91, "Later seasons"}, {92, "Next page"}, {100, "Pitch"}, {101, "Dry"}, {102, "Wet"}, {200, "Crowd"},
    // Camera select rows, in the rows' camera modes.
    {175, "Action"}, {306, "Ball"}, {405, "Sideline"}, {633, "End"}, {769, "Tele"}, {1757, "Stadium"},
    {1711, "Shoulder"},
    // Pop-up questions and captions.
    {220, "Quit to the desktop?"}, {232, "Leave the game?"}, {233, "Select"}, {258, "Keyboard"},
    {1256, "OK"},
    // Team management and boards.
    {249, "Attack"}, {250, "Tactics"}, {295, "Camera"}, {329, "Shooting"}, {353, "Camera Controls"},
    {354, "Cards"}, {374, "CPU Keeper"}, {379, "Select Camera"}, {392, "Offsides"}, {508, "Design"},
    {509, "Programming"}, {510, "Art"}, {511, "Sound"}, {516, "Corners"}, {573, "Defence"},
    {700, "Sound settings"}, {701, "Match settings"}, {702, "Rules"}, {703, "Game settings"},
    {748, "Formation"}, {751, "Practice"}, {758, "Fouls"}, {776, "Full Time"}, {781, "On Target"},
    {810, "Goalkeeper"}, {858, "Half Time"}, {885, "Delete"}, {899, "Highlights"}, {946, "Players"},
    {965, "Northgate Park"}, {966, "Riverside Ground"}, {979, "Left Back"}, {981, "Left Midfield"},
    {982, "Right Back"}, {1011, "Rotate"}, {1025, "Man Marking"}, {1070, "Striker"},
    {1104, "Reset View"}, {1110, "Next screen"},
    // Options tabs and rows (label, then its choices).
    {1180, "Sound"}, {1181, "Match"}, {1182, "Rules"}, {1183, "Game"}, {1186, "Music Volume"}, {1200, "Commentary"}, {1201, "On"}, {1202, "Off"}, {1210, "Sound Effects"},
    {1211, "Low"}, {1212, "Medium"}, {1213, "High"}, {1220, "Speaker Test"}, {1230, "Half Length"},
    {1231, "5 Minutes"}, {1232, "10 Minutes"}, {1234, "Save the team"}, {1240, "Controls"},
    {1249, "Practice Settings"}, {1250, "Fouls"}, {1251, "On"}, {1252, "Off"}, {1260, "Offside"},
    {1261, "On"}, {1262, "Off"}, {1263, "Off"}, {1267, "On"}, {1270, "Bookings"}, {1271, "On"},
    {1272, "Off"}, {1278, "Overall"}, {1280, "Difficulty"}, {1281, "Easy"}, {1282, "Normal"},
    {1283, "Hard"}, {1300, "Game Speed"}, {1301, "Normal"}, {1302, "Fast"}, {1310, "Referee"},
    {1311, "Lenient"}, {1312, "Strict"}, {1315, "Harbour Stadium"}, {1316, "Hillside Road"},
    {1320, "Weather"}, {1330, "Passing"}, {1331, "Short"}, {1332, "Mixed"},
    {1333, "Long"}, {1340, "Radar"}, {1341, "On"}, {1342, "Off"}, {1350, "Player Names"},
    {1351, "Scorer"}, {1360, "Scoreboard"}, {1361, "On"}, {1362, "Off"}, {1370, "Auto Replays"},
    {1371, "On"}, {1372, "Off"}, {1379, "Attitude"}, {1380, "Vibration"}, {1382, "Possession"},
    {1390, "Aftertouch"}, {1391, "On"}, {1392, "Off"}, {1468, "Move"}, {1484, "Play"},
    {1531, "Centre Back"}, {1533, "Right Midfield"}, {1534, "Centre Midfield"}, {1545, "Zoom In"},
    {1546, "Zoom Out"}, {1553, "Match Summary"}, {1603, "Score"}, {1691, "Shooting"},
    {1708, "Off Target"}, {1741, "Speed"}, {1750, "Valley Arena"}, {1751, "Castle Lane"},
    {1752, "Old Mill Ground"}, {1753, "Seafront Park"}, {1754, "Kingsway Stadium"}, {1771, "Match"},
    {1788, "Substitutes"}, {1801, "Defender"}, {1862, "Time"}, {1897, "National Stadium"},
    {1920, "User Keeper"},
    // The in-game menu, its rows and the quit question; the quit pop-ups'
    // and option pages' buttons.
    {1030, "Quit"}, {1031, "Menu"}, {1032, "Options"}, {1033, "Records"}, {1034, "Load"}, {1035, "Rules"},
    {1036, "Controls"}, {1037, "Friendly"}, {1038, "Settings"}, {1039, "Cup"}, {1040, "Credits"},
    {1041, "Stadium"}, {1042, "History"}, {1043, "Next"}, {1044, "Back"}, {1045, "Save"}, {1046, "Cancel"},
    {1047, "Defaults"}, {1048, "Exit"}, {1049, "OK"}, {1050, "Accept"}, {1051, "Restore"},
    {1052, "Reset All"}, {1053, "Start"},
    // Help lines of the league set-up screens' accept buttons (screens 72 to 80).
    {1060, "Accept the league's teams"}, {1062, "Accept the team kits"}, {1063, "Accept the league rules"},
    {1064, "Accept the league settings"}, {1066, "Start the league"}, {1067, "Accept the player ratings"},
    {1068, "Accept the team tactics"},
    {1160, "Match Paused"}, {1161, "Resume"}, {1162, "Statistics"}, {1163, "Highlights"},
    {1164, "Team Management"}, {1165, "Quit Match"}, {1166, "Quit this match?"}, {1170, "OK"},
    {1171, "Cancel"}, {1172, "Yes"}, {1173, "No"}, {1174, "Defaults"}, {1175, "Earlier"},
    {1176, "Later"}, {1177, "Next"},
};

// The hub's buttons in its order: caption and help line.
constexpr std::array<std::pair<const char*, const char*>, 13> kHub = {{
    {"History", "Past results of the teams"},
    {"Multiplayer", "Play against friends"},
    {"Practise", "Practise set pieces"},
    {"Cup", "Play a cup competition"},
    {"Friendly", "Play a friendly match"},
    {"Editor", "Edit teams and players"},
    {"Training", "Learn the controls"},
    {"Quit", "Leave the game"},
    {"Options", "Sound, match and game settings"},
    {"Records", "Records of past seasons"},
    {"Load", "Load a saved competition"},
    {"Replays", "Watch saved replays"},
    {"Credits", "The people who made the game"},
}};

// Titles of the front-end screens by screen id.
constexpr std::pair<int, const char*> kTitles[] = {
    {5, "Start"}, {6, "Main Menu"}, {7, "Friendly Match"}, {8, "Match Settings"}, {9, "Controls"},
    {10, "Quit"}, {11, "Choose Your Team"}, {15, "Options"}, {18, "Cup"}, {19, "Credits"},
    {23, "Tournament"}, {24, "Tournament Groups"}, {25, "Quarter Finals"}, {26, "Semi Finals and Final"}, {27, "Knockout Rounds"}, {35, "Your Group"}, {37, "Quit"}, {41, "Load Game"},
    {42, "Save Game"}, {43, "Squad"}, {44, "Controller"}, {50, "Practice Controls"}, {61, "Audio"},
    {62, "Game"}, {63, "Match"}, {72, "League Teams"}, {73, "League"}, {74, "Team Kits"},
    {75, "League Rules"}, {76, "League Settings"}, {78, "Confirm League"}, {79, "Player Ratings"},
    {80, "Team Tactics"}, {86, "Message"}, {89, "Load and Save"}, {90, "History"}, {91, "History"},
    {95, "Teams"},
};

// Buttons of the front-end screens by object name, and their captions.
constexpr std::pair<std::string_view, int> kButtons[] = {
    {"quit", 1030}, {"fe06", 1031}, {"fe15", 1032}, {"fe89", 1033}, {"fe41", 1034}, {"fe28", 1035},
    {"fe09", 1036}, {"fe07", 1037}, {"fe08", 1038}, {"fe11", 1039}, {"fe19", 1040}, {"fe16", 1041},
    {"fe91", 1042}, {"frwd", 1043}, {"fwrd", 1043}, {"gofd", 1043}, {"retn", 1044}, {"gobk", 1044},
    {"back", 1044}, {"save", 1045}, {"canc", 1046}, {"cros", 1046}, {"deft", 1047}, {"exit", 1048},
    {"tick", 1049}, {"okay", 1049}, {"alok", 1050}, {"rest", 1051}, {"resa", 1052}, {"strk", 1053},
};

} // namespace

// Linear scan where the first match wins; several names share one caption, so frwd, fwrd and gofd
// all give 1043. Names compare exactly, case included.
int buttonCaptionText(std::string_view name)
{
    for (const auto& [button, id] : kButtons)
        if (button == name)
            return id;
    // Zero marks a name that is not a captioned button; no caption id uses it.
    return 0;
}

std::string buttonCaptionKeys(std::string_view name, int height, int fontSlot)
{
    // Without a caption id no keys are produced, and appending the empty result to a layout adds
    // nothing.
    const int id = buttonCaptionText(name);
    if (id == 0)
        return {};
    // Slot 5 has 12-pixel cells and every other slot is taken as 14 high. The vertical offset is
    // half the spare height, clamped at 0 for boxes lower than a cell. Example: height 24 in slot
    // 0 gives (24 - 14) / 2 = 5, so tick yields textid=1049, fontid=0 and textxy=0,5,3; height 25
    // in slot 5 gives 13 / 2 = 6, the odd pixel going below.
    const int cell = fontSlot == 5 ? 12 : 14;
    return "textid=" + std::to_string(id) + "\nfontid=" + std::to_string(fontSlot) + "\ntextxy=0," +
           std::to_string(std::max(0, (height - cell) / 2)) + ",3\nnormalcolour=0\n";
}

std::string syntheticText(int id)
{
    // Id 19 is blanked although it lies in range; ids outside 1..kLastText also give an empty
    // string rather than the T marker.
    if (id < 1 || id > kLastText || id == 19)
        return {};
    // kWords is searched first, so an id listed there wins over any hub or title id that equals
    // it.
    for (const auto& [n, word] : kWords)
        if (n == id)
            return word;
    // Hub help ids run 1120 to 1132 and captions 1140 to 1152, contiguous in hub order, so the
    // offset from k = 0 indexes kHub directly: 1122 gives Practise set pieces, 1141 gives
    // Multiplayer.
    if (id >= hubHelpText(0) && id <= hubHelpText(12))
        return kHub[size_t(id - hubHelpText(0))].second;
    if (id >= hubCaptionText(0) && id <= hubCaptionText(12))
        return kHub[size_t(id - hubCaptionText(0))].first;
    // Titles map back through screenTitleText, 1400 plus the screen id, so 1406 gives Main Menu
    // and 1480 gives Team Tactics.
    for (const auto& [screen, title] : kTitles)
        if (screenTitleText(screen) == id)
            return title;
    // Every other in-range id becomes T and its number, for example T1500, so an unexpected id is
    // readable on a picture.
    return "T" + std::to_string(id);
}

std::vector<std::string> syntheticTexts()
{
    std::vector<std::string> texts;
    // The vector index is id - 1: string 1 lands at index 0 and string 1920 at index 1919, leaving
    // the table's slot 0 to its magic.
    for (int id = 1; id <= kLastText; ++id)
        texts.push_back(syntheticText(id));
    // One empty string closes the list, giving 1921 entries in all.
    texts.emplace_back();
    return texts;
}

} // namespace vd26::synthtree
