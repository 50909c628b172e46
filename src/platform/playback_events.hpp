#pragma once
// What a full-screen player needs of SDL besides its window, for code that
// must not include SDL: a plain wait, a stop request read off the event
// queue, SDL's last error, and events put on that queue as the system would.
#include <cstdint>
#include <string>

namespace vd26::platform {

// Sleeps the calling thread (SDL_Delay).
void delayMs(uint32_t ms);

// Drains SDL's event queue; true when a quit event or an Escape key press was
// among the events, or TERM or INT has come (stopRequested). Every other
// event is dropped.
bool drainForStop();

// SDL_GetError().
std::string lastSdlError();

// Pushes one event onto SDL's queue (for tests and scripted runs).
enum class PushedEvent { Quit, EscapeDown, EscapeUp, OtherKeyDown, MouseMotion, Resize };
void pushEvent(PushedEvent event);

} // namespace vd26::platform
