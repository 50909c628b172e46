#pragma once
// What a complete data tree of the game's CD holds, compiled in: the data
// files the program knows, which group of features each belongs to, which
// groups the game cannot run without and what the player loses otherwise.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vd26::assets {

// The project reader that checks a file's structure when no digest is known.
enum class Kind : int32_t {
    opaque = 0,  // no reader in the project (sound, video, version stamps, ...)
    big,
    fsh,
    ffn,
    fcdb,
    fcdbNames,
    fclg,
    femsg,
    gen4tbls,
    layout,
    palette,
    anim,
    pcmd,
};

// "opaque", "big", "fsh", ...; "?" for other values.
std::string_view kindName(Kind kind);

struct ManifestEntry {
    std::string_view path;          // canonical data path
    std::optional<uint64_t> size;   // expected size, where known
    std::string_view sha256;        // expected digest (64 lowercase hex), "" where unknown
    Kind kind = Kind::opaque;
};

struct ManifestFeature {
    std::string_view name;
    bool required;
    std::string_view withoutIt;  // what the player loses with a bad file
};

struct ManifestPrefix {
    std::string_view prefix;  // ends in '/'
    uint64_t feature;         // index into kFeatures
};

enum class FileStatus : int32_t {
    ok = 0,
    missing = 1,
    mismatch = 2,        // size as expected, content differs or fails its reader
    unknownVariant = 3,  // size differs from the manifest
};

// The library's tables; the rest of the program uses the functions below.
extern const std::span<const ManifestEntry> kEntries;
extern const std::array<ManifestFeature, 9> kFeatures;
extern const std::array<ManifestPrefix, 16> kPrefixes;

// The seven top folders the manifest covers.
inline constexpr std::array<std::string_view, 7> kManifestFolders = {
    "AUDIO", "FE", "INGAME", "COMMON", "VIDEO", "FE2", "FEPACK",
};

std::span<const ManifestEntry> vd26Manifest();

// Index into kFeatures of a canonical path: the first prefix that starts it,
// else "other".
uint64_t featureIndex(std::string_view path);
const ManifestFeature& featureFor(std::string_view path);

// "ok", "missing", "mismatch", "unknown-variant"; "?" for other values.
std::string_view statusName(FileStatus status);

} // namespace vd26::assets
