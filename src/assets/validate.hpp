#pragma once
// Whether the game can run from a data folder and what is damaged or missing:
// every manifest file is found without regard to case, its size compared and,
// where the size fits, its digest (or, without a digest, its structure)
// checked. Validation only reads.
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/detect.hpp"
#include "assets/manifest.hpp"

namespace vd26::assets {

struct Observed {
    uint64_t size = 0;
    std::string sha256;      // "" when not hashed (wrong size, or no digest to compare)
    bool structureOk = true; // false when the file's reader refused it
};

struct FileResult {
    std::string path;
    FileStatus status = FileStatus::missing;
    uint64_t size = 0;  // observed; 0 when missing
};

struct FeatureResult {
    std::string_view name;
    bool required = false;
    std::string_view withoutIt;
    uint32_t ok = 0;
    uint32_t bad = 0;
};

struct Report {
    Layout layout = Layout::unknown;
    std::filesystem::path root;
    std::string note;
    std::vector<FileResult> files;        // one per manifest row, in manifest order
    std::vector<FeatureResult> features;  // one per feature, in feature order
    bool playable = false;

    // "Vendaro (Win95 CD)", "Vendaro (Win95 CD, incomplete: speech, video)" or
    // "unknown or incomplete (required data missing)".
    std::string variant() const;
};

// Throws std::runtime_error "not a Vendaro game tree: <root> (<note>)", the
// file system's errors while walking the tree or reading sizes, "cannot open
// <path>" for a file of the right size that cannot be opened and "cannot read
// <path>: <reason>" for one whose digest cannot be read to its end.
Report validate(const std::filesystem::path& root);
Report validate(const std::filesystem::path& root, std::span<const ManifestEntry> manifest);

// Pure: judges observations (keyed by the manifest's path text) against the
// manifest.
Report classify(const std::map<std::string, Observed>& observed);
Report classify(const std::map<std::string, Observed>& observed, std::span<const ManifestEntry> manifest);

} // namespace vd26::assets
