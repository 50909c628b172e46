/*
 * Converts Windows-1252 text to UTF-8 a byte at a time. Bytes 0x80..0x9F are looked up in a
 * 32-entry table of code points, and every other byte is taken as the code point of the same
 * value. appendUtf8 then encodes each code point.
 */
#include "formats/cp1252.hpp"

#include <cstdint>

namespace vd26::formats {

namespace {

// Code points of the bytes 0x80..0x9F; the undefined ones are U+FFFD.
constexpr char32_t kHigh[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Encodes in one to three bytes, and every code point passed in here is below 0x10000. For 0xE9,
// 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    // Each input byte yields one to three output bytes, so the input size is a lower bound.
    out.reserve(text.size());
    for (char c : text) {
        const uint8_t b = static_cast<uint8_t>(c);
        appendUtf8(out, b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : char32_t(b));
    }
    return out;
}

} // namespace vd26::formats
