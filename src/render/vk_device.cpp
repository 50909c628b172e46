// Start-up and shutdown of the Vulkan renderer: instance, validation, device
// choice, logical device and the objects every frame needs.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/format.hpp"
#include "core/log.hpp"
#include "render/vk_renderer.hpp"

namespace vd26::render {

// Defined out of line; because it is virtual, unique_ptr<Renderer> can delete a VulkanRenderer
// through the base.
Renderer::~Renderer() = default;

// Turns every result other than VK_SUCCESS into std::runtime_error naming the call and the numeric
// VkResult, so the current step unwinds. Positive codes such as VK_INCOMPLETE throw too.
void check(VkResult result, const char* what)
{
    if (result != VK_SUCCESS)
        throw std::runtime_error(vd26::format("{} failed: VkResult {}", what, int(result)));
}

bool validationRequestedByEnv()
{
    // Unset, "true" and "01" all give false.
    const char* v = std::getenv("VD26_VK_VALIDATION");
    return v && std::strcmp(v, "1") == 0;
}

std::unique_ptr<Renderer> createVulkanRenderer(const VulkanConfig& config, const RenderSettings& settings)
{
    // The destructor runs destroy() on a partly built renderer.
    auto r = std::make_unique<VulkanRenderer>(config, settings);
    // The order matters. The surface needs the instance, pickDevice asks each queue family about
    // present support on that surface, createDevice uses the chosen family, and createObjects
    // needs the device.
    r->createInstance(config);
    r->createSurface(config);
    r->pickDevice();
    r->createDevice();
    r->createObjects();
    return r;
}

// When the caller gives no counter, a fresh zero counter is made, so counter_ is never null and
// the callback always has somewhere to count.
VulkanRenderer::VulkanRenderer(const VulkanConfig& config, const RenderSettings& settings)
    : settings_(settings), drawableSize_(config.drawableSize),
      counter_(config.validationCounter ? config.validationCounter : std::make_shared<uint32_t>(0))
{
}

VulkanRenderer::~VulkanRenderer()
{
    destroy();
}

unsigned VulkanRenderer::validationMessageCount() const
{
    // Reads through atomic_ref to pair with the callback's atomic increment of the same integer.
    return std::atomic_ref<uint32_t>(*counter_).load();
}

namespace {

// pUserData is counter_.get(), set in createInstance. Each delivered message is counted and
// logged, and returning VK_FALSE lets the call that raised it carry on.
VKAPI_ATTR VkBool32 VKAPI_CALL debugCallback(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                             VkDebugUtilsMessageTypeFlagsEXT, const VkDebugUtilsMessengerCallbackDataEXT* data,
                                             void* user)
{
    std::atomic_ref<uint32_t>(*static_cast<uint32_t*>(user)).fetch_add(1);
    // Null callback data or a null message logs an empty text.
    const std::string text = vd26::format("vulkan validation: {}", data && data->pMessage ? data->pMessage : "");
    // Only warnings and errors are subscribed. Severities above 0xFFF log as errors; the rest log
    // as warnings.
    log::write(severity > 0xFFF ? log::Level::error : log::Level::warn, text);
    return VK_FALSE;
}

// Field extraction from a packed Vulkan version: major from bits 22..28 and minor from bits
// 12..21. The patch is the low 12 bits, used in pickDevice.
uint32_t major(uint32_t v) { return (v >> 22) & 0x7F; }
uint32_t minor(uint32_t v) { return (v >> 12) & 0x3FF; }

} // namespace

void VulkanRenderer::createInstance(const VulkanConfig& config)
{
    uint32_t loader = 0;
    // A failed query leaves loader at 0, so the message reads 0.0. This throws std::runtime_error,
    // not NoVulkanDevice.
    if (vkEnumerateInstanceVersion(&loader) != VK_SUCCESS || loader < VK_API_VERSION_1_3)
        throw std::runtime_error(vd26::format("Vulkan loader {}.{} found, 1.3 required", major(loader), minor(loader)));

    uint32_t n = 0;
    // Two-call enumeration: the count first, then the array sized to that count.
    vkEnumerateInstanceExtensionProperties(nullptr, &n, nullptr);
    std::vector<VkExtensionProperties> available(n);
    vkEnumerateInstanceExtensionProperties(nullptr, &n, available.data());
    std::vector<const char*> extensions = config.instanceExtensions;
    // Debug utils is enabled whenever the loader offers it, with or without validation, so the
    // label entry points can be fetched below.
    debugUtils_ = std::any_of(available.begin(), available.end(), [](const VkExtensionProperties& e) {
        return std::strcmp(e.extensionName, VK_EXT_DEBUG_UTILS_EXTENSION_NAME) == 0;
    });

    const char* layer = "VK_LAYER_KHRONOS_validation";
    // One messenger description is used twice: chained into instance creation, and again for the
    // lasting messenger. It subscribes to warnings and errors of general and validation type only.
    VkDebugUtilsMessengerCreateInfoEXT dbg{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    dbg.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    dbg.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
    dbg.pfnUserCallback = debugCallback;
    dbg.pUserData = counter_.get();

    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "vd26-native";
    app.pEngineName = "vd26";
    app.apiVersion = VK_API_VERSION_1_3;
    VkInstanceCreateInfo ci{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    ci.pApplicationInfo = &app;

    // Validation needs both debug utils and the Khronos layer; if either is missing, this throws
    // instead of running without validation.
    if (debugUtils_) {
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        if (config.validation) {
            vkEnumerateInstanceLayerProperties(&n, nullptr);
            std::vector<VkLayerProperties> layers(n);
            vkEnumerateInstanceLayerProperties(&n, layers.data());
            if (std::none_of(layers.begin(), layers.end(),
                             [&](const VkLayerProperties& l) { return std::strcmp(l.layerName, layer) == 0; }))
                throw std::runtime_error("validation requested but VK_LAYER_KHRONOS_validation is not installed");
            // ppEnabledLayerNames points at the local layer pointer, which lives until
            // vkCreateInstance returns.
            ci.enabledLayerCount = 1;
            ci.ppEnabledLayerNames = &layer;
            ci.pNext = &dbg; // instance creation is validated too
        }
    } else if (config.validation) {
        throw std::runtime_error("validation requested but VK_EXT_debug_utils is unavailable");
    }
    // extensions is final at this point, after the optional debug utils entry, so its data pointer
    // stays valid through creation.
    ci.enabledExtensionCount = uint32_t(extensions.size());
    ci.ppEnabledExtensionNames = extensions.data();

    const VkResult r = vkCreateInstance(&ci, nullptr, &instance_);
    // Only a missing driver maps to NoVulkanDevice, which callers may catch to run without
    // pictures. Other failures throw through check.
    if (r == VK_ERROR_INCOMPATIBLE_DRIVER)
        throw NoVulkanDevice("no Vulkan driver (VK_ERROR_INCOMPATIBLE_DRIVER)");
    check(r, "vkCreateInstance");

    // The label entry points are fetched only when debug utils was enabled on the instance.
    if (debugUtils_) {
        beginLabel_ = reinterpret_cast<PFN_vkCmdBeginDebugUtilsLabelEXT>(
            vkGetInstanceProcAddr(instance_, "vkCmdBeginDebugUtilsLabelEXT"));
        endLabel_ = reinterpret_cast<PFN_vkCmdEndDebugUtilsLabelEXT>(
            vkGetInstanceProcAddr(instance_, "vkCmdEndDebugUtilsLabelEXT"));
    }
    // Validation reaches this point only if debug utils was found, since createInstance threw
    // otherwise. A missing creation function is reported as VK_ERROR_EXTENSION_NOT_PRESENT.
    if (config.validation) {
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance_, "vkCreateDebugUtilsMessengerEXT"));
        check(create ? create(instance_, &dbg, nullptr, &messenger_) : VK_ERROR_EXTENSION_NOT_PRESENT,
              "create(instance_, &dbg, nullptr, &messenger_)");
        log::info("vulkan: validation layer enabled");
    }
}

void VulkanRenderer::createSurface(const VulkanConfig& config)
{
    // No surface callback means off-screen use. surface_ stays null, so pickDevice skips the
    // present checks and createDevice skips the swapchain extension.
    if (!config.createSurface)
        return;
    surface_ = config.createSurface(instance_);
    if (surface_ == VK_NULL_HANDLE)
        throw std::runtime_error("window surface creation failed");
}

void VulkanRenderer::pickDevice()
{
    uint32_t n = 0;
    vkEnumeratePhysicalDevices(instance_, &n, nullptr);
    std::vector<VkPhysicalDevice> devices(n);
    // The second call is skipped when there are no devices, and resize trims to the count actually
    // written. With no devices, descs stays empty and chooseDevice throws NoVulkanDevice.
    if (n)
        vkEnumeratePhysicalDevices(instance_, &n, devices.data());
    devices.resize(n);

    std::vector<DeviceDesc> descs;
    for (VkPhysicalDevice d : devices) {
        VkPhysicalDeviceProperties p;
        vkGetPhysicalDeviceProperties(d, &p);
        DeviceDesc desc;
        desc.name = p.deviceName;
        desc.apiVersion = p.apiVersion;
        desc.type = uint32_t(p.deviceType);
        // The Vulkan 1.3 features are queried only on 1.3 devices. Older devices keep both flags
        // false and are rejected on version first anyway.
        if (p.apiVersion >= VK_API_VERSION_1_3) {
            VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
            VkPhysicalDeviceFeatures2 f{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &f13};
            vkGetPhysicalDeviceFeatures2(d, &f);
            desc.dynamicRendering = f13.dynamicRendering;
            desc.synchronization2 = f13.synchronization2;
        }
        uint32_t e = 0;
        vkEnumerateDeviceExtensionProperties(d, nullptr, &e, nullptr);
        std::vector<VkExtensionProperties> exts(e);
        vkEnumerateDeviceExtensionProperties(d, nullptr, &e, exts.data());
        desc.swapchain = std::any_of(exts.begin(), exts.end(), [](const VkExtensionProperties& x) {
            return std::strcmp(x.extensionName, VK_KHR_SWAPCHAIN_EXTENSION_NAME) == 0;
        });
        uint32_t q = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(d, &q, nullptr);
        std::vector<VkQueueFamilyProperties> families(q);
        vkGetPhysicalDeviceQueueFamilyProperties(d, &q, families.data());
        // Takes the lowest graphics family that can also present. Off-screen, present stays
        // VK_TRUE, so the first graphics family wins.
        for (uint32_t i = 0; i < q && !desc.queueFamily; ++i) {
            if (!(families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT))
                continue;
            VkBool32 present = VK_TRUE;
            if (surface_)
                vkGetPhysicalDeviceSurfaceSupportKHR(d, i, surface_, &present);
            if (present)
                desc.queueFamily = i;
        }
        descs.push_back(std::move(desc));
    }

    // chooseDevice rejects devices without a family, so the chosen description has one to
    // dereference.
    const size_t i = chooseDevice(descs, surface_ != VK_NULL_HANDLE);
    phys_ = devices[i];
    family_ = *descs[i].queueFamily;
    // props_ keeps the chosen device's limits for the sample counts and the anisotropy cap.
    vkGetPhysicalDeviceProperties(phys_, &props_);
    VkPhysicalDeviceFeatures features;
    vkGetPhysicalDeviceFeatures(phys_, &features);
    // Anisotropy support decides both the device feature requested and the sampler settings in
    // createObjects.
    anisotropy_ = features.samplerAnisotropy;
    vkGetPhysicalDeviceMemoryProperties(phys_, &memProps_);
    const uint32_t v = props_.apiVersion;
    log::info("vulkan: using {} (API {}.{}.{})", props_.deviceName, major(v), minor(v), v & 0xFFF);
}

void VulkanRenderer::createDevice()
{
    // The device gets one queue of the chosen family, at priority 1.
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo qci{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    qci.queueFamilyIndex = family_;
    qci.queueCount = 1;
    qci.pQueuePriorities = &priority;

    VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    f13.synchronization2 = VK_TRUE;
    f13.dynamicRendering = VK_TRUE;
    f13.shaderDemoteToHelperInvocation = VK_TRUE;
    VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &f13};
    // Anisotropy is requested only where the device offers it, because enabling an unsupported
    // feature makes device creation fail.
    features.features.samplerAnisotropy = anisotropy_ ? VK_TRUE : VK_FALSE;

    const char* swapchain = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
    VkDeviceCreateInfo ci{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &features};
    ci.queueCreateInfoCount = 1;
    ci.pQueueCreateInfos = &qci;
    // The swapchain extension is enabled only when there is a surface, matching chooseDevice,
    // which requires the extension only then.
    ci.enabledExtensionCount = surface_ ? 1 : 0;
    ci.ppEnabledExtensionNames = surface_ ? &swapchain : nullptr;
    check(vkCreateDevice(phys_, &ci, nullptr, &device_), "vkCreateDevice(phys_, &ci, nullptr, &device_)");
    vkGetDeviceQueue(device_, family_, 0, &queue_);

    depthFormat_ = VK_FORMAT_UNDEFINED;
    // Formats are tried in preference order, and the first with optimal-tiling depth attachment
    // support wins. If none of the three qualifies, this throws.
    for (VkFormat f : {VK_FORMAT_D32_SFLOAT, VK_FORMAT_X8_D24_UNORM_PACK32, VK_FORMAT_D16_UNORM}) {
        VkFormatProperties fp;
        vkGetPhysicalDeviceFormatProperties(phys_, f, &fp);
        if (fp.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) {
            depthFormat_ = f;
            break;
        }
    }
    if (depthFormat_ == VK_FORMAT_UNDEFINED)
        throw std::runtime_error("no depth-only attachment format");
    // Uses 4 samples if both the color and depth framebuffer limits allow it, else 2, else 1.
    msaaSamples_ = VkSampleCountFlagBits(chooseSampleCount(props_.limits.framebufferColorSampleCounts,
                                                           props_.limits.framebufferDepthSampleCounts));
}

void VulkanRenderer::createObjects()
{
    // Four samplers at index filter * 2 + wrap: 0 nearest repeat, 1 nearest clamp, 2 linear
    // repeat, 3 linear clamp. wrap 1 means clamp, just as Wrap::Clamp is 1.
    for (uint32_t filter = 0; filter < 2; ++filter) {
        for (uint32_t wrap = 0; wrap < 2; ++wrap) {
            VkSamplerCreateInfo si{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
            const bool linear = filter == 1;
            si.magFilter = si.minFilter = linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
            si.mipmapMode = linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
            si.addressModeU = si.addressModeV = si.addressModeW =
                wrap ? VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_REPEAT;
            // Anisotropy is used only on linear samplers of a device that supports it, at 16 or
            // the device limit if that is lower.
            si.anisotropyEnable = linear && anisotropy_ ? VK_TRUE : VK_FALSE;
            si.maxAnisotropy = si.anisotropyEnable ? std::min(props_.limits.maxSamplerAnisotropy, 16.0f) : 1.0f;
            si.minLod = 0.0f;
            // maxLod 1000 leaves the whole mip chain reachable.
            si.maxLod = 1000.0f;
            check(vkCreateSampler(device_, &si, nullptr, &samplers_[filter * 2 + wrap]),
                  "vkCreateSampler(device_, &si, nullptr, &samplers_[filter * 2 + wrap])");
        }
    }

    {
        VkDescriptorSetLayoutBinding b[2]{};
        // Set 0, per frame: binding 0 is a uniform buffer read by both stages, and binding 1 is
        // the joint storage buffer read by the vertex stage.
        b[0] = {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
        b[1] = {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT, nullptr};
        VkDescriptorSetLayoutCreateInfo lci{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        lci.bindingCount = 2;
        lci.pBindings = b;
        check(vkCreateDescriptorSetLayout(device_, &lci, nullptr, &uboLayout_),
              "vkCreateDescriptorSetLayout(device_, &lci, nullptr, &uboLayout_)");
    }
    {
        // Set 1, per texture: one combined image sampler for the fragment stage.
        VkDescriptorSetLayoutBinding b{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT,
                                       nullptr};
        VkDescriptorSetLayoutCreateInfo lci{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        lci.bindingCount = 1;
        lci.pBindings = &b;
        check(vkCreateDescriptorSetLayout(device_, &lci, nullptr, &texLayout_),
              "vkCreateDescriptorSetLayout(device_, &lci, nullptr, &texLayout_)");
    }
    {
        // Set numbers follow this array order, so shaders see the frame set at 0 and the texture
        // set at 1. The push constant range holds one DrawBlock for both stages.
        const VkDescriptorSetLayout sets[2] = {uboLayout_, texLayout_};
        VkPushConstantRange range{VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(DrawBlock)};
        VkPipelineLayoutCreateInfo plci{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        plci.setLayoutCount = 2;
        plci.pSetLayouts = sets;
        plci.pushConstantRangeCount = 1;
        plci.pPushConstantRanges = &range;
        check(vkCreatePipelineLayout(device_, &plci, nullptr, &pipeLayout_),
              "vkCreatePipelineLayout(device_, &plci, nullptr, &pipeLayout_)");
    }
    {
        // Two sets per texture, one UBO set per frame record.
        descPool_ = createTexturePool(2, 2, 2);
        // The first pool also goes into texturePools_. destroy frees pools through that list and
        // only clears descPool_.
        texturePools_.push_back({descPool_, 0});
    }
    createShaderModules();

    VkCommandPoolCreateInfo cpci{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Transient command pools; cpci is reused below for each frame slot's pool.
    cpci.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    cpci.queueFamilyIndex = family_;
    check(vkCreateCommandPool(device_, &cpci, nullptr, &uploadPool_),
          "vkCreateCommandPool(device_, &cpci, nullptr, &uploadPool_)");
    {
        VkCommandBufferAllocateInfo ai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        ai.commandPool = uploadPool_;
        ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        ai.commandBufferCount = 1;
        check(vkAllocateCommandBuffers(device_, &ai, &uploadCmd_),
              "vkAllocateCommandBuffers(device_, &ai, &uploadCmd_)");
    }
    VkFenceCreateInfo fci{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    // The upload fence starts unsignalled, unlike the frame fences.
    check(vkCreateFence(device_, &fci, nullptr, &uploadFence_), "vkCreateFence(device_, &fci, nullptr, &uploadFence_)");

    for (PerFrame& pf : frames_) {
        check(vkCreateCommandPool(device_, &cpci, nullptr, &pf.pool),
              "vkCreateCommandPool(device_, &cpci, nullptr, &pf.pool)");
        VkCommandBufferAllocateInfo ai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        ai.commandPool = pf.pool;
        ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        ai.commandBufferCount = 1;
        check(vkAllocateCommandBuffers(device_, &ai, &pf.cmd), "vkAllocateCommandBuffers(device_, &ai, &pf.cmd)");
        // Frame fences start signalled, so waiting on a slot before its first submission returns
        // at once.
        VkFenceCreateInfo signalled{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        signalled.flags = VK_FENCE_CREATE_SIGNALED_BIT;
        check(vkCreateFence(device_, &signalled, nullptr, &pf.fence),
              "vkCreateFence(device_, &fci, nullptr, &pf.fence)");
        VkSemaphoreCreateInfo sci{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        check(vkCreateSemaphore(device_, &sci, nullptr, &pf.acquired),
              "vkCreateSemaphore(device_, &sci, nullptr, &pf.acquired)");
        pf.ubo = createBuffer(sizeof(FrameBlock), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, true);
        // The joint buffer starts at 16384 bytes, which is the size Probe::jointBytes reports
        // until it changes.
        pf.jointBuffer = createBuffer(16384, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, true);

        VkDescriptorSetAllocateInfo dai{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        // Each slot's set is allocated from descPool_ and written once here to point at that
        // slot's own uniform and joint buffers.
        dai.descriptorPool = descPool_;
        dai.descriptorSetCount = 1;
        dai.pSetLayouts = &uboLayout_;
        check(vkAllocateDescriptorSets(device_, &dai, &pf.uboSet), "vkAllocateDescriptorSets(device_, &dai, &pf.uboSet)");
        VkDescriptorBufferInfo ubo{pf.ubo.buf, 0, sizeof(FrameBlock)};
        // VK_WHOLE_SIZE binds the joint buffer's full size rather than a fixed range.
        VkDescriptorBufferInfo joints{pf.jointBuffer.buf, 0, VK_WHOLE_SIZE};
        VkWriteDescriptorSet w[2]{};
        for (int k = 0; k < 2; ++k) {
            w[k].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
            w[k].dstSet = pf.uboSet;
            w[k].dstBinding = uint32_t(k);
            w[k].descriptorCount = 1;
        }
        w[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        w[0].pBufferInfo = &ubo;
        w[1].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        w[1].pBufferInfo = &joints;
        vkUpdateDescriptorSets(device_, 2, w, 0, nullptr);
    }

    meshes_.emplace_back(); // mesh id 0 never names a mesh
    // Once the layouts, pools and samplers exist, a 1x1 opaque white texture is created; it counts
    // among the live textures.
    createTexture(Image{1, 1, {0xFF, 0xFF, 0xFF, 0xFF}}, Wrap::Repeat, {});
}

void VulkanRenderer::destroy()
{
    // Handles are checked and reset as they go, so destroy also cleans up a renderer that stopped
    // partway through construction, and it can run twice.
    if (device_) {
        // Waiting for the device first keeps in-flight GPU work from using anything freed below.
        vkDeviceWaitIdle(device_);
        for (auto& t : textures_)
            if (t.live)
                destroyImage(t.img);
        for (auto& m : meshes_)
            if (m.live) {
                destroyBuffer(m.vertexBuffer);
                destroyBuffer(m.indexBuffer);
                destroyBuffer(m.skinBuffer);
            }
        // Live slots are freed first and the lists emptied after, so no earlier id remains.
        textures_.clear();
        meshes_.clear();
        textureNames_.clear();
        meshNames_.clear();
        destroyImage(sceneColor_);
        destroyImage(sceneResolve_);
        destroyImage(sceneDepth_);
        sceneExtent_ = {};
        destroyImage(captureTarget_);
        destroyBuffer(captureReadback_);
        for (VkSemaphore s : renderDone_)
            vkDestroySemaphore(device_, s, nullptr);
        renderDone_.clear();
        // The swapchain is destroyed here, inside the device block, before the surface goes in the
        // instance block.
        if (swapchain_)
            vkDestroySwapchainKHR(device_, swapchain_, nullptr);
        swapchain_ = VK_NULL_HANDLE;
        for (PerFrame& pf : frames_) {
            for (Buffer* b : {&pf.ubo, &pf.uiVertices, &pf.worldVertices, &pf.backgroundVertices, &pf.jointBuffer})
                destroyBuffer(*b);
            if (pf.acquired)
                vkDestroySemaphore(device_, pf.acquired, nullptr);
            if (pf.fence)
                vkDestroyFence(device_, pf.fence, nullptr);
            if (pf.pool)
                vkDestroyCommandPool(device_, pf.pool, nullptr);
            // Resetting the slot to defaults leaves null handles for a second destroy.
            pf = PerFrame{};
        }
        if (uploadFence_)
            vkDestroyFence(device_, uploadFence_, nullptr);
        if (uploadPool_)
            vkDestroyCommandPool(device_, uploadPool_, nullptr);
        uploadFence_ = VK_NULL_HANDLE;
        uploadPool_ = VK_NULL_HANDLE;
        uploadCmd_ = VK_NULL_HANDLE;
        for (auto& [key, p] : pipelines_)
            vkDestroyPipeline(device_, p, nullptr);
        pipelines_.clear();
        for (VkShaderModule& m : shaders_) {
            if (m)
                vkDestroyShaderModule(device_, m, nullptr);
            m = VK_NULL_HANDLE;
        }
        // Destroying a descriptor pool frees every set allocated from it, so texture and frame
        // sets need no separate free.
        for (const TexturePool& p : texturePools_)
            vkDestroyDescriptorPool(device_, p.pool, nullptr);
        texturePools_.clear();
        if (pipeLayout_)
            vkDestroyPipelineLayout(device_, pipeLayout_, nullptr);
        if (uboLayout_)
            vkDestroyDescriptorSetLayout(device_, uboLayout_, nullptr);
        if (texLayout_)
            vkDestroyDescriptorSetLayout(device_, texLayout_, nullptr);
        descPool_ = VK_NULL_HANDLE;
        pipeLayout_ = VK_NULL_HANDLE;
        uboLayout_ = texLayout_ = VK_NULL_HANDLE;
        for (VkSampler& s : samplers_) {
            if (s)
                vkDestroySampler(device_, s, nullptr);
            s = VK_NULL_HANDLE;
        }
        // The device goes after everything made from it.
        vkDestroyDevice(device_, nullptr);
        device_ = VK_NULL_HANDLE;
    }
    // This runs even when no device was ever made, for example after pickDevice threw. The surface
    // and messenger must be destroyed before the instance.
    if (instance_) {
        if (surface_)
            vkDestroySurfaceKHR(instance_, surface_, nullptr);
        surface_ = VK_NULL_HANDLE;
        if (messenger_) {
            // No pointer to the destroy function is kept, so it is looked up again here.
            auto destroyMessenger = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
                vkGetInstanceProcAddr(instance_, "vkDestroyDebugUtilsMessengerEXT"));
            if (destroyMessenger)
                destroyMessenger(instance_, messenger_, nullptr);
            messenger_ = VK_NULL_HANDLE;
        }
        vkDestroyInstance(instance_, nullptr);
        instance_ = VK_NULL_HANDLE;
    }
}

} // namespace vd26::render
