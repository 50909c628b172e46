#pragma once
// Kit and face textures of the player models, from the FSH files in
// INGAME/PLAYER/TEXTURES: a kit file per kit number and side, common pieces
// per level of detail, and face strips from which each player's face is put
// together out of a face, a hair and a facial-hair shape.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "formats/fsh.hpp"
#include "presentation/match/game_data.hpp"
#include "render/types.hpp"

namespace vd26::formats {
struct FcdbPlayer;
}

namespace vd26::presentation {

// A player's appearance values from the team database.
struct Look {
    int32_t keyLow = 0;     // the scene keys its looks by shirtNumber × 256 + keyLow
    int32_t aux = 0;        // not read here
    int32_t hair = 0;       // "hr{:02d}", modulo 13
    int32_t facialHair = 0; // "fh{:02d}", modulo 6
    int32_t face = 0;       // "fa{:02d}", modulo 9
    int32_t shirtNumber = 0;

    bool operator==(const Look&) const = default;
};

Look lookOf(const formats::FcdbPlayer& player);

// Level-of-detail suffixes of the texture files, finest first.
inline constexpr std::array<int32_t, 4> kLodSuffixes{10, 30, 70, 90};
// The referees' kit files.
inline constexpr std::array<const char*, 4> kOfficials{"PK999B", "PK999C", "PK999D", "PK999E"};

// Shape name -> image, in name order.
using KitImages = std::map<std::string, render::Image>;

class KitTextures {
public:
    // `data` must outlive this object.
    explicit KitTextures(const GameData& data) : data_(&data) {}

    // Stems of texture files (no folder, no extension). None of them reads a
    // file; a missing one fails where it is used.
    std::string kitFile(uint16_t kit, bool away) const;
    std::string gkKitFile(int kit, int suffix) const;
    std::string officialKitFile(int which) const;

    // The parsed file of a stem, read once and kept; a file that fails to read
    // or parse is not kept. Throws "missing game file <path>" when absent.
    const formats::FshFile& fshAt(const std::string& stem) const;
    const formats::FshFile& kitFsh(const std::string& stem) const { return fshAt(stem); }

    // Every paletted image of the kit file and the level's common file, the
    // composed faces ("hifa", "mdfa") and the mirrored shirt backs.
    KitImages imagesFor(const std::string& kitStem, int suffix, const Look& look) const;
    // The high-detail face alone.
    render::Image faceComposite(int suffix, const Look& look) const;

private:
    bool has(const std::string& stem) const;

    const GameData* data_;
    mutable std::map<std::string, formats::FshFile> cache_;
};

} // namespace vd26::presentation
