#include "synthtree/tree_fe_options.hpp"

#include <array>
#include <string>
#include <string_view>

#include "core/files.hpp"
#include "core/format.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_frontend.hpp"
#include "synthtree/tree_texts.hpp"
#include "formats/big.hpp"
#include "formats/layout.hpp"

namespace vd26::synthtree {

namespace {

// A LAY text written object by object; numobjects follows the count.
class Lay {
public:
    explicit Lay(bool popup = false) : popup_(popup) {}

    // A filled box (an ARGB colour) that draws without art.
    Lay& box(std::string_view name, int x, int y, int w, int h, uint32_t argb, std::string_view extra = {})
    {
        return obj(12, name, x, y, w, h, vd26::format("fname=nullbox\ncolour=0x{:08X}\n{}", argb, extra));
    }
    // A button of the in-game sheet (FE/GLOBAL/INGAME.FSH, 96 x 24); with a
    // caption it is a btn, whose layout label the compositor centres over
    // the art in black.
    Lay& button(std::string_view name, int x, int y, unsigned shape, std::string_view extra = {}, int caption = 0)
    {
        const std::string label =
            caption ? vd26::format("textid={}\nfontid=0\ntextxy=0,5,3\nnormalcolour=0\n", caption) : std::string();
        return obj(caption ? 45 : 2, name, x, y, 96, 24,
                   vd26::format("fname=INGAME.FSH\nvpath=..\\..\\GLOBAL\\\nshapeid=bt{}n\nhilitedshapeid=bt{}n\n{}{}",
                                shape, (shape + 1) % 8, label, extra));
    }
    // An object placed for a painter only (no art, no colour).
    Lay& spot(std::string_view name, int x, int y, int w, int h, std::string_view extra = {})
    {
        return obj(1, name, x, y, w, h, extra);
    }
    Lay& obj(int type, std::string_view name, int x, int y, int w, int h, std::string_view extra)
    {
        body_ += vd26::format("\n[object {}]\nobjecttype={}\nobjectname={}\nxposition={}\nyposition={}\nwidth={}\n"
                              "height={}\n{}",
                              count_++, type, name, x, y, w, h, extra);
        if (!body_.ends_with('\n'))
            body_ += '\n';
        return *this;
    }
    std::string text() const
    {
        return vd26::format("; generated screen\n[screen]\nnumobjects={}\n{}{}", count_, popup_ ? "ispopup=1\n" : "",
                            body_);
    }

private:
    bool popup_;
    int count_ = 0;
    std::string body_;
};

constexpr uint32_t kPanel = 0xFF2C4468;
constexpr uint32_t kBanner = 0xFF6A3020;
constexpr uint32_t kHelpBox = 0xFF203020;

// Every screen fills the canvas with the backdrop colour of its id, as the
// other front-end screens of the tree do, so a picture shows which is up.
uint32_t backdrop(int id)
{
    const formats::Rgba c = frontendBackdrop(id);
    return 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

// The common top of a front-end screen: backdrop, banner, flag and title.
Lay& frame(Lay& lay, int id, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names) {
        if (n == "back" || n == "blur")
            lay.box(n, 0, 0, 640, 480, backdrop(id));
        else if (n == "bnnr")
            lay.box("bnnr", 0, 0, 640, 12, kBanner);
        else if (n == "flag")
            lay.box("flag", 580, 16, 40, 28, 0xFFC0C020);
        else if (n == "titl")
            lay.box("titl", 160, 16, 320, 36, kPanel, vd26::format("textid={}\n", screenTitleText(id)));
        else if (n == "help")
            lay.box("help", 40, 440, 560, 28, kHelpBox);
    }
    return lay;
}

// Small boxes for the drawable names that only need to exist.
Lay& tiles(Lay& lay, std::initializer_list<std::string_view> names, int x, int y, int step = 44)
{
    for (std::string_view n : names) {
        lay.box(n, x, y, 40, 16, 0xFF405060, buttonCaptionKeys(n, 16, 5));
        x += step;
        if (x > 600) {
            x = 8;
            y += 20;
        }
    }
    return lay;
}

std::string options()
{
    Lay lay;
    frame(lay, 15, {"back", "bnnr", "flag", "titl", "help"});
    for (int k = 0; k < 4; ++k) {
        lay.box(vd26::format("tab{}", k + 1), 40 + 140 * k, 64, 130, 30, 0xFF304060 + 0x101010u * uint32_t(k));
        lay.box(vd26::format("tbb{}", k + 1), 44 + 140 * k, 68, 122, 22, 0xFF506080, vd26::format("help={}\ntextid={}\ntextxy=0,4,3\n", 700 + k, 1180 + k));
    }
    tiles(lay, {"quit", "save", "deft", "fwrd", "ttxt"}, 40, 412, 60);
    // The lists draw nothing themselves: only their rows are painted.
    for (int k = 0; k < 4; ++k)
        lay.spot(vd26::format("lst{}", k + 1), 60, 120, 520, 280,
                 vd26::format("rowheight=30\ntextfont=4\nrows={}\n", kOptionTabRows[k]));
    return lay.text();
}

// The in-game option pages: kind 1 titles in 2, 3, 04; kinds 2 and 3 in the
// go_* buttons. A vertical scroll bar with bar art on the first two pages, a
// horizontal one with bar and knob art on the third.
std::string igPage(int kind)
{
    Lay lay;
    frame(lay, 60 + kind, {"back"});
    lay.box("titl", 60, 50, 520, 30, kPanel);
    // Buttons (type 2) own their TEXTID: the painter centres it, the
    // compositor leaves it alone.
    auto titled = [&](std::string_view name, int x, uint32_t colour, int textId) {
        lay.obj(2, name, x, 86, 160, 24, vd26::format("fname=nullbox\ncolour=0x{:08X}\ntextid={}\n", colour, textId));
    };
    const char* go[3] = {"go_g", "go_a", "go_c"};
    for (int k = 0; k < 3; ++k)
        titled(go[k], 60 + 180 * k, 0xFF385878, kind == 1 ? 0 : 40 + k);
    if (kind == 1) {
        titled("2", 60, 0xFF585838, 30);
        titled("3", 240, 0xFF585838, 31);
        titled("04", 420, 0xFF585838, 32);
    } else {
        lay.box("1", 60, 420, 8, 8, 0xFF585838);
    }
    lay.spot("list", 80, 120, 420, 200, vd26::format("rowheight=36\ntextfont=2\nrows={}\n", kIgPageRows));
    const std::string art = "fname=SLIDERS.FSH\nvpath=..\\igoption\\\nbarshapeid=sbar\nknobshapeid=knob\n";
    if (kind == 3)
        lay.obj(9, "scrl", 80, 330, 420, 16, art);
    else
        lay.obj(9, "scrl", 520, 120, 16, 200, art);
    lay.button("ok", 80, 370, 0, "help=60\n", 1170);
    lay.button("canc", 240, 370, 2, {}, 1171);
    lay.button("defa", 400, 370, 4, {}, 1174);
    lay.box("help", 60, 404, 520, 24, kHelpBox);
    return lay.text();
}

std::string quitPopup(bool yesNo)
{
    Lay lay(true);
    frame(lay, yesNo ? 37 : 10, {"blur"});
    lay.box("popp", 160, 150, 320, 180, kPanel);
    lay.spot("txt0", 170, 170, 300, 30);
    if (yesNo) {
        lay.button("no", 180, 260, 2, "help=63\n", 1173);
        lay.button("yes", 364, 260, 1, "help=64\n", 1172);
    } else {
        lay.button("canc", 180, 260, 2, "help=62\n", 1171);
        lay.button("ok_1", 364, 260, 1, "help=61\n", 1170);
    }
    lay.box("help", 170, 296, 300, 24, kHelpBox);
    return lay.text();
}

std::string history(bool board91)
{
    Lay lay;
    if (!board91) {
        frame(lay, 90, {"back", "flag", "titl", "help"});
        lay.box("shdl", 100, 120, 40, 28, 0xFF303030);
        lay.box("shdr", 500, 120, 40, 28, 0xFF303030);
        tiles(lay, {"quit", "fe15", "fe89", "fe41", "fe06", "fe91"}, 40, 400);
        lay.button("yslb", 180, 70, 2, "help=90\n", 1175);
        lay.button("ysrb", 364, 70, 3, "help=91\n", 1176);
        for (int k = 1; k <= 5; ++k) {
            lay.box(vd26::format("lb{:02}", k), 80, 170 + 30 * k, 160, 24, 0xFF283848);
            lay.box(vd26::format("rb{:02}", k), 400, 170 + 30 * k, 160, 24, 0xFF283848);
        }
        lay.spot("year", 290, 120, 60, 24);
        lay.spot("ltnm", 60, 160, 200, 24);
        lay.spot("rtnm", 380, 160, 200, 24);
        lay.spot("ltsc", 260, 120, 24, 24);
        lay.spot("rtsc", 356, 120, 24, 24);
    } else {
        frame(lay, 91, {"back", "flag", "titl", "help"});
        lay.box("ltfg", 100, 120, 40, 28, 0xFF303030);
        lay.box("rtfg", 500, 120, 40, 28, 0xFF303030);
        tiles(lay, {"quit", "fe06", "fe15", "fe07"}, 40, 400);
        lay.button("fe08", 272, 360, 5, "help=92\n", 1177);
        for (int k = 0; k < 4; ++k) {
            lay.box(vd26::format("ovr{}", k), 200, 200 + 34 * k, 240, 30, 0xFF283848);
            lay.box(vd26::format("alp{}", k), 170, 204 + 34 * k, 24, 22, 0xFF486878);
            lay.box(vd26::format("arp{}", k), 446, 204 + 34 * k, 24, 22, 0xFF486878);
        }
        lay.spot("tltx", 60, 160, 200, 24);
        lay.spot("trtx", 380, 160, 200, 24);
    }
    return lay.text();
}

std::string credits()
{
    Lay lay;
    frame(lay, 19, {"back", "flag", "titl", "help"});
    return lay.text();
}

// The cheats: btn5 is left out on purpose, so its label txt5 must not show.
std::string cheats()
{
    Lay lay(true);
    frame(lay, 95, {"blur"});
    lay.box("bgnd", 120, 60, 400, 380, kPanel);
    lay.spot("titl", 120, 64, 400, 28);
    for (int k = 0; k < 8; ++k) {
        lay.box(vd26::format("box{}", k + 1), 140, 100 + 36 * k, 24, 24, 0xFF203040);
        if (k != 5)
            lay.obj(10, vd26::format("btn{}", k), 140, 100 + 36 * k, 24, 24,
                    "fname=INGAME.FSH\nvpath=..\\..\\GLOBAL\\\nhilitedshapeidon=ckon\nhilitedshapeidoff=ckof\n");
        lay.spot(vd26::format("txt{}", k), 180, 100 + 36 * k, 300, 24);
    }
    lay.button("yes", 272, 390, 1, {}, 1170);
    lay.box("help", 140, 418, 360, 18, kHelpBox);
    return lay.text();
}

std::string simplePopup(int id, uint32_t colour)
{
    Lay lay(true);
    frame(lay, id, {"blur"});
    lay.box("mbox", 180, 180, 280, 120, colour);
    lay.spot("txt0", 190, 200, 260, 24);
    return lay.text();
}

std::string igconsel()
{
    Lay lay(true);
    frame(lay, 42, {"blur"});
    lay.box("cbox", 180, 180, 280, 120, 0xFF403020);
    lay.spot("txt0", 190, 200, 260, 24);
    // No vpath: the shape comes from ..\global\.
    lay.spot("okay", 272, 260, 96, 24);
    return lay.text();
}

std::string control1()
{
    Lay lay(true);
    frame(lay, 44, {"blur"});
    lay.box("cbox", 120, 80, 400, 320, kPanel);
    lay.spot("ctx0", 140, 90, 360, 24);
    lay.spot("ctx1", 140, 116, 360, 24);
    for (int k = 0; k < 4; ++k)
        lay.spot(vd26::format("grv{}", k), 140, 160 + 40 * k, 60, 24);
    // 1ls is 108 wide (bar 80), 2ls only 12 (the 4-pixel minimum).
    lay.box("1ls", 220, 160, 108, 24, 0xFF102030);
    lay.box("1rs", 220, 200, 200, 24, 0xFF102030);
    lay.box("2ls", 220, 240, 12, 24, 0xFF102030);
    lay.box("2rs", 220, 280, 160, 24, 0xFF102030);
    lay.button("npll", 160, 340, 2);
    lay.button("nplr", 384, 340, 4);
    return lay.text();
}

// Roster rows of the league screens.
void rows(Lay& lay, std::string_view prefix, int count, int x, int y, int step)
{
    for (int k = 0; k < count; ++k)
        lay.box(vd26::format("{}{:02}", prefix, k), x, y + step * k, 230, 16, 0xFF203048);
}

std::string league73()
{
    Lay lay;
    frame(lay, 73, {"back", "bnnr", "titl"});
    lay.box("sbar", 270, 131, 12, 171, 0xFF405060);
    tiles(lay, {"vit0", "lb00", "lb01", "ptop", "pln0", "pln1", "pln2", "pln3", "pls0", "pls1"}, 300, 140);
    rows(lay, "pn", 9, 32, 131, 19);
    return lay.text();
}

// On the configuration screens the banner is the backdrop (on 76 and 78 the
// panel "0000", inset) and "back" a small button that can be clicked. Every screen
// has the same click targets (alok, canc, back, the slider s001 in one place,
// row buttons pr00..pr04 over the roster rows); what each one paints differs.
std::string cfg(int screen)
{
    Lay lay;
    // On the two small question screens the panel 0000 leaves a margin, so
    // the pointer can be over nothing there.
    if (screen == 76 || screen == 78)
        lay.box("0000", 40, 40, 560, 430, backdrop(screen));
    else
        lay.box("bnnr", 0, 0, 640, 480, backdrop(screen));
    lay.box("back", 560, 16, 64, 20, 0xFF806040, buttonCaptionKeys("back", 20));
    lay.box("titl", 160, 16, 320, 36, kPanel, vd26::format("textid={}\n", screenTitleText(screen)));
    lay.box("help", 40, 440, 560, 28, kHelpBox);
    tiles(lay, {"tmf0", "tmf1", "tmf2", "tmf3", "gobk", "gofd"}, 8, 400);
    lay.box("canc", 120, 300, 96, 24, 0xFF603030, buttonCaptionKeys("canc", 24));
    lay.box("alok", 424, 300, 96, 24, 0xFF306030, vd26::format("help={}\n{}", 1060 + screen - 72, buttonCaptionKeys("alok", 24)));
    lay.obj(9, "s001", 140, 240, 360, 20, "fname=SLIDERS.FSH\nvpath=..\\igoption\\\nbarshapeid=sbar\nknobshapeid=knob\n");
    if (screen != 80)
        for (int k = 0; k < 5; ++k)
            lay.spot(vd26::format("pr{:02}", k), 32, 120 + 19 * k, 230, 16);
    switch (screen) {
    case 72:
        tiles(lay, {"vit0", "vit1", "lb00", "lb01", "lb02", "lb03", "b000", "b001", "v000", "b002", "b003", "v001",
                    "b004", "b005", "v002"},
              8, 340);
        // The buttons' art lies in FEFLOW72.FSH; bt30 is 0 x 0 and takes the shape's size.
        lay.spot("bt10", 300, 100, 64, 20);
        lay.spot("bt20", 300, 140, 96, 30);
        lay.spot("bt30", 300, 190, 0, 0);
        break;
    case 74:
        lay.box("sbar", 270, 120, 12, 100, 0xFF405060);
        tiles(lay, {"vit0", "lb00", "lb01", "ab00", "ab01"}, 300, 120);
        rows(lay, "rr", 5, 32, 120, 19);
        rows(lay, "kt", 9, 300, 150, 18);
        break;
    case 75:
        tiles(lay, {"vit0", "vit1", "lb00", "lb01", "lb02", "lb03", "tt00", "tt01", "tt03"}, 8, 340);
        break;
    case 79:
        lay.box("sbar", 270, 120, 12, 100, 0xFF405060);
        tiles(lay, {"tt00", "tt01", "tt03", "ab00", "ab01", "vit0", "vit3", "lb00", "lb01", "lb02", "lb03", "oval"},
              8, 340);
        rows(lay, "rr", 5, 32, 120, 19);
        break;
    case 80: {
        lay.box("sb00", 270, 60, 12, 228, 0xFF405060);
        lay.box("sb01", 560, 60, 12, 228, 0xFF405060);
        tiles(lay, {"cmtx", "plnm", "bpll", "bplr", "btll", "btlr", "vit0", "cb00", "cb01", "cb03", "ncml", "ncmr"},
              300, 60);
        for (int k = 0; k <= 6; ++k)
            tiles(lay, {vd26::format("bl{:02}", k), vd26::format("br{:02}", k)}, 300 + 88 * (k % 3), 110 + 20 * (k / 3));
        for (int k = 0; k <= 12; ++k)
            tiles(lay, {vd26::format("al{:02}", k), vd26::format("ar{:02}", k)}, 300 + 88 * (k % 3), 180 + 20 * (k / 3));
        rows(lay, "pn", 12, 32, 60, 19);
        break;
    }
    default:
        break;
    }
    return lay.text();
}

// Bar art follows its length (a gradient), the knob is a solid mark.
std::vector<uint8_t> sliderArt()
{
    std::vector<Rgba> bar(64 * 8);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 64; ++x)
            bar[y * 64 + x] = {uint8_t(40 + x * 3), 90, 60, 255};
    const std::vector<Rgba> knob(14 * 20, Rgba{250, 210, 40, 255});
    std::vector<FshEntrySpec> e;
    e.push_back({"sbar", {fshBitmapRecord(0x7D, 64, 8, fshEncodeDirect(0x7D, bar))}});
    e.push_back({"knob", {fshBitmapRecord(0x7D, 14, 20, fshEncodeDirect(0x7D, knob))}});
    return fshFile(e);
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& feOptionsLayoutMembers()
{
    static const std::vector<std::pair<std::string, std::string>> kMembers = [] {
        std::vector<std::pair<std::string, std::string>> m = {
            {"feflow15.lay", options()},     {"igaoptns.lay", igPage(1)},   {"iggoptns.lay", igPage(2)},
            {"igmoptns.lay", igPage(3)},     {"FEFLOW10.LAY", quitPopup(false)}, {"FEFLOW37.LAY", quitPopup(true)},
            {"Feflow90.lay", history(false)}, {"Feflow91.lay", history(true)}, {"FEFLOW19.LAY", credits()},
            {"feflow95.lay", cheats()},      {"FEFLOW73.LAY", league73()},
        };
        for (int screen : {72, 74, 75, 76, 78, 79, 80})
            m.emplace_back(vd26::format("FEFLOW{}.LAY", screen), cfg(screen));
        return m;
    }();
    return kMembers;
}

const std::vector<std::pair<std::string, std::string>>& feOptionsIgLayMembers()
{
    static const std::vector<std::pair<std::string, std::string>> kMembers = {
        {"IGCONSEL.LAY", igconsel()},
        {"MESG.LAY", simplePopup(43, 0xFF304830)},
        {"FEFLOW86.LAY", simplePopup(86, 0xFF483030)},
    };
    return kMembers;
}

const std::string& control1Layout()
{
    static const std::string kText = control1();
    return kText;
}

namespace {

// Rewrites an archive of the tree with these screens' texts in place of the
// members of the same name (any case, any folder prefix); members it lacks
// are added under `folder`.
void replaceMembers(TreeBuilder& tree, std::string_view archive, std::string_view folder,
                    const std::vector<std::pair<std::string, std::string>>& members)
{
    const auto it = tree.written().find(std::string(archive));
    std::vector<uint8_t> bytes;
    if (it != tree.written().end())
        bytes = readFile(it->second);
    std::vector<bool> used(members.size(), false);
    BigWriter out;
    if (!bytes.empty()) {
        const formats::BigArchive big = formats::BigArchive::parse(bytes, false);
        for (const formats::BigEntry& e : big.entries) {
            const size_t slash = e.name.find_last_of("\\/");
            const std::string_view base = slash == std::string::npos ? e.name : std::string_view(e.name).substr(slash + 1);
            size_t mine = 0;
            while (mine < members.size() && !formats::iequals(members[mine].first, base))
                ++mine;
            if (mine < members.size()) {
                out.add(e.name, bytesOf(members[mine].second));
                used[mine] = true;
            } else {
                out.add(e.name, formats::BigArchive::payload(bytes, e));
            }
        }
    }
    for (size_t i = 0; i < members.size(); ++i)
        if (!used[i])
            out.add(std::string(folder) + "\\" + members[i].first, bytesOf(members[i].second));
    tree.file(archive, out.build());
}

} // namespace

void addFeOptions(TreeBuilder& tree)
{
    tree.file("FE/IGOPTION/SLIDERS.FSH", sliderArt());
    replaceMembers(tree, "FE/PACK/LAYOUTS/IGLAY.BIG", "IGLAY", feOptionsIgLayMembers());
    tree.text("FE/INGAME/CONTROL1.LAY", control1Layout());
}

} // namespace vd26::synthtree
