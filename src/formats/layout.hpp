#pragma once
// LAY text: the INI-like description of every front-end screen, pop-up and
// in-game board. The document is a faithful record of the text; meaning is
// given to it by ScreenLayout::build (screen_layout.hpp).
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::formats {

// Equality after folding a-z to A-Z only; every other byte compares as is.
// The one case-insensitive comparison of layouts and message tables.
bool iequals(std::string_view a, std::string_view b);

struct LayoutEntry {
    std::string key;      // text before the first '=', trimmed, never empty
    std::string value;    // text after it, trimmed, one enclosing "" pair removed
    std::string platform; // {tag} in front of the line, upper-cased; empty when none
    int line = 0;         // 1-based
};

struct LayoutSection {
    std::string name;     // text between '[' and the first ']', trimmed
    std::string platform; // {tag} in front of the header, upper-cased
    int line = 0;
    std::vector<LayoutEntry> entries;
};

struct LayoutDocument {
    std::string header;                 // the ';' comment of line 1, if any
    std::vector<LayoutEntry> entries;   // lines before the first section
    std::vector<LayoutSection> sections;
    std::vector<std::string> warnings;  // one per skipped malformed line

    // Never throws for content: every malformed line becomes a warning.
    static LayoutDocument parse(std::string_view text);
    // Same, after dropping trailing NUL padding.
    static LayoutDocument parse(std::span<const unsigned char> data);

    // First section whose name matches under iequals, whatever its platform.
    const LayoutSection* section(std::string_view name) const;
};

namespace detail {
// Strips space, tab and carriage return from both ends (nothing else).
std::string_view trim(std::string_view s);
} // namespace detail

} // namespace vd26::formats
