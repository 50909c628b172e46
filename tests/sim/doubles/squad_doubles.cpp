// Stand-ins for the squad and substitution operations that team set-up calls.
#include "sim/squad.hpp"
#include "sim/world.hpp"

#include "sim/doubles/doubles.hpp"
#include "sim/doubles/seam_calls.hpp"

VD26_TEST_DOUBLE void vd26::sim::Team_humanAfterSendOff(World&, int, int) { doubles::seamCall("Team_humanAfterSendOff"); }
VD26_TEST_DOUBLE void vd26::sim::Team_assignPositions_49EB10(World&, int) { doubles::seamCall("Team_assignPositions_49EB10"); }
VD26_TEST_DOUBLE void vd26::sim::Team_allocateTakers_4A0AA0(World&, int) { doubles::seamCall("Team_allocateTakers_4A0AA0"); }
VD26_TEST_DOUBLE void vd26::sim::Team_reapplyRecords_4A08FC(World&, int) { doubles::seamCall("Team_reapplyRecords_4A08FC"); }
