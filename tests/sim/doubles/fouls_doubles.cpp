// The team-sheet answers the player-data doubles give (see the header).
#include "sim/doubles/fouls_doubles.hpp"

namespace vd26::sim::doubles {

SheetStub& sheetStub()
{
    static SheetStub stub;
    return stub;
}

void resetSheetStub()
{
    sheetStub() = SheetStub{};
}

} // namespace vd26::sim::doubles
