#pragma once
// The Vulkan renderer's decisions as pure functions over plain descriptions,
// so they can be checked without a device. Numeric values (device types,
// formats, sample bits) are Vulkan's own.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "render/camera.hpp"
#include "render/types.hpp"

namespace vd26::render {

struct Frame;

// Pipeline kinds, one per fixed-function state.
enum class Kind : uint32_t { Mesh = 0, MeshBlend = 1, Ui = 2, Skinned = 3, SkinnedBlend = 4, Background = 5 };
constexpr uint32_t pipelineKey(Kind kind, uint32_t samples) { return uint32_t(kind) * 256 + samples; }

// VkPhysicalDeviceType values.
enum DeviceType : uint32_t { kTypeOther = 0, kTypeIntegrated = 1, kTypeDiscrete = 2, kTypeVirtual = 3, kTypeCpu = 4 };

struct DeviceDesc {
    std::string name;
    uint32_t apiVersion = 0;
    uint32_t type = kTypeOther;
    bool dynamicRendering = false;
    bool synchronization2 = false;
    bool swapchain = false;                 // offers VK_KHR_swapchain
    std::optional<uint32_t> queueFamily;    // lowest family with graphics (+ present)
};

int deviceScore(uint32_t type);
// Index of the device to use. Throws NoVulkanDevice for an empty list and
// std::runtime_error listing every rejected device when none is suitable.
size_t chooseDevice(std::span<const DeviceDesc> devices, bool surface);

// Of the counts both masks allow (VkSampleCountFlags): 4, else 2, else 1.
uint32_t chooseSampleCount(uint32_t colorCounts, uint32_t depthCounts);

constexpr uint32_t kFormatR8G8B8A8Unorm = 37;
constexpr uint32_t kFormatB8G8R8A8Unorm = 44;
constexpr uint32_t kFormatA2B10G10R10UnormPack32 = 64;
constexpr uint32_t kColorSpaceSrgbNonlinear = 0;

struct SurfaceFormatDesc {
    uint32_t format = 0;
    uint32_t colorSpace = 0;
    bool blitDst = false; // optimal tiling can be a blit destination
};
// Never an sRGB format: the scene's values reach the screen unencoded.
// Throws std::runtime_error "no UNORM blit-capable surface format".
uint32_t chooseSurfaceFormat(std::span<const SurfaceFormatDesc> formats);

struct SurfaceLimits {
    Size2 current;   // width UINT32_MAX: the swapchain decides
    Size2 minExtent;
    Size2 maxExtent;
};
Size2 swapchainExtent(const SurfaceLimits& caps, std::optional<Size2> drawable);
uint32_t swapchainImageCount(uint32_t minCount, uint32_t maxCount);

// A full chain down to 1x1.
uint32_t mipLevels(uint32_t width, uint32_t height);
// Highest joint used by an influence of non-zero (or NaN) weight.
uint32_t maxJoint(std::span<const SkinVertex> skin);
// Per-frame buffers only grow: doubling the need, at least 64 KiB.
uint64_t grownSize(uint64_t current, uint64_t needed);

// UI space (0..640, 0..480, top left first) to clip space at depth 0.5.
glm::mat4 uiProjection();
// Clip-space y points down in Vulkan.
glm::mat4 viewProjection(const Camera& camera, float aspect);

// Opaque items in order, then translucent ones far to near (stable); others
// are left out.
std::vector<const DrawItem*> drawOrder(const Frame& frame);

} // namespace vd26::render
