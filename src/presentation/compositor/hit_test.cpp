/*
 * Decides whether a point lies on a layout object. If the object's POINTS property yields at least
 * three vertex pairs, an even-odd crossing test is run against that polygon; otherwise the test
 * uses the object's box.
 */
#include "presentation/compositor/hit_test.hpp"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/screen_layout.hpp"

namespace vd26::presentation {

namespace {

bool inBox(const formats::LayoutObject& o, float px, float py)
{
    // Half-open: the left and top edges count, the right and bottom do not, so two boxes that
    // share an edge never both claim a point on it.
    return float(o.x) <= px && px < float(o.x) + float(o.width) && float(o.y) <= py && py < float(o.y) + float(o.height);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Every number of the text; other characters, and a minus sign no number
// follows, are skipped.
std::vector<float> numbersOf(const std::string& text)
{
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        const bool starts = isDigit(*p) || *p == '-' || (*p == '.' && isDigit(p[1]));
        if (!starts) {
            ++p;
            continue;
        }
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        // A lone '-' makes strtof consume nothing. Stepping one character keeps the loop moving.
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(v);
        p = end;
    }
    return out;
}

} // namespace

bool widgetHit(const formats::LayoutObject& object, float px, float py)
{
    const std::string* points = object.prop("POINTS");
    if (!points)
        return inBox(object, px, py);
    std::vector<float> n = numbersOf(*points);
    size_t first = 0;
    // An odd count of three or more means a leading vertex count. For example, "3 0 0 10 0 0 10"
    // gives 7 numbers, and after the first is skipped they form three pairs. The count itself is
    // not compared with the pairs.
    if (n.size() >= 3 && n.size() % 2 == 1)
        first = 1; // a leading count
    const size_t count = (n.size() - first) / 2;
    if (count < 3)
        return inBox(object, px, py);
    bool inside = false;
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const float xi = n[first + 2 * i], yi = n[first + 2 * i + 1];
        const float xj = n[first + 2 * j], yj = n[first + 2 * j + 1];
        // The edge must straddle the horizontal line through py, which also guarantees yi != yj
        // for the division. Each crossing to the right of px flips inside.
        if ((py < yi) != (py < yj) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

} // namespace vd26::presentation
