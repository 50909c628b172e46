#include "platform/gamepads.hpp"

#include <SDL.h>

#include <cmath>

namespace vd26::platform {

namespace {

// Fraction of a stick's or trigger's travel an input needs.
constexpr float kThreshold = 0.6f;

} // namespace

Gamepads::Gamepads(Start start)
{
    // Pad events arrive whether or not a launcher window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL would otherwise turn SIGINT and SIGTERM into quit events nobody
    // reads, and the launcher could no longer be stopped by them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const int result = start ? start(SDL_INIT_GAMECONTROLLER) : SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    ok = result == 0;
    // Only a failed start sets the text: SDL leaves stale messages behind a
    // successful one.
    if (!ok)
        error = SDL_GetError();
}

Gamepads::~Gamepads()
{
    for (auto& [id, pad] : pads)
        SDL_GameControllerClose(pad.handle);
    pads.clear();
    if (ok)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::added(int deviceIndex)
{
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle)
        return false;
    const uint32_t id = static_cast<uint32_t>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle)));
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const char* name = SDL_GameControllerName(handle);
    Pad pad{handle, name ? name : "Gamepad", guid};
    // A pad unplugged and plugged in again before a poll is announced twice
    // under one id; SDL counts opens, so the older handle is closed.
    if (auto it = pads.find(id); it != pads.end()) {
        SDL_GameControllerClose(it->second.handle);
        it->second = std::move(pad);
    } else {
        pads.emplace(id, std::move(pad));
    }
    return true;
}

bool Gamepads::removed(uint32_t id)
{
    const auto it = pads.find(id);
    if (it == pads.end())
        return false;
    SDL_GameControllerClose(it->second.handle);
    pads.erase(it);
    return true;
}

void Gamepads::report(uint32_t id, const char* name, const char* suffix)
{
    if (onInput && name)
        onInput(id, std::string(name) + suffix);
}

void Gamepads::poll()
{
    if (!ok)
        return;
    bool padsChanged = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            padsChanged = added(e.cdevice.which) || padsChanged;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            padsChanged = removed(static_cast<uint32_t>(e.cdevice.which)) || padsChanged;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            report(static_cast<uint32_t>(e.cbutton.which),
                   SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)));
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = static_cast<float>(e.caxis.value) / 32767.0f;
            if (std::fabs(v) < kThreshold)
                break;
            const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            report(static_cast<uint32_t>(e.caxis.which), SDL_GameControllerGetStringForAxis(axis),
                   trigger ? "" : v < 0 ? "-" : "+");
            break;
        }
        default:
            break;
        }
    }
    if (padsChanged && changed)
        changed();
}

} // namespace vd26::platform
