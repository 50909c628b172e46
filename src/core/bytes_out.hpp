#pragma once
// Little-endian appenders for the formats the programs write (save frames,
// slots, replays); the counterpart of Reader's little-endian reads.
#include <cstdint>
#include <vector>

namespace vd26 {

inline void putLe16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void putLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

} // namespace vd26
