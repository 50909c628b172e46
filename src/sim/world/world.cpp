#include "sim/world/world.hpp"

namespace vd26::sim {

Pitch Pitch::make(int size)
{
    static constexpr int32_t kL[4] = {5664, 5376, 5088, 4800};
    static constexpr int32_t kW[4] = {4080, 3840, 3648, 3600};
    // Compared unsigned: a negative size also falls back to size 2.
    const unsigned index = static_cast<unsigned>(size) <= 3 ? static_cast<unsigned>(size) : 2;
    const int32_t W = kW[index];
    const int32_t L = kL[index];
    const int32_t hw = W >> 1;
    const int32_t hl = L >> 1;

    Pitch p;
    p.width = W;
    p.length = L;
    p.outerLength = L + 2592;
    p.outerWidth = W + 2112;
    p.halfWidth = hw;
    p.halfLength = hl;
    p.boxHalfWidth = 1056;
    p.boxLine = hl - 864;
    p.goalAreaHalfWidth = 480;
    p.goalHalfWidth = 228;
    p.goalAreaLine = hl - 288;
    p.spotLine = hl - 576;
    p.goalLineZ[0] = -hl;
    p.goalLineZ[1] = hl;
    p.widthFifth = W / 5;
    p.lengthFifth = L / 5;
    p.widthQuarter = W >> 2;
    p.lengthQuarter = L >> 2;
    p.widthThird = W / 3;
    p.lengthThird = L / 3;
    p.spare432 = 432;
    // A truncated reciprocal of the half-length, scaled by 65536: 65536 / 2832 is 23 for size 0.
    p.invHalfLength = 65536 / hl;
    p.outerHalfWidth = hw + 1056;
    p.outerHalfLength = hl + 1296;
    p.entryPoint[0] = {hw + 720, 0, -80};
    p.entryPoint[1] = {hw + 720, 0, 80};
    p.sidePoint[0] = {hw - 480, 0, -112};
    p.sidePoint[1] = {hw - 480, 0, 112};
    p.spotZ[0] = 576 - hl;
    p.spotZ[1] = hl - 576;
    // Plus or minus a sixth of the length, 944 for size 0.
    p.thirdLine[0] = -(L / 6);
    p.thirdLine[1] = L / 6;
    return p;
}

} // namespace vd26::sim
