/*
 * Pure decision helpers for the Vulkan renderer: device ranking and rejection, sample count,
 * surface format, swapchain size and image count, mip chain length, skin joint range, buffer
 * growth, the UI and 3D clip transforms and the per-frame draw order. None of them touches a
 * device, and each result depends only on its arguments.
 */
#include "render/rules.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/format.hpp"
#include "render/renderer.hpp"

namespace vd26::render {

namespace {
// Packed as major << 22 | minor << 12, so every 1.3.x or later version compares at least this
// value.
constexpr uint32_t kApi13 = (1u << 22) | (3u << 12);
}

int deviceScore(uint32_t type)
{
    switch (type) {
    case kTypeIntegrated: return 500;
    case kTypeDiscrete: return 1000;
    case kTypeVirtual: return 100;
    default: return 10;
    }
}

size_t chooseDevice(std::span<const DeviceDesc> devices, bool surface)
{
    if (devices.empty())
        throw NoVulkanDevice("no Vulkan physical device");
    std::string reasons;
    int best = -1;
    size_t chosen = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        const DeviceDesc& d = devices[i];
        const char* reason = nullptr;
        // The checks run in order, and only the first one that fails is reported for each device.
        if (d.apiVersion < kApi13)
            reason = "Vulkan 1.3 not supported";
        else if (!d.dynamicRendering || !d.synchronization2)
            reason = "dynamicRendering/synchronization2 feature missing";
        else if (surface && !d.swapchain)
            reason = "VK_KHR_swapchain missing";
        else if (!d.queueFamily)
            reason = "no queue family with graphics + present";
        if (reason) {
            reasons += vd26::format("\n  {}: {}", d.name, reason);
            continue;
        }
        // Strictly greater: among equals the first enumerated stays.
        if (deviceScore(d.type) > best) {
            best = deviceScore(d.type);
            chosen = i;
        }
    }
    // best stays -1 only when every device was rejected. An empty list has already thrown
    // NoVulkanDevice above, which is a different exception type.
    if (best < 0)
        throw std::runtime_error("no suitable Vulkan 1.3 device (dynamicRendering + synchronization2 required):"
                                 + reasons);
    return chosen;
}

uint32_t chooseSampleCount(uint32_t colorCounts, uint32_t depthCounts)
{
    const uint32_t both = colorCounts & depthCounts;
    if (both & 4u)
        return 4;
    if (both & 2u)
        return 2;
    return 1;
}

uint32_t chooseSurfaceFormat(std::span<const SurfaceFormatDesc> formats)
{
    // Because the outer loop runs over preferences, B8G8R8A8 wins over R8G8B8A8 wherever each
    // appears in the list.
    for (uint32_t want : {kFormatB8G8R8A8Unorm, kFormatR8G8B8A8Unorm, kFormatA2B10G10R10UnormPack32})
        for (const auto& f : formats)
            if (f.format == want && f.colorSpace == kColorSpaceSrgbNonlinear && f.blitDst)
                return want;
    throw std::runtime_error("no UNORM blit-capable surface format");
}

Size2 swapchainExtent(const SurfaceLimits& caps, std::optional<Size2> drawable)
{
    if (caps.current.width != UINT32_MAX)
        return caps.current;
    const Size2 want = drawable.value_or(Size2{640, 480});
    // The inner max keeps std::clamp's upper bound from falling below its lower bound when a
    // driver reports max < min. With no drawable size, 640x480 is requested.
    return {std::clamp(want.width, caps.minExtent.width, std::max(caps.minExtent.width, caps.maxExtent.width)),
            std::clamp(want.height, caps.minExtent.height, std::max(caps.minExtent.height, caps.maxExtent.height))};
}

uint32_t swapchainImageCount(uint32_t minCount, uint32_t maxCount)
{
    const uint32_t n = minCount + 1;
    // Asks for one image above the minimum, capped by maxCount unless maxCount is 0 (no limit).
    // Min 2 with max 0 gives 3; min 3 with max 3 gives 3.
    return maxCount != 0 && maxCount < n ? maxCount : n;
}

uint32_t mipLevels(uint32_t width, uint32_t height)
{
    // Counts halvings of the larger side: 256x64 gives 9 levels, and 0x0 or 1x1 gives 1.
    uint32_t m = std::max(width, height), levels = 1;
    while (m > 1) {
        m >>= 1;
        ++levels;
    }
    return levels;
}

uint32_t maxJoint(std::span<const SkinVertex> skin)
{
    // Only the first three influences are scanned, and a skin whose weights are all zero gives 0.
    uint32_t top = 0;
    for (const auto& s : skin)
        for (int k = 0; k < 3; ++k)
            if (!(s.weights[k] == 0.0f)) // NaN counts as a weight
                top = std::max<uint32_t>(top, s.joints[k]);
    return top;
}

uint64_t grownSize(uint64_t current, uint64_t needed)
{
    if (current >= needed)
        return current;
    // Example: 0 bytes needing 1000 grows to 65536; needing 40000 grows to 80000.
    return std::max<uint64_t>(2 * needed, 65536);
}

glm::mat4 uiProjection()
{
    // Maps x 0..640 to -1..1 and y 0..480 to -1..1. Since Vulkan's clip y points down, y 0 is the
    // top. z 0 maps to 0.5.
    return glm::mat4(glm::vec4(2.0f / 640.0f, 0, 0, 0), glm::vec4(0, 2.0f / 480.0f, 0, 0), glm::vec4(0, 0, -0.5f, 0),
                     glm::vec4(-1, -1, 0.5f, 1));
}

glm::mat4 viewProjection(const Camera& camera, float aspect)
{
    glm::mat4 flip(1.0f);
    flip[1][1] = -1.0f;
    // The flip negates clip y after projection, so the camera's own matrices stay right side up.
    return flip * camera.projection(aspect) * camera.view();
}

std::vector<const DrawItem*> drawOrder(const Frame& frame)
{
    std::vector<const DrawItem*> order;
    order.reserve(frame.items.size());
    for (const auto& item : frame.items)
        if (item.blend == Blend::Opaque)
            order.push_back(&item);
    const size_t opaque = order.size();
    for (const auto& item : frame.items)
        if (item.blend == Blend::Translucent)
            order.push_back(&item);
    const glm::vec3 eye = frame.camera.eye;
    auto dist2 = [&](const DrawItem* d) {
        const glm::vec3 t(d->model[3]);
        const glm::vec3 v = t - eye;
        return v.x * v.x + v.y * v.y + v.z * v.z;
    };
    // Only the translucent tail is sorted: farthest first, by the squared distance of each model
    // translation from the eye. Equal distances keep submission order.
    std::stable_sort(order.begin() + long(opaque), order.end(),
                     [&](const DrawItem* a, const DrawItem* b) { return dist2(a) > dist2(b); });
    return order;
}

} // namespace vd26::render
