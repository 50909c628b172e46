#pragma once
// Rows of the option lists: the options screen's four tabs and the in-game
// option pages both read them from a "ROWS" property, a comma list of numbers:
// the row count, then per row its text id, a second number and a choice count
// followed by that many choice text ids.
#include <string_view>
#include <vector>

namespace vd26::app {

// The language string that marks the music-volume row.
inline constexpr int kVolumeRowText = 1186;

struct OptRow {
    int textId = 0;
    int second = 0;           // kept, not interpreted
    std::vector<int> choices; // language-string indices; empty: no choice list
    bool operator==(const OptRow&) const = default;
};

// Rows from a "ROWS" value. Pieces that are not a whole signed decimal are
// skipped, one that overflows 32 bits reads 0; fewer than four numbers give no
// rows. Counts come from the data and allocate nothing up front.
std::vector<OptRow> parseRowsList(std::string_view rows);
// Rows of options tab 0..3: the "ROWS" of the layout's list object lst<tab+1>.
// The volume row never has choices: its value is the music volume.
std::vector<OptRow> parseOptionTab(std::string_view layoutText, int tab);

} // namespace vd26::app
