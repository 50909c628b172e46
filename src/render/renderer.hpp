#pragma once
// The one drawing interface of the game. Screens and the match scene create
// textures and meshes through it, keep integer ids, describe each picture as
// a Frame and hand it to present (the window) or renderOffscreen (memory).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "render/batches.hpp"
#include "render/camera.hpp"
#include "render/types.hpp"

// The two Vulkan handles a window hands over, declared exactly as the Vulkan
// and SDL headers declare them, so the window code needs neither this
// library's Vulkan headers nor the renderer SDL's.
typedef struct VkInstance_T* VkInstance;
typedef struct VkSurfaceKHR_T* VkSurfaceKHR;

namespace vd26::render {

struct Frame {
    Camera camera;
    std::span<const DrawItem> items;
    const SpriteBatch* ui = nullptr;           // drawn last, over everything
    glm::vec4 sky{0.0f, 0.0f, 0.0f, 1.0f};     // clear colour of the scene
    std::span<const glm::mat4> joints;         // joint space to model space
    const WorldBatch* world = nullptr;         // drawn after the items
    glm::vec3 fogColor{0.0f};
    float fogStart = 0.0f;                     // fog only when start < end
    float fogEnd = 0.0f;
    const WorldBatch* background = nullptr;    // drawn first, no depth
};

class Renderer {
public:
    virtual ~Renderer();
    virtual unsigned createTexture(const Image& image, Wrap wrap, std::string_view debugName) = 0;
    virtual unsigned createMesh(const MeshData& mesh, std::string_view debugName) = 0;
    virtual void destroyTexture(unsigned id) = 0;
    virtual void destroyMesh(unsigned id) = 0;
    virtual void setSettings(const RenderSettings& settings) = 0;
    virtual const RenderSettings& settings() const = 0;
    // False when nothing was shown (minimised window, swapchain out of date).
    virtual bool present(const Frame& frame) = 0;
    virtual Image renderOffscreen(const Frame& frame, unsigned width, unsigned height) = 0;
    virtual unsigned validationMessageCount() const = 0;
    virtual std::string deviceName() const = 0;
};

struct VulkanConfig {
    bool validation = false;
    // Shared so that messages raised while the renderer is destroyed still
    // reach the caller; made by the factory when empty.
    std::shared_ptr<uint32_t> validationCounter;
    std::vector<const char*> instanceExtensions; // what the window system needs
    std::function<VkSurfaceKHR(VkInstance)> createSurface;        // empty off-screen
    std::function<std::pair<uint32_t, uint32_t>()> drawableSize;  // empty off-screen
};

// No Vulkan driver or no physical device at all: callers that can run without
// pictures catch this type.
class NoVulkanDevice : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::unique_ptr<Renderer> createVulkanRenderer(const VulkanConfig& config, const RenderSettings& settings);

// VD26_VK_VALIDATION is exactly "1".
bool validationRequestedByEnv();

} // namespace vd26::render
