#include "synthtree/tree_screens.hpp"

#include <array>
#include <string>
#include <string_view>

#include "core/format.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree_fe_options.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_fe_competition.hpp"
#include "synthtree/tree_fe_setup.hpp"

namespace vd26::synthtree {

namespace {

using Pixels = std::vector<Rgba>;

FshEntrySpec shape32(std::string name, uint16_t w, uint16_t h, const Pixels& px)
{
    return {std::move(name), {fshBitmapRecord(0x7D, w, h, fshEncodeDirect(0x7D, px))}};
}

// A filled box with a 2-pixel white border and a dark 4 x 4 mark in its top
// left corner, so a flipped or shifted picture shows.
Pixels button(uint16_t w, uint16_t h, Rgba fill)
{
    Pixels px(size_t{w} * h, fill);
    for (uint16_t y = 0; y < h; ++y)
        for (uint16_t x = 0; x < w; ++x) {
            Rgba& p = px[size_t{y} * w + x];
            if (x < 2 || y < 2 || x + 2 >= w || y + 2 >= h)
                p = {255, 255, 255, 255};
            else if (x >= 3 && x < 7 && y >= 3 && y < 7)
                p = {16, 16, 16, 255};
        }
    return px;
}

Rgba half(Rgba c)
{
    return {uint8_t(c[0] / 2), uint8_t(c[1] / 2), uint8_t(c[2] / 2), 255};
}

std::vector<uint8_t> ingameSheet()
{
    std::vector<FshEntrySpec> e;
    auto add = [&](std::string name, Rgba fill) {
        e.push_back(shape32(name, 96, 24, button(96, 24, fill)));
    };
    for (unsigned k = 0; k < 8; ++k)
        add(vd26::format("bt{}n", k), buttonFill(k));
    for (unsigned k = 0; k < 5; ++k)
        add(vd26::format("bt{}d", k), half(buttonFill(k)));
    add("btnd", {96, 96, 96, 255});
    add("btnn", {176, 176, 176, 255});
    // Check box looks: ticked green, unticked grey.
    e.push_back(shape32("ckon", 24, 24, button(24, 24, {40, 200, 80, 255})));
    e.push_back(shape32("ckof", 24, 24, button(24, 24, {90, 90, 100, 255})));
    return fshFile(e);
}

// Three vertical stripes whose colours follow the team's number.
std::vector<uint8_t> flag(unsigned team)
{
    const std::array<Rgba, 3> stripes = {{{uint8_t(team * 53 % 256), 40, 200, 255},
                                          {240, 240, 240, 255},
                                          {200, uint8_t(team * 97 % 256), 40, 255}}};
    Pixels px(24 * 16);
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 24; ++x)
            px[y * 24 + x] = stripes[x / 8];
    const FshEntrySpec e = shape32("f000", 24, 16, px);
    return fshFile(std::span(&e, 1));
}

// A line-up seen from above, the goal on the left: the keeper and three lines
// of 2 x 2 white dots, `lines` players in each, on a button of 64 x 20.
Pixels lineUp(Rgba fill, std::array<int, 3> lines)
{
    constexpr uint16_t w = 64, h = 20;
    Pixels px = button(w, h, fill);
    auto dot = [&](int x, int y) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                px[size_t(y + dy) * w + size_t(x + dx)] = {255, 255, 255, 255};
    };
    dot(10, 9);
    for (int line = 0; line < 3; ++line)
        for (int j = 0; j < lines[size_t(line)]; ++j)
            dot(24 + 14 * line, 1 + 18 * (j + 1) / (lines[size_t(line)] + 1));
    return px;
}

std::vector<uint8_t> flowButtons()
{
    std::vector<FshEntrySpec> e;
    const std::array<Rgba, 3> fills = {{{200, 60, 60, 255}, {60, 200, 60, 255}, {60, 60, 200, 255}}};
    // The in-game formation page's three buttons: three line-ups.
    const std::array<std::array<int, 3>, 3> lineUps = {{{4, 4, 2}, {4, 3, 3}, {3, 5, 2}}};
    for (unsigned k = 0; k < 3; ++k)
        e.push_back(shape32(vd26::format("bt{}0", k + 1), 64, 20, lineUp(fills[k], lineUps[k])));
    // The league set-up's three buttons.
    for (unsigned k = 0; k < 3; ++k)
        e.push_back(shape32(vd26::format("b01{}", k), 80, 24, button(80, 24, half(fills[k]))));
    return fshFile(e);
}

// A gradient: red follows x, blue follows y, so every texel of it differs.
std::vector<uint8_t> titleBar()
{
    Pixels px(256 * 32);
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 256; ++x)
            px[y * 256 + x] = {uint8_t(x), 64, uint8_t(128 + y * 4), 255};
    const FshEntrySpec e = shape32("titl", 256, 32, px);
    return fshFile(std::span(&e, 1));
}

// Frames an01..an04 and an10..an12 (entry names are four bytes).
std::vector<uint8_t> animation()
{
    std::vector<FshEntrySpec> e;
    for (unsigned frame : {1u, 2u, 3u, 4u, 10u, 11u, 12u})
        e.push_back(shape32(vd26::format("an{:02}", frame), 32, 32,
                            button(32, 32, {uint8_t(frame * 20), uint8_t(255 - frame * 20), 128, 255})));
    return fshFile(e);
}

// An arrow whose tip is the hot spot; packed as the CD's .PAK files are.
std::vector<uint8_t> cursorArchive()
{
    Pixels px(12 * 16, Rgba{0, 0, 0, 0});
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 12; ++x)
            if (x >= kCursorHotX && y >= kCursorHotY && x - kCursorHotX <= (y - kCursorHotY) * 2 / 3)
                px[y * 12 + x] = {255, 255, 255, 255};
    auto record = fshBitmapRecord(0x7D, 12, 16, fshEncodeDirect(0x7D, px));
    record.centreX = kCursorHotX;
    record.centreY = kCursorHotY;
    const FshEntrySpec e{"curs", {record}};
    return refpackCompress(fshFile(std::span(&e, 1)));
}

// The test screen: art found at its place, by the index and by an alias; a
// box, a frame, labels in three font slots, buttons in each look, animated
// objects, a hidden one.
constexpr std::string_view kTestScreenText = R"(; generated test screen
[screen]
numobjects=16
hilitepane=Title

[object 0]
objecttype=12
objectname=Backdrop
xposition=0
yposition=0
width=640
height=400
fname=nullbox
colour=0xFF183050

[object 1]
objecttype=1
objectname=Title
xposition=192
yposition=16
width=256
height=32
fname=igtitlbr
vpath=..\..\INGAME\
shapeid=titl
textid=1,2
textxy=0,8,3
hilitecolour=210
normalcolour=215

[object 2]
objecttype=12
objectname=BlueBox
xposition=24
yposition=80
width=96
height=48
fname=RECT.FSH
colour=0xFF0000FF

[object 3]
objecttype=13
objectname=Frame
xposition=136
yposition=80
width=120
height=48
boxcolour=0xFFFFFF00

[object 4]
objecttype=2
objectname=HoverBtn
xposition=272
yposition=80
width=96
height=24
fname=INGAME
vpath=..\..\GLOBAL\
shapeid=bt0n
hilitedshapeid=bt1n
pushedshapeid=bt0d

[object 5]
objecttype=2
objectname=PressBtn
xposition=272
yposition=120
width=96
height=24
fname=INGAME
vpath=..\..\GLOBAL\
shapeid=bt2n
hilitedshapeid=bt3n
pushedshapeid=bt2d

[object 6]
objecttype=45
objectname=IdleBtn
xposition=272
yposition=160
width=96
height=24
fname=INGAME.FSH
vpath=..\..\GLOBAL\
shapeid=bt4n
hilitedshapeid=bt5n

[object 7]
objecttype=2
objectname=Locked
xposition=272
yposition=200
width=96
height=24
fname=INGAME
vpath=..\..\GLOBAL\
shapeid=bt6n
disabledshapeid=btnd

[object 8]
objecttype=8
objectname=Anim
xposition=400
yposition=80
width=32
height=32
fname=SYNANIM
vpath=..\..\ANIMS\
shapeid=an01
frames=1,4,10,11

[object 9]
objecttype=8
objectname=AnimSel
xposition=448
yposition=80
width=32
height=32
fname=SYNANIM
vpath=..\..\ANIMS\
shapeid=an01
frames=1,4,10,11

[object 10]
objecttype=1
objectname=Label0
xposition=24
yposition=300
textid=1382,0
normalcolour=30

[object 11]
objecttype=1
objectname=Label7
xposition=24
yposition=320
textid=MSG_PLAY
fontid=7
textcolour=185

[object 12]
objecttype=1
objectname=Label3
xposition=24
yposition=350
textid=12,3

[object 13]
objecttype=0
objectname=Flag
xposition=560
yposition=200
fname=F012
vpath=..\..\GLOBAL\
shapeid=f000

[object 14]
objecttype=0
objectname=Flow
xposition=520
yposition=240
fname=FEFLOW72
vpath=..\..\FEFLOW72
shapeid=bt20

[object 15]
objecttype=12
objectname=Hidden
xposition=0
yposition=0
width=640
height=480
colour=0xFFFF0000
show=0
)";

} // namespace

Rgba buttonFill(unsigned k)
{
    static constexpr std::array<Rgba, 8> kFills = {{{200, 48, 48, 255},
                                                    {48, 200, 48, 255},
                                                    {48, 48, 200, 255},
                                                    {200, 200, 48, 255},
                                                    {200, 48, 200, 255},
                                                    {48, 200, 200, 255},
                                                    {232, 128, 32, 255},
                                                    {128, 64, 192, 255}}};
    return kFills[k % kFills.size()];
}

const std::vector<std::pair<std::string, std::string>>& layoutArchiveMembers()
{
    static const std::vector<std::pair<std::string, std::string>> kMembers = [] {
        std::vector<std::pair<std::string, std::string>> m = {
            {"LAYOUTS\\" + std::string(kTestScreen) + ".LAY", std::string(kTestScreenText)},
        };
        for (const auto& [name, text] : feOptionsLayoutMembers())
            m.emplace_back("LAYOUTS\\" + name, text);
        for (const auto& [name, text] : feCompetitionLayoutMembers())
            m.emplace_back("LAYOUTS\\" + name, text);
        for (const auto& [name, text] : feSetupLayoutMembers())
            m.emplace_back("LAYOUTS\\" + name, text);
        return m;
    }();
    return kMembers;
}

// Front-end art, the packed layout archive and the cursor archive.
void addScreens(TreeBuilder& tree)
{
    tree.file("FE/GLOBAL/INGAME.FSH", ingameSheet());
    for (unsigned team = 0; team < 40; ++team)
        tree.file(vd26::format("FE/GLOBAL/F{:03}.FSH", team), flag(team));
    tree.file("FE/FEFLOW72/FEFLOW72.FSH", flowButtons());
    tree.file("FE/IGOPTION/TITLBR.FSH", titleBar());
    tree.file("FE/ART/SYNANIM.FSH", animation());
    tree.file("FE/PACK/MAUS.PAK", cursorArchive());
    // The archive itself stays a plain BIG, as the data validation reads it;
    // its members are packed.
    BigWriter layouts;
    for (const auto& [name, text] : layoutArchiveMembers())
        layouts.add(name, refpackCompress(bytesOf(text)));
    tree.file(kLayoutArchive, layouts.build());
}

} // namespace vd26::synthtree
