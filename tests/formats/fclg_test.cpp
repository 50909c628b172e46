#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/fclg_writer.hpp"
#include "fixtures/tree.hpp"
#include "fixtures/tree_texts.hpp"
#include "formats/fclg.hpp"

using vd26::FormatError;
using vd26::fixtures::bytesOf;
using vd26::fixtures::writeFclg;
using vd26::formats::FclgStrings;
using testing::ElementsAre;
using vd26::fixtures::throwsFormat;

namespace {

std::vector<std::string> parse(const std::vector<uint8_t>& bytes)
{
    return FclgStrings::parse(bytes).strings;
}

std::vector<uint8_t> raw(std::string_view s)
{
    return bytesOf(s);
}

} // namespace

TEST(FclgStrings, SplitsAtEveryNul)
{
    using namespace std::string_view_literals;
    EXPECT_THAT(parse(raw("FCLG\0"sv)), ElementsAre("FCLG"));
    EXPECT_THAT(parse(raw("FCLG\0A\0\0B\0\0\0"sv)), ElementsAre("FCLG", "A", "", "B"));
    // The last string needs no NUL.
    EXPECT_THAT(parse(raw("FCLG\0Start\0Quit"sv)), ElementsAre("FCLG", "Start", "Quit"));
    // Bytes from 0x80 up are kept as stored.
    EXPECT_THAT(parse(writeFclg({"Equipe \xC9t\xE9", "\x80\xFF"})), ElementsAre("FCLG", "Equipe \xC9t\xE9", "\x80\xFF"));
}

TEST(FclgStrings, DropsTheTrailer)
{
    const std::vector<std::string> texts = {"Play", "", "Options"};
    EXPECT_EQ(parse(writeFclg(texts, true)), parse(writeFclg(texts, false)));
    EXPECT_THAT(parse(writeFclg(texts, true)), ElementsAre("FCLG", "Play", "", "Options"));

    // Text that happens to end in the trailer's first four bytes loses its last
    // eight bytes all the same.
    using namespace std::string_view_literals;
    EXPECT_THAT(parse(raw("FCLG\0Hello\0cRCabcd"sv)), ElementsAre("FCLG", "Hello"));
    EXPECT_THAT(parse(raw("FCLG\0cRCabcd"sv)), ElementsAre("FCLG"));
}

TEST(FclgStrings, RejectsOtherFiles)
{
    using namespace std::string_view_literals;
    for (auto bytes : {raw("FCLG"sv), raw("FCLGx"sv), raw("FCLX\0A\0"sv), raw(""sv), raw("FC"sv)}) {
        SCOPED_TRACE(std::string(bytes.begin(), bytes.end()));
        EXPECT_THAT([&] { FclgStrings::parse(bytes); },
                    throwsFormat("not an FCLG string table"));
    }
}

TEST(SyntheticTree, LanguageTextsStartAfterTheMagic)
{
    const auto path = vd26::findCaseInsensitive(vd26::fixtures::sharedTree(), "COMMON/FCENG.BIN");
    const auto strings = parse(vd26::readFile(path));
    std::vector<std::string> expected = {"FCLG"};
    for (const auto& t : vd26::fixtures::syntheticTexts())
        expected.push_back(t);
    expected.pop_back(); // the generated list ends in an empty text, which trailing NULs lose
    EXPECT_EQ(strings, expected);
}
