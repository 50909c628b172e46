#include "tournament/zvdro.hpp"

#include <cstddef>
#include <utility>

namespace vd26::tournament {

namespace {

// Index of the record of list indices i < j among n teams. In 64 bits: for the
// largest counts i(2n - i - 3)/2 no longer fits 32.
uint64_t recordIndex(uint64_t n, uint64_t i, uint64_t j)
{
    return i * (2 * n - i - 3) / 2 + j - 1;
}

uint64_t pairCount(uint64_t n)
{
    return n * (n - 1) / 2;
}

uint16_t le16(std::span<const uint8_t> d, size_t at)
{
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

} // namespace

uint64_t zvdroFileSize(uint16_t n)
{
    // 64-bit on purpose: a 32-bit size wraps near n = 53510 and would accept a
    // file far shorter than its records.
    return 2 + 2 * uint64_t{n} + 3 * pairCount(n);
}

uint64_t ZvdroRes::pairByteOffset(uint16_t n, uint16_t i, uint16_t j)
{
    if (i >= j || j >= n)
        return kNoOffset;
    return 2 + 2 * uint64_t{n} + 3 * recordIndex(n, i, j);
}

bool ZvdroRes::findPair(uint16_t a, uint16_t b, ResPairRec& out) const
{
    constexpr size_t kMissing = static_cast<size_t>(-1);
    size_t ia = kMissing;
    size_t ib = kMissing;
    for (size_t k = 0; k < teamIds.size(); ++k) {
        if (teamIds[k] == a)
            ia = k;
        if (teamIds[k] == b)
            ib = k;
    }
    if (ia == kMissing || ib == kMissing || ia == ib)
        return false;
    const size_t i = ia < ib ? ia : ib;
    const size_t j = ia < ib ? ib : ia;
    if (j >= teamCount)
        return false;
    // The members are public: a value whose lists no longer match its count
    // must not be read past the end of its records.
    const uint64_t k = recordIndex(teamCount, i, j);
    if (k >= pairs.size())
        return false;
    out = pairs[static_cast<size_t>(k)];
    if (ib < ia)
        std::swap(out.firstCount, out.secondCount);
    return true;
}

bool parseZvdroRes(std::span<const uint8_t> data, ZvdroRes& out)
{
    if (data.size() < 2)
        return false;
    const uint16_t n = le16(data, 0);
    if (n < 2 || data.size() < zvdroFileSize(n))
        return false;
    out.teamCount = n;
    out.teamIds.clear();
    out.pairs.clear();
    out.teamIds.reserve(n);
    out.pairs.reserve(static_cast<size_t>(pairCount(n)));
    for (size_t k = 0; k < n; ++k)
        out.teamIds.push_back(le16(data, 2 + 2 * k));
    const size_t base = 2 + 2 * size_t{n};
    for (size_t k = 0; k < pairCount(n); ++k) {
        const size_t at = base + 3 * k;
        out.pairs.push_back({data[at], data[at + 1], data[at + 2]});
    }
    return true;
}

} // namespace vd26::tournament
