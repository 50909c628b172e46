#include "core/ascii.hpp"
#include "formats/big.hpp"

#include <algorithm>
#include <limits>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

namespace {

constexpr size_t kPrefix = 48;
constexpr size_t kHeader = 16;
// Offset and size fields plus the NUL of an empty name: the smallest entry.
constexpr size_t kMinEntry = 9;

bool magicAt(std::span<const uint8_t> data, size_t at)
{
    return data.size() >= at + 4 && data[at] == 'B' && data[at + 1] == 'I' && data[at + 2] == 'G' &&
           (data[at + 3] == 'F' || data[at + 3] == '4');
}

// Name bytes up to the NUL, which is consumed. A missing NUL reports the read
// of the byte just past the data, as a byte-at-a-time read would.
std::string readName(Reader& r)
{
    const auto rest = r.data().subspan(r.pos());
    const auto nul = std::find(rest.begin(), rest.end(), uint8_t{0});
    if (nul == rest.end()) {
        r.skip(rest.size());
        r.need(1);
    }
    const auto bytes = r.bytes(static_cast<size_t>(nul - rest.begin()));
    r.skip(1);
    return std::string(bytes.begin(), bytes.end());
}

// Archive names compare with either slash and in any letter case.
char foldName(char c)
{
    return c == '\\' ? '/' : asciiLower(c);
}

} // namespace

bool BigArchive::isBig(std::span<const uint8_t> data)
{
    return data.size() >= kHeader && magicAt(data, 0);
}

BigArchive BigArchive::parse(std::span<const uint8_t> data, bool lenient)
{
    const size_t n = data.size();
    size_t prefix = 0;
    if (n < kHeader)
        throw FormatError("not a BIGF archive");
    if (!magicAt(data, 0)) {
        if (n >= kPrefix + kHeader && magicAt(data, kPrefix))
            prefix = kPrefix;
        else
            throw FormatError("not a BIGF archive");
    }

    Reader r(data.subspan(prefix));
    const size_t m = r.size();
    r.seek(4);
    BigArchive archive;
    archive.declaredSize = be32(r);
    const uint32_t count = be32(r);
    archive.headerSize = be32(r);

    const size_t plausible = m / 12;
    if (count > plausible && !lenient)
        throw FormatError(format("BIG entry count {} implausible", count));
    archive.entries.reserve(std::min<size_t>(count, plausible));

    for (uint32_t i = 0; i < count; ++i) {
        if (lenient && r.remaining() < kMinEntry)
            break;
        BigEntry e;
        const uint64_t offset = uint64_t{be32(r)} + prefix;
        e.size = be32(r);
        e.name = readName(r);
        const uint64_t end = offset + e.size;
        if (end > n) {
            if (!lenient)
                throw FormatError(format("BIG entry '{}' [{}+{}] exceeds archive ({})", e.name, offset, e.size, n));
            e.truncated = true;
            e.size = offset >= n ? 0 : static_cast<uint32_t>(n - offset);
        }
        // Only a clipped entry can have an offset past 32 bits (a stored offset
        // near the top plus the prefix); it saturates rather than wrapping back
        // into the data.
        e.offset = static_cast<uint32_t>(std::min<uint64_t>(offset, std::numeric_limits<uint32_t>::max()));
        archive.entries.push_back(std::move(e));
    }
    return archive;
}

const BigEntry* BigArchive::find(std::string_view name) const
{
    for (const auto& e : entries) {
        if (e.name.size() != name.size())
            continue;
        if (std::equal(name.begin(), name.end(), e.name.begin(),
                       [](char a, char b) { return foldName(a) == foldName(b); }))
            return &e;
    }
    return nullptr;
}

std::span<const uint8_t> BigArchive::payload(std::span<const uint8_t> data, const BigEntry& entry)
{
    // A lenient parse admits entries whose offset lies at or past the end with
    // size 0; clamping keeps those (and entries from another buffer) in bounds.
    if (entry.offset >= data.size())
        return {};
    return data.subspan(entry.offset, std::min<size_t>(entry.size, data.size() - entry.offset));
}

} // namespace vd26::formats
