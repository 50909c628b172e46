#include "formats/palette.hpp"

#include <cstring>

#include "core/format_error.hpp"
#include "core/reader.hpp"
#include "formats/big.hpp"
#include "formats/refpack.hpp"

namespace vd26::formats {

namespace {

std::vector<Rgba>& globalPaletteStore()
{
    static std::vector<Rgba> store;
    return store;
}

constexpr size_t kWindowEntries = 256;
constexpr size_t kWindowBytes = kWindowEntries * 4;
constexpr size_t kFirstWindow = 32;
// Archives met inside the palette archive are followed this many levels deep.
// Real palette archives nest one level; the bound keeps a crafted file of
// archives packed inside archives from recursing and unpacking without end.
constexpr int kMaxNesting = 4;

// Keeps the candidate when it is a real palette (more than one entry) and
// strictly larger than the best so far, so ties keep the earlier one.
void consider(std::vector<Rgba>& best, std::vector<Rgba>&& candidate)
{
    if (candidate.size() >= 2 && candidate.size() > best.size())
        best = std::move(candidate);
}

std::vector<Rgba> fromShpi(std::span<const uint8_t> buf)
{
    std::vector<Rgba> best;
    try {
        const auto file = FshFile::parse(buf);
        for (const auto& e : file.entries)
            if (e.offset < buf.size())
                consider(best, fshPaletteRecordsAt(buf, e.offset, buf.size()));
    } catch (const FormatError&) {
        return {};
    }
    return best;
}

// The first 1024-byte window that looks like a table of 256 four-byte entries
// following a header: a zero byte 11 bytes before it and at least one entry
// whose fourth byte is 0.
std::vector<Rgba> rawScan(std::span<const uint8_t> buf)
{
    Reader r(buf);
    for (size_t w = kFirstWindow; w + kWindowBytes <= buf.size(); w += 4) {
        r.seek(w - 11);
        if (r.u8() != 0)
            continue;
        r.seek(w);
        const auto window = r.bytes(kWindowBytes);
        bool anyZero = false;
        for (size_t i = 0; i < kWindowEntries && !anyZero; ++i)
            anyZero = window[4 * i + 3] == 0;
        if (!anyZero)
            continue;
        std::vector<Rgba> pal(kWindowEntries);
        for (size_t i = 0; i < kWindowEntries; ++i)
            pal[i] = {window[4 * i], window[4 * i + 1], window[4 * i + 2], 255};
        return pal;
    }
    return {};
}

std::vector<Rgba> search(std::span<const uint8_t> bytes, int depth);

// Members in directory order, each unpacked and searched in turn; damage ends
// the walk but keeps what earlier members gave.
std::vector<Rgba> fromBig(std::span<const uint8_t> buf, int depth)
{
    std::vector<Rgba> best;
    if (depth >= kMaxNesting)
        return best;
    try {
        const auto archive = BigArchive::parse(buf, false);
        for (const auto& e : archive.entries)
            consider(best, search(refpack::decompressIfNeeded(BigArchive::payload(buf, e)), depth + 1));
    } catch (const FormatError&) {
    }
    return best;
}

std::vector<Rgba> search(std::span<const uint8_t> bytes, int depth)
{
    const auto buf = refpack::decompressIfNeeded(bytes);
    if (buf.size() < 16)
        return {};
    std::vector<Rgba> best;
    if (buf.size() >= 28 && std::memcmp(buf.data(), "SHPI", 4) == 0) {
        best = fromShpi(buf);
        if (!best.empty())
            return best;
    }
    if (BigArchive::isBig(buf)) {
        best = fromBig(buf, depth);
        if (!best.empty())
            return best;
    }
    if (buf.size() >= kFirstWindow + kWindowBytes)
        best = rawScan(buf);
    return best;
}

} // namespace

void setGlobalPalette(std::span<const Rgba> entries)
{
    globalPaletteStore().assign(entries.begin(), entries.end());
}

const std::vector<Rgba>& globalPalette()
{
    return globalPaletteStore();
}

size_t globalPaletteSize()
{
    return globalPaletteStore().size();
}

std::vector<Rgba> vd26GlobalPaletteFromPalArchive(std::span<const uint8_t> bytes)
{
    return search(bytes, 0);
}

} // namespace vd26::formats
