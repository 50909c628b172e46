/*
 * Tests the DCT movie reader: its constant tables, chunk scanning with its size and dimension
 * checks, decoding of mTCD chunks into Y, Cb and Cr planes, and conversion to RGBA. Frames are
 * built with DctFrameWriter or typed by hand, decoded through decodeOnly, and each 4×4 output area
 * is compared with a constant or with reference, a direct evaluation of the inverse transform.
 * Expected coefficients follow the decoder's rule: a level at scan position k becomes (level ×
 * kMat[k]) >> 3, stored at kZigzag[k]. Y starts at 0 and chroma at 128, so uncoded blocks show as
 * those values.
 */
#include "formats/dct.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/bank_writer.hpp"
#include "synthtree/tree.hpp"

using namespace vd26;
using namespace vd26::formats;
using synthtree::DctFrameWriter;
using testing::StrEq;
using testing::ThrowsMessage;
using vd26::fixtures::throwsFormat;

namespace {

// Writes the low `length` bits most significant first, so bits 0b011 with length 3 give "011",
// keeping leading zeros that the number alone would lose.
std::string wordOf(dct::CodeWord w)
{
    std::string s;
    for (int i = w.length - 1; i >= 0; --i)
        s += ((w.bits >> i) & 1) ? '1' : '0';
    return s;
}

// The inverse transform exactly as written: one cos() per term, every term.
uint8_t reference(const int (&f)[64], int v, int x)
{
    // f is indexed 8 × m + n, with m the vertical and n the horizontal frequency; the result is
    // the sample at row v, column x of the block.
    const double pi = 3.14159265358979323846;
    bool dcOnly = true;
    for (int i = 1; i < 64; ++i)
        dcOnly = dcOnly && f[i] == 0;
    // A block with only a DC term uses exactly f[0] × 0.125. With f[0] = 8 that is trunc(1.5) = 1,
    // giving 129.
    if (dcOnly)
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::trunc(f[0] * 0.125 + 0.5)) + 128, 0, 255));
    double s = 0;
    for (int m = 0; m < 8; ++m)
        for (int n = 0; n < 8; ++n)
            s += (m ? 1.0 : 0.7071067812) * (n ? 0.25 : 0.1767766953) * f[8 * m + n] *
                 std::cos(static_cast<double>((2 * x + 1) * n) * pi / 16.0) *
                 std::cos(static_cast<double>((2 * v + 1) * m) * pi / 16.0);
    // trunc(s + 0.5) rounds halves up for positive sums but toward zero for negative ones: -1.2
    // gives trunc(-0.7) = 0. The result is offset by 128 and clamped to a byte.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::trunc(s + 0.5)) + 128, 0, 255));
}

DctFrame decodeOnly(const std::vector<uint8_t>& chunk, uint32_t w, uint32_t h)
{
    // Describes the whole vector as one frame of the given size starting at offset 0, so dctDecode
    // can be tested without building and scanning a file.
    return dctDecode(chunk, {w, h, static_cast<uint32_t>(chunk.size()), 0});
}

// Planes are row-major with `stride` samples per row.
uint8_t at(const std::vector<uint8_t>& plane, uint32_t stride, uint32_t x, uint32_t y) { return plane[y * stride + x]; }

void expectArea(const std::vector<uint8_t>& plane, uint32_t stride, uint32_t x0, uint32_t y0, uint8_t value)
{
    // Each coded block fills a 4×4 area, so this checks one block's output. ASSERT_EQ leaves only
    // this helper on the first mismatch.
    for (uint32_t y = y0; y < y0 + 4; ++y)
        for (uint32_t x = x0; x < x0 + 4; ++x)
            ASSERT_EQ(at(plane, stride, x, y), value) << x << "," << y;
}

} // namespace

TEST(Dct, Tables)
{
    EXPECT_EQ(dct::kZigzag[7], 17);
    EXPECT_EQ(dct::kZigzag[8], 10);
    // Apart from 7 and 8 the scan walks the anti-diagonals, alternating direction.
    std::array<uint8_t, 64> seen{};
    // Counting each scan entry proves kZigzag is a permutation of 0..63: every position is hit
    // exactly once.
    for (int k = 0; k < 64; ++k)
        ++seen[dct::kZigzag[static_cast<size_t>(k)]];
    EXPECT_EQ(seen, (std::array<uint8_t, 64>{} = [] { std::array<uint8_t, 64> a{}; a.fill(1); return a; }()));
    const int g[8] = {8, 16, 19, 26, 37, 56, 60, 63};
    // kMat depends only on a + b below the anti-diagonal and is 63 beyond it. Entry 2 (a = 0, b =
    // 2) and entry 9 (a = 1, b = 1) are both g[2] = 19.
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(dct::kMat[static_cast<size_t>(8 * a + b)], a + b < 8 ? g[a + b] : 63);
}

// The code table checked as a code, apart from how it was copied: its size,
// lengths, prefix freedom, Kraft sum, and a few words named one by one.
TEST(Dct, CodeTableIsTheMpegCode)
{
    // The 111 table words plus end of block "10" and escape "000001" make the 113 words of the
    // full code.
    std::vector<std::string> words;
    for (const auto& w : dct::kCodeWords)
        words.push_back(wordOf(w));
    words.push_back("10");
    words.push_back("000001");
    ASSERT_EQ(words.size(), 113u);
    std::map<size_t, int> lengths;
    uint64_t kraft = 0;  // in 1/65536
    for (size_t i = 0; i < words.size(); ++i) {
        ++lengths[words[i].size()];
        // Kraft sum in units of 2^-16: a word of length L adds 2^(16 - L), exact because no word
        // is longer than 16 bits.
        kraft += uint64_t{1} << (16 - words[i].size());
        for (size_t j = 0; j < words.size(); ++j)
            if (i != j) {
                // rfind(x, 0) == 0 means words[j] starts with words[i]; no word may begin another,
                // or decoding would be ambiguous.
                ASSERT_NE(words[j].rfind(words[i], 0), 0u) << words[i] << " is a prefix of " << words[j];
            }
    }
    EXPECT_EQ(lengths, (std::map<size_t, int>{{2, 2}, {3, 1}, {4, 2}, {5, 3}, {6, 5}, {7, 4}, {8, 8}, {10, 8},
                                              {12, 16}, {13, 16}, {14, 16}, {15, 16}, {16, 16}}));
    // 32768 + 8192 + 8192 + 6144 + 5120 + 2048 + 2048 + 512 + 496 = 65520. The missing 16 units
    // are exactly the windows that begin with twelve zeros.
    EXPECT_EQ(kraft, 65536u - 16u);  // 4095/4096

    const std::map<std::string, std::pair<int, int>> named = {
        {"11", {0, 1}},    {"011", {1, 1}},   {"0100", {0, 2}},   {"0101", {2, 1}},
        {"00101", {0, 3}}, {"00111", {3, 1}}, {"00110", {4, 1}},  {"000110", {1, 2}},
        {"000111", {5, 1}}, {"000101", {6, 1}}, {"000100", {7, 1}},
    };
    // Only the 111 table words carry a run and level; indices 111 and 112 are end of block and
    // escape.
    for (size_t i = 0; i < 111; ++i) {
        const auto it = named.find(words[i]);
        if (it != named.end()) {
            EXPECT_EQ(std::make_pair(int{dct::kRun[i]}, int{dct::kLevel[i]}), it->second) << words[i];
        }
    }
    // Pairs in table order: run 0 levels 1-40, then each run's levels in turn.
    int count = 0;
    for (size_t i = 0; i + 1 < 111; ++i) {
        // A step continues either the same run with the next level, or the next run starting again
        // at level 1.
        const bool nextLevel = dct::kRun[i + 1] == dct::kRun[i] && dct::kLevel[i + 1] == dct::kLevel[i] + 1;
        const bool nextRun = dct::kRun[i + 1] == dct::kRun[i] + 1 && dct::kLevel[i + 1] == 1;
        count += nextLevel || nextRun;
    }
    // 110 steps among 111 entries means every consecutive pair follows that order.
    EXPECT_EQ(count, 110);

    // Every 16-bit window maps to the word it begins with; only twelve
    // leading zeros match nothing.
    for (uint32_t window = 0; window < 65536; ++window) {
        const auto e = dct::kLookup[window];
        // Windows 0..15 are exactly those whose top twelve bits are zero.
        if (window < 16) {
            ASSERT_EQ(e.symbol, -1) << window;
            continue;
        }
        ASSERT_GE(e.symbol, 0) << window;
        // The escape and end-of-block symbols have no index in words, so they are mapped to their
        // own strings.
        const std::string w = e.symbol == dct::kEscape ? "000001" : e.symbol == dct::kEndOfBlock ? "10" : words[static_cast<size_t>(e.symbol)];
        ASSERT_EQ(e.length, w.size());
        // The window's top `length` bits must equal the word: window 0xC000 begins "11", so its
        // top two bits are 3.
        ASSERT_EQ(window >> (16 - w.size()), std::stoul(w, nullptr, 2)) << window;
    }
}

TEST(Dct, ScanCases)
{
    // Writes the 16-byte header: "mTCD", a little-endian size, four zero bytes, then width and
    // height as 16-bit values. The rest is zero padding up to `size`.
    auto chunk = [](uint16_t w, uint16_t h, size_t size) {
        std::vector<uint8_t> c = synthtree::bytesOf("mTCD");
        synthtree::putLe32(c, static_cast<uint32_t>(size));
        synthtree::putLe32(c, 0);
        synthtree::putLe16(c, w);
        synthtree::putLe16(c, h);
        c.resize(size, 0);
        return c;
    };
    const auto one = synthtree::dctFile({chunk(320, 240, 16)});
    const auto frames = dctScan(one);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, 320u);
    EXPECT_EQ(frames[0].height, 240u);
    EXPECT_EQ(frames[0].size, 16u);
    // Offset 12 is where the chunk starts, just after the file's 12-byte SCHl chunk.
    EXPECT_EQ(frames[0].offset, 12u);

    // A 9-byte chunk of another kind, which the scan must step over.
    auto other = synthtree::bytesOf("XXXX");
    synthtree::putLe32(other, 9);
    other.push_back(0);
    auto damaged = synthtree::dctFile({chunk(16, 16, 16), chunk(16, 16, 16)});
    // Byte 12 + 16 + 4 is the low byte of the second chunk's size field; 200 runs past the file,
    // yet the scan keeps the first frame and raises no error.
    damaged[12 + 16 + 4] = 200;  // the second chunk runs past the file
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string message;
        size_t frames;
    };
    // A size field of 15 with one byte dropped: a chunk too short to hold its 16-byte header. It
    // is skipped, and if it is the only chunk the file has no frames.
    auto fifteen = chunk(8, 8, 16);
    fifteen[4] = 15;
    fifteen.pop_back();
    // Width and height are accepted from 1 to 4096. A 15-byte file fails with the same message as
    // a wrong magic, even though it starts with "SCHl".
    const Case cases[] = {
        {"width 0", synthtree::dctFile({chunk(0, 240, 16)}), "dct: bad dimensions", 0},
        {"height 0", synthtree::dctFile({chunk(320, 0, 16)}), "dct: bad dimensions", 0},
        {"width 4097", synthtree::dctFile({chunk(4097, 8, 16)}), "dct: bad dimensions", 0},
        {"height 65535", synthtree::dctFile({chunk(8, 65535, 16)}), "dct: bad dimensions", 0},
        {"4096 square", synthtree::dctFile({chunk(4096, 4096, 16)}), "", 1},
        {"only a 15-byte chunk", synthtree::dctFile({fifteen}), "dct: no mTCD chunks", 0},
        {"15-byte chunk skipped", synthtree::dctFile({fifteen, chunk(8, 8, 20)}), "", 1},
        {"other chunks skipped", synthtree::dctFile({other, chunk(8, 8, 16), other}), "", 1},
        {"damaged size ends quietly", damaged, "", 1},
        {"15 bytes", std::vector<uint8_t>{'S', 'C', 'H', 'l', 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "dct: expected SCHl at 0", 0},
        {"not SCHl", synthtree::bytesOf("SCHL\x0c___________"), "dct: expected SCHl at 0", 0},
        {"SCHl size 11", std::vector<uint8_t>{'S', 'C', 'H', 'l', 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "dct: bad SCHl size", 0},
        {"SCHl past end", std::vector<uint8_t>{'S', 'C', 'H', 'l', 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "dct: bad SCHl size", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message.empty())
            EXPECT_EQ(dctScan(c.file).size(), c.frames);
        else
            EXPECT_THAT([&] { dctScan(c.file); }, throwsFormat(c.message));
    }
    // dctDecode checks the header length and dimensions itself, not only through dctScan.
    EXPECT_THAT([&] { decodeOnly(std::vector<uint8_t>(15, 0), 8, 8); },
                throwsFormat("dct: mTCD chunk too short"));
    EXPECT_THAT([&] { decodeOnly(chunk(8, 8, 16), 5000, 8); }, throwsFormat("dct: bad dimensions"));
}

TEST(Dct, DecodeCases)
{
    // No payload: planes keep their starting values.
    const auto blank = decodeOnly(DctFrameWriter(16, 16).chunk(), 16, 16);
    // 16×16 gives 8×8 chroma planes, half the luma size in each direction.
    EXPECT_EQ(blank.y, std::vector<uint8_t>(256, 0));
    EXPECT_EQ(blank.cb, std::vector<uint8_t>(64, 128));
    EXPECT_EQ(blank.cr, std::vector<uint8_t>(64, 128));

    // Escape run 0 level 8: F00 = (8 × 8) >> 3 = 8, every sample trunc(1.5) + 128.
    DctFrameWriter e(8, 8);
    // Y0 is coded with one escape and end of block, the other five blocks are skipped, and 32 zero
    // bits pad the stream.
    e.prefix().coded().escape(0, 8).end().skip().skip().skip().skip().skip().bits(0, 32);
    const auto esc = decodeOnly(e.chunk(), 8, 8);
    expectArea(esc.y, 8, 0, 0, 129);
    // Y1's area was never coded and keeps its starting 0.
    expectArea(esc.y, 8, 4, 0, 0);

    // "11" adds +1 × weight (never a sign bit); escape 0xFF is -1: at k = 1
    // (weight 16) that is (-16) >> 3 = -2.
    auto twoCoefficients = [](bool viaTable, int level) {
        DctFrameWriter w(8, 8);
        w.prefix().coded().escape(0, 36);
        if (viaTable)
            w.word("11");
        else
            w.escape(0, level);
        w.end().skip().skip().skip().skip().skip().bits(0, 32);
        return decodeOnly(w.chunk(), 8, 8);
    };
    int plus[64] = {}, minus[64] = {};
    plus[0] = minus[0] = 36;  // 4.5 + 0.5: the sign of the second term decides
    plus[1] = 2;
    minus[1] = -2;
    const auto table = twoCoefficients(true, 0), escPlus = twoCoefficients(false, 1), escMinus = twoCoefficients(false, -1);
    // The table word and escape level 1 must give the same coefficient, so their planes are equal.
    EXPECT_EQ(table.y, escPlus.y);
    for (int v = 0; v < 4; ++v) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(table.y, 8, x, v), reference(plus, v, x));
            EXPECT_EQ(at(escMinus.y, 8, x, v), reference(minus, v, x));
        }
    }
    // At (0,0), +2 at f[1] adds 0.7071 × 0.25 × 2 × cos(π/16) ≈ 0.347: trunc(4.5 + 0.347 + 0.5) =
    // 5, so 133. For -2 it is trunc(4.653) = 4, so 132.
    EXPECT_EQ(at(table.y, 8, 0, 0), 133);
    EXPECT_EQ(at(escMinus.y, 8, 0, 0), 132);

    // Twelve zeros stop the whole frame; the macroblock before stays decoded.
    DctFrameWriter z(16, 8);
    // The first macroblock codes Y0 with (0, 16) and skips its other five blocks.
    z.prefix().block({{0, 16}}).skip().skip().skip().skip().skip();
    // The second macroblock's first word is twelve zeros, which match no code word.
    z.prefix().coded().word("000000000000").bits(0, 40);
    const auto stopped = decodeOnly(z.chunk(), 16, 8);
    expectArea(stopped.y, 16, 0, 0, 130);  // (16 × 8) >> 3 = 16: trunc(2.5) + 128
    // Nothing of the second macroblock is written, so its Y area stays 0.
    expectArea(stopped.y, 16, 8, 0, 0);

    // Width 20: columns 16-19 hold no macroblock and stay 0; their chroma is
    // the nearest column's.
    DctFrameWriter n(20, 8);
    // The first macroblock codes only its Cr block with (0, 8), giving 129.
    n.prefix(true).skip().skip().skip().skip().block({{0, 8}}).skip();
    // The second macroblock codes Y0 and its Cb block; Cb gets (16 × 8) >> 3 = 16, so trunc(2.5) +
    // 128 = 130.
    n.prefix().block({{0, 40}}).skip().skip().skip().skip().block({{0, 16}}).bits(0, 32);
    const auto narrow = decodeOnly(n.chunk(), 20, 8);
    // Chroma is 8 × 4: two macroblocks of 4 chroma columns each, none for columns 16-19.
    EXPECT_EQ(narrow.cr.size(), 8u * 4u);
    expectArea(narrow.cr, 8, 0, 0, 129);
    expectArea(narrow.cb, 8, 4, 0, 130);
    std::vector<uint8_t> rgba;
    dctToRgba(narrow, rgba);
    ASSERT_EQ(rgba.size(), 20u * 8u * 4u);
    for (uint32_t x = 16; x < 20; ++x)
        EXPECT_EQ(narrow.y[x], 0);
    // Column 19 takes chroma column min(9, 7) = 7 (Cb 130 there, Cr 128).
    const uint8_t* px = &rgba[19 * 4];
    // Red is Y + 1.402 × (Cr - 128), with Y = 0 and Cr = 128 at column 7: 0.
    EXPECT_EQ(px[0], 0);
    // Blue adds 1.772 × (130 - 128) = 3.544, rounded to 4.
    EXPECT_EQ(px[2], static_cast<uint8_t>(std::trunc(1.772 * (narrow.cb[7] - 128.0) + 0.5)));
}

TEST(Dct, HandTypedChunks)
{
    // 8×8, Y0 coded with "0100" (run 0 level 2) then end of block; the rest
    // not coded. Bytes from offset 16 are pair-swapped.
    const std::vector<uint8_t> first = {'m', 'T', 'C', 'D', 28, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x29, 0x00, 0x00};
    const auto a = decodeOnly(first, 8, 8);
    expectArea(a.y, 8, 0, 0, 128);  // F00 = (2 × 8) >> 3 = 2: trunc(0.75) + 128
    expectArea(a.y, 8, 4, 0, 0);
    expectArea(a.y, 8, 0, 4, 0);
    EXPECT_EQ(a.cb, std::vector<uint8_t>(16, 128));

    // Y0: escape run 0 level 8, end; Y1: "0000110" (0, 4), "011" (1, 1), end.
    const std::vector<uint8_t> second = {'m', 'T', 'C', 'D', 32, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x20, 0x86, 0x22, 0x00, 0x70, 0, 0};
    const auto b = decodeOnly(second, 8, 8);
    expectArea(b.y, 8, 0, 0, 129);
    int f[64] = {};
    f[0] = 4;                 // (4 × 8) >> 3
    f[dct::kZigzag[2]] = 2;   // k = 2, weight 19: 19 >> 3
    ASSERT_EQ(dct::kZigzag[2], 8);
    for (int v = 0; v < 4; ++v)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(b.y, 8, 4 + x, v), reference(f, v, x));
    expectArea(b.y, 8, 0, 4, 0);
}

// Random blocks through the writer: the decoder's skipped-zero sum matches
// the full formula bit for bit.
TEST(Dct, RandomBlocksMatchTheFormula)
{
    // A fixed seed makes the xorshift sequence, and so every block, the same on each run.
    uint64_t s = 12345;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 20);
    };
    const uint32_t w = 32, h = 16;
    DctFrameWriter wr(w, h);
    std::vector<std::array<int, 64>> expected;
    for (int mb = 0; mb < 8; ++mb) {
        // Varies the prefix flag across macroblocks 0, 3 and 6.
        wr.prefix(mb % 3 == 0);
        for (int b = 0; b < 6; ++b) {
            std::array<int, 64> f{};
            std::vector<std::pair<int, int>> pairs;
            int k = -1;
            // Each block gets 1 to 12 pairs. Roughly one in three levels becomes negative and
            // tripled, -3 to -21.
            const int n = 1 + static_cast<int>(next() % 12);
            for (int i = 0; i < n; ++i) {
                const int run = static_cast<int>(next() % 6);
                int level = static_cast<int>(next() % 7) + 1;
                if (next() % 3 == 0)
                    level = -level * 3;
                // Stops before a run would pass scan position 63.
                if (k + run + 1 > 63)
                    break;
                pairs.push_back({run, level});
                k += run + 1;
                f[dct::kZigzag[static_cast<size_t>(k)]] = (level * dct::kMat[static_cast<size_t>(k)]) >> 3;
            }
            wr.block(pairs);
            expected.push_back(f);
        }
    }
    wr.bits(0, 32);
    const auto frame = decodeOnly(wr.chunk(), w, h);
    // Chroma width is half of 32.
    const uint32_t cw = 16;
    for (size_t i = 0; i < expected.size(); ++i) {
        const uint32_t mb = static_cast<uint32_t>(i / 6), b = static_cast<uint32_t>(i % 6);
        // Two rows of four macroblocks: q is the column and r the row.
        const uint32_t q = mb % 4, r = mb / 4;
        int f[64];
        std::copy(expected[i].begin(), expected[i].end(), f);
        for (int v = 0; v < 4; ++v) {
            for (int x = 0; x < 4; ++x) {
                uint8_t got;
                // Blocks 0-3 tile the 8×8 luma area, b & 1 choosing the horizontal half and b >> 1
                // the vertical one; block 4 is Cr and block 5 is Cb.
                if (b < 4)
                    got = at(frame.y, w, 8 * q + 4 * (b & 1) + x, 8 * r + 4 * (b >> 1) + v);
                else
                    got = at(b == 4 ? frame.cr : frame.cb, cw, 4 * q + x, 4 * r + v);
                ASSERT_EQ(got, reference(f, v, x)) << "block " << i << " at " << x << "," << v;
            }
        }
    }
}

TEST(Dct, ColourConversion)
{
    DctFrame f;
    f.width = f.height = 8;
    f.y.assign(64, 128);
    f.cb.assign(16, 128);
    f.cr.assign(16, 128);
    // rgba starts at 3 bytes; dctToRgba sizes it to 8 × 8 × 4 = 256.
    std::vector<uint8_t> rgba(3, 7);
    dctToRgba(f, rgba);
    ASSERT_EQ(rgba.size(), 256u);
    // Neutral chroma and Y 128 give grey with opaque alpha.
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{128, 128, 128, 255}));

    f.y.assign(64, 0);
    f.cr.assign(16, 255);
    dctToRgba(f, rgba);
    EXPECT_EQ(rgba[0], 178);  // trunc(1.402 × 127 + 0.5)
    // With Y = 0 and Cr = 255, green works out below zero and is clamped to 0; blue has neutral Cb
    // and stays 0.
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[2], 0);

    // Below 8 samples there are no chroma planes: pixels are grey.
    const auto small = decodeOnly(DctFrameWriter(4, 6).chunk(), 4, 6);
    // A 4×6 frame is under 8 samples wide, so it gets no chroma planes.
    EXPECT_TRUE(small.cb.empty());
    DctFrame tiny = small;
    for (size_t i = 0; i < tiny.y.size(); ++i)
        tiny.y[i] = static_cast<uint8_t>(10 * i);
    dctToRgba(tiny, rgba);
    ASSERT_EQ(rgba.size(), 4u * 6u * 4u);
    for (size_t i = 0; i < tiny.y.size(); ++i)
        EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 4 * i, rgba.begin() + 4 * i + 4),
                  (std::vector<uint8_t>{tiny.y[i], tiny.y[i], tiny.y[i], 255}));
}
