#pragma once
// The Vulkan implementation of Renderer. Private to this library: the rest of
// the game sees only renderer.hpp.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <vulkan/vulkan.h>

#include "render/renderer.hpp"
#include "render/rules.hpp"

namespace vd26::render {

// Throws std::runtime_error "{what} failed: VkResult {result}" for anything
// but VK_SUCCESS, positive results included.
void check(VkResult result, const char* what);

// Synchronization2 barriers, recorded one call at a time.
VkImageMemoryBarrier2 imageBarrier(VkImage image, VkImageAspectFlags aspect, uint32_t level, uint32_t levels,
                                   VkImageLayout from, VkImageLayout to, VkPipelineStageFlags2 srcStage,
                                   VkAccessFlags2 srcAccess, VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess);
void imageBarriers(VkCommandBuffer cmd, std::span<const VkImageMemoryBarrier2> list);
void memoryBarrier(VkCommandBuffer cmd, VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess,
                   VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess);

struct Buffer {
    VkBuffer buf = VK_NULL_HANDLE;
    VkDeviceMemory mem = VK_NULL_HANDLE;
    VkDeviceSize size = 0;
    void* mapped = nullptr; // host-visible buffers stay mapped for life
};

struct Img {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory mem = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 1;
};

struct TextureSlot {
    Img img;
    std::array<VkDescriptorSet, 2> sets{}; // [0] nearest, [1] linear sampler
    uint32_t pool = 0;                     // index into texturePools_
    std::string name;
    bool live = false;
};

// A descriptor pool that texture sets come from, with the textures it holds.
struct TexturePool {
    VkDescriptorPool pool = VK_NULL_HANDLE;
    uint32_t live = 0;
};
// Each pool holds the sets of this many textures; when all are taken a new
// pool is added, so the number of live textures is bounded by memory only.
inline constexpr uint32_t kTexturesPerPool = 4096;

struct MeshSlot {
    Buffer vertexBuffer;
    Buffer indexBuffer;
    Buffer skinBuffer; // a non-null buffer is what makes a mesh skinned
    uint32_t indexCount = 0;
    VkIndexType indexType = VK_INDEX_TYPE_UINT16;
    uint32_t maxJoint = 0;
    std::string name;
    bool live = false;
};

struct PerFrame {
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    VkSemaphore acquired = VK_NULL_HANDLE;
    Buffer ubo;
    Buffer uiVertices;
    Buffer worldVertices;
    Buffer backgroundVertices;
    Buffer jointBuffer;
    VkDescriptorSet uboSet = VK_NULL_HANDLE;
};

// The uniform block of every stage, byte for byte.
struct FrameBlock {
    glm::mat4 viewProj;
    glm::mat4 uiProj;
    glm::mat4 view;
    glm::vec4 fog;
    glm::vec4 fogRange;
};
static_assert(sizeof(FrameBlock) == 224);

struct DrawBlock {
    glm::mat4 model{1.0f};
    glm::vec4 material{0.0f};
    glm::uvec4 skin{0u};
    glm::vec4 tintWeights{0.0f};
};
static_assert(sizeof(DrawBlock) == 112);

class VulkanRenderer final : public Renderer {
public:
    VulkanRenderer(const VulkanConfig& config, const RenderSettings& settings);
    ~VulkanRenderer() override;

    unsigned createTexture(const Image& image, Wrap wrap, std::string_view debugName) override;
    unsigned createMesh(const MeshData& mesh, std::string_view debugName) override;
    void destroyTexture(unsigned id) override;
    void destroyMesh(unsigned id) override;
    void setSettings(const RenderSettings& settings) override { settings_ = settings; }
    const RenderSettings& settings() const override { return settings_; }
    bool present(const Frame& frame) override;
    Image renderOffscreen(const Frame& frame, unsigned width, unsigned height) override;
    unsigned validationMessageCount() const override;
    std::string deviceName() const override { return props_.deviceName; }

    // Construction steps, in the factory's order (surface between the first two).
    void createInstance(const VulkanConfig& config);
    void createSurface(const VulkanConfig& config);
    void pickDevice();
    void createDevice();
    void createObjects();
    void destroy();

    VkPipeline pipeline(Kind kind, VkSampleCountFlagBits samples);

    void recordRepeatedly(const Frame& frame, unsigned width, unsigned height, const std::function<bool()>& again);

    // Read by the tests through render/probe.hpp.
    friend struct Probe;

private:
    Buffer createBuffer(VkDeviceSize size, VkBufferUsageFlags usage, bool hostVisible);
    Img createImage(uint32_t width, uint32_t height, uint32_t levels, VkSampleCountFlagBits samples, VkFormat format,
                    VkImageUsageFlags usage, VkImageAspectFlags aspect);
    void destroyBuffer(Buffer& b);
    void destroyImage(Img& i);
    // The capture target at this size (and its readback buffer when asked),
    // made anew only when the size changes.
    void prepareCaptureTarget(unsigned width, unsigned height, bool readback);
    uint32_t memoryType(uint32_t allowed, VkMemoryPropertyFlags want) const;
    void createShaderModules();
    // One-time command buffer from the upload pool, submitted and waited for.
    void upload(const std::function<void(VkCommandBuffer)>& record);
    void beginLabel(VkCommandBuffer cmd, const char* name);
    // The two sets of a new texture, from the first pool with room, adding a
    // pool when none has any; returns the pool's index.
    uint32_t allocateTextureSets(std::array<VkDescriptorSet, 2>& sets);
    VkDescriptorPool createTexturePool(uint32_t extraSets, uint32_t uniformBuffers, uint32_t storageBuffers);
    void endLabel(VkCommandBuffer cmd);

    // Every id and range a frame uses, before a slot is touched.
    void checkFrame(const Frame& frame) const;
    void recordFrame(PerFrame& pf, const Frame& frame, VkImage target, VkExtent2D extent, VkImageLayout finalLayout,
                     const Buffer* readback);
    void ensureSceneImages(Size2 size, VkSampleCountFlagBits samples);
    void fillVertices(Buffer& buffer, const std::vector<Vertex>* vertices);
    void fillJoints(PerFrame& pf, std::span<const glm::mat4> joints);
    void recordScene(PerFrame& pf, const Frame& frame, const FrameLayout& layout, VkSampleCountFlagBits samples);
    void recordOutput(VkCommandBuffer cmd, const FrameLayout& layout, VkImage target, VkExtent2D extent,
                      VkImageLayout finalLayout, const Buffer* readback, bool multisampled);
    // Leaves a slot's fence signalled again after a frame was abandoned.
    void restoreSlot(PerFrame& pf, VkSemaphore wait);
    bool createSwapchain();

    RenderSettings settings_;
    std::function<std::pair<uint32_t, uint32_t>()> drawableSize_;
    std::shared_ptr<uint32_t> counter_;

    VkInstance instance_ = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    VkSurfaceKHR surface_ = VK_NULL_HANDLE;
    VkPhysicalDevice phys_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    PFN_vkCmdBeginDebugUtilsLabelEXT beginLabel_ = nullptr;
    PFN_vkCmdEndDebugUtilsLabelEXT endLabel_ = nullptr;
    bool debugUtils_ = false;

    VkPhysicalDeviceProperties props_{};
    VkPhysicalDeviceMemoryProperties memProps_{};
    uint32_t family_ = 0;
    bool anisotropy_ = false;
    VkFormat depthFormat_ = VK_FORMAT_UNDEFINED;
    VkSampleCountFlagBits msaaSamples_ = VK_SAMPLE_COUNT_1_BIT;

    std::array<VkSampler, 4> samplers_{}; // filter * 2 + wrap
    VkDescriptorSetLayout uboLayout_ = VK_NULL_HANDLE;
    VkDescriptorSetLayout texLayout_ = VK_NULL_HANDLE;
    VkPipelineLayout pipeLayout_ = VK_NULL_HANDLE;
    VkDescriptorPool descPool_ = VK_NULL_HANDLE; // also texturePools_[0]
    std::vector<TexturePool> texturePools_;
    std::array<VkShaderModule, 4> shaders_{}; // mesh, skinned, UI vertex; textured fragment
    std::unordered_map<uint32_t, VkPipeline> pipelines_;
    VkCommandPool uploadPool_ = VK_NULL_HANDLE;
    // Allocated once and reset with its pool for every upload. Freeing the
    // labelled command buffer after each upload gave the next one the same
    // handle, and the validation layer's label bookkeeping, kept by handle,
    // now and then broke on that under load: a leaked label block, or a label
    // push asking for the largest allocation there is.
    VkCommandBuffer uploadCmd_ = VK_NULL_HANDLE;
    VkFence uploadFence_ = VK_NULL_HANDLE;
    std::array<PerFrame, 2> frames_{};
    uint32_t frameIndex_ = 0;

    std::vector<TextureSlot> textures_;
    std::vector<MeshSlot> meshes_;
    std::unordered_map<std::string, uint32_t> textureNames_;
    std::unordered_map<std::string, uint32_t> meshNames_;

    Img sceneColor_;
    Img sceneResolve_;
    Img sceneDepth_;
    // The off-screen target and its readback buffer, kept between captures
    // of one size: scripted runs capture every frame.
    Img captureTarget_;
    Buffer captureReadback_;
    Size2 sceneExtent_;
    VkSampleCountFlagBits sceneSamples_ = VkSampleCountFlagBits(0);

    VkSwapchainKHR swapchain_ = VK_NULL_HANDLE;
    std::vector<VkImage> swapchainImages_;
    std::vector<VkSemaphore> renderDone_;
    Size2 swapchainExtent_;
    VkFormat surfaceFormat_ = VK_FORMAT_UNDEFINED;
    bool swapchainDirty_ = true;
};

} // namespace vd26::render
