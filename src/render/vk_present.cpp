// Finishing a picture: into the window through the swapchain, or into memory.
#include <stdexcept>

#include "core/log.hpp"
#include "render/vk_renderer.hpp"

namespace vd26::render {

void VulkanRenderer::restoreSlot(PerFrame& pf, VkSemaphore wait)
{
    // An empty batch signals the fence (and consumes the acquire semaphore
    // when there is one), so the slot's next wait returns.
    vkDeviceWaitIdle(device_);
    VkSemaphoreSubmitInfo ws{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO};
    ws.semaphore = wait;
    ws.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    VkSubmitInfo2 si{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
    si.waitSemaphoreInfoCount = wait ? 1 : 0;
    si.pWaitSemaphoreInfos = wait ? &ws : nullptr;
    vkQueueSubmit2(queue_, 1, &si, pf.fence);
    // Waiting again means the fence is already signalled when this returns, so the next wait on
    // this slot does not block.
    vkDeviceWaitIdle(device_);
}

// Rebuilds the swapchain at the current surface size. If the size is zero it returns false and
// changes nothing, which leaves swapchainDirty_ set so the next present tries again.
bool VulkanRenderer::createSwapchain()
{
    VkSurfaceCapabilitiesKHR caps;
    check(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(phys_, surface_, &caps),
          "vkGetPhysicalDeviceSurfaceCapabilitiesKHR(phys_, surface_, &caps)");
    std::optional<Size2> drawable;
    if (drawableSize_) {
        const auto [w, h] = drawableSize_();
        drawable = Size2{w, h};
    }
    const Size2 extent = swapchainExtent({{caps.currentExtent.width, caps.currentExtent.height},
                                          {caps.minImageExtent.width, caps.minImageExtent.height},
                                          {caps.maxImageExtent.width, caps.maxImageExtent.height}},
                                         drawable);
    if (extent.width == 0 || extent.height == 0)
        return false;
    // TRANSFER_DST is the images' only usage: frames reach them by transfer, not by rendering into
    // them.
    if (!(caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT))
        throw std::runtime_error("swapchain images cannot be transfer destinations");

    // The surface format is chosen once and kept across rebuilds. The choice uses each reported
    // format together with whether its optimal tiling can be a blit destination.
    if (surfaceFormat_ == VK_FORMAT_UNDEFINED) {
        uint32_t n = 0;
        vkGetPhysicalDeviceSurfaceFormatsKHR(phys_, surface_, &n, nullptr);
        std::vector<VkSurfaceFormatKHR> formats(n);
        vkGetPhysicalDeviceSurfaceFormatsKHR(phys_, surface_, &n, formats.data());
        std::vector<SurfaceFormatDesc> descs;
        for (const auto& f : formats) {
            VkFormatProperties fp;
            vkGetPhysicalDeviceFormatProperties(phys_, f.format, &fp);
            descs.push_back({uint32_t(f.format), uint32_t(f.colorSpace),
                             (fp.optimalTilingFeatures & VK_FORMAT_FEATURE_BLIT_DST_BIT) != 0});
        }
        surfaceFormat_ = VkFormat(chooseSurfaceFormat(descs));
    }

    // The device must be idle because the old swapchain and the renderDone_ semaphores are
    // destroyed below, and nothing queued may still use them.
    vkDeviceWaitIdle(device_);
    VkSwapchainCreateInfoKHR ci{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    ci.surface = surface_;
    ci.minImageCount = swapchainImageCount(caps.minImageCount, caps.maxImageCount);
    ci.imageFormat = surfaceFormat_;
    ci.imageColorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    ci.imageExtent = {extent.width, extent.height};
    ci.imageArrayLayers = 1;
    ci.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    ci.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    ci.preTransform = caps.currentTransform;
    const uint32_t alpha = caps.supportedCompositeAlpha;
    // Picks opaque when it is supported or when no bit is reported. Otherwise it takes the lowest
    // set bit, which alpha & (~alpha + 1) isolates: 0b1010 gives 0b0010.
    ci.compositeAlpha = (alpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) || alpha == 0
                            ? VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR
                            : VkCompositeAlphaFlagBitsKHR(alpha & (~alpha + 1));
    // FIFO is the present mode the Vulkan specification requires every implementation to support.
    ci.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    ci.clipped = VK_TRUE;
    // The old swapchain is destroyed only after the new one is created. If the create throws,
    // swapchain_ still holds the old handle.
    const VkSwapchainKHR old = swapchain_;
    ci.oldSwapchain = old;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    check(vkCreateSwapchainKHR(device_, &ci, nullptr, &created), "vkCreateSwapchainKHR(device_, &ci, nullptr, &swapchain_)");

    for (VkSemaphore s : renderDone_)
        vkDestroySemaphore(device_, s, nullptr);
    renderDone_.clear();
    if (old)
        vkDestroySwapchainKHR(device_, old, nullptr);
    swapchain_ = created;

    uint32_t n = 0;
    vkGetSwapchainImagesKHR(device_, swapchain_, &n, nullptr);
    swapchainImages_.resize(n);
    vkGetSwapchainImagesKHR(device_, swapchain_, &n, swapchainImages_.data());
    swapchainImages_.resize(n);
    // There is one renderDone_ semaphore per image. Present waits on the semaphore of the image it
    // shows, and that semaphore is signalled again only after the image is acquired anew.
    for (uint32_t i = 0; i < n; ++i) {
        VkSemaphoreCreateInfo sci{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        VkSemaphore s = VK_NULL_HANDLE;
        check(vkCreateSemaphore(device_, &sci, nullptr, &s), "vkCreateSemaphore(device_, &sci, nullptr, &s)");
        renderDone_.push_back(s);
    }
    swapchainExtent_ = extent;
    swapchainDirty_ = false;
    log::info("vulkan: swapchain {}x{}, {} images", extent.width, extent.height, n);
    return true;
}

// Returns false without drawing when the window has no area, the swapchain cannot be rebuilt, or
// the acquire reports out of date. Returns true once the image is queued, even when presentation
// reports suboptimal or out of date; those results only mark the swapchain for a rebuild.
bool VulkanRenderer::present(const Frame& frame)
{
    if (!surface_)
        throw std::logic_error("present() on a renderer created without a surface");
    if (drawableSize_) {
        const auto [w, h] = drawableSize_();
        if (w == 0 || h == 0)
            return false;
        if (Size2{w, h} != swapchainExtent_)
            swapchainDirty_ = true;
    }
    // A bad frame is refused before the slot is touched.
    checkFrame(frame);
    if (swapchainDirty_ && !createSwapchain())
        return false;

    PerFrame& pf = frames_[frameIndex_];
    // The slot's previous submission must have finished before its command buffer and per-frame
    // buffers are reused.
    check(vkWaitForFences(device_, 1, &pf.fence, VK_TRUE, UINT64_MAX),
          "vkWaitForFences(device_, 1, &pf.fence, VK_TRUE, UINT64_MAX)");
    uint32_t image = 0;
    const VkResult acquired = vkAcquireNextImageKHR(device_, swapchain_, UINT64_MAX, pf.acquired, VK_NULL_HANDLE, &image);
    // Returning before the fence reset keeps the fence signalled, so the slot is ready on the next
    // call.
    if (acquired == VK_ERROR_OUT_OF_DATE_KHR) {
        swapchainDirty_ = true;
        return false;
    }
    // A suboptimal result still delivers an image, so the frame is drawn and presented, and the
    // swapchain is rebuilt on the next call.
    if (acquired == VK_SUBOPTIMAL_KHR)
        swapchainDirty_ = true;
    else
        check(acquired, "vkAcquireNextImageKHR");

    // The fence is reset only once an image is in hand. From here on, every exit must signal the
    // fence again; the catch does this through restoreSlot.
    check(vkResetFences(device_, 1, &pf.fence), "vkResetFences(device_, 1, &pf.fence)");
    try {
        recordFrame(pf, frame, swapchainImages_[image], {swapchainExtent_.width, swapchainExtent_.height},
                    VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, nullptr);
        VkSemaphoreSubmitInfo wait{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO};
        wait.semaphore = pf.acquired;
        wait.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        VkSemaphoreSubmitInfo signal{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO};
        // This semaphore is signalled when the commands finish and is waited for by the present
        // below, so the image is shown only after it is drawn.
        signal.semaphore = renderDone_[image];
        signal.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        VkCommandBufferSubmitInfo cbi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO};
        cbi.commandBuffer = pf.cmd;
        VkSubmitInfo2 si{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
        si.waitSemaphoreInfoCount = 1;
        si.pWaitSemaphoreInfos = &wait;
        si.commandBufferInfoCount = 1;
        si.pCommandBufferInfos = &cbi;
        si.signalSemaphoreInfoCount = 1;
        si.pSignalSemaphoreInfos = &signal;
        check(vkQueueSubmit2(queue_, 1, &si, pf.fence), "vkQueueSubmit2(queue_, 1, &si, pf.fence)");
    } catch (...) {
        // The acquired image is never presented; a fresh swapchain gives it
        // back, and the slot's fence is signalled again.
        restoreSlot(pf, pf.acquired);
        swapchainDirty_ = true;
        throw;
    }

    VkPresentInfoKHR pi{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    pi.waitSemaphoreCount = 1;
    pi.pWaitSemaphores = &renderDone_[image];
    pi.swapchainCount = 1;
    pi.pSwapchains = &swapchain_;
    pi.pImageIndices = &image;
    const VkResult presented = vkQueuePresentKHR(queue_, &pi);
    if (presented == VK_ERROR_OUT_OF_DATE_KHR || presented == VK_SUBOPTIMAL_KHR)
        swapchainDirty_ = true;
    else
        check(presented, "vkQueuePresentKHR");
    // The two slots alternate 0, 1, 0, so one can be recorded while the GPU runs the other.
    frameIndex_ = (frameIndex_ + 1) % 2;
    return true;
}

void VulkanRenderer::prepareCaptureTarget(unsigned width, unsigned height, bool readback)
{
    // Every capture waits for its own commands, so nothing still uses the
    // old target when the size changes.
    if (captureTarget_.image && (captureTarget_.width != width || captureTarget_.height != height)) {
        destroyBuffer(captureReadback_);
        destroyImage(captureTarget_);
    }
    // This also runs after the destroy above, so a size change yields a new target. The readback
    // buffer is made only on request, at width × height × 4 bytes in 64 bits (1920 × 1080 needs
    // 8,294,400). On a size change it is dropped with the target even when this call does not want
    // one.
    if (!captureTarget_.image)
        captureTarget_ = createImage(width, height, 1, VK_SAMPLE_COUNT_1_BIT, VK_FORMAT_R8G8B8A8_UNORM,
                                     VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, 0);
    if (readback && !captureReadback_.buf)
        captureReadback_ = createBuffer(uint64_t(width) * height * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT, true);
}

// Renders a frame into the capture target and returns its RGBA8 pixels. The call is synchronous:
// the fence is waited for right after the submit.
Image VulkanRenderer::renderOffscreen(const Frame& frame, unsigned width, unsigned height)
{
    // Rejects a zero side, or a side beyond the device's largest 2D image.
    if (width == 0 || height == 0 || std::max(width, height) > props_.limits.maxImageDimension2D)
        throw std::invalid_argument("renderOffscreen: bad size");
    checkFrame(frame);

    PerFrame& pf = frames_[frameIndex_];
    // Everything that can fail before the frame is recorded happens before
    // the fence is reset, so a failure here leaves the slot as it was.
    const uint64_t bytes = uint64_t(width) * height * 4;
    prepareCaptureTarget(width, height, true);
    check(vkWaitForFences(device_, 1, &pf.fence, VK_TRUE, UINT64_MAX),
          "vkWaitForFences(device_, 1, &pf.fence, VK_TRUE, UINT64_MAX)");
    check(vkResetFences(device_, 1, &pf.fence), "vkResetFences(device_, 1, &pf.fence)");
    Image result;
    try {
        recordFrame(pf, frame, captureTarget_.image, {width, height}, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                    &captureReadback_);
        VkCommandBufferSubmitInfo cbi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO};
        cbi.commandBuffer = pf.cmd;
        VkSubmitInfo2 si{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
        si.commandBufferInfoCount = 1;
        si.pCommandBufferInfos = &cbi;
        // No semaphores are needed, because no swapchain image is acquired or presented.
        check(vkQueueSubmit2(queue_, 1, &si, pf.fence), "vkQueueSubmit2(queue_, 1, &si, pf.fence)");
        check(vkWaitForFences(device_, 1, &pf.fence, VK_TRUE, UINT64_MAX),
              "vkWaitForFences(device_, 1, &pf.fence, VK_TRUE, UINT64_MAX)");
        result.width = width;
        result.height = height;
        // The readback buffer is host-coherent and stays mapped. Once the fence signals, the bytes
        // can be copied out with no flush or invalidate.
        const auto* p = static_cast<const uint8_t*>(captureReadback_.mapped);
        result.pixels.assign(p, p + bytes);
    } catch (...) {
        // No acquire semaphore is involved here, so restoreSlot only signals the fence again.
        restoreSlot(pf, VK_NULL_HANDLE);
        throw;
    }
    // The wait above left the fence signalled, so the slot is ready for its next use.
    frameIndex_ = (frameIndex_ + 1) % 2;
    return result;
}

// Records the frame into the slot's command buffer again and again while again() returns true, and
// never submits. The fence stays signalled and frameIndex_ is unchanged. The fence wait first
// makes sure the command buffer is no longer in use.
void VulkanRenderer::recordRepeatedly(const Frame& frame, unsigned width, unsigned height,
                                      const std::function<bool()>& again)
{
    PerFrame& pf = frames_[frameIndex_];
    check(vkWaitForFences(device_, 1, &pf.fence, VK_TRUE, UINT64_MAX),
          "vkWaitForFences(device_, 1, &pf.fence, VK_TRUE, UINT64_MAX)");
    prepareCaptureTarget(width, height, false);
    while (again())
        recordFrame(pf, frame, captureTarget_.image, {width, height}, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, nullptr);
}

} // namespace vd26::render
