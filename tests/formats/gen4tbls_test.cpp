#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/format_error.hpp"
#include "formats/gen4tbls.hpp"

using namespace vd26::formats;
using vd26::FormatError;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Byte i of a table holds i * 7 + 3, so every position is distinguishable.
std::vector<uint8_t> patterned(size_t n)
{
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(i * 7 + 3);
    return out;
}

} // namespace

TEST(Gen4FmtTable, ColumnsOfSignedBytesOrBigEndianWords)
{
    struct Case {
        size_t size;
        bool wide;
        uint64_t rows;
    };
    const Case cases[] = {{68, false, 4}, {4352, true, 128}, {4369, false, 257}, {4335, false, 255}, {17, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto bytes = patterned(c.size);
        const auto t = Gen4FmtTable::parse(bytes, "G98KO.FMT");
        EXPECT_EQ(t.name, "G98KO.FMT");
        EXPECT_EQ(t.columns, 17u);
        EXPECT_EQ(t.wide, c.wide);
        EXPECT_EQ(t.rows, c.rows);
        ASSERT_EQ(t.values.size(), 17 * c.rows);
        const size_t columnBytes = c.size / 17;
        for (uint64_t col : {uint64_t(0), uint64_t(9), uint64_t(16)}) {
            for (uint64_t row : {uint64_t(0), c.rows - 1}) {
                const size_t at = static_cast<size_t>(col * columnBytes + (c.wide ? 2 * row : row));
                const uint16_t expected = c.wide ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1])
                                                 : static_cast<uint16_t>(static_cast<int8_t>(bytes[at]));
                EXPECT_EQ(t.values[col * c.rows + row], expected) << "column " << col << " row " << row;
            }
        }
    }
    // Signed bytes widen: 0xFF reads as 0xFFFF, 0x7F as 0x007F.
    std::vector<uint8_t> signs(17, 0x7F);
    signs[3] = 0xFF;
    signs[4] = 0x80;
    const auto t = Gen4FmtTable::parse(signs, "s");
    EXPECT_EQ(t.values[3], 0xFFFF);
    EXPECT_EQ(t.values[4], 0xFF80);
    EXPECT_EQ(t.values[5], 0x007F);
}

TEST(Gen4FmtTable, RejectsSizesNotDividedBySeventeen)
{
    for (size_t n : {size_t(0), size_t(18), size_t(16), size_t(4353)}) {
        const std::vector<uint8_t> bytes(n, 1);
        EXPECT_THAT([&] { Gen4FmtTable::parse(bytes, "G98PL.FMT"); },
                    ThrowsMessage<FormatError>(
                        StrEq("G98 fmt table 'G98PL.FMT' size " + std::to_string(n) + " is not a multiple of 17")));
    }
}

TEST(Gen4FmtTable, MemberNamesAndAttributeNames)
{
    EXPECT_TRUE(Gen4FmtTable::isFmtMember("G98KO.FMT"));
    EXPECT_TRUE(Gen4FmtTable::isFmtMember("G98HEAD.FMT"));
    for (const char* name : {"G99KO.FMT", "G98KO.FMM", "g98ko.fmt", "G98X.FMT", "G98KO.FMTX", ""})
        EXPECT_FALSE(Gen4FmtTable::isFmtMember(name)) << name;

    const auto names = Gen4FmtTable::attributeNames();
    std::string joined;
    for (const char* n : names)
        joined += std::string(n) + ",";
    EXPECT_EQ(joined, "Aggression,Acceleration,Attack Bias,Agility,Ball Control,Awareness,Fitness,Creativity,"
                      "Passing,Heading,Reaction,Pass Bias,Shot Power,Shot Bias,Speed,Shot Accuracy,Tackle,");
}
