/*
 * Decodes the intra-coded frames of an SCHl video stream, with each 8×8 coefficient block yielding
 * a 4×4 patch of pixels. dctScan walks the chunks after the SCHl header and records each mTCD
 * chunk's dimensions, size and file offset. dctDecode takes one such chunk with its header and
 * reads its byte-pair-swapped bitstream through BitStream. It turns run/level codes into
 * coefficients, then runs the inverse transform to fill a luma plane and two chroma planes at half
 * its resolution. dctToRgba then turns a decoded frame into RGBA.
 */
#include "formats/dct.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

namespace {

using dct::kLookup;

// Bits of a chunk from offset 16 with every byte pair swapped, most
// significant bit first; every position at or past the end reads 0.
class BitStream {
public:
    // Swapping each pair makes 16-bit little-endian words read most significant byte first, and an
    // odd last byte keeps its place.
    explicit BitStream(std::span<const uint8_t> chunk)
    {
        const auto body = chunk.subspan(16);
        bytes_.assign(body.size() + 8, 0);  // zero tail: windows near the end read 0s
        for (size_t i = 0; i + 1 < body.size(); i += 2) {
            bytes_[i] = body[i + 1];
            bytes_[i + 1] = body[i];
        }
        if (body.size() % 2)
            bytes_[body.size() - 1] = body.back();
        total_ = 8 * static_cast<uint64_t>(body.size());
    }

    uint64_t total() const { return total_; }

    // n ≤ 24 bits starting at p.
    uint32_t peek(uint64_t p, int n) const
    {
        if (p >= total_)
            return 0;
        const size_t at = static_cast<size_t>(p >> 3);
        const uint32_t word = uint32_t(bytes_[at]) << 24 | uint32_t(bytes_[at + 1]) << 16 |
                              uint32_t(bytes_[at + 2]) << 8 | bytes_[at + 3];
        // The left shift drops the p & 7 bits already passed and the right shift keeps the top n,
        // so n must be at least 1. For p = 13 and n = 5, bytes 1..4 are loaded, shifted left 5,
        // then right 27.
        return (word << (p & 7)) >> (32 - n);
    }

private:
    std::vector<uint8_t> bytes_;
    uint64_t total_ = 0;
};

// Only x in 0..3 is needed because inverse produces just a 4×4 corner of each block.
struct CosTable {
    // c[x][n] = cos((2x + 1) n π / 16) for the four output rows/columns used.
    double c[4][8];
    CosTable()
    {
        const double pi = 3.14159265358979323846;
        for (int x = 0; x < 4; ++x)
            for (int n = 0; n < 8; ++n)
                c[x][n] = std::cos(static_cast<double>((2 * x + 1) * n) * pi / 16.0);
    }
};

const CosTable kCos;

uint8_t clampSample(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The top-left 4×4 of the block's inverse transform. Zero coefficients are
// skipped; the remaining terms are summed in the formula's order (row m
// outer, column n inner), so the result matches the full sum bit for bit.
void inverse(const int (&f)[64], uint8_t (&out)[4][4])
{
    // With only the DC term nonzero every output is equal: its weight, 0.7071067812 ×
    // 0.1767766953, is about 0.125. f[0] = 80 gives trunc(10.5) = 10, so every sample is 138.
    bool dcOnly = true;
    for (int i = 1; i < 64 && dcOnly; ++i)
        dcOnly = f[i] == 0;
    if (dcOnly) {
        const uint8_t v = clampSample(static_cast<int>(std::trunc(f[0] * 0.125 + 0.5)) + 128);
        std::memset(out, v, sizeof out);
        return;
    }
    // Row and column 0 both carry 1/√2, since w[0] is 0.25 × 0.7071067812.
    static const double cu[8] = {0.7071067812, 1, 1, 1, 1, 1, 1, 1};
    static const double w[8] = {0.1767766953, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25};
    // Per nonzero coefficient, the product's left part up to the column
    // cosine, which every output row shares; the multiplication order is the
    // formula's, so this only saves repeating identical operations.
    double byColumn[64][4];
    int rowOf[64];
    int count = 0;
    // Because i = 8m + n, taking coefficients in rising i keeps the row-outer, column-inner order
    // of the sum.
    for (int i = 0; i < 64; ++i) {
        if (f[i] == 0)
            continue;
        const int m = i >> 3, n = i & 7;
        const double weight = cu[m] * w[n] * f[i];
        for (int x = 0; x < 4; ++x)
            byColumn[count][x] = weight * kCos.c[x][n];
        rowOf[count++] = m;
    }
    for (int v = 0; v < 4; ++v) {
        for (int x = 0; x < 4; ++x) {
            double s = 0.0;
            for (int j = 0; j < count; ++j)
                s += byColumn[j][x] * kCos.c[v][rowOf[j]];
            // The 128 moves the signed result into sample range.
            out[v][x] = clampSample(static_cast<int>(std::trunc(s + 0.5)) + 128);
        }
    }
}

// Writes a 4×4 patch at (x0, y0) and drops cells past the plane's stride or rows.
void place(std::vector<uint8_t>& plane, uint32_t stride, uint32_t rows, uint32_t x0, uint32_t y0,
           const uint8_t (&px)[4][4])
{
    for (uint32_t v = 0; v < 4; ++v) {
        if (y0 + v >= rows)
            break;
        for (uint32_t x = 0; x < 4 && x0 + x < stride; ++x)
            plane[size_t{y0 + v} * stride + x0 + x] = px[v][x];
    }
}

void checkDimensions(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0 || width > kDctMaxDimension || height > kDctMaxDimension)
        throw FormatError("dct: bad dimensions");
}

} // namespace

std::vector<DctFrameHeader> dctScan(std::span<const uint8_t> file)
{
    if (file.size() <= 15 || std::memcmp(file.data(), "SCHl", 4) != 0)
        throw FormatError("dct: expected SCHl at 0");
    Reader r(file);
    r.seek(4);
    const uint32_t s = r.u32le();
    // The SCHl size is where the first chunk begins.
    if (s <= 11 || s > file.size())
        throw FormatError("dct: bad SCHl size");
    std::vector<DctFrameHeader> frames;
    uint64_t c = s;
    // Each chunk has a four-byte tag and a u32 size at +4 that counts those 8 bytes. With s = 24
    // and a first chunk of size 1000, the next is read at 1024.
    while (c + 8 <= file.size()) {
        r.seek(static_cast<size_t>(c) + 4);
        const uint32_t e = r.u32le();
        // A size under 8 would not move c forward, and 0 would loop forever. Such a size, or one
        // running past the file, ends the walk quietly and keeps the frames found so far.
        if (e < 8 || c + e > file.size())
            break;
        // More than 15 bytes are needed so that the u16 width and height at 12 and 14 are present.
        if (std::memcmp(file.data() + c, "mTCD", 4) == 0 && e > 15) {
            r.seek(static_cast<size_t>(c) + 12);
            const uint32_t width = r.u16le();
            const uint32_t height = r.u16le();
            // Sizes up to 65535 would ask for gigabytes of planes from a tiny chunk.
            checkDimensions(width, height);
            frames.push_back({width, height, e, static_cast<size_t>(c)});
        }
        c += e;
    }
    if (frames.empty())
        throw FormatError("dct: no mTCD chunks");
    return frames;
}

DctFrame dctDecode(std::span<const uint8_t> chunk, const DctFrameHeader& header)
{
    if (chunk.size() < 16)
        throw FormatError("dct: mTCD chunk too short");
    // Checked again because the header comes from the caller.
    checkDimensions(header.width, header.height);
    const BitStream bits(chunk);
    const uint64_t total = bits.total();

    DctFrame frame;
    frame.width = header.width;
    frame.height = header.height;
    // Only whole 8×8 macroblocks are coded. Width 100 gives 12 per row, so luma columns 96..99
    // stay 0 and the chroma planes are 48 wide.
    const uint32_t cw = 4 * (header.width / 8), ch = 4 * (header.height / 8);
    frame.y.assign(size_t{header.width} * header.height, 0);
    frame.cb.assign(size_t{cw} * ch, 128);
    frame.cr.assign(size_t{cw} * ch, 128);

    uint64_t p = 64;
    for (uint32_t r = 0; r < header.height / 8; ++r) {
        for (uint32_t q = 0; q < header.width / 8; ++q) {
            // Past the last bit every block reads as not coded: the rest of
            // the frame keeps its initial values.
            if (p >= total)
                return frame;
            // Each macroblock opens with 2 bits, or with 11 bits when those two are 3; both bits
            // must lie inside the data to count as 3.
            p += (p + 1 < total && bits.peek(p, 2) == 3) ? 11 : 2;
            // Blocks 0..3 are the luma quadrants, block 4 is Cr and block 5 is Cb; each block
            // opens with one coded bit.
            for (int block = 0; block < 6; ++block) {
                const bool coded = bits.peek(p, 1) != 0;
                ++p;
                if (!coded)
                    continue;
                // The code lookup peeks 16 bits, so decoding stops once fewer than 16 remain and
                // keeps what was placed.
                if (p + 15 >= total)
                    return frame;
                int f[64] = {};
                int k = -1;
                for (;;) {
                    // The two bits 10 end the block.
                    if (bits.peek(p, 2) == 2) {
                        p += 2;
                        break;
                    }
                    const auto code = kLookup[bits.peek(p, 16)];
                    int run, level;
                    // A pattern with no code ends the whole decode.
                    if (code.symbol < 0) {
                        return frame;
                    } else if (code.symbol == dct::kEscape) {
                        // An escape carries a 5-bit run at +6 and a signed 8-bit level at +11,
                        // taking 19 bits in all.
                        run = static_cast<int>(bits.peek(p + 6, 5));
                        level = static_cast<int8_t>(bits.peek(p + 11, 8));
                        p += 19;
                    } else {
                        run = dct::kRun[static_cast<size_t>(code.symbol)];
                        level = dct::kLevel[static_cast<size_t>(code.symbol)];
                        p += code.length;
                    }
                    // k starts at −1, so a first run of 0 lands on position 0, and from there a
                    // run of 2 lands on 3.
                    k += run + 1;
                    // Positions past 63 are dropped, but the block is still read to its end code.
                    // The shift divides by 8 rounding down: level −3 with a matrix entry of 10
                    // gives −30 >> 3 = −4.
                    if (k <= 63)
                        f[dct::kZigzag[static_cast<size_t>(k)]] = (level * dct::kMat[static_cast<size_t>(k)]) >> 3;
                    if (p + 15 >= total)
                        return frame;
                }
                uint8_t px[4][4];
                inverse(f, px);
                // Luma block b goes to (8q + 4(b & 1), 8r + 4(b >> 1)), and chroma blocks go to
                // (4q, 4r).
                if (block < 4)
                    place(frame.y, header.width, header.height, 8 * q + 4 * (block & 1), 8 * r + 4 * (block >> 1), px);
                else
                    place(block == 4 ? frame.cr : frame.cb, cw, ch, 4 * q, 4 * r, px);
            }
        }
    }
    return frame;
}

void dctToRgba(const DctFrame& frame, std::vector<uint8_t>& rgba)
{
    rgba.assign(size_t{frame.width} * frame.height * 4, 0);
    const uint32_t cw = 4 * (frame.width / 8), ch = 4 * (frame.height / 8);
    // Also false when a plane is smaller than cw × ch, which keeps the lookups below inside the
    // planes.
    const bool chroma = cw > 0 && ch > 0 && frame.cb.size() >= size_t{cw} * ch && frame.cr.size() >= size_t{cw} * ch;
    uint8_t* out = rgba.data();
    for (uint32_t v = 0; v < frame.height; ++v) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            const double y = frame.y[size_t{v} * frame.width + x];
            // Frames under 8 samples have no chroma planes: they read as grey.
            double cb = 0, cr = 0;
            if (chroma) {
                // The half-resolution cell is clamped to the last one: for width 100, x = 99 maps
                // to 49 and is held to 47.
                const size_t at = size_t{std::min(v / 2, ch - 1)} * cw + std::min(x / 2, cw - 1);
                cb = frame.cb[at] - 128.0;
                cr = frame.cr[at] - 128.0;
            }
            // Full-range YCbCr to RGB with the JPEG coefficients; alpha is always opaque.
            out[0] = clampSample(static_cast<int>(std::trunc(y + 1.402 * cr + 0.5)));
            out[1] = clampSample(static_cast<int>(std::trunc(y - 0.34414 * cb - 0.71414 * cr + 0.5)));
            out[2] = clampSample(static_cast<int>(std::trunc(y + 1.772 * cb + 0.5)));
            out[3] = 255;
            out += 4;
        }
    }
}

} // namespace vd26::formats
