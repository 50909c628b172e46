#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formats/screen_layout.hpp"
#include "presentation/compositor/hit_test.hpp"

namespace {

TEST(WidgetHit, BoxesAndPolygons)
{
    struct Case {
        std::optional<std::string> points;
        float x, y;
        bool hit;
    };
    const std::vector<Case> cases = {
        // A 100 x 20 box at (10, 10), right and bottom edges excluded.
        {std::nullopt, 10, 10, true},
        {std::nullopt, 110, 15, false},
        {std::nullopt, 109.9f, 29.9f, true},
        {std::nullopt, 50, 30, false},
        {std::nullopt, 9.9f, 15, false},
        // An odd count drops the leading number: the rectangle 0..100 x 0..50.
        {"4 0 0 100 0 100 50 0 50", 50, 25, true},
        {"4 0 0 100 0 100 50 0 50", 150, 25, false},
        {"4 0 0 100 0 100 50 0 50", 5, 5, true}, // outside the box, inside the polygon
        // Separators of any kind, decimals from a dot, a stray minus skipped.
        {"(0,0) - (60;0) - (.5e2 , 40)", 45, 20, true},
        {"(0,0) - (60;0) - (.5e2 , 40)", 20, 30, false},
        {"-10,-10 30,-10 30,30 -10,30", 0, 0, true}, // minus signs read as signs
        // Fewer than three points fall back to the box.
        {"10,20", 50, 15, true},
        {"10,20", 5, 5, false},
        {"none at all", 50, 15, true},
        {"5 - x", 5, 5, false},
        {"1 2 3 4", 50, 15, true},
        {"1 2 3 4", 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.points.value_or("(box)") << " at " << c.x << "," << c.y);
        vd26::formats::LayoutObject o;
        o.x = 10;
        o.y = 10;
        o.width = 100;
        o.height = 20;
        if (c.points)
            o.props["POINTS"] = *c.points;
        EXPECT_EQ(vd26::presentation::widgetHit(o, c.x, c.y), c.hit);
    }
}

} // namespace
