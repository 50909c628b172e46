#pragma once
// Checks a data file's structure with the project's own reader for its kind,
// for manifest rows that carry no digest.
#include <cstdint>
#include <filesystem>
#include <span>

#include "assets/manifest.hpp"

namespace vd26::assets {

// Throws FormatError when the reader refuses the bytes; opaque accepts all.
void checkStructure(Kind kind, std::span<const uint8_t> bytes);

// Reads the file (one at a time, up to a cap no real data file comes near) and
// checks it. Throws std::runtime_error "cannot open <path>" when it cannot be
// opened as a regular file; false for a read error, a file over the cap, or a
// reader's FormatError.
bool checkFileStructure(Kind kind, const std::filesystem::path& file);

// Files of a checked kind are at most a few MiB on the CD; anything larger is
// not read whole into memory.
inline constexpr uint64_t kMaxCheckedFileSize = uint64_t{64} << 20;

} // namespace vd26::assets
