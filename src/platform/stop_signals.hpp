#pragma once
// TERM and INT as a request to stop. The launcher ends a running game with
// TERM and expects the player's settings saved, and a person at a terminal
// presses Ctrl-C: both become a flag that every long loop of the game reads
// at its next step and answers as its own quit, instead of the default death.

namespace vd26::platform {

// Installs the handlers of SIGTERM and SIGINT and clears an earlier request.
void catchStopSignals();

// True once either signal has arrived since catchStopSignals.
bool stopRequested();

} // namespace vd26::platform
