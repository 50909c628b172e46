#pragma once
// Waiting on the mixer's pump thread without sleeping: poll a condition until
// it holds or the deadline passes.
#include <chrono>
#include <functional>
#include <thread>

namespace vd26::testing_audio {

inline bool within(std::chrono::milliseconds limit, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace vd26::testing_audio
