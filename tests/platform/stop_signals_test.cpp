// TERM and INT become a request the game's loops read, not the process's end.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/playback_events.hpp"
#include "platform/stop_signals.hpp"

namespace {

using vd26::platform::catchStopSignals;
using vd26::platform::stopRequested;

TEST(StopSignals, EitherSignalIsARequestThatCatchingAgainClears)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        catchStopSignals();
        EXPECT_FALSE(stopRequested());
        std::raise(signal); // the default action would end this test program
        EXPECT_TRUE(stopRequested());
        EXPECT_TRUE(stopRequested()) << "reading the request does not clear it";
    }
    catchStopSignals();
    EXPECT_FALSE(stopRequested());
}

TEST(StopSignals, AFilmStopsAtItsNextFrame)
{
    catchStopSignals();
    EXPECT_FALSE(vd26::platform::drainForStop());
    std::raise(SIGTERM);
    EXPECT_TRUE(vd26::platform::drainForStop());
    catchStopSignals();
}

} // namespace
