#pragma once
// Where a screen's LAY text comes from: a loose file, or a member of a BIG
// archive named "archive@member". The text is handed back byte for byte; the
// caller parses it.
#include <filesystem>
#include <string>
#include <string_view>

namespace vd26::presentation {

// The text of a reference: everything before the first '@' is the archive's
// path and everything after it the member's name; without '@' the whole
// reference is a loose file. Paths are used exactly as written. dataDir is set
// to the folder that holds the file or archive before anything is read, so it
// is set even when reading fails. Throws what readFile, the unpacker and the
// strict archive parser throw, and "<reference>: no such archive member".
std::string readLayout(const std::string& reference, std::filesystem::path& dataDir);

// The same for an archive member, with the archive given as a path of its own:
// a tree path that holds '@' cannot be written as a reference.
std::string readLayout(const std::filesystem::path& archive, std::string_view member,
                       std::filesystem::path& dataDir);

// Every backslash turned into a forward slash; nothing else changes.
std::string slashes(std::string_view text);

} // namespace vd26::presentation
