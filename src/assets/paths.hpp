#pragma once
// Canonical data paths and content digests. A copied CD can have any mix of
// case and separators; every lookup and every manifest row uses one canonical
// spelling: upper case, '/' separated, relative to the tree. Contents are
// identified by SHA-256 written as 64 lowercase hex digits.
#include <cstdint>
#include <filesystem>
#include <functional>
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

// SHA-256 of a regular file. Throws std::runtime_error "cannot open <path>"
// when the path cannot be opened or is not a regular file, and "cannot read
// <path>: <reason>" when a read fails part-way: the digest of part of a file
// is never passed off as the file's.
std::string sha256File(const std::filesystem::path& p);

// The same over any byte source, through one buffer kept per thread: `read`
// fills up to `size` bytes and returns how many, 0 at the end, or -1 with
// errno set (EINTR is asked again). `name` is the path in the messages.
using ReadSome = std::function<int64_t(uint8_t* into, size_t size)>;
std::string sha256Read(const ReadSome& read, std::string_view name);

} // namespace vd26::assets
