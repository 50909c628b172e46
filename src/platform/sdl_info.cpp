#include "platform/sdl_info.hpp"

#include <SDL.h>

namespace vd26::platform {

std::string scancodeName(int scancode)
{
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

} // namespace vd26::platform
