/*
 * Runs 30 offscreen frames of the shared tree where no audio device is present. The test expects a
 * normal exit, a commentary line giving the reason, crowd=0 and the full frame count.
 */
#include <string>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "live_offscreen.hpp"

namespace vd26::app {
namespace {

class LiveLoopWithoutSound : public render::kit::GpuTest {};

// No audio device: the match still runs, silent, and says why.
TEST_F(LiveLoopWithoutSound, RunsSilent)
{
    const auto result = testing::runOffscreen(r(), fixtures::sharedTree(), 30);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("commentary: no audio device ("), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" crowd=0\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("<prefix>: live match ran 30 frames\n"), std::string::npos) << result.out;
}

} // namespace
} // namespace vd26::app
