#pragma once
// Knobs and logs of the doubles that the fouls, shoot-out and squad tests
// lean on: what the team-sheet reads answer (a roster size, and the position
// code and quality of each squad member, per team) and the match events
// dispatched.
#include <utility>
#include <vector>

namespace vd26::sim::doubles {

struct SheetStub {
    int rosterSize[2] = {22, 22};
    int position[2][22] = {};
    int quality[2][22] = {};
};

SheetStub& sheetStub();
// Two 22-player rosters of zeros; also empties the dispatch log.
void resetSheetStub();

// {code, team} of every Match_dispatchEvent call, in order.
std::vector<std::pair<int, int>>& dispatched();

} // namespace vd26::sim::doubles
