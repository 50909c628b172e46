#pragma once
// Layout objects built in code for the compositor tests and benchmark.
#include <string>
#include <utility>
#include <vector>

#include "formats/screen_layout.hpp"

namespace vd26::presentation::testkit {

// FNAME also fills the object's file name, as the layout builder does.
inline formats::LayoutObject layoutObject(int type, std::string name, int x, int y, int w, int h,
                                          std::vector<std::pair<std::string, std::string>> props = {})
{
    formats::LayoutObject o;
    o.type = type;
    o.name = std::move(name);
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    for (auto& [k, v] : props) {
        if (k == "FNAME")
            o.fname = v;
        o.props[k] = std::move(v);
    }
    return o;
}

} // namespace vd26::presentation::testkit
