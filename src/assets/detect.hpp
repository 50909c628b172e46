#pragma once
// What a path the player names (or the search finds) holds: a game tree the
// game can run from, a CD image or a zipped image to be unpacked first, or
// nothing usable. Trouble on disk becomes a verdict with a note, never an
// exception.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vd26::assets {

enum class Layout : int32_t {
    unknown = 0,
    gameTree = 1,
    isoImage = 2,
    zippedIso = 3,
};

struct Detection {
    Layout layout = Layout::unknown;
    std::filesystem::path path;  // the argument, unchanged
    std::string note;            // shown to the player next to the path
};

// Data folders that make a folder with the executable a game tree; the first
// present one in this order is named in the note.
inline constexpr std::array<std::string_view, 4> kDataDirs = {"AUDIO", "FE", "INGAME", "COMMON"};

Detection detect(const std::filesystem::path& p);

// "game-tree", "iso-image", "zipped-iso"; any other value "unknown".
std::string_view layoutName(Layout layout);

// True only when p is a regular file holding exactly `expected` at `offset`.
// Never blocks on a pipe and never throws.
bool hasMagic(const std::filesystem::path& p, uint64_t offset, std::string_view expected);

} // namespace vd26::assets
