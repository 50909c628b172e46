#include "sim/doubles/doubles.hpp"

// Each area adds its doubles in its own file beside this one.
