#pragma once
// Canonical data paths and content digests. A copied CD can have any mix of
// case and separators; every lookup and every manifest row uses one canonical
// spelling: upper case, '/' separated, relative to the tree. Contents are
// identified by SHA-256 written as 64 lowercase hex digits.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vd26::assets {

// Folds exactly the bytes a-z, whatever the process locale: canonical keys
// must not change because a launcher inherited an 8-bit locale.
std::string upper(std::string_view s);

// The canonical form of a data path, or "" when the path is not an acceptable
// data path (empty part, ".", "..", ':' or NUL in a part). Rejects, never repairs.
std::string normalizeGamePath(std::string_view p);

// True when the name ends in a Windows executable, library, driver or script
// extension (compared without regard to case).
bool isExecutableName(std::string_view name);

// SHA-256 of the bytes as lowercase hex; "" when the digest cannot be made.
std::string sha256Hex(const uint8_t* data, uint64_t size);

// SHA-256 of a regular file, streamed through one 1 MiB buffer. Throws
// std::runtime_error "cannot open <path>" when the path cannot be opened or is
// not a regular file. A read error part-way ends the digest early without an
// error, so a damaged file shows up as a mismatch, never as ok.
std::string sha256File(const std::filesystem::path& p);

} // namespace vd26::assets
