#pragma once
// A manifest made from a data tree on disk: every regular file below the seven
// top folders with its canonical path, size and digest. Used to write the full
// table from a copy of the CD, and to validate one tree against another.
#include <deque>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "assets/manifest.hpp"

namespace vd26::assets {

class GeneratedManifest {
public:
    std::span<const ManifestEntry> entries() const { return entries_; }

    GeneratedManifest() = default;
    GeneratedManifest(const GeneratedManifest&) = delete;  // rows point into text_
    GeneratedManifest& operator=(const GeneratedManifest&) = delete;
    GeneratedManifest(GeneratedManifest&&) = default;  // moving a deque keeps its strings in place
    GeneratedManifest& operator=(GeneratedManifest&&) = default;

private:
    friend GeneratedManifest manifestOfTree(const std::filesystem::path& tree);
    std::deque<std::string> text_;
    std::vector<ManifestEntry> entries_;
};

// Rows sorted by path; a row's kind is the built-in manifest's for the same
// path, else opaque. Throws as mounting and hashing do.
GeneratedManifest manifestOfTree(const std::filesystem::path& tree);

} // namespace vd26::assets
