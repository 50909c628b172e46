#pragma once

namespace vd26::launcher {

// Checks the launcher's parts without a window; 0 when all passed, else 1.
int selfTest();

} // namespace vd26::launcher
