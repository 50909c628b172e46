#include <string>
#include <vector>

#include "synthtree/big_writer.hpp"
#include "synthtree/ffn_writer.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_fonts.hpp"

namespace vd26::synthtree {

namespace {

// 256 plain colours: a 6 x 6 x 6 cube, then greys.
std::vector<Rgba> cubePalette()
{
    std::vector<Rgba> pal;
    for (unsigned r = 0; r < 6; ++r)
        for (unsigned g = 0; g < 6; ++g)
            for (unsigned b = 0; b < 6; ++b)
                pal.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 255});
    while (pal.size() < 256) {
        const auto v = static_cast<uint8_t>((pal.size() - 216) * 255 / 39);
        pal.push_back({v, v, v, 255});
    }
    return pal;
}

// A square of one colour with a border of another, in the given format.
FshRecord boxed(uint8_t format, uint16_t side, Rgba fill, Rgba border)
{
    std::vector<Rgba> px(size_t{side} * side, fill);
    for (uint16_t y = 0; y < side; ++y)
        for (uint16_t x = 0; x < side; ++x)
            if (x == 0 || y == 0 || x + 1 == side || y + 1 == side)
                px[size_t{y} * side + x] = border;
    return fshBitmapRecord(format, side, side, fshEncodeDirect(format, px));
}

// An 8-bit square of two palette colours with its own 2-entry palette.
std::vector<FshRecord> pairedBox(uint16_t side, Rgba fill, Rgba border)
{
    std::vector<uint8_t> idx(size_t{side} * side, 0);
    for (uint16_t y = 0; y < side; ++y)
        for (uint16_t x = 0; x < side; ++x)
            if (x == 0 || y == 0 || x + 1 == side || y + 1 == side)
                idx[size_t{y} * side + x] = 1;
    const std::vector<Rgba> pal = {fill, border};
    return {fshBitmapRecord(0x7B, side, side, idx), fshPaletteRecord(0x2A, pal)};
}

std::vector<uint8_t> misc8()
{
    const Rgba white{255, 255, 255, 255}, grey{128, 128, 128, 255}, black{0, 0, 0, 255};
    const Rgba shadow{0, 0, 0, 96}, green{0, 160, 0, 255}, red{200, 0, 0, 255}, blue{0, 0, 200, 255};
    std::vector<FshEntrySpec> e = {
        {"post", pairedBox(16, white, grey)},
        {"net2", {boxed(0x6D, 16, {255, 255, 255, 136}, white)}},
        {"net3", {boxed(0x6D, 16, {255, 255, 255, 136}, white)}},
        {"flag", pairedBox(8, {255, 255, 0, 255}, red)},
        {"pole", pairedBox(8, white, black)},
        {"mshd", {boxed(0x7D, 8, shadow, {0, 0, 0, 0})}},
        {"lshd", {boxed(0x7D, 8, shadow, {0, 0, 0, 0})}},
        {"ball", {boxed(0x7D, 8, white, black)}},
        {"rpit", {boxed(0x78, 16, green, white)}},
        {"rpi2", {boxed(0x78, 16, green, white)}},
        {"rpl0", {boxed(0x7D, 4, red, red)}},
        {"rpl1", {boxed(0x7D, 4, blue, blue)}},
        {"sb00", {boxed(0x7E, 16, black, white)}},
    };
    for (int i = 0; i < 5; ++i)
        e.push_back({"rsp" + std::to_string(i), {boxed(0x7D, 4, {255, 255, 0, 255}, black)}});
    e.front().chain.push_back(fshCommentRecord("synthetic"));
    return fshFile(e, "GIMX");
}

// The ball's frames: a disc on a see-through square. The scene draws a ball
// as a square 16 to 20 units across; the disc fills 0.7 of it, a real ball's
// 22 cm (14 units) beside a 1.8 m player.
std::vector<uint8_t> misc16()
{
    constexpr uint16_t kSide = 16;
    std::vector<FshEntrySpec> e;
    for (unsigned k = 0; k < 12; ++k) {
        const auto shade = static_cast<uint8_t>(255 - 16 * k);
        std::vector<Rgba> px(size_t{kSide} * kSide, Rgba{0, 0, 0, 0});
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const double dx = x + 0.5 - kSide / 2.0, dy = y + 0.5 - kSide / 2.0;
                const double d2 = dx * dx + dy * dy, r = 0.35 * kSide;
                if (d2 <= r * r)
                    px[size_t(y) * kSide + size_t(x)] = d2 > (r - 1) * (r - 1) ? Rgba{0, 0, 0, 255}
                                                                            : Rgba{shade, shade, shade, 255};
            }
        e.push_back({(k < 10 ? "bl0" : "bl1") + std::to_string(k % 10),
                     {fshBitmapRecord(0x7D, kSide, kSide, fshEncodeDirect(0x7D, px))}});
    }
    return fshFile(e, "GIMX");
}

std::vector<uint8_t> cursor()
{
    auto box = boxed(0x7D, 16, {255, 255, 255, 255}, {0, 0, 0, 0});
    box.centreX = 1;
    box.centreY = 1;
    const FshEntrySpec e{"curs", {box}};
    return fshFile(std::span(&e, 1), "GIMX");
}

// A front-end backdrop whose pixel data is RefPack-packed.
std::vector<uint8_t> backdrop()
{
    auto chain = pairedBox(64, {16, 32, 96, 255}, {200, 200, 220, 255});
    chain[0].type |= 0x80;
    chain[0].data = refpackCompress(chain[0].data);
    const FshEntrySpec e{"back", chain};
    return fshFile(std::span(&e, 1), "GIMX");
}

// The palette archive: a BIG archive holding a packed SHPI palette file.
std::vector<uint8_t> paletteArchive()
{
    return BigWriter().add("pal.fsh", refpackCompress(shpiPaletteFile(cubePalette()))).build();
}

} // namespace

// Synthetic FSH images, palettes and FFN fonts.
void addImages(TreeBuilder& tree)
{
    tree.file("INGAME/MISC/MISC8.FSH", misc8());
    tree.file("INGAME/MISC/MISC16.FSH", misc16());
    tree.file("FE/MAUS.FSH", cursor());
    tree.file("FE/ERAS10.FFN", typefaceFont(kHudFont));
    tree.file("FE/ART/SYNBACK.FSH", backdrop());
    tree.file("FE/PACK/PAL.PAK", paletteArchive());
}

} // namespace vd26::synthtree
