/*
 * Reads game files under a root folder, matching paths case-insensitively, and members of BIG
 * archives by case-insensitive name. Each member or listing call reads and parses the whole
 * archive again. Data passes through decompressIfNeeded once for the archive and once more for the
 * member. FSH bitmaps are turned into render images and found by their name with the padding
 * trimmed.
 */
#include "presentation/match/game_data.hpp"

#include <stdexcept>
#include <system_error>

#include "core/ascii.hpp"
#include "core/files.hpp"
#include "formats/big.hpp"
#include "formats/fsh.hpp"
#include "formats/refpack.hpp"

namespace vd26::presentation {

namespace fs = std::filesystem;

namespace {

fs::path resolve(const fs::path& root, std::string_view rel)
{
    return findCaseInsensitive(root, fs::path(std::string(rel)));
}

// The archive read, unpacked when packed as a whole, and parsed strictly; the
// bytes are kept because the directory refers into them.
struct OpenArchive {
    Bytes bytes;
    formats::BigArchive directory;
};

OpenArchive openArchive(const GameData& data, std::string_view archive)
{
    OpenArchive open;
    open.bytes = formats::refpack::decompressIfNeeded(data.file(archive));
    open.directory = formats::BigArchive::parse(open.bytes, false);
    return open;
}

} // namespace

bool GameData::exists(std::string_view rel) const
{
    try {
        const fs::path found = resolve(root, rel);
        if (found.empty())
            return false;
        // The error-code form makes a failing status read as absent instead of throwing.
        std::error_code ec;
        return fs::exists(fs::status(found, ec));
    } catch (const std::exception&) {
        // A folder that cannot be listed on the way reads as absent too.
        return false;
    }
}

std::vector<uint8_t> GameData::file(std::string_view rel) const
{
    const fs::path found = resolve(root, rel);
    // The throwing form of status lets a failed lookup raise a filesystem error; a missing file
    // raises runtime_error.
    if (found.empty() || !fs::exists(fs::status(found)))
        throw std::runtime_error("missing game file " + std::string(rel));
    return readFile(found);
}

Bytes GameData::member(std::string_view archive, std::string_view memberName) const
{
    const OpenArchive open = openArchive(*this, archive);
    // The first entry with a matching name wins.
    for (const formats::BigEntry& entry : open.directory.entries)
        if (asciiEqualNoCase(entry.name, memberName))
            return formats::refpack::decompressIfNeeded(formats::BigArchive::payload(open.bytes, entry));
    throw std::runtime_error("missing member " + std::string(memberName) + " in " + std::string(archive));
}

std::vector<std::string> GameData::members(std::string_view archive) const
{
    const OpenArchive open = openArchive(*this, archive);
    std::vector<std::string> names;
    names.reserve(open.directory.entries.size());
    for (const formats::BigEntry& entry : open.directory.entries)
        names.push_back(entry.name);
    return names;
}

render::Image toImage(const formats::FshBitmap& bitmap)
{
    return render::Image{bitmap.width, bitmap.height, bitmap.rgba};
}

std::optional<render::Image> fshImage(const formats::FshFile& file, std::string_view name)
{
    // The wanted name and each stored name are both trimmed before the case-insensitive
    // comparison; the first match wins.
    const std::string_view wanted = trimTagS(name);
    for (const formats::FshFile::Entry& entry : file.entries)
        if (entry.bitmap && asciiEqualNoCase(trimTagS(entry.name), wanted))
            return toImage(*entry.bitmap);
    return std::nullopt;
}

// Stored names are padded to four bytes with NULs or blanks.
std::string_view trimTagS(std::string_view name)
{
    // Masking with 0xDF leaves 0 for both NUL (0x00) and blank (0x20), so ab followed by a blank
    // and a NUL trims to ab.
    while (!name.empty() && (static_cast<uint8_t>(name.back()) & 0xDF) == 0)
        name.remove_suffix(1);
    return name;
}

const formats::FshBitmap* taggedBitmap(const formats::FshFile& file, std::string_view tag)
{
    // Unlike fshImage, the tag is compared exactly and is not trimmed; the returned pointer points
    // into file.
    for (const formats::FshFile::Entry& entry : file.entries)
        if (entry.bitmap && trimTagS(entry.name) == tag)
            return &*entry.bitmap;
    return nullptr;
}

} // namespace vd26::presentation
