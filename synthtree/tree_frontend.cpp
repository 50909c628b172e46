/*
 * Generates the LAY text of the front end's screens and pop-ups from compact lists of object
 * names, and writes those layouts into the tree. Each list is expanded once by expand (brace
 * ranges become numbered names). frontendLayoutText then places every object by its name: a
 * backdrop, a panel, a title bar, a help strip, a list, the hub's art buttons, or otherwise a box
 * in a grid. The two static lists are built on first call, and frontendScreen searches both.
 * addFrontend packs the layout archive with the listed members plus the generated screens, writes
 * every pop-up but the last into IGLAY.BIG, and writes the last one loose.
 */
#include "synthtree/tree_frontend.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core/format.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_screens.hpp"
#include "synthtree/tree_texts.hpp"
#include "formats/layout.hpp"

namespace vd26::synthtree {

namespace {

// "pn{00-08} back" -> pn00 .. pn08, back: a brace range keeps the width of
// its first number.
std::vector<std::string> expand(std::string_view spec)
{
    // Tokens are split on whitespace, and a token without '{' is kept whole. A brace token must
    // hold two decimal numbers joined by '-' and closed by '}', since stoi throws on anything
    // else. For example, "b00{0-5}" gives b000 to b005, and "v{000-007}" gives v000 to v007. A
    // range whose end is below its start adds nothing.
    std::vector<std::string> out;
    std::istringstream in{std::string(spec)};
    std::string token;
    while (in >> token) {
        const size_t open = token.find('{');
        if (open == std::string::npos) {
            out.push_back(token);
            continue;
        }
        // The dash is looked for only after the brace, and the closing brace only after the dash.
        const size_t dash = token.find('-', open);
        const size_t close = token.find('}', dash);
        const std::string first = token.substr(open + 1, dash - open - 1);
        const int from = std::stoi(first);
        const int to = std::stoi(token.substr(dash + 1, close - dash - 1));
        for (int i = from; i <= to; ++i) {
            std::string num = std::to_string(i);
            // Padding follows the digit count of the first number as written. So "{00-11}" keeps
            // two digits throughout, while "{0-11}" gives 0 to 9 and then 10, 11.
            while (num.size() < first.size())
                num.insert(num.begin(), '0');
            out.push_back(token.substr(0, open) + num + token.substr(close + 1));
        }
    }
    return out;
}

// Objects are expanded here, so each FrontendScreen holds the flat name list in layout order.
// popup defaults to a full screen.
FrontendScreen screen(std::string member, int id, std::string_view objects, bool popup = false)
{
    return {std::move(member), id, popup, expand(objects)};
}

// The configuration screens' common tail, their click targets and probes.
constexpr std::string_view kCfgTail = " tmf{0-3} gobk gofd help alok canc back s001";
// Ends with a space, so a screen's own names can be appended directly after it.
constexpr std::string_view kFamilyHead = "back flag titl quit fe06 fe15 fe89 fe41 fe42 ";

std::string cfg(std::string_view own, std::string_view rows)
{
    return std::string(own) + std::string(kCfgTail) + " " + std::string(rows);
}

// These are the 13 names that become art buttons on screen 6. Only membership is tested, so the
// order here does not matter: the order on the screen decides each button's column, row and art.
constexpr const char* kHubButtonNames[] = {"fe33", "fe90", "fe32", "fe11", "fe07", "fe04", "fe02",
                                           "quit", "fe15", "fe89", "fe41", "repl", "cred"};

bool isHubButton(std::string_view name)
{
    return std::find(std::begin(kHubButtonNames), std::end(kHubButtonNames), name) != std::end(kHubButtonNames);
}

// Alpha is always written as FF, whatever c[3] holds; {200, 200, 210, 255} gives "0xFFC8C8D2".
std::string argb(formats::Rgba c)
{
    return vd26::format("0xFF{:02X}{:02X}{:02X}", c[0], c[1], c[2]);
}

formats::Rgba shade(std::string_view name)
{
    // This is FNV-1a over the name's bytes, so a name always gets the same colour. Each channel is
    // 96 plus part of the hash modulo 160, giving 96 to 255, which keeps grid boxes light. Alpha
    // is opaque.
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return {uint8_t(96 + h % 160), uint8_t(96 + (h >> 8) % 160), uint8_t(96 + (h >> 16) % 160), 255};
}

} // namespace

formats::Rgba frontendBackdrop(int id)
{
    // Each channel is 24 plus id times its own multiplier, modulo 120, so 24 to 143 for
    // non-negative ids. Id 5 gives 185 % 120 = 65, 355 % 120 = 115 and 565 % 120 = 85, i.e. {89,
    // 139, 109}.
    return {uint8_t(24 + id * 37 % 120), uint8_t(24 + id * 71 % 120), uint8_t(24 + id * 113 % 120), 255};
}

const std::vector<FrontendScreen>& frontendScreens()
{
    // Built on the first call and shared afterwards; addFrontend takes the members to generate
    // from here.
    static const std::vector<FrontendScreen> kScreens = {
        screen("FEFLOW05.LAY", 5, "back titl flag"),
        screen("FEFLOW11.LAY", 11, "back titl flag stf{0-7} tt{00-07} tmfg sbar"),
        screen("FEFLOW09.LAY", 9,
               "back flag titl ltfg rtfg tltx trtx ovr0 lrp0 rrp0 alp0 arp0 arw0 ctx0 ovr1 lrp1 rrp1 alp1 arp1 arw1 "
               "ctx1 ovr2 lrp2 rrp2 alp2 arp2 arw2 ctx2 ovr3 lrp3 rrp3 alp3 arp3 arw3 ctx3 grv{0-3} quit fe06 fe15 "
               "fe07 fe08 tmtl tmtr npll nplr help"),
        screen("FEFLOW50.LAY", 50,
               "back flag titl ltfg rtfg tltx trtx ovr0 lrp0 rrp0 alp0 arp0 arw0 ctx0 ovr1 lrp1 rrp1 alp1 arp1 arw1 "
               "ctx1 ovr2 lrp2 rrp2 alp2 arp2 arw2 ctx2 ovr3 lrp3 rrp3 alp3 arp3 arw3 ctx3 grv{0-3} quit fe06 fe15 "
               "fe07 fe08 tmtl tmtr npll nplr help"),
        screen("FEFLOW73.LAY", 73, "back bnnr titl sbar vit0 lb00 lb01 ptop pn{00-08} pln{0-3} pls0 pls1"),
        screen("FEFLOW72.LAY", 72,
               cfg("bnnr titl vit0 vit1 lb{00-03} b000 b001 v000 b002 b003 v001 b004 b005 v002", "pr{00-04}")),
        screen("FEFLOW74.LAY", 74, cfg("bnnr titl sbar vit0 lb00 lb01 ab00 ab01", "pr{00-04}")),
        screen("FEFLOW75.LAY", 75, cfg("bnnr titl vit0 vit1 lb{00-03} tt00 tt01 tt03", "pr{00-04}")),
        screen("FEFLOW76.LAY", 76, cfg("0000", "pr{00-04}")),
        screen("FEFLOW78.LAY", 78, cfg("0000", "pr{00-04}")),
        screen("FEFLOW79.LAY", 79, cfg("bnnr titl sbar tt00 tt01 tt03 ab00 ab01 vit0 vit3 lb{00-03} oval", "pr{00-04}")),
        screen("FEFLOW80.LAY", 80,
               cfg("bnnr titl cmtx plnm bpll bplr btll btlr vit0 sb00 sb01 cb00 cb01 cb03 ncml ncmr bl{00-06} "
                   "br{00-06} al{00-12} ar{00-12}",
                   "pn{00-11}")),
        screen("FEFLOW18.LAY", 18, std::string(kFamilyHead) + "fe11 fe19 help tm00"),
        screen("FEFLOW23.LAY", 23, std::string(kFamilyHead) + "frwd strk stsc help"),
        screen("FEFLOW24.LAY", 24, std::string(kFamilyHead) + "frwd strk stsc help"),
        screen("Feflow35.lay", 35, std::string(kFamilyHead) + "frwd nglt ngrt strk stsc help"),
        screen("feflow95.lay", 95, "blur bgnd box{1-8} btn{0-7} txt{0-7} yes help"),
        screen("Feflow90.lay", 90, "back flag titl shdl shdr quit fe15 fe89 fe41 fe06 fe91 yslb ysrb help rb{01-05} "
                                   "lb{01-05}"),
        screen("Feflow91.lay", 91, "back flag titl ltfg rtfg quit fe06 fe15 fe07 fe08 help ovr{0-3} alp{0-3} arp{0-3} "
                                   "tltx trtx yslb ysrb"),
        screen("FEFLOW07.LAY", 7, "back titl flag quit fe15 fe89 fe41 fe28 fe06 fe09 ltlb ltrb rtlb rtrb shdl shdr ltnm "
                                  "rtnm fotl fotr lb{01-05} rb{01-05} help"),
        screen("FEFLOW08.LAY", 8, "back titl flag quit fe06 fe15 fe89 fe41 fe07 fe16 flgp nslt nsrt stme sint wint hint "
                                  "mp{00-09} help"),
        screen("FEFLOW43.LAY", 43, "back flag quit retn fwrd tmnm tmlt tmrt bt{00-07} canc save rest resa b000 b001 help "
                                   "v{000-007} sbar"),
        screen("FEFLOW41.LAY", 41, "blur bgnd exit lstb sbar", true),
        screen("FEFLOW42.LAY", 42, "blur bgnd tick lstb sbar cros", true),
        screen("FEFLOW10.LAY", 10, "blur popp canc ok_1 help txt0", true),
        screen("FEFLOW37.LAY", 37, "blur popp no yes help txt0", true),
        screen("igaoptns.lay", 61, "back titl go_g go_a go_c scrl 1 2 3 04 ok canc defa list", true),
        screen("iggoptns.lay", 62, "back titl go_g go_a go_c scrl 1 2 3 04 ok canc defa list", true),
        screen("igmoptns.lay", 63, "back titl go_g go_a go_c scrl 1 2 3 04 ok canc defa list", true),
        screen("Feflow06.lay", 6, "back flag titl masc help fe33 fe90 fe32 fe11 fe07 fe04 fe02 quit fe15 fe89 fe41 repl "
                                  "cred"),
        screen("feflow15.lay", 15, "back bnnr flag titl tab{1-4} tbb{1-4} help quit save deft fwrd ttxt lst{1-4}"),
        screen("Feflow89.lay", 89, "back bnnr flag titl vit0 vit1 lb{00-03} b00{0-5}"),
        screen("FEFLOW19.LAY", 19, "back titl flag"),
    };
    return kScreens;
}

const std::vector<FrontendScreen>& frontendPopups()
{
    // CONTROL1.LAY must stay last, because addFrontend puts every entry but the last into
    // IGLAY.BIG and writes the last one loose.
    static const std::vector<FrontendScreen> kPopups = {
        screen("igconsel.lay", 42, "blur popp okay txt0", true),
        screen("mesg.lay", 43, "blur popp txt0", true),
        screen("feflow86.lay", 86, "blur popp txt0", true),
        screen("CONTROL1.LAY", 44, "blur popp ctx0 ctx1 grv{0-3} 1ls 1rs 2ls 2rs npll nplr", true),
    };
    return kPopups;
}

const FrontendScreen& frontendScreen(std::string_view member)
{
    // Screens are searched before pop-ups, ignoring case, and the first match is returned. The
    // reference points into a static list, so it stays valid.
    for (const auto* list : {&frontendScreens(), &frontendPopups()})
        for (const FrontendScreen& s : *list)
            if (formats::iequals(s.member, member))
                return s;
    throw std::invalid_argument("no front-end screen " + std::string(member));
}

std::string frontendLayoutText(const FrontendScreen& screen)
{
    // numobjects counts the expanded names; each gets one [object N] section, numbered from 0.
    std::string out = vd26::format("; generated front-end screen {}\n[screen]\nnumobjects={}\n", screen.member,
                                   screen.objects.size());
    if (screen.popup)
        out += "ispopup=1\n";
    // grid and hub count only the objects that reach their own branch. A grid box's position
    // therefore depends on how many grid objects came before it, not on its index in the list.
    int grid = 0;
    int hub = 0;
    for (size_t i = 0; i < screen.objects.size(); ++i) {
        const std::string& name = screen.objects[i];
        out += vd26::format("\n[object {}]\nobjectname={}\n", i, name);
        const auto box = [&](int type, int x, int y, int w, int h, formats::Rgba colour) {
            out += vd26::format("objecttype={}\nxposition={}\nyposition={}\nwidth={}\nheight={}\ncolour={}\n", type, x, y,
                                w, h, argb(colour));
        };
        // On the configuration screens "back" is a button: their backdrop is
        // the banner, or on the two small ones the panel "0000".
        const bool cfgScreen = screen.id >= 72 && screen.id <= 80 && screen.id != 73;
        // ?: binds more loosely than ||, so each side of the choice is a whole name test. On a
        // configuration screen, "back" and "blur" fall through to the grid.
        if (cfgScreen ? name == "bnnr" || name == "0000" : name == "back" || name == "blur") {
            box(12, 0, 0, 640, 480, frontendBackdrop(screen.id));
        } else if (name == "bgnd" || name == "popp") {
            box(12, 96, 48, 448, 392, {200, 200, 210, 255});
        } else if (name == "titl") {
            box(12, 8, 8, 624, 36, {16, 16, 24, 255});
            // The title bar's text id comes from screenTitleText for this screen's id.
            out += vd26::format("textid={}\n", screenTitleText(screen.id));
        } else if (name == "help") {
            box(12, 8, 448, 624, 28, {8, 8, 8, 255});
        } else if (name == "list") {
            box(4, 120, 100, 400, 200, {40, 40, 60, 255});
            // The options pages' list takes kIgRows verbatim, with a fixed row height and font.
            out += vd26::format("rows={}\nrowheight=36\ntextfont=2\n", kIgRows);
        } else if (screen.id == 6 && isHubButton(name)) {
            // Three columns of art buttons (btn, so the layout's label is
            // drawn over the art: the caption centred in black), each with
            // its help text.
            const int x = 64 + hub % 3 * 176;
            // Three buttons per row, 176 apart from x 64 and 56 apart from y 112. Hub 4 lands at
            // (240, 168), and the thirteenth button (hub 12) sits alone on a fifth row at (64,
            // 336).
            const int y = 112 + hub / 3 * 56;
            // The art cycles with hub: normal is bt{hub % 8}n, highlighted is the next one, and
            // pushed is bt{hub % 5}d. Hub 9 uses bt1n, bt2n and bt4d.
            out += vd26::format("objecttype=45\nxposition={}\nyposition={}\nwidth=96\nheight=24\nfname=INGAME\n"
                                "vpath=..\\..\\GLOBAL\\\nshapeid=bt{}n\nhilitedshapeid=bt{}n\npushedshapeid=bt{}d\n"
                                "disabledshapeid=btnd\nhelp={}\ntextid={}\nfontid=0\ntextxy=0,5,3\nnormalcolour=0\n",
                                x, y, hub % 8, (hub + 1) % 8, hub % 5, hubHelpText(hub), hubCaptionText(hub));
            // The points are the midpoints of the 96 x 24 box's top, right, bottom and left edges.
            // Only the hub screen gives fe07 this shape; on other screens fe07 is a grid box.
            if (name == "fe07") // a diamond inside its box: the corners do not hit
                out += vd26::format("points=4,{},{},{},{},{},{},{},{}\n", x + 48, y, x + 96, y + 12, x + 48, y + 24, x,
                                    y + 12);
            ++hub;
        } else {
            // Eight 72 x 20 boxes per row, 78 apart from x 8, with rows 24 apart from y 52. The
            // tenth grid object (grid 9) sits at (86, 76).
            box(12, 8 + grid % 8 * 78, 52 + grid / 8 * 24, 72, 20, shade(name));
            // The caption lines come from buttonCaptionKeys, which is given 20, the same as the
            // box height.
            out += buttonCaptionKeys(name, 20);
            ++grid;
        }
    }
    return out;
}

void addFrontend(TreeBuilder& tree)
{
    // The layout archive as the screens test left it, plus the front end's
    // members; the archive is a plain BIG with packed members.
    BigWriter layouts;
    // The members listed by layoutArchiveMembers go in first, each one RefPack-packed.
    for (const auto& [name, text] : layoutArchiveMembers())
        layouts.add(name, refpackCompress(bytesOf(text)));
    // A screen whose area writes its own text (listed above) keeps that one.
    const auto& own = layoutArchiveMembers();
    // A generated screen is added only if no listed member is named "LAYOUTS\" plus its member
    // name, compared without case. A screen whose layout is already listed is therefore not added
    // twice.
    for (const FrontendScreen& s : frontendScreens())
        if (std::none_of(own.begin(), own.end(), [&](const auto& m) { return formats::iequals(m.first, "LAYOUTS\\" + s.member); }))
            layouts.add("LAYOUTS\\" + s.member, refpackCompress(bytesOf(frontendLayoutText(s))));
    // The writer started empty, so the archive holds only the members added above.
    tree.file(kLayoutArchive, layouts.build());

    BigWriter ingame;
    const auto& popups = frontendPopups();
    // The condition i + 1 < size skips the last pop-up, CONTROL1.LAY. These members are stored
    // unpacked, unlike those of the layout archive.
    for (size_t i = 0; i + 1 < popups.size(); ++i)
        ingame.add("IGLAY\\" + popups[i].member, frontendLayoutText(popups[i]));
    tree.file("FE/PACK/LAYOUTS/IGLAY.BIG", ingame.build());
    tree.text("FE/INGAME/CONTROL1.LAY", frontendLayoutText(popups.back()));
}

} // namespace vd26::synthtree
