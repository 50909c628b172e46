#pragma once
// A path as the program's messages quote it.
#include <string>
#include <string_view>

namespace vd26::app {

// The path in double quotes, with quotes and backslashes in it escaped by a
// backslash.
inline std::string quotedPath(std::string_view path)
{
    std::string q = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

} // namespace vd26::app
