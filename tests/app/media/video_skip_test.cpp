// The video player where nothing can be shown: run with no Vulkan driver
// (VK_ICD_FILENAMES names a missing file) and SDL's dummy video driver, which
// makes no Vulkan windows.
#include "app/media/video.hpp"

#include <gtest/gtest.h>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"
#include "video_kit.hpp"

using namespace vd26;
using namespace vd26::video_kit;

namespace {

const std::string& treeMovie()
{
    static const std::string path = (fixtures::sharedTree() / "VIDEO/INT_QKLB.DCT").string();
    return path;
}

TEST(VideoSkip, NoVulkanDriver)
{
    const Played r = play(treeMovie(), 1);
    EXPECT_EQ(r.printed, "skip: no Vulkan driver (VK_ERROR_INCOMPATIBLE_DRIVER)\n");
    EXPECT_EQ(r.code, 2);
}

TEST(VideoSkip, TheMovieIsReadBeforeTheDevice)
{
    fixtures::TempDir dir;
    writeFile(dir / "BAD.DCT", synthtree::bytesOf("SCHl but nothing of a movie"));
    const Played r = play((dir / "BAD.DCT").string(), 1);
    EXPECT_EQ(r.printed.rfind("skip: dct open failed: ", 0), 0u) << r.printed;
    EXPECT_EQ(r.code, 2);
}

TEST(VideoSkip, NoDisplay)
{
    const Played r = play(treeMovie(), 0);
    EXPECT_EQ(r.printed.rfind("skip: no display (SDL_CreateWindow: ", 0), 0u) << r.printed;
    EXPECT_TRUE(r.printed.ends_with(")\n")) << r.printed;
    EXPECT_EQ(r.code, 2);
}

} // namespace
