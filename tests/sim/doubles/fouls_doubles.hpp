#pragma once
// What the doubles of the team-sheet reads answer for the fouls, shoot-out
// and squad tests: a roster size, and the position code and quality of each
// squad member, per team.

namespace vd26::sim::doubles {

struct SheetStub {
    int rosterSize[2] = {22, 22};
    int position[2][22] = {};
    int quality[2][22] = {};
};

SheetStub& sheetStub();
// Two 22-player rosters of zeros.
void resetSheetStub();

} // namespace vd26::sim::doubles
