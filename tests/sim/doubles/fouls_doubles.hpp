#pragma once
// The team sheets the fouls, shoot-out and squad tests play with: a roster
// size, and the position code and quality of each squad member, per team.
// The player code reads them from match data, which stubMatchData() builds.

namespace vd26::sim {
struct MatchData;
}

namespace vd26::sim::doubles {

struct SheetStub {
    int rosterSize[2] = {22, 22};
    int position[2][22] = {};
    int quality[2][22] = {};
};

SheetStub& sheetStub();
// Two 22-player rosters of zeros.
void resetSheetStub();
// Match data whose two team sheets hold the stub's rosters (rating = quality,
// position code = position), rebuilt from the stub on every call at the
// same address: call it again after changing the stub.
MatchData const& stubMatchData();

} // namespace vd26::sim::doubles
