/*
 * Thin lookups that turn input names into SDL's numbers so callers need not include SDL. The
 * static_asserts tie the header's trigger constants to SDL's enum, so any mismatch fails the
 * build.
 */
#include "platform/input_names.hpp"

#include <SDL.h>

namespace vd26::platform {

static_assert(kPadAxisLeftTrigger == SDL_CONTROLLER_AXIS_TRIGGERLEFT);
static_assert(kPadAxisRightTrigger == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

int scancodeFromName(const char* name)
{
    return static_cast<int>(SDL_GetScancodeFromName(name));
}

int padButtonFromName(const char* name)
{
    return static_cast<int>(SDL_GameControllerGetButtonFromString(name));
}

int padAxisFromName(const char* name)
{
    // Only a leading sign is refused here; every other spelling goes to SDL's own lookup.
    if (name[0] == '+' || name[0] == '-')
        return SDL_CONTROLLER_AXIS_INVALID;
    return static_cast<int>(SDL_GameControllerGetAxisFromString(name));
}

} // namespace vd26::platform
