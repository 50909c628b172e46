// Rows of the option lists read from "ROWS" values and from the options
// layout's list objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/frontend/option_rows.hpp"

namespace {

using vd26::app::OptRow;
using vd26::app::parseOptionTab;
using vd26::app::parseRowsList;
using Rows = std::vector<OptRow>;

// Each list starts with a row count. Each row then gives an id, a value, a choice count and that
// many choices. Counts are cut to what the list holds, and unreadable pieces are skipped.
TEST(OptionRows, ReadsRowsFromNumberLists)
{
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
    };
    // For example, "2,100,0,2,101,102,200,0,0" reads as 2 rows. The first is id 100, value 0, with
    // 2 choices (101 and 102). The second is id 200, value 0, with 0 choices.
    const Case cases[] = {
        {"two rows, one with choices", "2,100,0,2,101,102,200,0,0", {{100, 0, {101, 102}}, {200, 0, {}}}},
        {"choices cut short by the end", "1,5,0,3,7", {{5, 0, {7}}}},
        {"fewer than four numbers", "1,5,0", {}},
        {"stops when fewer than three remain", "3,1,0,0", {{1, 0, {}}}},
        {"letters, empty and blank pieces skipped", "1,5x,,  ,\t4,0,0", {{4, 0, {}}}},
        {"trailing blank makes a piece unreadable", "1,4 ,9,0,0", {{9, 0, {}}}},
        {"minus sign", "1,-5,0,0", {{-5, 0, {}}}},
        {"lone minus sign skipped", "1,-,6,0,0", {{6, 0, {}}}},
        {"leading blanks and tabs", " 1, \t7,  3,0", {{7, 3, {}}}},
        {"too large for 32 bits reads 0", "1,99999999999,0,0", {{0, 0, {}}}},
        {"32-bit limits fit", "1,2147483647,-2147483648,0", {{2147483647, -2147483648, {}}}},
        {"2147483648 reads 0", "1,2147483648,0,0", {{0, 0, {}}}},
        {"negative choice count: no choices", "2,1,0,-3,2,0,0", {{1, 0, {}}, {2, 0, {}}}},
        {"negative row count", "-1,1,0,0", {}},
        {"row count larger than the list", "2147483647,1,0,1,9", {{1, 0, {9}}}},
        {"choice count larger than the list", "1,1,0,2147483647,4,5", {{1, 0, {4, 5}}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseRowsList(c.text), c.rows);
    }
}

// Mixed case: the list objects are found whatever their spelling.
constexpr const char* kOptionsText = R"([Screen]
NumObjects=3
[Object 0]
ObjectType=1
ObjectName=LST1
Rows=3,1186,0,2,5,6,1200,0,1,1201,1210,0,0
[object 1]
objecttype=1
objectname=Lst3
ROWS=1,1300,1,0
[object 2]
objecttype=1
objectname=lst2
)";

// Tab n reads the list object named lst followed by n+1, in any case. So tab 0 reads LST1, tab 1
// reads lst2, and tab 2 reads Lst3.
TEST(OptionRows, TabsReadTheirListObjects)
{
    // The volume row's value is the music volume: its choices are dropped.
    EXPECT_EQ(parseOptionTab(kOptionsText, 0), (Rows{{1186, 0, {}}, {1200, 0, {1201}}, {1210, 0, {}}}));
    // lst2 is a list object with no ROWS value, so its tab has no rows.
    EXPECT_EQ(parseOptionTab(kOptionsText, 1), Rows{}) << "list without ROWS";
    EXPECT_EQ(parseOptionTab(kOptionsText, 2), (Rows{{1300, 1, {}}}));
    EXPECT_EQ(parseOptionTab(kOptionsText, 3), Rows{}) << "no lst4";
    EXPECT_EQ(parseOptionTab(kOptionsText, 4), Rows{});
    // A negative tab names no list object and gives no rows.
    EXPECT_EQ(parseOptionTab(kOptionsText, -1), Rows{});
    // Empty text holds no objects, so even tab 0 is empty.
    EXPECT_EQ(parseOptionTab("", 0), Rows{});
}

} // namespace
