#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/fclg_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/layouts.hpp"
#include "synthtree/tree_texts.hpp"
#include "formats/big.hpp"
#include "formats/refpack.hpp"
#include "formats/fclg.hpp"

using vd26::FormatError;
using vd26::synthtree::bytesOf;
using vd26::synthtree::writeFclg;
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
    for (const auto& t : vd26::synthtree::syntheticTexts())
        expected.push_back(t);
    expected.pop_back(); // the generated list ends in an empty text, which trailing NULs lose
    EXPECT_EQ(strings, expected);
}

// Every text id the tree's screens, boards and pop-ups name, and every id the
// painters ask for by number, is a word of the tree's table: no empty text
// and none of the "T<id>" placeholders the table keeps for unused ids.
TEST(SyntheticTree, EveryTextItsScreensShowIsAWord)
{
    const auto root = vd26::fixtures::sharedTree();
    const auto strings = parse(vd26::readFile(vd26::findCaseInsensitive(root, "COMMON/FCENG.BIN")));
    std::map<std::string, uint32_t> messages;
    for (const auto& [name, value] : vd26::synthtree::syntheticMessages())
        messages[name] = value;

    // Layout name -> LAY text: the archives' members (packed or not) and the
    // loose layouts.
    std::map<std::string, std::string> layouts;
    for (const char* archive : {"FE/PACK/LAYOUTS/LAYOUTS.BIG", "FE/PACK/LAYOUTS/IGLAY.BIG"}) {
        const auto bytes = vd26::readFile(vd26::findCaseInsensitive(root, archive));
        const auto big = vd26::formats::BigArchive::parse(bytes);
        for (const auto& e : big.entries) {
            const auto text = vd26::formats::refpack::decompressIfNeeded(vd26::formats::BigArchive::payload(bytes, e));
            layouts[e.name] = std::string(text.begin(), text.end());
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(vd26::findCaseInsensitive(root, "FE/INGAME")))
        // The layout-format fixtures there (SYN...) are no screen of the game.
        if ((entry.path().extension() == ".LAY" || entry.path().extension() == ".lay") &&
            !entry.path().filename().string().starts_with("Syn") && !entry.path().filename().string().starts_with("SYN"))
            {
            const auto bytes = vd26::readFile(entry.path());
            layouts[entry.path().filename().string()] = std::string(bytes.begin(), bytes.end());
        }
    ASSERT_GT(layouts.size(), 60u);

    std::vector<std::pair<std::string, long>> ids; // where, id
    for (const auto& [name, text] : layouts) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            std::string key = line.substr(0, eq);
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            std::string value = line.substr(eq + 1);
            value = value.substr(0, value.find(';'));
            std::erase(value, '"');
            std::erase(value, '\r');
            if (key == "textid" || key == "help") {
                if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0]))) {
                    if (std::stol(value) != 0) // 0: no text
                        ids.emplace_back(name + " " + key, std::stol(value));
                }
                else if (key == "textid")
                    ids.emplace_back(name + " " + value, messages.at(value.substr(0, value.find_first_of(" \t,"))));
            } else if (key == "rows") {
                // The row count, then per row its label, a flag, the number
                // of choices and the choices.
                std::vector<long> n;
                std::istringstream list(value);
                for (std::string item; std::getline(list, item, ',');)
                    n.push_back(std::stol(item));
                for (size_t i = 1; i + 2 < n.size(); i += 3 + size_t(n[i + 2]))
                    for (long k = 0; k <= n[i + 2]; ++k)
                        ids.emplace_back(name + " rows", n[k == 0 ? i : i + 2 + size_t(k)]);
            }
        }
    }
    // Ids the painters ask for by number: the statistics and summary boards,
    // team management, camera, practice and highlights boards, the pop-ups,
    // the set-up screens' bar captions and stadiums, the squad grid's
    // positions, the league buttons and the credits.
    for (long id : {28, 858, 776, 1553, 1382, 516, 392, 758, 354, 781, 1708, 1771, 329, 1862, 1351, 1603, 748, 1788,
                    946, 250, 1379, 1025, 573, 249, 1468, 1011, 1545, 1546, 1104, 175, 306, 405, 633, 769, 1757, 1711,
                    353, 379, 295, 751, 1249, 1920, 374, 1267, 1263, 899, 1484, 885, 232, 220, 1256, 258, 1691, 1330,
                    1741, 1278, 965, 966, 1315, 1316, 1750, 1751, 1752, 1753, 1754, 1897, 810, 1801, 979, 1531, 982,
                    1070, 1534, 981, 1533, 233, 508, 509, 510, 511, 1186})
        ids.emplace_back("painter", id);

    for (const auto& [where, id] : ids) {
        SCOPED_TRACE(where + " " + std::to_string(id));
        ASSERT_GT(id, 0);
        ASSERT_LT(size_t(id), strings.size());
        const std::string& s = strings[size_t(id)];
        EXPECT_FALSE(s.empty());
        EXPECT_FALSE(s.size() > 1 && s[0] == 'T' && std::all_of(s.begin() + 1, s.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) << s;
    }
}
