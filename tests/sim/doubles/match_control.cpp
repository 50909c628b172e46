// The match-control doubles that nothing else provides; see the header.
#define VD26_MATCH_CONTROL_OWN_ONLY
#include "sim/doubles/match_control_doubles.hpp"
