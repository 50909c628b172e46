/*
 * Builds the in-game overlay layouts. Board collects named rectangles and text labels in order,
 * and text() turns them into LAY text behind a panel written as object 0. Each builder function
 * places one page's objects and marks the ones its painter draws as excluded; buildBoards pairs
 * each board with its member name, and ingameBoardLayouts keeps that list after the first call.
 * addIngame writes the pause menu and the quit question loose, then sends each board loose, into
 * the layout archive or into IGLAY.BIG. Before that, keepMembers reloads whatever those archives
 * already hold.
 */
#include "synthtree/tree_ingame.hpp"

#include <algorithm>
#include <string_view>

#include "core/files.hpp"
#include "core/format.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_screens.hpp"
#include "formats/big.hpp"

namespace vd26::synthtree {

namespace {

// A neutral box behind lists, sliders and tabs, so the pictures show where
// they are.
constexpr uint32_t kWellArgb = 0xFF30405Cu;
// The colour of the formation page's pitch rectangle.
constexpr uint32_t kPitchArgb = 0xFF1E5A28u;

// One layout object: a coloured rectangle, a placeholder known only by name and position, or a
// text label with no size.
struct Obj {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t argb = 0; // 0: a placeholder the painter only looks up
    int textId = 0;    // a label the compositor draws
};

// Keeps objects in insertion order, and text() numbers them after the panel. Each adder returns
// the board, so calls chain.
class Board {
public:
    // Width and height default to 0, which text() leaves out. argb defaults to 0, which makes the
    // object a type 1 placeholder.
    Board& add(std::string name, int x, int y, int w = 0, int h = 0, uint32_t argb = 0)
    {
        objects_.push_back({std::move(name), x, y, w, h, argb});
        return *this;
    }
    // Labels have no size and no colour, so text() writes only their position and text id.
    Board& label(std::string name, int x, int y, int textId)
    {
        objects_.push_back({std::move(name), x, y, 0, 0, 0, textId});
        return *this;
    }
    // Objects the board's painter draws itself: shown in a colour no
    // picture may contain.
    Board& excluded(std::initializer_list<std::string_view> names)
    {
        // Every object with that name and a non-zero size is recoloured. Zero-sized objects and
        // names not on the board are left alone, so this must come after the add calls it refers
        // to.
        for (std::string_view n : names)
            for (Obj& o : objects_)
                if (o.name == n && o.w > 0 && o.h > 0)
                    o.argb = kExcludedArgb;
        return *this;
    }
    Board& header()
    {
        // A name is centred on x + 50 and may be 130 wide: each stays clear
        // of its flag and of the scores.
        add("typ1", 92, 56, 100, 24).add("typ2", 448, 56, 100, 24);
        add("flg1", 48, 60, 24, 16).add("flg2", 568, 60, 24, 16);
        add("box4", 282, 56, 24, 24, kWellArgb).add("box5", 334, 56, 24, 24, kWellArgb);
        return add("nmb1", 290, 58, 24, 24).add("nmb2", 326, 58, 24, 24);
    }
    std::string text(std::string_view title, uint32_t panel = kBoardPanelArgb, int px = kPanelX, int py = kPanelY,
                     int pw = kPanelW, int ph = kPanelH) const
    {
        // numobjects is one more than the board holds, to count the panel written as object 0; the
        // board's own objects follow from 1.
        std::string out = vd26::format("; synthetic {}\n[screen]\nnumobjects={}\n", title, objects_.size() + 1);
        out += vd26::format("\n[object 0]\nobjecttype=12\nobjectname=panel\nxposition={}\nyposition={}\nwidth={}\n"
                            "height={}\nfname=nullbox\ncolour=0x{:08X}\n",
                            px, py, pw, ph, panel);
        for (size_t i = 0; i < objects_.size(); ++i) {
            const Obj& o = objects_[i];
            // An object with a colour is type 12 with a nullbox fill; one without a colour is type
            // 1 and has only a name and position.
            out += vd26::format("\n[object {}]\nobjecttype={}\nobjectname={}\nxposition={}\nyposition={}\n", i + 1,
                                o.argb ? 12 : 1, o.name, o.x, o.y);
            // Height is written only together with a width, so an object of zero width gets
            // neither.
            if (o.w > 0)
                out += vd26::format("width={}\nheight={}\n", o.w, o.h);
            // The colour is written as eight hex digits, e.g. kWellArgb comes out as
            // colour=0xFF30405C.
            if (o.argb)
                out += vd26::format("fname=nullbox\ncolour=0x{:08X}\n", o.argb);
            if (o.textId)
                out += vd26::format("textid={}\n", o.textId);
        }
        return out;
    }

private:
    std::vector<Obj> objects_;
};

Board statsBoard(bool half)
{
    Board b;
    b.add("titl", 120, 24, 400, 24).header();
    const char* slots[] = {"typ3", "typ4", "typ5", "ty10", "ty11"};
    // Five rows 30 apart from y 150, with typ3 at 150 and ty11 at 270.
    for (int r = 0; r < 5; ++r)
        b.add(slots[r], 80, 150 + 30 * r, 480, 24);
    // ty12 to ty16 are 16 x 16 squares at x 48, 68, 88, 108 and 128 on y 306.
    for (int r = 0; r < 5; ++r)
        b.add(vd26::format("ty1{}", r + 2), 48 + 20 * r, 306, 16, 16);
    b.add("typ8", 80, 340, 200, 20).add("typ9", 360, 340, 200, 20);
    b.add("box6", 150, 400, 168, 24, kWellArgb).add("box7", 330, 400, 168, 24, kWellArgb);
    b.add("btn1", 150, 428, 96, 24).add("btn2", 330, 428, 96, 24);
    // half selects the half-time page. Only the full-time page marks its title, the small squares
    // and typ8, typ9 as excluded.
    if (!half)
        b.excluded({"titl", "ty12", "ty13", "ty14", "ty15", "ty16", "typ8", "typ9"});
    return b;
}

Board summaryBoard()
{
    Board b;
    b.add("titl", 120, 24, 400, 24).header();
    b.add("typ3", 60, 100, 100, 16).add("typ4", 200, 100, 100, 16).add("typ5", 340, 100, 100, 16);
    b.add("typ8", 60, 420, 100, 16).add("typ9", 200, 420, 100, 16);
    b.add("up", 560, 160, 16, 16).add("down", 560, 380, 16, 16);
    b.add("lst1", 100, 160, 100, 200, kWellArgb).add("lst2", 260, 160, 120, 200, kWellArgb);
    b.add("lst3", 440, 160, 100, 200, kWellArgb);
    // Used for both igflsum and igscsum. The header objects and the three wells stay drawn;
    // everything else is excluded.
    return b.excluded({"titl", "typ3", "typ4", "typ5", "typ8", "typ9", "up", "down"});
}

Board highlightBoard(int kind)
{
    Board b;
    b.add("titl", 120, 24, 400, 24);
    // Only kind 6 (ighilsav) is different. Kinds 5 and 7 get the same board, without the header.
    if (kind == 6) {
        b.header();
        b.add("lst1", 80, 140, 300, 200, kWellArgb);
        b.add("box6", 400, 150, 150, 24, kWellArgb).add("box8", 400, 190, 150, 24, kWellArgb);
        b.add("typ6", 400, 260, 100, 20).add("typ8", 400, 300, 100, 20);
        return b.excluded({"titl", "typ6", "typ8"});
    }
    b.add("box3", 120, 90, 400, 30, kWellArgb);
    b.add("box6", 100, 200, 300, 24, kWellArgb).add("box8", 100, 240, 200, 24, kWellArgb);
    b.add("typ4", 100, 300, 80, 20).add("typ5", 240, 300, 100, 20);
    b.add("typ6", 420, 300, 100, 20).add("typ7", 420, 340, 100, 20);
    return b.excluded({"titl", "typ4", "typ5", "typ6", "typ7"});
}

// The objects every team page may have but none draws: left out of the
// draw list by their names.
Board teamBoard()
{
    Board b;
    b.add("vit0", 60, 36, 200, 20).add("vit1", 360, 36, 200, 20);
    // These carry kExcludedArgb from the start, so no excluded() call is needed for them.
    b.add("0000", 560, 420, 16, 16, kExcludedArgb).add("tt01", 580, 420, 16, 16, kExcludedArgb);
    b.add("AD01", 560, 440, 16, 16, kExcludedArgb);
    return b;
}

Board formationBoard()
{
    Board b = teamBoard();
    b.add("pitch", 100, 100, 440, 280, kPitchArgb);
    // Four lines of marks from the goal up, 32 x 32 each; "p1" is too short
    // to be one.
    const int rows[][4] = {{1, 0, 0, 0}, {4, 0, 0, 0}, {4, 0, 0, 0}, {2, 0, 0, 0}};
    // n keeps counting across lines, so the names count up from the goal line.
    int n = 1;
    for (int line = 0; line < 4; ++line) {
        const int count = rows[line][0];
        for (int k = 0; k < count; ++k, ++n)
            b.add(vd26::format("p{:03}", n), 100 + (440 - 32) * (k + 1) / (count + 1), 340 - 80 * line, 32, 32);
    }
    b.add("p1", 300, 200, 32, 32);
    b.add("b010", 60, 400, 64, 20).add("b011", 140, 400, 64, 20).add("b012", 220, 400, 64, 20);
    return b;
}

Board substitutionBoard()
{
    Board b = teamBoard();
    // pn00 to pn08, 24 apart from y 70.
    for (int r = 0; r < 9; ++r)
        b.add(vd26::format("pn{:02}", r), 60, 70 + 24 * r, 240, 19);
    b.add("pln0", 340, 80, 220, 19).add("pln1", 340, 104, 220, 19);
    b.add("pls0", 340, 160, 220, 19).add("pls1", 340, 184, 220, 19);
    b.add("ab00", 310, 80, 24, 24).add("ab01", 310, 104, 24, 24);
    return b.add("yc", 340, 300, 24, 20).add("rc", 400, 300, 24, 20);
}

Board playerBoard()
{
    Board b = teamBoard();
    for (int r = 0; r < 5; ++r)
        b.add(vd26::format("pr{:02}", r), 60, 80 + 28 * r, 240, 19);
    for (int r = 0; r < 5; ++r)
        b.add(vd26::format("kt{:02}", r), 340, 80 + 28 * r, 200, 19);
    return b.add("vit3", 60, 260, 300, 20);
}

Board attitudeBoard()
{
    Board b = teamBoard();
    b.add("s001", 200, 120, 240, 16, kWellArgb);
    for (int r = 0; r < 5; ++r)
        b.add(vd26::format("pr{:02}", r), 60, 180 + 28 * r, 240, 19);
    return b;
}

Board markingBoard()
{
    Board b = teamBoard();
    // Twelve rows 26 apart, so pn11 starts at y 352.
    for (int r = 0; r < 12; ++r)
        b.add(vd26::format("pn{:02}", r), 60, 66 + 26 * r, 240, 19);
    return b.add("cmtx", 340, 80, 200, 20);
}

Board hubBoard()
{
    Board b = teamBoard();
    // b000 to b005, 44 apart from y 100.
    for (int k = 0; k < 6; ++k)
        b.add(vd26::format("b00{}", k), 189, 100 + 44 * k, 262, 25);
    return b;
}

Board marksListBoard()
{
    Board b = teamBoard();
    for (int i = 0; i < 3; ++i)
        b.add(vd26::format("mm0{}", i), 60, 260 + 30 * i, 300, 20);
    return b.add("sbar", 400, 132, 12, 80, kWellArgb);
}

Board cameraBoard(bool select)
{
    Board b;
    b.add("titl", 120, 24, 400, 24).header();
    // The selection page returns here, with only the title, the header and the menu well.
    if (select)
        return b.add("menu", 116, 180, 320, 120, kWellArgb).excluded({"titl"});
    b.add("typ4", 60, 100, 100, 20).add("typ5", 480, 100, 100, 20);
    b.add("menu", 160, 140, 320, 180, kWellArgb);
    b.add("back", 100, 420, 96, 24).add("forw", 444, 420, 96, 24);
    b.add("box6", 150, 380, 150, 24, kWellArgb).add("box7", 340, 380, 150, 24, kWellArgb);
    return b.excluded({"titl", "typ4", "typ5"});
}

Board practiceBoard(int kind)
{
    Board b;
    b.add("titl", 120, 24, 400, 24).header();
    b.add("typ3", 60, 100, 80, 20).add("typ4", 160, 100, 80, 20).add("typ5", 260, 100, 80, 20);
    b.add("back", 100, 420, 96, 24).add("forw", 444, 420, 96, 24);
    b.add("box6", 150, 380, 150, 24, kWellArgb).add("box7", 340, 380, 150, 24, kWellArgb);
    // The second page shows its count at (320, 167), on the heading's line:
    // its heading box stands to the left.
    b.add("box9", kind == 19 ? 100 : 250, 126, 140, 24, kWellArgb);
    // Kind 19 stops here. Kind 18 adds two small squares and six buttons, and the remaining kind
    // (20) adds an on/off pair.
    if (kind == 19)
        return b.excluded({"titl", "typ3", "typ4", "typ5"});
    b.add("typ8", 180, 257, 140, 20).add("typ9", 180, 280, 140, 20);
    if (kind == 18) {
        b.add("ty12", 60, 330, 16, 16).add("ty13", 80, 330, 16, 16);
        for (int j = 1; j <= 6; ++j)
            b.add(vd26::format("btn{}", j), 48 + 92 * (j - 1), 330, 88, 24);
        return b.excluded({"titl", "typ3", "typ4", "typ5", "typ8", "typ9", "ty12", "ty13"});
    }
    b.add("on", 300, 330, 96, 24).add("off", 400, 330, 96, 24);
    return b.excluded({"titl", "typ3", "typ4", "typ5", "typ8", "typ9"});
}

std::vector<IngameLayout> buildBoards()
{
    // Every board is built along with this array, and its name also becomes the title in the
    // text's comment line. ingameBoardLayouts keeps this order.
    const std::pair<const char*, Board> boards[] = {
        {"igstats", statsBoard(false)}, {"ighalf", statsBoard(true)},     {"igflsum", summaryBoard()},
        {"igscsum", summaryBoard()},    {"ighilite", highlightBoard(5)},  {"ighilsav", highlightBoard(6)},
        {"ighilit1", highlightBoard(7)}, {"igteam72", formationBoard()},  {"igteam73", substitutionBoard()},
        {"igteam74", playerBoard()},    {"igteam75", attitudeBoard()},    {"igteam79", attitudeBoard()},
        {"igteam80", markingBoard()},   {"igteam89", hubBoard()},         {"manmarks", marksListBoard()},
        {"igcamera", cameraBoard(false)}, {"igcamsel", cameraBoard(true)}, {"igpract1", practiceBoard(18)},
        {"igpract2", practiceBoard(19)}, {"igprac1", practiceBoard(20)},
    };
    std::vector<IngameLayout> out;
    for (const auto& [name, board] : boards)
        out.push_back({name, board.text(name)});
    return out;
}

// The pause menu: a panel, its title and a caption beside each of the five
// buttons, which are art the live match draws itself over the layout.
std::string menuText()
{
    Board b;
    b.label("title", 176, 108, kMenuTitleText);
    for (int row = 0; row < 5; ++row)
        b.label(vd26::format("row{}", row), 284, 138 + 24 * row + 5, kMenuRowTexts[row]);
    // The panel colour and rectangle are passed in place of the board defaults.
    return b.text("in-game menu", kMenuPanelArgb, 160, 100, 320, 276);
}

std::string quitText()
{
    Board b;
    b.label("question", 200, 200, kQuitQuestionText);
    return b.text("quit question", kQuitPanelArgb, 180, 180, 280, 100);
}

} // namespace

const std::vector<IngameLayout>& ingameBoardLayouts()
{
    // Built on first use and kept for later calls.
    static const std::vector<IngameLayout> kBoards = buildBoards();
    return kBoards;
}

namespace {

// The members an earlier area wrote into the archive, so the boards join
// them instead of replacing them.
BigWriter keepMembers(const TreeBuilder& tree, std::string_view archive)
{
    BigWriter out;
    // Only a path already recorded in tree.written() is read back; an archive not yet written
    // gives an empty writer.
    const auto it = tree.written().find(std::string(archive));
    if (it == tree.written().end())
        return out;
    // The archive is read from the file the tree recorded for it, and each entry is added again
    // under its name with the payload BigArchive returns.
    const std::vector<uint8_t> bytes = readFile(it->second);
    const formats::BigArchive big = formats::BigArchive::parse(bytes, false);
    for (const auto& e : big.entries)
        out.add(e.name, formats::BigArchive::payload(bytes, e));
    return out;
}

} // namespace

void addIngame(TreeBuilder& tree)
{
    tree.text("FE/INGAME/IGMENU.LAY", menuText());
    tree.text("FE/INGAME/IGQUESHN.LAY", quitText());

    // Both archives start from what earlier steps wrote, so the boards join the front end's
    // members when addFrontend has already run.
    BigWriter iglay = keepMembers(tree, "FE/PACK/LAYOUTS/IGLAY.BIG");
    BigWriter layouts = keepMembers(tree, kLayoutArchive);
    for (const IngameLayout& board : ingameBoardLayouts()) {
        // Boards are routed by name. kLooseBoard is written loose as IGTEAM89.LAY.
        // kBoardInLayoutsBig goes into the layout archive, packed and named "LAYOUTS\" plus its
        // name plus ".LAY". Every other board goes unpacked into IGLAY.BIG as its name plus
        // ".LAY".
        if (board.name == kLooseBoard)
            tree.text("FE/INGAME/IGTEAM89.LAY", board.text);
        else if (board.name == kBoardInLayoutsBig)
            layouts.add("LAYOUTS\\" + board.name + ".LAY", refpackCompress(bytesOf(board.text)));
        else
            iglay.add(board.name + ".LAY", board.text);
    }
    // Both archives are written whole, with the kept members ahead of the boards.
    tree.file("FE/PACK/LAYOUTS/IGLAY.BIG", iglay.build());
    tree.file(kLayoutArchive, layouts.build());
}

} // namespace vd26::synthtree
