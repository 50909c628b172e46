#pragma once
#include <cstdint>

namespace vd26::tournament {

// A team that is not known yet (an open bracket slot, an unplayed match, no
// champion): every 32-bit team field uses this one value.
inline constexpr uint32_t kNoTeam = 0xFFFFFFFFu;

} // namespace vd26::tournament
