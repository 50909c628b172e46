#pragma once
// SDL facts the launcher shows, for code that must not include SDL.
#include <string>

namespace vd26::platform {

// SDL's name of a scancode (a USB HID usage), "" when SDL has none.
std::string scancodeName(int scancode);

} // namespace vd26::platform
