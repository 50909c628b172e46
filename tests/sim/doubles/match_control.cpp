#include "sim/doubles/match_control_doubles.hpp"
