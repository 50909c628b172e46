/*
 * Reports the SDL version loaded at run time beside the one the headers were built against, and
 * SDL's name for a scancode.
 */
#include "platform/sdl_info.hpp"

#include <SDL.h>

namespace vd26::platform {

SdlVersions sdlVersions()
{
    SDL_version run;
    SDL_GetVersion(&run);
    return {run.major, run.minor, run.patch, SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL};
}

std::string scancodeName(int scancode)
{
    // Values at or below SDL_SCANCODE_UNKNOWN or at or past SDL_NUM_SCANCODES return "" without
    // asking SDL.
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

} // namespace vd26::platform
