// The team-sheet answers the player-data doubles give (see the header).
#include "sim/doubles/fouls_doubles.hpp"

#include <algorithm>

#include "sim/data/data.hpp"

namespace vd26::sim::doubles {

// A function-local static, so every caller in the process edits the same stub until resetSheetStub
// overwrites it with a default one.
SheetStub& sheetStub()
{
    static SheetStub stub;
    return stub;
}

void resetSheetStub()
{
    sheetStub() = SheetStub{};
}

MatchData const& stubMatchData()
{
    // The data is kept static so the returned reference stays valid. Each call rewrites both
    // sheets from the current stub, so references taken earlier see the new rosters.
    static MatchData data;
    const SheetStub& stub = sheetStub();
    for (int t = 0; t < 2; ++t) {
        auto& players = data.sheets[t].players;
        // A negative roster size gives an empty sheet. assign also drops the players from the
        // previous call.
        players.assign(static_cast<size_t>(std::max(stub.rosterSize[t], 0)), formats::FcdbPlayer{});
        // The 22 guard keeps the index inside the stub's arrays; players beyond 22 keep default
        // values.
        for (size_t s = 0; s < players.size() && s < 22; ++s) {
            players[s].position = static_cast<uint8_t>(stub.position[t][s]);
            players[s].rating = static_cast<uint8_t>(stub.quality[t][s]);
        }
    }
    return data;
}

} // namespace vd26::sim::doubles
