#include "core/ascii.hpp"

#include <gtest/gtest.h>

#include "core/bytes_out.hpp"

using namespace vd26;

TEST(Ascii, FoldsOnlyAsciiLetters)
{
    // Bytes of other code pages (CP-1252 accents, UTF-8 lead bytes) and the
    // neighbours of the letter ranges stay as they are.
    struct Case {
        std::string in, lower, upper;
    };
    const Case cases[] = {
        {"Abc-XYZ_09", "abc-xyz_09", "ABC-XYZ_09"},
        {"@[`{", "@[`{", "@[`{"},
        {"\xC9t\xE9", "\xC9t\xE9", "\xC9T\xE9"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asciiLowered(c.in), c.lower);
        EXPECT_EQ(asciiUppered(c.in), c.upper);
    }
    EXPECT_TRUE(asciiEqualNoCase("RPLY0001.DAT", "rply0001.dat"));
    EXPECT_FALSE(asciiEqualNoCase("\xC9", "\xE9"));
    EXPECT_FALSE(asciiEqualNoCase("abc", "abcd"));
}

TEST(BytesOut, AppendsLittleEndian)
{
    std::vector<uint8_t> out{0xAA};
    putLe16(out, 0x1234);
    putLe32(out, 0x89ABCDEF);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xAA, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89}));
}
