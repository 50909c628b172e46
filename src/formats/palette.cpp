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
// archives packed inside archives from recursing without end.
constexpr int kMaxNesting = 4;

// The depth bound alone does not bound the work: archives whose many entries
// name the same packed member multiply at every level (K entries, four levels:
// K^4 searches from a few hundred bytes). The whole search therefore gets one
// budget of bytes unpacked or copied and of members visited; a real palette
// archive (about a hundred bytes, one level) comes nowhere near it.
constexpr uint64_t kSearchBytes = uint64_t{4} << 20;
constexpr uint32_t kSearchMembers = 1024;

struct SearchExhausted {};

struct Budget {
    uint64_t bytes = kSearchBytes;
    uint32_t members = kSearchMembers;

    // Charged before the bytes exist, from the size a RefPack header declares.
    void spend(uint64_t n)
    {
        if (n > bytes)
            throw SearchExhausted{};
        bytes -= n;
    }
    void visitMember()
    {
        if (members == 0)
            throw SearchExhausted{};
        --members;
    }
};

// decompressIfNeeded, charged to the budget. A header that cannot be read is
// left to decompressIfNeeded to report.
Bytes unpack(std::span<const uint8_t> bytes, Budget& budget)
{
    uint64_t size = bytes.size();
    if (refpack::isCompressed(bytes)) {
        try {
            size = refpack::uncompressedSize(bytes);
        } catch (const FormatError&) {
        }
    }
    budget.spend(size);
    return refpack::decompressIfNeeded(bytes);
}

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
// whose fourth byte is 0. The nearest zero fourth byte at or after each window
// is tracked as the windows advance, so the scan is linear in the buffer.
std::vector<Rgba> rawScan(std::span<const uint8_t> buf)
{
    Reader r(buf);
    size_t zeroAt = kFirstWindow + 3;  // next fourth-byte position holding 0, or past the end
    for (size_t w = kFirstWindow; w + kWindowBytes <= buf.size(); w += 4) {
        r.seek(w - 11);
        if (r.u8() != 0)
            continue;
        if (zeroAt < w + 3)
            zeroAt = w + 3;
        while (zeroAt < w + kWindowBytes && buf[zeroAt] != 0)
            zeroAt += 4;
        if (zeroAt >= w + kWindowBytes)
            continue;
        r.seek(w);
        const auto window = r.bytes(kWindowBytes);
        std::vector<Rgba> pal(kWindowEntries);
        for (size_t i = 0; i < kWindowEntries; ++i)
            pal[i] = {window[4 * i], window[4 * i + 1], window[4 * i + 2], 255};
        return pal;
    }
    return {};
}

std::vector<Rgba> search(std::span<const uint8_t> bytes, int depth, Budget& budget);

// Members in directory order, each unpacked and searched in turn; damage ends
// the walk but keeps what earlier members gave.
std::vector<Rgba> fromBig(std::span<const uint8_t> buf, int depth, Budget& budget)
{
    std::vector<Rgba> best;
    if (depth >= kMaxNesting)
        return best;
    try {
        const auto archive = BigArchive::parse(buf, false);
        for (const auto& e : archive.entries) {
            budget.visitMember();
            consider(best, search(unpack(BigArchive::payload(buf, e), budget), depth + 1, budget));
        }
    } catch (const FormatError&) {
    }
    return best;
}

std::vector<Rgba> search(std::span<const uint8_t> bytes, int depth, Budget& budget)
{
    const auto buf = unpack(bytes, budget);
    if (buf.size() < 16)
        return {};
    std::vector<Rgba> best;
    if (buf.size() >= 28 && std::memcmp(buf.data(), "SHPI", 4) == 0) {
        best = fromShpi(buf);
        if (!best.empty())
            return best;
    }
    if (BigArchive::isBig(buf)) {
        best = fromBig(buf, depth, budget);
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
    // A search past its budget ends as one that finds nothing: what it found
    // so far would depend on where the budget ran out.
    Budget budget;
    try {
        return search(bytes, 0, budget);
    } catch (const SearchExhausted&) {
        return {};
    }
}

} // namespace vd26::formats
