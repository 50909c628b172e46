#include "formats/qkxa.hpp"

namespace vd26::formats::qkxa {

// XA filter table {0, 0}, {60, 0}, {115, -52}, {98, -55} (1/64 units), times 4.
const std::array<std::array<int32_t, 2>, 4> kXaCoef = {{{0, 0}, {240, 0}, {460, -208}, {392, -220}}};

} // namespace vd26::formats::qkxa
