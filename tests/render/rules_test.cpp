/*
 * Unit-tests the renderer's device-free decision rules: physical-device choice and its rejection
 * report, sample count, surface format, swapchain extent and image count, mip counts, maximum skin
 * joint, buffer growth, pipeline keys, the UI and camera projections, and draw order. Each rule
 * takes plain descriptors or numbers and returns a value or throws, so most cases are tables
 * checked one by one under SCOPED_TRACE.
 */
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render/renderer.hpp"
#include "render/rules.hpp"

using namespace vd26::render;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {
// Packs a version the way the rules read it: major from bit 22 up, minor from bit 12 up, patch
// zero.
constexpr uint32_t api(uint32_t major, uint32_t minor) { return major << 22 | minor << 12; }

// A device that passes every check: API 1.3, all three flags set and queue family 0; tests clear
// one field to make it fail.
DeviceDesc good(const char* name, uint32_t type)
{
    return DeviceDesc{name, api(1, 3), type, true, true, true, 0u};
}
} // namespace

TEST(DeviceChoice, ScoresByTypeFirstOfEqualsWins)
{
    struct Case { const char* what; std::vector<DeviceDesc> devices; size_t chosen; };
    const Case cases[] = {
        {"discrete over integrated", {good("igpu", kTypeIntegrated), good("dgpu", kTypeDiscrete)}, 1},
        {"first of two discrete", {good("a", kTypeDiscrete), good("b", kTypeDiscrete)}, 0},
        {"integrated over virtual and CPU", {good("cpu", kTypeCpu), good("virt", kTypeVirtual), good("i", kTypeIntegrated)}, 2},
        {"a CPU alone", {good("llvmpipe", kTypeCpu)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The highest deviceScore wins; on a tie the first listed device is kept, as the
        // two-discrete case shows.
        EXPECT_EQ(chooseDevice(c.devices, true), c.chosen);
    }
    // CPU and other both score 10, so neither beats a virtual device.
    EXPECT_EQ(deviceScore(kTypeCpu), 10);
    EXPECT_EQ(deviceScore(kTypeOther), 10);
    EXPECT_EQ(deviceScore(kTypeVirtual), 100);
    EXPECT_EQ(deviceScore(kTypeIntegrated), 500);
    EXPECT_EQ(deviceScore(kTypeDiscrete), 1000);
}

TEST(DeviceChoice, RejectionsListEveryDeviceInOrder)
{
    DeviceDesc old = good("Old GPU", kTypeDiscrete);
    old.apiVersion = api(1, 2);
    DeviceDesc noSwap = good("Headless", kTypeIntegrated);
    noSwap.swapchain = false;
    const std::vector<DeviceDesc> two = {old, noSwap};
    // When no device fits, one runtime_error lists every device in input order, each with the
    // reason it failed.
    EXPECT_THAT([&] { chooseDevice(two, true); },
                ThrowsMessage<std::runtime_error>(
                    StrEq("no suitable Vulkan 1.3 device (dynamicRendering + synchronization2 required):"
                          "\n  Old GPU: Vulkan 1.3 not supported\n  Headless: VK_KHR_swapchain missing")));
    // Off-screen the swapchain extension is not asked for.
    EXPECT_EQ(chooseDevice(two, false), 1u);

    DeviceDesc noFeature = good("NoSync2", kTypeDiscrete);
    noFeature.synchronization2 = false;
    DeviceDesc noQueue = good("NoQueue", kTypeDiscrete);
    // An empty queue family gives the no-queue-family rejection.
    noQueue.queueFamily.reset();
    const std::vector<DeviceDesc> other = {noFeature, noQueue};
    EXPECT_THAT([&] { chooseDevice(other, false); },
                ThrowsMessage<std::runtime_error>(
                    StrEq("no suitable Vulkan 1.3 device (dynamicRendering + synchronization2 required):"
                          "\n  NoSync2: dynamicRendering/synchronization2 feature missing"
                          "\n  NoQueue: no queue family with graphics + present")));
    // An empty list throws the distinct NoVulkanDevice type instead of the rejection report.
    EXPECT_THAT([] { chooseDevice({}, false); }, ThrowsMessage<NoVulkanDevice>(StrEq("no Vulkan physical device")));
}

TEST(DeviceChoice, SampleCountIsFourTwoOrOne)
{
    // The result comes from the counts both masks share, preferring 4, then 2, then 1: 8 is never
    // picked, and (1|4, 1|2) share only 1.
    EXPECT_EQ(chooseSampleCount(1 | 4, 1 | 4), 4u);
    EXPECT_EQ(chooseSampleCount(1 | 2 | 4 | 8, 1 | 2), 2u);
    EXPECT_EQ(chooseSampleCount(1 | 8, 1 | 8), 1u);
    EXPECT_EQ(chooseSampleCount(1 | 4, 1 | 2), 1u);
}

TEST(Swapchain, SurfaceFormatNeverSrgb)
{
    constexpr uint32_t kB8G8R8A8Srgb = 50, kR8G8B8A8Srgb = 43, kExtendedSrgb = 1000104002;
    struct Case { const char* what; std::vector<SurfaceFormatDesc> formats; uint32_t want; };
    // The first case shows preference goes by format, not list order; the second shows entries
    // without blit support are skipped.
    const Case cases[] = {
        {"BGRA first", {{kFormatR8G8B8A8Unorm, 0, true}, {kFormatB8G8R8A8Unorm, 0, true}}, kFormatB8G8R8A8Unorm},
        {"BGRA without blit", {{kFormatB8G8R8A8Unorm, 0, false}, {kFormatR8G8B8A8Unorm, 0, true}}, kFormatR8G8B8A8Unorm},
        {"10-bit last", {{kFormatA2B10G10R10UnormPack32, 0, true}, {kFormatB8G8R8A8Unorm, kExtendedSrgb, true}},
         kFormatA2B10G10R10UnormPack32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chooseSurfaceFormat(c.formats), c.want);
    }
    // With only sRGB formats nothing qualifies, so it throws.
    const std::vector<SurfaceFormatDesc> srgbOnly = {{kB8G8R8A8Srgb, 0, true}, {kR8G8B8A8Srgb, 0, true}};
    EXPECT_THAT([&] { chooseSurfaceFormat(srgbOnly); },
                ThrowsMessage<std::runtime_error>(StrEq("no UNORM blit-capable surface format")));
}

TEST(Swapchain, ExtentAndImageCount)
{
    const SurfaceLimits fixed{{1280, 960}, {1, 1}, {4096, 4096}};
    // A fixed current extent is used as is, whatever size is asked for.
    EXPECT_EQ(swapchainExtent(fixed, Size2{800, 600}), (Size2{1280, 960}));
    const SurfaceLimits open{{UINT32_MAX, UINT32_MAX}, {100, 100}, {1000, 500}};
    // A current extent of UINT32_MAX lets the size be chosen: 640 x 480 by default, else the
    // request, clamped to min and max, so 2000 x 50 becomes 1000 x 100.
    EXPECT_EQ(swapchainExtent(open, std::nullopt), (Size2{640, 480}));
    EXPECT_EQ(swapchainExtent(open, Size2{2000, 50}), (Size2{1000, 100}));
    const SurfaceLimits small{{UINT32_MAX, UINT32_MAX}, {1, 1}, {320, 200}};
    // The default 640 x 480 clamped to a 320 x 200 maximum.
    EXPECT_EQ(swapchainExtent(small, std::nullopt), (Size2{320, 200}));
    // An all-zero surface yields 0 x 0 rather than the request.
    EXPECT_EQ(swapchainExtent({{0, 0}, {0, 0}, {0, 0}}, Size2{640, 480}), (Size2{0, 0}));

    // One more than the minimum, capped by the maximum: 2 + 1 = 3 within 8, and 3 + 1 capped to 3.
    EXPECT_EQ(swapchainImageCount(2, 8), 3u);
    EXPECT_EQ(swapchainImageCount(3, 3), 3u);
    EXPECT_EQ(swapchainImageCount(2, 0), 3u); // 0: no maximum
}

TEST(Resources, MipsJointsAndGrowth)
{
    EXPECT_EQ(mipLevels(1, 1), 1u);
    // Matches floor(log2 of the longer side) + 1; 16384 gives 14 + 1 = 15.
    EXPECT_EQ(mipLevels(640, 480), 10u);
    EXPECT_EQ(mipLevels(5, 1), 3u);
    EXPECT_EQ(mipLevels(16384, 16384), 15u);

    std::vector<SkinVertex> skin(2);
    skin[0].weights = {0.5f, 0.5f, 0.0f};
    skin[0].joints = {2, 7, 99, 40}; // weight-0 third influence, unused fourth byte
    skin[1].weights = {1.0f, 0.0f, 0.0f};
    skin[1].joints = {3, 200, 255, 255};
    EXPECT_EQ(maxJoint(skin), 7u);
    // The NaN weight counts as non-zero, so joint 255 in that third slot now raises the maximum.
    skin[1].weights[2] = std::numeric_limits<float>::quiet_NaN(); // a NaN weight counts
    EXPECT_EQ(maxJoint(skin), 255u);
    // An empty skin gives 0.
    EXPECT_EQ(maxJoint({}), 0u);

    struct Grow { uint64_t current, needed, want; };
    // The rows match keeping current when needed fits, else taking the larger of 65536 and twice
    // needed: 36 x 2001 = 72036 doubles to 144072, while 64 x 300 = 19200 doubles only to 38400,
    // so 65536.
    const Grow grows[] = {
        {0, 36 * 10, 65536},           // a new slot
        {0, 36 * 1000, 72000},         // 1000 UI vertices
        {72000, 36 * 1500, 72000},     // 1500 fit
        {72000, 36 * 2001, 144072},    // 2001 double again
        {16384, 64 * 300, 65536},      // 300 joints
        {65536, 64 * 600, 65536},      // 600 fit
        {65536, 64 * 1100, 140800},    // 1100 joints
        {65536, 0, 65536},
    };
    for (const auto& g : grows)
        EXPECT_EQ(grownSize(g.current, g.needed), g.want) << g.current << " " << g.needed;
}

TEST(Pipelines, KeyIsKindTimes256PlusSamples)
{
    // The keys imply Mesh is kind 0, Ui 516 / 256 = 2 and Background 1281 / 256 = 5.
    EXPECT_EQ(pipelineKey(Kind::Mesh, 1), 1u);
    EXPECT_EQ(pipelineKey(Kind::Ui, 4), 516u);
    EXPECT_EQ(pipelineKey(Kind::Background, 1), 1281u);
}

TEST(Pipelines, UiProjectionMapsCornersToClipSpace)
{
    const glm::mat4 p = uiProjection();
    // Column-major: x and y scale 640 x 480 pixels to a span of 2 and shift by -1, and depth 0
    // maps to 0.5.
    EXPECT_EQ(p[0], glm::vec4(2.0f / 640, 0, 0, 0));
    EXPECT_EQ(p[1], glm::vec4(0, 2.0f / 480, 0, 0));
    EXPECT_EQ(p[2], glm::vec4(0, 0, -0.5f, 0));
    EXPECT_EQ(p[3], glm::vec4(-1, -1, 0.5f, 1));
    // Pixel (0, 0) lands at clip (-1, -1), which Vulkan places at the top left.
    EXPECT_EQ(p * glm::vec4(0, 0, 0, 1), glm::vec4(-1, -1, 0.5f, 1));
    EXPECT_EQ(p * glm::vec4(640, 480, 0, 1), glm::vec4(1, 1, 0.5f, 1));
    EXPECT_EQ(p * glm::vec4(320, 240, 0, 1), glm::vec4(0, 0, 0.5f, 1));
}

TEST(Pipelines, ViewProjectionFlipsY)
{
    Camera c;
    c.eye = {0, 0, 0};
    c.target = {0, 0, -1};
    c.fovY = 90.0f;
    // Camera at the origin looking down -z, with aspect 1; the point is 1 unit above the view axis
    // and 2 ahead.
    const glm::vec4 above = viewProjection(c, 1.0f) * glm::vec4(0, 1, -2, 1);
    EXPECT_LT(above.y / above.w, 0.0f); // world up is screen top, y down in clip space
}

TEST(DrawOrder, OpaqueInOrderThenTranslucentFarToNearStable)
{
    auto item = [](uint32_t mesh, Blend blend, float z) {
        DrawItem d;
        d.mesh = mesh;
        d.blend = blend;
        // Only the translation column's z is set; the sort reads depth from it.
        d.model[3] = glm::vec4(0, 0, z, 1);
        return d;
    };
    const std::vector<DrawItem> items = {item(1, Blend::Translucent, -5), item(2, Blend::Opaque, -1),
                                         item(3, Blend::Translucent, -20), item(4, Blend::Translucent, -20),
                                         item(5, Blend{2}, -100), item(6, Blend::Opaque, -50)};
    Frame f;
    f.camera.eye = {0, 0, 0};
    f.items = items;
    std::vector<uint32_t> order;
    for (const DrawItem* d : drawOrder(f))
        order.push_back(d->mesh);
    // Opaque 2 and 6 keep input order; translucent items follow far to near, 3 and 4 tying at -20
    // and staying in input order, then 1 at -5.
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 6, 3, 4, 1}));
}
