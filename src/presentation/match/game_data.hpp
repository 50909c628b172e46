#pragma once
// Read access to the user's game-data tree: names are written as the CD spells
// them ("FE/ERAS10.FFN") and found in any letter case; archives are opened and
// unpacked on every call, nothing is cached.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.hpp"
#include "render/types.hpp"

namespace vd26::formats {
struct FshBitmap;
struct FshFile;
} // namespace vd26::formats

namespace vd26::presentation {

struct GameData {
    std::filesystem::path root;

    GameData() = default;
    explicit GameData(std::filesystem::path treeRoot) : root(std::move(treeRoot)) {}

    // True for a file or a folder; false for a name that does not resolve and
    // for any file-system trouble. Never throws.
    bool exists(std::string_view rel) const;

    // The whole file. Throws std::runtime_error "missing game file <rel>" (rel
    // as the caller wrote it) when the name does not resolve, and passes on
    // readFile's own errors (a folder is "not a regular file <path>").
    std::vector<uint8_t> file(std::string_view rel) const;

    // One member of a BIG archive, unpacked where the archive or the member is
    // RefPack-packed. The member name is matched by length and then letter by
    // letter in any case; '/' and '\' stay different. The first of several
    // matches wins. Throws "missing member <member> in <archive>", and passes
    // on what file, the unpacker and the strict archive parser throw.
    Bytes member(std::string_view archive, std::string_view memberName) const;

    // Every member name of an archive, in stored order.
    std::vector<std::string> members(std::string_view archive) const;
};

// The bitmap as the renderer's image: its size and a copy of its RGBA pixels.
render::Image toImage(const formats::FshBitmap& bitmap);

// The first entry of that name that holds a bitmap. Names match in any case,
// ignoring trailing NULs and spaces on both sides.
std::optional<render::Image> fshImage(const formats::FshFile& file, std::string_view name);

// A stored FSH entry name without its padding: every trailing byte that is
// zero once its case bit is cleared (NUL or space) goes. A view into `name`.
std::string_view trimTagS(std::string_view name);

// The first entry holding a bitmap whose trimmed name is `tag` byte for byte
// (case-sensitive, unlike fshImage); null when there is none.
const formats::FshBitmap* taggedBitmap(const formats::FshFile& file, std::string_view tag);

} // namespace vd26::presentation
