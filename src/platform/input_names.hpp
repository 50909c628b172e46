#pragma once
// Lookups of SDL's input names, for code that must not include SDL itself (the
// settings reader checks bindings with them). None needs SDL to be initialised.

namespace vd26::platform {

// The scancode SDL gives a key name, 0 when SDL knows no such key.
int scancodeFromName(const char* name);
// The gamepad button SDL gives a button name, -1 when none.
int padButtonFromName(const char* name);
// The gamepad axis SDL gives an axis name, -1 when none. A name that starts
// with a sign is refused: SDL would skip the sign and accept "-leftx".
int padAxisFromName(const char* name);

// SDL's axis numbers of the two triggers (the other four are stick axes).
inline constexpr int kPadAxisLeftTrigger = 4;
inline constexpr int kPadAxisRightTrigger = 5;

} // namespace vd26::platform
