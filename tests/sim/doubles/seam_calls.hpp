#pragma once
// The call log of the seam doubles: each double records its name so a test can
// check which operations match control called and in what order.
#include <string>
#include <vector>

namespace vd26::sim::doubles {

std::vector<std::string>& seamCalls();
void seamCall(const char* name);

} // namespace vd26::sim::doubles
