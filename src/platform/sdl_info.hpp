#pragma once
// SDL facts the launcher shows, for code that must not include SDL.
#include <string>

namespace vd26::platform {

struct SdlVersions {
    int runMajor, runMinor, runPatch;         // the library loaded now
    int builtMajor, builtMinor, builtPatch;   // the headers built against
};
SdlVersions sdlVersions();

// SDL's name of a scancode (a USB HID usage), "" when SDL has none.
std::string scancodeName(int scancode);

} // namespace vd26::platform
