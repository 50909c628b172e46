#pragma once
// SDL's event queue and clock for a loop that feeds the input layer itself:
// each event is classified for the caller and handed on whole (opaque here),
// so that code outside the platform never includes SDL.
#include <cstdint>
#include <functional>

union SDL_Event;

namespace vd26::platform {

struct LiveEvent {
    enum class Kind { Quit, KeyDown, Other };
    Kind kind = Kind::Other;
    int scancode = 0;     // key-down events
    bool repeat = false;  // a key-down of auto-repeat
    const SDL_Event* raw = nullptr; // for the input layer; valid during the call
};

// Drains SDL's event queue in order. A closed window counts as a quit.
void pollLiveEvents(const std::function<void(const LiveEvent&)>& sink);
// Puts a key press or release on SDL's queue as the keyboard would.
void pushKey(int scancode, bool down);
// Puts a left-button press or release at (x, y) in the window's points on
// SDL's queue as the mouse would. SDL's own button state and pointer, which the
// window reads after draining, do not follow it.
void pushLeftButton(bool down, int x, int y);
// The same key event handed straight to `sink`, past the queue: a scripted run
// inside the front end must not drain the queue that holds its close request.
void withKeyEvent(int scancode, bool down, const std::function<void(const SDL_Event&)>& sink);
// Milliseconds since SDL started.
uint64_t ticksMs();

} // namespace vd26::platform
