/*
 * Builds the LAY texts of the set-up screens (07, 08, 11, 43, and 09 and 50 sharing one layout)
 * and writes the art their painters look up: a ball shape, the two-tone bar fill and the squad
 * grid's status icons. Each screen function makes a Screen, which starts with a full-canvas
 * backdrop box and a title panel and then appends objects in call order. member() pairs the
 * archive member name with the finished text, whose numobjects is the count reached.
 * feSetupLayoutMembers builds its list once, on first call; addFeSetup writes the FSH files into
 * the tree and does not use the layouts.
 */
#include "synthtree/tree_texts.hpp"
#include "synthtree/tree_fe_setup.hpp"

#include <initializer_list>
#include <string_view>

#include "core/format.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_frontend.hpp"

namespace vd26::synthtree {

namespace {

using Pixels = std::vector<formats::Rgba>;

// LAY text of one screen; objects are numbered in the order they are added.
class Screen {
public:
    // Backdrop and title are added here, so on every screen objects 0 and 1 are back and titl, and
    // the screen's own objects are numbered from 2.
    Screen(std::string_view member, int id) : member_(member)
    {
        const formats::Rgba c = frontendBackdrop(id);
        box("back", 0, 0, 640, 480, c);
        object(12, "titl", 8, 8, 624, 36, {"fname=nullbox", "colour=0xFF101018", vd26::format("textid={}", screenTitleText(id))});
    }
    // A coloured box.
    Screen& box(std::string_view name, int x, int y, int w, int h, formats::Rgba c)
    {
        // Only the red, green and blue of c are written, behind a fixed FF alpha; for example {90,
        // 90, 140, 255} gives colour=0xFF5A5A8C.
        return object(12, name, x, y, w, h,
                      {"fname=nullbox", vd26::format("colour=0xFF{:02X}{:02X}{:02X}", c[0], c[1], c[2])});
    }
    // A place a painter draws into: nothing of its own.
    Screen& spot(std::string_view name, int x, int y, int w, int h) { return object(1, name, x, y, w, h, {}); }
    // Small grey buttons in a row from (x, y).
    Screen& buttons(std::initializer_list<std::string_view> names, int x, int y)
    {
        // Each button is 56 wide and the next starts 62 further right, with no wrapping; nine
        // buttons from x 8 end at 8 + 8 * 62 + 56 = 560, inside the 640 canvas.
        for (std::string_view n : names) {
            std::string caption = buttonCaptionKeys(n, 18);
            if (!caption.empty())
                caption.pop_back(); // each key line gets its end below
            object(12, n, x, y, 56, 18, {"fname=nullbox", "colour=0xFF506070", caption});
            x += 62;
        }
        return *this;
    }
    // The header takes the current count as its object number before the count advances. Each
    // extra string then becomes its own line, so an empty string writes an empty line.
    Screen& object(int type, std::string_view name, int x, int y, int w, int h,
                   std::initializer_list<std::string> extra)
    {
        body_ += vd26::format("\n[object {}]\nobjecttype={}\nobjectname={}\nxposition={}\nyposition={}\nwidth={}\n"
                              "height={}\n",
                              count_++, type, name, x, y, w, h);
        for (const std::string& line : extra)
            body_ += line + "\n";
        return *this;
    }
    // The header, with numobjects, is put in front of the body only here, so its count matches the
    // objects added before the call.
    std::pair<std::string, std::string> member() const
    {
        return {member_, vd26::format("; generated set-up screen\n[screen]\nnumobjects={}\n", count_) + body_};
    }

private:
    std::string member_;
    std::string body_;
    int count_ = 0;
};

constexpr formats::Rgba kHelpStrip = {8, 8, 8, 255};

std::pair<std::string, std::string> feflow07()
{
    Screen s("FEFLOW07.LAY", 7);
    s.buttons({"flag", "quit", "fe15", "fe89", "fe41", "fe28", "fe06", "fe09"}, 8, 52);
    // The two team panels under the side frame (64 or 320, 172; 216 x 98).
    for (const auto& [l, r, x] : {std::tuple{"ltlb", "ltrb", 64}, std::tuple{"rtlb", "rtrb", 320}}) {
        s.box(l, x, 280, 24, 20, {90, 90, 140, 255});
        s.box(r, x + 192, 280, 24, 20, {90, 90, 140, 255});
    }
    s.spot("shdl", 80, 186, 24, 16).spot("shdr", 336, 186, 24, 16);
    s.spot("ltnm", 112, 186, 160, 16).spot("rtnm", 368, 186, 160, 16);
    s.box("fotl", 80, 230, 60, 20, {60, 120, 60, 255}).box("fotr", 336, 230, 60, 20, {60, 120, 60, 255});
    // Bars beside the captions at (300, 347 + 15 i): the first home bar is
    // cut from its art, the third away bar has no size of its own.
    for (int k = 1; k <= 5; ++k) {
        // The five rows are 15 apart, from 347 to 347 + 15 * 4 = 407.
        const int y = 347 + 15 * (k - 1);
        if (k == 1)
            s.object(1, "lb01", 136, y, 154, 12,
                     {"fname=Bar.Fill.FSH", "vpath=..\\..\\GLOBAL\\", "shapeid=fill"});
        else
            s.spot(vd26::format("lb{:02}", k), 136, y, 154, 12);
        if (k == 3)
            s.spot("rb03", 400, y, 0, 0);
        else
            s.spot(vd26::format("rb{:02}", k), 400, y, 154, 12);
    }
    s.box("help", 8, 448, 624, 28, kHelpStrip);
    return s.member();
}

std::pair<std::string, std::string> feflow08()
{
    Screen s("FEFLOW08.LAY", 8);
    s.buttons({"flag", "quit", "fe06", "fe15", "fe89", "fe41", "fe07", "fe16", "flgp"}, 8, 52);
    s.buttons({"nslt", "nsrt", "stme", "sint", "wint", "hint"}, 8, 76);
    // Ten stadium markers in two rows; the last has no size of its own.
    for (int i = 0; i < 10; ++i) {
        // Five markers to a row, 110 apart, with rows 80 apart; i = 7 gives x = 60 + 110 * 2 = 280
        // and y = 240 + 80 = 320.
        const int x = 60 + 110 * (i % 5), y = 240 + 80 * (i / 5);
        if (i == 9)
            s.spot("mp09", x, y, 0, 0);
        else
            s.box(vd26::format("mp{:02}", i), x, y, 43, 43, {30, 70, 40, 255});
    }
    s.box("help", 8, 448, 624, 28, kHelpStrip);
    return s.member();
}

std::pair<std::string, std::string> feflow09(std::string_view member, int id)
{
    // Both members get the same objects; only the backdrop colour and title text follow id.
    Screen s(member, id);
    s.buttons({"flag", "quit", "fe06", "fe15", "fe07", "fe08", "tmtl", "tmtr", "npll"}, 8, 52);
    s.buttons({"nplr", "grv0", "grv1", "grv2", "grv3"}, 8, 76);
    s.spot("ltfg", 60, 110, 24, 16).spot("rtfg", 380, 110, 24, 16);
    s.spot("tltx", 130, 110, 200, 16).spot("trtx", 450, 110, 160, 16);
    // Four rows, each framed in turn; the frame lies inside "alp<row>".
    for (int k = 0; k < 4; ++k) {
        // Rows are 64 apart; the last, k = 3, starts at 352, so its boxes at 370 stay above the
        // help strip at 448.
        const int y = 160 + 64 * k;
        s.spot(vd26::format("alp{}", k), 60, y, 520, 56);
        s.box(vd26::format("lrp{}", k), 72, y + 18, 24, 20, {90, 90, 140, 255});
        s.box(vd26::format("ovr{}", k), 104, y + 18, 150, 20, {50, 60, 90, 255});
        s.box(vd26::format("rrp{}", k), 262, y + 18, 24, 20, {90, 90, 140, 255});
        s.box(vd26::format("arp{}", k), 300, y + 18, 24, 20, {90, 90, 140, 255});
        s.box(vd26::format("arw{}", k), 332, y + 18, 24, 20, {90, 90, 140, 255});
        s.box(vd26::format("ctx{}", k), 372, y + 18, 190, 20, {50, 60, 90, 255});
    }
    s.box("help", 8, 448, 624, 28, kHelpStrip);
    return s.member();
}

std::pair<std::string, std::string> feflow11()
{
    Screen s("FEFLOW11.LAY", 11);
    s.buttons({"flag"}, 8, 52);
    for (int r = 0; r < 8; ++r) {
        // Each stf spot is 18 lower than the tt spot of its row: 168 against 150, both stepping
        // 32.
        s.spot(vd26::format("stf{}", r), 250, 168 + 32 * r, 27, 21);
        // The painter keeps only the name object's x.
        s.spot(vd26::format("tt{:02}", r), 294, 150 + 32 * r, 220, 18);
    }
    s.spot("tmfg", 80, 180, 24, 16);
    s.box("sbar", 600, 168, 8, 250, {40, 48, 64, 255});
    return s.member();
}

std::pair<std::string, std::string> feflow43()
{
    Screen s("FEFLOW43.LAY", 43);
    s.buttons({"flag", "quit", "retn", "fwrd", "tmlt", "tmrt", "canc", "rest", "resa"}, 8, 52);
    s.buttons({"bt00", "bt01", "bt02", "bt03", "bt04", "bt05", "bt06", "bt07", "b000", "b001"}, 8, 76);
    s.spot("tmnm", 170, 120, 300, 18);
    // Rows j at 150 + 20 j, between the band's two lines.
    for (int j = 0; j < 4; ++j) {
        const int y = 152 + 20 * j;
        s.spot(vd26::format("v00{}", j), 170, y, 200, 17);
        s.spot(vd26::format("v00{}", j + 4), 372, y, 76, 17);
        // The name gives the column k before the row j: k = 3, j = 2 gives "a32" at x = 450 + 60 =
        // 510, y = 152 + 40 - 1 = 191.
        for (int k = 0; k < 5; ++k)
            s.spot(vd26::format("a{}{}", k, j), 450 + 20 * k, y - 1, 18, 18);
    }
    s.box("sbar", 560, 150, 12, 80, {40, 48, 64, 255});
    s.object(12, "save", 280, 300, 80, 20, {"fname=nullbox", "colour=0xFF507090", "help=1234"});
    s.box("help", 8, 448, 624, 28, kHelpStrip);
    return s.member();
}

FshEntrySpec solid(std::string name, uint16_t w, uint16_t h, formats::Rgba c)
{
    // Writing size_t{w} does the multiplication in size_t rather than in int.
    const Pixels px(size_t{w} * h, c);
    return {std::move(name), {fshBitmapRecord(0x7D, w, h, fshEncodeDirect(0x7D, px))}};
}

// Two halves, so a picture shows whether the art was cut or squeezed.
std::vector<uint8_t> barFill()
{
    // Pixels are stored row by row, 64 to a row, so (x, y) is at index y * 64 + x; columns 0 to 31
    // take the left colour and 32 to 63 the right.
    Pixels px(64 * 8);
    for (size_t y = 0; y < 8; ++y)
        for (size_t x = 0; x < 64; ++x)
            px[y * 64 + x] = x < 32 ? kBarFillLeft : kBarFillRight;
    const FshEntrySpec e{"fill", {fshBitmapRecord(0x7D, 64, 8, fshEncodeDirect(0x7D, px))}};
    // The span wraps the single entry, so the file holds exactly one shape.
    return fshFile(std::span(&e, 1));
}

} // namespace

formats::Rgba statusIconFill(int column)
{
    constexpr formats::Rgba kFills[3] = {{40, 110, 230, 255}, {40, 200, 200, 255}, {230, 130, 40, 255}};
    // The column wraps every three: column 4 uses index 1, the second colour.
    return kFills[column % 3];
}

const std::vector<std::pair<std::string, std::string>>& feSetupLayoutMembers()
{
    // Built on the first call and kept, so later calls return the same vector without building the
    // screens again.
    static const std::vector<std::pair<std::string, std::string>> kMembers = {
        feflow07(), feflow08(), feflow09("FEFLOW09.LAY", 9), feflow09("FEFLOW50.LAY", 50), feflow11(), feflow43(),
    };
    return kMembers;
}

// The stadium marker, the bar fill and the squad grid's status icons.
void addFeSetup(TreeBuilder& tree)
{
    const FshEntrySpec ball = solid("b000", 16, 16, kBallFill);
    // The ball shape is a plain 16 x 16 square named b000.
    tree.file("FE/GLOBAL/BALL.FSH", fshFile(std::span(&ball, 1)));
    tree.file("FE/GLOBAL/BAR.FILL.FSH", barFill());
    const std::vector<FshEntrySpec> icons = {
        solid("but1", 20, 20, statusIconFill(0)), solid("but2", 20, 20, statusIconFill(1)),
        solid("but3", 20, 20, statusIconFill(2)), solid("redc", 20, 20, kRedCardFill),
        solid("yell", 20, 20, kYellowCardFill),
    };
    // The five icons go in this order: but1 to but3 with status colours 0 to 2, then the red and
    // yellow card squares.
    tree.file("FE/FEFLOW73/FEFLOW73.FSH", fshFile(icons));
}

} // namespace vd26::synthtree
