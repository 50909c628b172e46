/*
 * Builds the LAY text of the competition screens (group tables, group standings, knockout boards,
 * the two manager list screens and a banner screen) and writes the FSH art beside them. A Lay
 * appends each object to a body string and numbers it as it goes; text() puts the header with the
 * final count in front, so it is read only once every object is added. The screen builders combine
 * furniture, spots and boxes. feCompetitionLayoutMembers builds every screen's text once into a
 * static table of member names, and addFeCompetition writes the bitmap files: the FEFLOW18 button,
 * the FEFLOW23 marks, the emblems and the cross.
 */
#include "synthtree/tree_texts.hpp"
#include "synthtree/tree_fe_competition.hpp"

#include <initializer_list>
#include <string_view>

#include "core/format.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_frontend.hpp"

namespace vd26::synthtree {

namespace {

// LAY text of one screen, objects numbered in the order they are added.
class Lay {
public:
    // A plain placeholder whose place a painter reads: no art, no label.
    Lay& spot(std::string_view name, int x, int y, int w, int h) { return add(1, name, x, y, w, h, {}); }
    // A box in an ARGB colour.
    Lay& box(std::string_view name, int x, int y, int w, int h, uint32_t argb)
    {
        return add(12, name, x, y, w, h, {"fname=nullbox", vd26::format("colour=0x{:08X}", argb)});
    }
    // Each call takes the next count_ as the object's number. Width and height are written only
    // when one of them is non-zero, so passing 0, 0 leaves the size to the object's art. The extra
    // lines are copied as they are, each followed by a newline.
    Lay& add(int type, std::string_view name, int x, int y, int w, int h, std::initializer_list<std::string> extra)
    {
        body_ += vd26::format("\n[object {}]\nobjecttype={}\nobjectname={}\nxposition={}\nyposition={}\n", count_++,
                              type, name, x, y);
        if (w != 0 || h != 0)
            body_ += vd26::format("width={}\nheight={}\n", w, h);
        for (const std::string& line : extra)
            body_ += line + "\n";
        return *this;
    }
    // The canvas in the screen's backdrop colour and the title bar, as every
    // generated front-end screen has them.
    Lay& backdrop(std::string_view name, int id)
    {
        const formats::Rgba c = frontendBackdrop(id);
        // The first three channels go to red, green and blue, and alpha is forced to opaque. For
        // example, {16, 32, 48} becomes 0xFF102030.
        return box(name, 0, 0, 640, 480, 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
    }
    Lay& title(int id)
    {
        return add(12, "titl", 8, 8, 624, 36, {"fname=nullbox", "colour=0xFF101018", vd26::format("textid={}", screenTitleText(id))});
    }
    // count_ grows once per add, so numobjects always equals the number of [object] sections in
    // body_.
    std::string text() const { return vd26::format("; generated competition screen\n[screen]\nnumobjects={}\n", count_) + body_; }

private:
    std::string body_;
    int count_ = 0;
};

// Screen furniture every family screen lists: a backdrop, a title bar, a row
// of small buttons and the help pane.
void furniture(Lay& lay, int id, std::initializer_list<std::string_view> buttons)
{
    lay.backdrop("back", id).title(id);
    // Buttons run left to right in steps of 62: 56 wide with a gap of 6. Screen 18's nine buttons
    // end at 8 + 8*62 + 56 = 560.
    int x = 8;
    for (std::string_view b : buttons) {
        lay.box(b, x, 48, 56, 18, 0xFF506070);
        x += 62;
    }
    lay.box("help", 16, 448, 608, 24, 0xFF202830);
}

// The forward button, with a help text for the pane when the pointer is on it.
void forward(Lay& lay)
{
    std::string caption = buttonCaptionKeys("frwd", 24);
    // Drops the caption's last character, because add writes a newline after every extra line it
    // gets.
    caption.pop_back();
    lay.add(12, "frwd", 500, 320, 80, 24,
            {"fname=nullbox", "colour=0xFF3C7850", vd26::format("help={}", kForwardHelp), caption});
}

// Art context of a family screen's own marks: the screen's art file.
std::string artOf(std::string_view stem)
{
    return vd26::format("fname={}.FSH", stem);
}

std::string feflow18()
{
    Lay lay;
    furniture(lay, 18, {"flag", "quit", "fe06", "fe15", "fe89", "fe41", "fe42", "fe11", "fe19"});
    // Eight groups of four in two rows of four columns.
    for (int k = 0; k < 32; ++k) {
        // g picks the group and p the row within it. For k = 13: g = 3, p = 1, so x = 8 + 158*3 =
        // 482 and y = 90 + 26 = 116. For k = 20: g = 5, giving x = 166 and y = 250.
        const int g = k / 4, p = k % 4;
        const int x = 8 + 158 * (g % 4), y = 90 + 160 * (g / 4) + 26 * p;
        lay.spot(vd26::format("gm{:02d}", k), x, y, 14, 19);
        lay.spot(vd26::format("tm{:02d}", k), x + 18, y, 132, 19);
    }
    // No size: the button takes its shape's.
    lay.add(0, "rand", 560, 412, 0, 0, {artOf("FEFLOW18"), "vpath=..\\..\\FEFLOW18\\"});
    return lay.text();
}

std::string feflow23(bool narrowScore)
{
    Lay lay;
    // The narrow variant uses id 24 for its backdrop and title. Its stsc object has no size, so it
    // takes the size of its art.
    furniture(lay, narrowScore ? 24 : 23, {"flag", "quit", "fe06", "fe15", "fe89", "fe41", "fe42"});
    for (int k = 0; k < 8; ++k) {
        const int y = 72 + 45 * k;
        // Each of the eight rows pairs team k with team k+8 twenty pixels below it, and places
        // winner k halfway between them, 10 pixels down.
        lay.spot(vd26::format("tf{:02d}", k), 16, y, 24, 16).spot(vd26::format("tm{:02d}", k), 46, y, 180, 19);
        lay.spot(vd26::format("tf{:02d}", k + 8), 16, y + 20, 24, 16)
            .spot(vd26::format("tm{:02d}", k + 8), 46, y + 20, 180, 19);
        lay.spot(vd26::format("qf{:02d}", k), 260, y + 10, 24, 16).spot(vd26::format("qtm{}", k), 290, y + 10, 160, 19);
    }
    lay.add(0, "strk", 500, 150, kHic1Width, kHic1Height, {artOf("FEFLOW23")});
    if (narrowScore)
        lay.add(0, "stsc", 500, 230, 0, 0, {artOf("FEFLOW23")});
    else
        lay.add(0, "stsc", 500, 230, kHic2Width, kHic2Height, {artOf("FEFLOW23")});
    forward(lay);
    return lay.text();
}

std::string feflow35()
{
    Lay lay;
    furniture(lay, 35, {"flag", "quit", "fe06", "fe15", "fe89", "fe41", "fe42"});
    lay.spot("gpnm", 40, 80, 200, 19);
    for (int k = 0; k < 4; ++k) {
        const int y = 120 + 30 * k;
        lay.spot(vd26::format("ssn{}", k), 40, y, 200, 19);
        int x = 260;
        for (const char* p : {"ssp", "ssw", "ssd", "ssl", "ssf", "ssa", "sst"}) {
            lay.spot(vd26::format("{}{}", p, k), x, y, 30, 19);
            x += 40;
        }
    }
    lay.box("nglt", 40, 300, 40, 24, 0xFF3C7850).box("ngrt", 100, 300, 40, 24, 0xFF3C7850);
    lay.add(0, "strk", 500, 150, kHic1Width, kHic1Height, {artOf("FEFLOW23")});
    lay.add(0, "stsc", 500, 230, kHic2Width, kHic2Height, {artOf("FEFLOW23")});
    forward(lay);
    return lay.text();
}

// The knockout boards: every object is drawn (no drawable list), so only the
// backdrop, the title and the emblem's place carry anything of their own.
Lay board(int id)
{
    Lay lay;
    lay.backdrop("back", id).title(id);
    lay.spot("vdps", 576, 40, 0, 0);
    return lay;
}

void pairs(Lay& lay, int first, int count, int x, int y0, int step)
{
    for (int k = 0; k < count; ++k) {
        // k/2 picks the tie and k%2 moves the second team down 24. With y0 = 80 and step 90, k = 3
        // lands at 80 + 90 + 24 = 194.
        const int y = y0 + step * (k / 2) + 24 * (k % 2);
        lay.spot(vd26::format("tf{}", first + k), x, y, 24, 16).spot(vd26::format("tm{}", first + k), x + 30, y, 180, 19);
    }
}

void winners(Lay& lay, std::string_view flag, std::string_view name, int count, int x, int y0, int step)
{
    for (int k = 0; k < count; ++k) {
        const int y = y0 + step * k;
        lay.spot(vd26::format("{}{}", flag, k), x, y, 24, 16).spot(vd26::format("{}{}", name, k), x + 30, y, 140, 19);
    }
}

std::string feflow25()
{
    Lay lay = board(25);
    pairs(lay, 0, 8, 16, 80, 90);
    winners(lay, "qf", "qtm", 4, 320, 92, 90);
    return lay.text();
}

std::string feflow26()
{
    Lay lay = board(26);
    pairs(lay, 0, 4, 16, 120, 160);
    winners(lay, "qf", "qtm", 2, 320, 132, 160);
    return lay.text();
}

std::string feflow27()
{
    Lay lay = board(27);
    // Sixteen teams sit 26 apart. Quarter-final winner k is centred on its pair: the teams are at
    // 40+52k and 66+52k, and 53+52k is their midpoint. The semi-final rows at 79+104k centre on
    // each group of four in the same way.
    for (int k = 0; k < 16; ++k)
        lay.spot(vd26::format("tf{}", k), 4, 40 + 26 * k, 24, 16).spot(vd26::format("tm{}", k), 30, 40 + 26 * k, 120, 19);
    winners(lay, "qf", "qtm", 8, 160, 53, 52);
    winners(lay, "sf", "stm", 4, 320, 79, 104);
    lay.spot("ff00", 470, 200, 24, 16).spot("ftm0", 500, 200, 130, 19);
    lay.spot("ff01", 470, 240, 24, 16).spot("ftm1", 500, 240, 130, 19);
    lay.spot("chmp", 500, 140, 130, 19);
    lay.spot("3tm0", 500, 380, 130, 19).spot("3tm1", 500, 404, 130, 19);
    return lay.text();
}

std::string manager(bool save)
{
    Lay lay;
    // The save screen takes id 42, a tick button and the cros spot. The other screen takes id 41
    // and an exit button.
    lay.backdrop("blur", save ? 42 : 41).box("bgnd", 80, 56, 480, 376, 0xFF2C3440);
    std::string caption = buttonCaptionKeys(save ? "tick" : "exit", 24);
    caption.pop_back();
    lay.add(12, save ? "tick" : "exit", 100, 396, 80, 24, {"fname=nullbox", "colour=0xFF3C7850", caption});
    lay.add(4, "lstb", 100, 100, 360, 240, {"rowheight=24", "fontid=5"});
    lay.add(11, "sbar", 470, 100, 16, 240, {"colour=0xFF404850"});
    if (save)
        lay.spot("cros", 490, 60, 55, 35);
    return lay.text();
}

std::string feflow89()
{
    Lay lay;
    lay.backdrop("back", 89).box("bnnr", 0, 0, 640, 6, 0xFF283C78).title(89);
    lay.box("flag", 8, 48, 56, 18, 0xFF506070);
    lay.box("vit0", 150, 100, 340, 260, 0xFF1C2838).box("vit1", 150, 370, 340, 40, 0xFF1C2838);
    for (int k = 0; k < 4; ++k)
        lay.box(vd26::format("lb{:02d}", k), 60 + 140 * k, 420, 120, 24, 0xFF3C5070);
    for (int i = 0; i < 6; ++i)
        lay.spot(vd26::format("b00{}", i), 200, 112 + 40 * i, 240, 28);
    return lay.text();
}

using Pixels = std::vector<Rgba>;

FshEntrySpec plain(std::string name, uint16_t w, uint16_t h, Rgba fill)
{
    // w is widened before the multiply, so the pixel count is worked out in size_t. The same 0x7D
    // code goes to both the record and the encoder, so the two agree.
    const Pixels px(size_t{w} * h, fill);
    return {std::move(name), {fshBitmapRecord(0x7D, w, h, fshEncodeDirect(0x7D, px))}};
}

std::vector<uint8_t> emblems()
{
    std::vector<FshEntrySpec> e;
    for (int i = 0; i < 8; ++i) {
        // Indices below kFirstEmblem get only a comment record and no bitmap. The rest get a 48 x
        // 48 square in emblemFill(i).
        if (i < kFirstEmblem)
            e.push_back({vd26::format("vd{:02d}", i), {fshCommentRecord("no picture")}});
        else
            e.push_back(plain(vd26::format("vd{:02d}", i), 48, 48, emblemFill(i)));
    }
    return fshFile(e);
}

} // namespace

Rgba emblemFill(int index)
{
    // Red rises and blue falls by 20 per index. Index 0 gives (60, 200, 220) and index 7 gives
    // (200, 200, 80), so indices 0..7 stay within a byte.
    return {uint8_t(60 + 20 * index), 200, uint8_t(220 - 20 * index), 255};
}

const std::vector<std::pair<std::string, std::string>>& feCompetitionLayoutMembers()
{
    // Built on the first call and returned by reference after that, so each screen's text is
    // generated once.
    static const std::vector<std::pair<std::string, std::string>> kMembers = {
        {"FEFLOW18.LAY", feflow18()}, {"FEFLOW23.LAY", feflow23(false)}, {"FEFLOW24.LAY", feflow23(true)},
        {"Feflow35.lay", feflow35()}, {"FEFLOW25.LAY", feflow25()},      {"FEFLOW26.LAY", feflow26()},
        {"FEFLOW27.LAY", feflow27()}, {"FEFLOW41.LAY", manager(false)},  {"FEFLOW42.LAY", manager(true)},
        {"Feflow89.lay", feflow89()},
    };
    return kMembers;
}

void addFeCompetition(TreeBuilder& tree)
{
    const FshEntrySpec btup = plain("btup", 64, 24, kBtupFill);
    // A single entry is wrapped as a one-element span.
    tree.file("FE/FEFLOW18/FEFLOW18.FSH", fshFile(std::span(&btup, 1)));
    const std::vector<FshEntrySpec> marks = {plain("hic1", kHic1Width, kHic1Height, kHic1Fill),
                                             plain("hic2", kHic2Width, kHic2Height, kHic2Fill)};
    tree.file("FE/FEFLOW23/FEFLOW23.FSH", fshFile(marks));
    tree.file("FE/GLOBAL/VDROF.FSH", emblems());
    // Drawn 55 x 35 whatever its size.
    const FshEntrySpec cross = plain("crs1", 32, 32, kCrossFill);
    tree.file("FE/GLOBAL/NVICONS.FSH", fshFile(std::span(&cross, 1)));
}

} // namespace vd26::synthtree
