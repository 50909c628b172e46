/*
 * The SDL side of a full-screen player. delayMs and lastSdlError pass straight to SDL.
 * drainForStop empties the queue and folds a quit, an Escape press or a stop signal into one
 * answer. pushEvent builds one synthetic event of a fixed kind, addressed to the window that has
 * the keyboard focus.
 */
#include "platform/playback_events.hpp"

#include "platform/stop_signals.hpp"

#include <SDL.h>

namespace vd26::platform {

void delayMs(uint32_t ms)
{
    SDL_Delay(ms);
}

bool drainForStop()
{
    bool stop = false;
    SDL_Event e;
    // The loop keeps going after the first stop event, so each call empties the whole queue and no
    // old event lingers into the next call.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE))
            stop = true;
    }
    // TERM and INT stop a film as the player's Escape does.
    return stop || stopRequested();
}

std::string lastSdlError()
{
    return SDL_GetError();
}

void pushEvent(PushedEvent event)
{
    SDL_Event e{};
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // With no focused window the events carry window id 0.
    const Uint32 windowId = focus ? SDL_GetWindowID(focus) : 0;
    switch (event) {
    case PushedEvent::Quit:
        e.type = SDL_QUIT;
        break;
    case PushedEvent::EscapeDown:
    case PushedEvent::EscapeUp:
    case PushedEvent::OtherKeyDown:
        e.type = event == PushedEvent::EscapeUp ? SDL_KEYUP : SDL_KEYDOWN;
        e.key.windowID = windowId;
        e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        // OtherKeyDown is a Space press: a key press that drainForStop does not treat as a stop.
        e.key.keysym.scancode = event == PushedEvent::OtherKeyDown ? SDL_SCANCODE_SPACE : SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        break;
    case PushedEvent::MouseMotion:
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId;
        // Fixed values, so every pushed motion or resize event is identical.
        e.motion.x = 10;
        e.motion.y = 20;
        e.motion.xrel = 3;
        e.motion.yrel = 4;
        break;
    case PushedEvent::Resize:
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = SDL_WINDOWEVENT_RESIZED;
        e.window.data1 = 800;
        e.window.data2 = 600;
        break;
    }
    SDL_PushEvent(&e);
}

} // namespace vd26::platform
