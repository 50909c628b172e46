/*
 * Builds the player models' kit and face textures from FSH files. KitTextures turns kit numbers
 * into file stems and checks for the files through GameData. fshAt parses each file once and keeps
 * it in cache_. imagesFor gathers the paletted images of a kit file and its level's common file,
 * composes faces by painting a base, a face, a hair and a facial-hair shape onto one canvas, and
 * adds mirrored shirt backs.
 */
#include "presentation/match/kits.hpp"

#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "core/wrap.hpp"
#include "formats/fcdb.hpp"
#include "formats/refpack.hpp"

namespace vd26::presentation {
namespace {

// Palette index that paint skips, leaving whatever lies below.
constexpr uint8_t kTransparentIndex = 255;

std::string texPath(const std::string& stem)
{
    return "INGAME/PLAYER/TEXTURES/" + stem + ".FSH";
}

// The label names the strip file in the error, so a missing shape can be traced to its file.
const formats::FshBitmap& need(const formats::FshFile& file, const std::string& name, const std::string& label)
{
    if (const auto* bitmap = taggedBitmap(file, name))
        return *bitmap;
    throw std::runtime_error(fmt::format("{}: shape '{}' missing", label, name));
}

// Paletted images only; of two entries of one name the first stays.
void addImages(KitImages& images, const formats::FshFile& file)
{
    // emplace keeps an existing key, so images of the kit file, added first, win over same-named
    // ones of the common file.
    for (const auto& entry : file.entries)
        if (entry.bitmap && !entry.bitmap->indices.empty())
            images.emplace(std::string(trimTagS(entry.name)), toImage(*entry.bitmap));
}

// Sizes in 64 bits: two 16-bit sides times 4 wrap in 32.
uint64_t pixelsOf(const formats::FshBitmap& b)
{
    // 65535 × 65535 × 4 does not fit in 32 bits.
    return uint64_t{b.width} * b.height;
}

// Scales the layer onto the result by nearest neighbour; index 255 is clear.
void paint(render::Image& result, const formats::FshBitmap* layer)
{
    // A layer without palette indices, or an empty canvas, leaves the canvas as it is.
    if (!layer || layer->indices.empty() || result.pixels.empty())
        return;
    const uint64_t lw = layer->width;
    const uint64_t lh = layer->height;
    // A layer whose buffers are shorter than its stated size is skipped whole instead of being
    // read past its end.
    if (layer->rgba.size() < pixelsOf(*layer) * 4 || layer->indices.size() < pixelsOf(*layer))
        return;
    for (uint64_t i = 0; i < result.height; ++i) {
        // Nearest source row: with a 64-row canvas and a 32-row layer, row 5 reads source row 5 ×
        // 32 / 64 = 2.
        const uint64_t sy = i * lh / result.height;
        for (uint64_t j = 0; j < result.width; ++j) {
            // Products in 64 bits: a wide strip times a wide face overflows int.
            const uint64_t sx = j * lw / result.width;
            const uint64_t source = sy * lw + sx;
            if (layer->indices[source] == kTransparentIndex)
                continue;
            uint8_t* out = &result.pixels[(i * result.width + j) * 4];
            const uint8_t* in = &layer->rgba[source * 4];
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
}

render::Image compositeStrips(const formats::FshFile& baseFile, std::string_view baseName,
                              const formats::FshFile& faceFile, const std::string& label, const Look& look)
{
    const formats::FshBitmap* base = taggedBitmap(baseFile, baseName);
    // The base shape may be missing, since paint skips a null layer; face, hair and facial hair
    // throw through need.
    const auto& face = need(faceFile, fmt::format("fa{:02d}", wrapIndex(look.face, 9)), label);
    const auto& hair = need(faceFile, fmt::format("hr{:02d}", wrapIndex(look.hair, 13)), label);
    const auto& facialHair = need(faceFile, fmt::format("fh{:02d}", wrapIndex(look.facialHair, 6)), label);

    // The canvas takes the face's size and starts fully transparent. Layers are painted base,
    // face, hair, facial hair, each covering the ones before except where its index is 255.
    render::Image result{face.width, face.height, {}};
    result.pixels.assign(pixelsOf(face) * 4, 0);
    for (const formats::FshBitmap* layer : {base, &face, &hair, &facialHair})
        paint(result, layer);
    return result;
}

render::Image mirrored(const render::Image& source)
{
    // When the source holds fewer bytes than its size needs, the copy is returned all zero.
    render::Image copy{source.width, source.height, std::vector<uint8_t>(source.pixels.size())};
    const uint64_t w = source.width;
    if (source.pixels.size() < w * source.height * 4)
        return copy;
    for (uint64_t y = 0; y < source.height; ++y)
        for (uint64_t x = 0; x < w; ++x)
            for (uint64_t c = 0; c < 4; ++c)
                copy.pixels[(y * w + x) * 4 + c] = source.pixels[(y * w + (w - 1 - x)) * 4 + c];
    return copy;
}

} // namespace

Look lookOf(const formats::FcdbPlayer& player)
{
    // The database's lookA and lookB become keyLow and aux.
    return Look{.keyLow = player.lookA,
                .aux = player.lookB,
                .hair = player.hair,
                .facialHair = player.facialHair,
                .face = player.face,
                .shirtNumber = player.shirtNumber};
}

bool KitTextures::has(const std::string& stem) const
{
    return data_->exists(texPath(stem));
}

std::string KitTextures::kitFile(uint16_t kit, bool away) const
{
    const std::string home = fmt::format("PK{:03d}H", kit);
    // A home kit falls back to the away file when no home file exists; an away kit is always the
    // "A" file. Kit 7 at home gives "PK007H".
    return !away && has(home) ? home : fmt::format("PK{:03d}A", kit);
}

std::string KitTextures::gkKitFile(int kit, int suffix) const
{
    // Suffix 10 uses the level-30 goalkeeper file: kit 2 at suffix 10 gives "GK02_30".
    return fmt::format("GK{:02d}_{:d}", wrapIndex(kit, 6), suffix == 10 ? 30 : suffix);
}

std::string KitTextures::officialKitFile(int which) const
{
    // The low two bits pick one of the four referee stems; a missing file falls back to PK026A.
    const std::string stem = kOfficials[static_cast<size_t>(which & 3)];
    return has(stem) ? stem : "PK026A";
}

const formats::FshFile& KitTextures::fshAt(const std::string& stem) const
{
    // References handed out stay valid, since std::map nodes do not move when others are inserted.
    if (const auto it = cache_.find(stem); it != cache_.end())
        return it->second;
    const Bytes bytes = formats::refpack::decompressIfNeeded(data_->file(texPath(stem)));
    // When parse throws, emplace is never reached, so a later call tries the file again.
    return cache_.emplace(stem, formats::FshFile::parse(bytes)).first->second;
}

KitImages KitTextures::imagesFor(const std::string& kitStem, int suffix, const Look& look) const
{
    // The suffix as text names the level's files, e.g. 30 gives "COM_30" and "HHIG_30".
    const std::string s = std::to_string(suffix);
    const formats::FshFile& kit = fshAt(kitStem);
    KitImages images;
    addImages(images, kit);
    // The common file is optional here, but fshAt throws for it below once a strip file of the
    // level exists.
    if (has("COM_" + s))
        addImages(images, fshAt("COM_" + s));
    struct Face {
        const char* strips;
        const char* base;
        const char* result;
    };
    // Each detail level with a strip file gets a composed face under "hifa" or "mdfa"; the
    // assignment replaces any image of that name taken from the files.
    for (const Face f : {Face{"HHIG_", "hhdc", "hifa"}, Face{"HMED_", "mhdc", "mdfa"}}) {
        const std::string strips = f.strips + s;
        if (!has(strips))
            continue;
        const formats::FshFile& common = fshAt("COM_" + s);
        images[f.result] = compositeStrips(common, f.base, fshAt(strips), strips, look);
    }
    // Shirt backs are drawn mirrored on the other side when the kit lacks its own.
    for (const auto& [front, twin] : {std::pair{"hjbk", "hjbx"}, std::pair{"mjbk", "mjbx"}})
        if (auto image = fshImage(kit, front); image && !images.contains(twin))
            images.emplace(twin, mirrored(*image));
    return images;
}

render::Image KitTextures::faceComposite(int suffix, const Look& look) const
{
    const std::string s = std::to_string(suffix);
    // Always the high-detail strips; throws when the level's common or HHIG file is missing.
    return compositeStrips(fshAt("COM_" + s), "hhdc", fshAt("HHIG_" + s), "HHIG", look);
}

} // namespace vd26::presentation
