#pragma once
// Reads back what a window shows, for the tests that present to one. Kept
// apart because Xlib's names (Window, None, Bool ...) clash with ours.
#include "render/types.hpp"

struct SDL_Window;

namespace vd26::render::kit {

// The X server's pixels of the whole window as RGBA rows from the top, alpha
// 255. Throws std::runtime_error when the window is not an X11 window.
Image windowPixels(SDL_Window* window);

} // namespace vd26::render::kit
