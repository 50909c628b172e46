/*
 * Reads a screen's layout text, either from a loose file or from a member of a BIG archive that
 * may be refpack-packed as a whole and per member. dataDir reports the containing folder so that
 * the caller can resolve the layout's own references.
 */
#include "presentation/compositor/layout_source.hpp"

#include <stdexcept>
#include <vector>

#include "core/files.hpp"
#include "formats/big.hpp"
#include "formats/layout.hpp"
#include "formats/refpack.hpp"

namespace vd26::presentation {

namespace fs = std::filesystem;

std::string slashes(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string readLayout(const fs::path& archive, std::string_view member, fs::path& dataDir)
{
    // Set before the read, so the caller has it even when reading throws.
    dataDir = archive.parent_path();
    const Bytes bytes = formats::refpack::decompressIfNeeded(readFile(archive));
    std::span<const uint8_t> span(bytes);
    // Some archives carry 48 bytes of their own ahead of the BIG header.
    if (!formats::BigArchive::isBig(span) && span.size() > 52 && formats::BigArchive::isBig(span.subspan(48)))
        span = span.subspan(48);
    const formats::BigArchive big = formats::BigArchive::parse(span, false);
    for (const formats::BigEntry& entry : big.entries) {
        const std::string name = slashes(entry.name);
        // Only the stored names are normalised: the member is compared as given.
        if (formats::iequals(name, member) || formats::iequals(fs::path(name).filename().native(), member)) {
            const Bytes text =
                formats::refpack::decompressIfNeeded(formats::BigArchive::payload(span, entry));
            return {text.begin(), text.end()};
        }
    }
    throw std::runtime_error(archive.native() + "@" + std::string(member) + ": no such archive member");
}

std::string readLayout(const std::string& reference, fs::path& dataDir)
{
    // Only the first '@' splits, so a member name may itself contain '@'.
    const size_t at = reference.find('@');
    if (at != std::string::npos)
        return readLayout(fs::path(reference.substr(0, at)), std::string_view(reference).substr(at + 1), dataDir);
    dataDir = fs::path(reference).parent_path();
    const std::vector<uint8_t> bytes = readFile(reference);
    return {bytes.begin(), bytes.end()};
}

} // namespace vd26::presentation
