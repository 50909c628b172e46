#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/bytes.hpp"

namespace vd26 {

// The whole of a regular file. Throws std::runtime_error "cannot open <path>",
// "not a regular file <path>" (a folder, a pipe, a device) or "read failed
// <path>". A file that reports no size (as those of /proc) is read to its end,
// up to 16 MiB.
std::vector<uint8_t> readFile(const std::filesystem::path& path);
// The same, without zeroing the buffer before the read fills it.
Bytes readFileBytes(const std::filesystem::path& path);

// Replaces the target atomically: parent folders are created, the bytes go to
// a temporary created exclusively (never through a link) under a unique name
// "<target>.tmp.<pid>.<n>" in the same folder, which is synced, closed,
// checked and only then renamed over the target; the folder is synced after
// the rename. On any failure the temporary is removed and the target is left
// as it was. Throws std::runtime_error "cannot write <tmp>" / "write failed
// <tmp>", std::filesystem::filesystem_error for folders and rename.
void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The real path of rel under root, matching each component in any letter case
// (an exact spelling wins). Empty when a component is missing, and also when rel
// could leave the root: absolute, with a root name, or with a ".." component.
std::filesystem::path findCaseInsensitive(const std::filesystem::path& root,
                                          const std::filesystem::path& rel);

} // namespace vd26
