/*
 * One process-wide flag: the signal handler sets it and stopRequested reads it.
 */
#include "platform/stop_signals.hpp"

#include <csignal>

namespace vd26::platform {

namespace {

// volatile sig_atomic_t is the type a signal handler may write and ordinary code may read.
volatile std::sig_atomic_t gStop = 0;

extern "C" void onStopSignal(int)
{
    gStop = 1;
}

} // namespace

void catchStopSignals()
{
    // Cleared before the handlers go in, so a request from before this call does not count.
    gStop = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool stopRequested()
{
    return gStop != 0;
}

} // namespace vd26::platform
