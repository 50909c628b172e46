/*
 * Wraps SDL's event queue for the input layer. pollLiveEvents classifies each queued event and
 * hands it on with a pointer to the raw event. pushKey and pushLeftButton put synthetic events on
 * the queue, withKeyEvent hands a synthetic key event straight to a sink, and ticksMs reads SDL's
 * clock.
 */
#include "platform/live_events.hpp"

#include <SDL.h>

namespace vd26::platform {

void pollLiveEvents(const std::function<void(const LiveEvent&)>& sink)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        LiveEvent ev;
        // raw points at the loop's local e, which the next SDL_PollEvent overwrites, hence valid
        // only during the sink call.
        ev.raw = &e;
        // Every other event type stays Kind::Other with scancode 0 and repeat false, yet is still
        // passed to the sink.
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            ev.kind = LiveEvent::Kind::Quit;
        } else if (e.type == SDL_KEYDOWN) {
            ev.kind = LiveEvent::Kind::KeyDown;
            ev.scancode = e.key.keysym.scancode;
            ev.repeat = e.key.repeat != 0;
        }
        sink(ev);
    }
}

namespace {

// Sets both the scancode and its matching keycode, with a timestamp from SDL's clock. windowID
// stays 0 from the zero initialisation.
SDL_Event keyEvent(int scancode, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.timestamp = SDL_GetTicks();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    return e;
}

} // namespace

void pushKey(int scancode, bool down)
{
    SDL_Event e = keyEvent(scancode, down);
    SDL_PushEvent(&e);
}

void pushLeftButton(bool down, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.timestamp = SDL_GetTicks();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // One click, so the press never reads as part of a double-click.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void withKeyEvent(int scancode, bool down, const std::function<void(const SDL_Event&)>& sink)
{
    const SDL_Event e = keyEvent(scancode, down);
    sink(e);
}

uint64_t ticksMs()
{
    return SDL_GetTicks64();
}

} // namespace vd26::platform
