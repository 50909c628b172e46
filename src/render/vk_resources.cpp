// Buffers and images, and the texture and mesh tables that the game reaches
// by integer id. Uploads are synchronous.
#include <cstring>
#include <stdexcept>

#include "render/vk_renderer.hpp"

namespace vd26::render {

namespace {

// Runs a release on scope exit unless dismissed: a failed upload leaves
// nothing allocated behind it.
template <typename F>
struct Release {
    // Every use here captures by reference, so the release sees the guarded object as it stands at
    // scope exit.
    F f;
    // Set to false once the object is handed on, so a successful path keeps it.
    bool armed = true;
    ~Release()
    {
        if (armed)
            f();
    }
};
// Deduction guide, so Release guard{lambda} takes F from the lambda.
template <typename F>
Release(F) -> Release<F>;

// Puts a new live slot into the first free place from `from` (or at the end)
// and enters its name; the place is the id.
template <typename Slot>
uint32_t store(std::vector<Slot>& table, std::unordered_map<std::string, uint32_t>& names, Slot slot, uint32_t from,
               std::string_view name)
{
    slot.name = std::string(name);
    slot.live = true;
    // The scan starts at from and stops at the first slot that is not live. With live flags [yes,
    // no, yes] and from 0, the id is 1. If every slot from there is live, the new slot is
    // appended. This is how freed ids get reused.
    uint32_t id = from;
    while (id < table.size() && table[id].live)
        ++id;
    if (id == table.size())
        table.push_back(std::move(slot));
    else
        table[id] = std::move(slot);
    // emplace leaves an existing entry alone, so a name already present keeps its old id. Unnamed
    // slots get no entry.
    if (!name.empty())
        names.emplace(std::string(name), id);
    return id;
}

} // namespace

// Returns the first memory type whose bit is set in allowed and which has every wanted flag. For
// example, allowed 0b0110 considers only types 1 and 2. Throws when no type fits.
uint32_t VulkanRenderer::memoryType(uint32_t allowed, VkMemoryPropertyFlags want) const
{
    for (uint32_t i = 0; i < memProps_.memoryTypeCount; ++i)
        if ((allowed & (1u << i)) && (memProps_.memoryTypes[i].propertyFlags & want) == want)
            return i;
    throw std::runtime_error("no suitable Vulkan memory type");
}

// Makes a buffer with its own allocation. Host-visible buffers are also host-coherent and stay
// mapped whole; the rest are device-local. A failure part-way releases what was made, through the
// guard. size keeps the requested size, not the possibly larger allocation.
Buffer VulkanRenderer::createBuffer(VkDeviceSize size, VkBufferUsageFlags usage, bool hostVisible)
{
    Buffer b;
    b.size = size;
    Release guard{[&] { destroyBuffer(b); }};
    VkBufferCreateInfo ci{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    ci.size = size;
    ci.usage = usage;
    ci.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    check(vkCreateBuffer(device_, &ci, nullptr, &b.buf), "vkCreateBuffer(device_, &ci, nullptr, &b.buf)");
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(device_, b.buf, &req);
    VkMemoryAllocateInfo ai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    ai.allocationSize = req.size;
    ai.memoryTypeIndex = memoryType(req.memoryTypeBits, hostVisible ? VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT
                                                                          | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
                                                                    : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    check(vkAllocateMemory(device_, &ai, nullptr, &b.mem), "vkAllocateMemory(device_, &ai, nullptr, &b.mem)");
    check(vkBindBufferMemory(device_, b.buf, b.mem, 0), "vkBindBufferMemory(device_, b.buf, b.mem, 0)");
    if (hostVisible)
        check(vkMapMemory(device_, b.mem, 0, VK_WHOLE_SIZE, 0, &b.mapped),
              "vkMapMemory(device_, b.mem, 0, VK_WHOLE_SIZE, 0, &b.mapped)");
    guard.armed = false;
    return b;
}

// Makes a device-local 2D image with one layer, starting in UNDEFINED layout, so its first barrier
// must start from UNDEFINED. A view over all levels is made only when aspect is nonzero; the
// capture target passes 0 and has none.
Img VulkanRenderer::createImage(uint32_t width, uint32_t height, uint32_t levels, VkSampleCountFlagBits samples,
                                VkFormat format, VkImageUsageFlags usage, VkImageAspectFlags aspect)
{
    Img i;
    i.width = width;
    i.height = height;
    i.levels = levels;
    Release guard{[&] { destroyImage(i); }};
    VkImageCreateInfo ci{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    ci.imageType = VK_IMAGE_TYPE_2D;
    ci.format = format;
    ci.extent = {width, height, 1};
    ci.mipLevels = levels;
    ci.arrayLayers = 1;
    ci.samples = samples;
    ci.tiling = VK_IMAGE_TILING_OPTIMAL;
    ci.usage = usage;
    ci.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    ci.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    check(vkCreateImage(device_, &ci, nullptr, &i.image), "vkCreateImage(device_, &ci, nullptr, &i.image)");
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(device_, i.image, &req);
    VkMemoryAllocateInfo ai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    ai.allocationSize = req.size;
    ai.memoryTypeIndex = memoryType(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    check(vkAllocateMemory(device_, &ai, nullptr, &i.mem), "vkAllocateMemory(device_, &ai, nullptr, &i.mem)");
    check(vkBindImageMemory(device_, i.image, i.mem, 0), "vkBindImageMemory(device_, i.image, i.mem, 0)");
    if (aspect) {
        VkImageViewCreateInfo vci{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        vci.image = i.image;
        vci.viewType = VK_IMAGE_VIEW_TYPE_2D;
        vci.format = format;
        vci.subresourceRange = {aspect, 0, levels, 0, 1};
        check(vkCreateImageView(device_, &vci, nullptr, &i.view), "vkCreateImageView(device_, &vci, nullptr, &i.view)");
    }
    guard.armed = false;
    return i;
}

// Destroys what is set and then resets the struct, so a second call, or a call on a default
// Buffer, does nothing. Freeing mapped memory also unmaps it.
void VulkanRenderer::destroyBuffer(Buffer& b)
{
    if (b.buf)
        vkDestroyBuffer(device_, b.buf, nullptr);
    if (b.mem)
        vkFreeMemory(device_, b.mem, nullptr);
    b = Buffer{};
}

// Destroys the view before the image it refers to, then frees the memory. The reset means a
// repeated call does nothing.
void VulkanRenderer::destroyImage(Img& i)
{
    if (i.view)
        vkDestroyImageView(device_, i.view, nullptr);
    if (i.image)
        vkDestroyImage(device_, i.image, nullptr);
    if (i.mem)
        vkFreeMemory(device_, i.mem, nullptr);
    i = Img{};
}

// Labels are recorded only when the debug-utils entry points were loaded; otherwise both label
// calls do nothing.
void VulkanRenderer::beginLabel(VkCommandBuffer cmd, const char* name)
{
    if (!beginLabel_)
        return;
    VkDebugUtilsLabelEXT label{VK_STRUCTURE_TYPE_DEBUG_UTILS_LABEL_EXT};
    label.pLabelName = name;
    beginLabel_(cmd, &label);
}

void VulkanRenderer::endLabel(VkCommandBuffer cmd)
{
    if (endLabel_)
        endLabel_(cmd);
}

// Records through record between an upload label pair, submits, and blocks until the GPU is done,
// so callers may free their staging buffers on return. Because of that wait, one command buffer
// and one fence can serve every upload.
void VulkanRenderer::upload(const std::function<void(VkCommandBuffer)>& record)
{
    // The last upload's submission has finished (its fence was waited for),
    // and a recording left open by a throw is discarded here too.
    check(vkResetCommandPool(device_, uploadPool_, 0), "vkResetCommandPool(device_, uploadPool_, 0)");
    VkCommandBuffer cmd = uploadCmd_;
    VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    check(vkBeginCommandBuffer(cmd, &bi), "vkBeginCommandBuffer(cmd, &bi)");
    beginLabel(cmd, "upload");
    record(cmd);
    endLabel(cmd);
    check(vkEndCommandBuffer(cmd), "vkEndCommandBuffer(cmd)");
    VkCommandBufferSubmitInfo cbi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO};
    cbi.commandBuffer = cmd;
    VkSubmitInfo2 si{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
    si.commandBufferInfoCount = 1;
    si.pCommandBufferInfos = &cbi;
    check(vkQueueSubmit2(queue_, 1, &si, uploadFence_), "vkQueueSubmit2(queue_, 1, &si, uploadFence_)");
    check(vkWaitForFences(device_, 1, &uploadFence_, VK_TRUE, UINT64_MAX),
          "vkWaitForFences(device_, 1, &uploadFence_, VK_TRUE, UINT64_MAX)");
    // The fence is reset after the wait so the next upload can submit with it again.
    check(vkResetFences(device_, 1, &uploadFence_), "vkResetFences(device_, 1, &uploadFence_)");
}

// Covers levels from level on array layer 0 only, with no queue family ownership transfer.
VkImageMemoryBarrier2 imageBarrier(VkImage image, VkImageAspectFlags aspect, uint32_t level, uint32_t levels,
                                   VkImageLayout from, VkImageLayout to, VkPipelineStageFlags2 srcStage,
                                   VkAccessFlags2 srcAccess, VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess)
{
    VkImageMemoryBarrier2 b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
    b.srcStageMask = srcStage;
    b.srcAccessMask = srcAccess;
    b.dstStageMask = dstStage;
    b.dstAccessMask = dstAccess;
    b.oldLayout = from;
    b.newLayout = to;
    b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    b.subresourceRange = {aspect, level, levels, 0, 1};
    return b;
}

// All barriers in the list go into a single vkCmdPipelineBarrier2 call.
void imageBarriers(VkCommandBuffer cmd, std::span<const VkImageMemoryBarrier2> list)
{
    VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    dep.imageMemoryBarrierCount = uint32_t(list.size());
    dep.pImageMemoryBarriers = list.data();
    vkCmdPipelineBarrier2(cmd, &dep);
}

void memoryBarrier(VkCommandBuffer cmd, VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess,
                   VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess)
{
    VkMemoryBarrier2 mb{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
    mb.srcStageMask = srcStage;
    mb.srcAccessMask = srcAccess;
    mb.dstStageMask = dstStage;
    mb.dstAccessMask = dstAccess;
    VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    dep.memoryBarrierCount = 1;
    dep.pMemoryBarriers = &mb;
    vkCmdPipelineBarrier2(cmd, &dep);
}

namespace {

// One colour barrier over `levels` levels from `level`.
void barrier(VkCommandBuffer cmd, VkImage image, uint32_t level, uint32_t levels, VkImageLayout from, VkImageLayout to,
             VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess, VkPipelineStageFlags2 dstStage,
             VkAccessFlags2 dstAccess)
{
    const VkImageMemoryBarrier2 b = imageBarrier(image, VK_IMAGE_ASPECT_COLOR_BIT, level, levels, from, to, srcStage,
                                                 srcAccess, dstStage, dstAccess);
    imageBarriers(cmd, {&b, 1});
}

} // namespace

// Sizes a pool for kTexturesPerPool textures at two sampler sets each, which is 8192 sets and
// descriptors, plus extraSets for other sets. When uniformBuffers is 0, only the sampler entry is
// passed, so the storage count is dropped too. FREE_DESCRIPTOR_SET_BIT lets destroyTexture free
// sets one texture at a time.
VkDescriptorPool VulkanRenderer::createTexturePool(uint32_t extraSets, uint32_t uniformBuffers,
                                                  uint32_t storageBuffers)
{
    std::array<VkDescriptorPoolSize, 3> sizes = {{{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 2 * kTexturesPerPool},
                                                  {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, uniformBuffers},
                                                  {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, storageBuffers}}};
    VkDescriptorPoolCreateInfo dpci{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    dpci.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    dpci.maxSets = 2 * kTexturesPerPool + extraSets;
    dpci.poolSizeCount = uniformBuffers ? 3 : 1;
    dpci.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    check(vkCreateDescriptorPool(device_, &dpci, nullptr, &pool), "vkCreateDescriptorPool(device_, &dpci, nullptr, &pool)");
    return pool;
}

// Both sets come from one allocation in one pool, and a pool's live count counts textures, not
// sets. Pools are tried in order, skipping those already at kTexturesPerPool. If every pool is
// full or refuses, a new pool with no extra sets is appended, and a failure there throws.
uint32_t VulkanRenderer::allocateTextureSets(std::array<VkDescriptorSet, 2>& sets)
{
    const std::array<VkDescriptorSetLayout, 2> layouts = {texLayout_, texLayout_};
    VkDescriptorSetAllocateInfo dai{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    dai.descriptorSetCount = 2;
    dai.pSetLayouts = layouts.data();
    for (uint32_t i = 0; i < texturePools_.size(); ++i) {
        if (texturePools_[i].live >= kTexturesPerPool)
            continue;
        dai.descriptorPool = texturePools_[i].pool;
        const VkResult r = vkAllocateDescriptorSets(device_, &dai, sets.data());
        // A pool the driver finds fragmented is passed over like a full one.
        if (r == VK_ERROR_OUT_OF_POOL_MEMORY || r == VK_ERROR_FRAGMENTED_POOL)
            continue;
        check(r, "vkAllocateDescriptorSets(device_, &dai, sets.data())");
        ++texturePools_[i].live;
        return i;
    }
    texturePools_.push_back({createTexturePool(0, 0, 0), 0});
    dai.descriptorPool = texturePools_.back().pool;
    check(vkAllocateDescriptorSets(device_, &dai, sets.data()), "vkAllocateDescriptorSets(device_, &dai, sets.data())");
    ++texturePools_.back().live;
    return uint32_t(texturePools_.size() - 1);
}

// If a texture with this non-empty name exists, returns its id without comparing the image.
// Otherwise uploads the pixels to a mip-mapped image, fills its two sets and stores the slot.
unsigned VulkanRenderer::createTexture(const Image& image, Wrap wrap, std::string_view debugName)
{
    if (!debugName.empty())
        if (auto it = textureNames_.find(std::string(debugName)); it != textureNames_.end())
            return it->second;
    // In 64 bits: 16384 x 16384 x 4 is 0 in 32.
    const uint64_t bytes = uint64_t(image.width) * image.height * 4;
    // The pixel data must be exactly width × height × 4 bytes; for example, 2 × 3 needs 24.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != bytes)
        throw std::invalid_argument("createTexture: RGBA8 size mismatch");
    if (std::max(image.width, image.height) > props_.limits.maxImageDimension2D)
        throw std::invalid_argument("createTexture: image too large for device");

    TextureSlot t;
    t.img = createImage(image.width, image.height, mipLevels(image.width, image.height), VK_SAMPLE_COUNT_1_BIT,
                        VK_FORMAT_R8G8B8A8_UNORM,
                        VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                        VK_IMAGE_ASPECT_COLOR_BIT);
    // Destroys the image if staging, upload or set allocation throws.
    Release releaseImage{[&] { destroyImage(t.img); }};
    {
        // The staging buffer lives only in this block; upload has already waited for the copy by
        // the time the buffer is destroyed.
        Buffer staging = createBuffer(bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true);
        Release releaseStaging{[&] { destroyBuffer(staging); }};
        std::memcpy(staging.mapped, image.pixels.data(), bytes);
        const Img& img = t.img;
        upload([&](VkCommandBuffer cmd) {
            const uint32_t levels = img.levels;
            // All levels move to TRANSFER_DST first: level 0 receives the copy and the rest
            // receive blits.
            barrier(cmd, img.image, 0, levels, VK_IMAGE_LAYOUT_UNDEFINED,
                                      VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_2_NONE, 0,
                                      VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT);
            VkBufferImageCopy copy{};
            copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            copy.imageExtent = {img.width, img.height, 1};
            vkCmdCopyBufferToImage(cmd, staging.buf, img.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
            int32_t w = int32_t(img.width), h = int32_t(img.height);
            // Each step turns level i-1 into a blit source, blits it at half size into level i,
            // then readies i-1 for sampling. A 5 × 3 image gives 2 × 1, then 1 × 1, because the
            // max stops a side from reaching 0.
            for (uint32_t i = 1; i < levels; ++i) {
                barrier(cmd, img.image, i - 1, 1, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                          VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                          VK_ACCESS_2_TRANSFER_READ_BIT);
                const int32_t nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
                VkImageBlit blit{};
                blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, i - 1, 0, 1};
                blit.srcOffsets[1] = {w, h, 1};
                blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, i, 0, 1};
                blit.dstOffsets[1] = {nw, nh, 1};
                vkCmdBlitImage(cmd, img.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, img.image,
                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);
                barrier(cmd, img.image, i - 1, 1, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_2_TRANSFER_BIT, 0,
                                          VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
                                          VK_ACCESS_2_SHADER_SAMPLED_READ_BIT);
                w = nw;
                h = nh;
            }
            // The last level was written but never used as a blit source, so it moves from
            // TRANSFER_DST straight to shader read. With a single level the loop is skipped and
            // this transitions level 0.
            barrier(cmd, img.image, levels - 1, 1, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                      VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                      VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
                                      VK_ACCESS_2_SHADER_SAMPLED_READ_BIT);
        });
    }

    t.pool = allocateTextureSets(t.sets);
    // samplers_ is indexed filter × 2 + wrap, so set k uses filter k. A Clamp texture gets
    // samplers 1 and 3; any other wrap gets 0 and 2.
    const uint32_t w = wrap == Wrap::Clamp ? 1 : 0;
    VkDescriptorImageInfo info[2];
    VkWriteDescriptorSet writes[2]{};
    for (uint32_t k = 0; k < 2; ++k) {
        info[k] = {samplers_[k * 2 + w], t.img.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        writes[k].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        writes[k].dstSet = t.sets[k];
        writes[k].descriptorCount = 1;
        writes[k].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        writes[k].pImageInfo = &info[k];
    }
    vkUpdateDescriptorSets(device_, 2, writes, 0, nullptr);

    releaseImage.armed = false;
    // Disarming hands the image to the slot. Texture ids are searched from 0.
    return store(textures_, textureNames_, std::move(t), 0, debugName);
}

void VulkanRenderer::destroyTexture(unsigned id)
{
    // Id 0 is rejected, as are ids past the table and freed slots.
    if (id == 0 || id >= textures_.size() || !textures_[id].live)
        throw std::invalid_argument("destroyTexture: invalid id");
    // The device is made idle first, so no queued frame still samples the image or its sets.
    vkDeviceWaitIdle(device_);
    TextureSlot& t = textures_[id];
    TexturePool& pool = texturePools_[t.pool];
    check(vkFreeDescriptorSets(device_, pool.pool, 2, t.sets.data()),
          "vkFreeDescriptorSets(device_, pool.pool, 2, t.sets.data())");
    // Lowering the count makes allocateTextureSets try this pool again.
    --pool.live;
    destroyImage(t.img);
    if (!t.name.empty())
        textureNames_.erase(t.name);
    // The reset clears live, so store can hand this id out again.
    t = TextureSlot{};
}

// Uses the same name lookup as createTexture. After the checks, vertices, indices and any skin
// data go through one staging buffer into device-local buffers.
unsigned VulkanRenderer::createMesh(const MeshData& mesh, std::string_view debugName)
{
    if (!debugName.empty())
        if (auto it = meshNames_.find(std::string(debugName)); it != meshNames_.end())
            return it->second;
    const size_t nv = mesh.vertices.size(), ni = mesh.indices.size(), ns = mesh.skin.size();
    // Rejects an empty mesh, an index count not divisible by 3, any index at or past the vertex
    // count, and skin data that does not match the vertices one to one.
    if (nv == 0 || ni == 0 || ni % 3 != 0)
        throw std::invalid_argument("createMesh: empty or non-triangle mesh");
    for (uint32_t i : mesh.indices)
        if (i >= nv)
            throw std::invalid_argument("createMesh: index out of range");
    if (ns != 0 && ns != nv)
        throw std::invalid_argument("createMesh: skin/vertex count mismatch");

    MeshSlot m;
    // 16-bit indices reach 65535, so up to 65536 vertices fit; 65537 vertices switch to 32-bit
    // indices.
    const bool wide = nv > 65536;
    m.indexType = wide ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16;
    m.indexCount = uint32_t(ni);
    m.maxJoint = maxJoint(mesh.skin);
    const uint64_t vertexBytes = uint64_t(nv) * sizeof(Vertex);
    const uint64_t indexBytes = uint64_t(ni) * (wide ? 4 : 2);
    const uint64_t skinBytes = uint64_t(ns) * sizeof(SkinVertex);

    // Frees the device buffers on any throw. destroyBuffer on a buffer not yet made does nothing,
    // so a partial failure is covered.
    Release releaseMesh{[&] {
        destroyBuffer(m.vertexBuffer);
        destroyBuffer(m.indexBuffer);
        destroyBuffer(m.skinBuffer);
    }};
    {
        // The staging layout is vertices first, then indices at vertexBytes, then skin data at
        // vertexBytes + indexBytes; the copies below read the same offsets. With 6 narrow indices,
        // indexBytes is 12.
        Buffer staging = createBuffer(vertexBytes + indexBytes + skinBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true);
        Release releaseStaging{[&] { destroyBuffer(staging); }};
        auto* bytes = static_cast<uint8_t*>(staging.mapped);
        std::memcpy(bytes, mesh.vertices.data(), vertexBytes);
        if (wide) {
            std::memcpy(bytes + vertexBytes, mesh.indices.data(), indexBytes);
        } else {
            // Narrowing to uint16_t loses nothing, since every index was checked to be below nv,
            // and nv is at most 65536 on this path.
            auto* out = reinterpret_cast<uint16_t*>(bytes + vertexBytes);
            for (size_t i = 0; i < ni; ++i)
                out[i] = uint16_t(mesh.indices[i]);
        }
        if (ns)
            std::memcpy(bytes + vertexBytes + indexBytes, mesh.skin.data(), skinBytes);

        m.vertexBuffer = createBuffer(vertexBytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                      false);
        m.indexBuffer = createBuffer(indexBytes, VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                     false);
        if (ns)
            m.skinBuffer = createBuffer(skinBytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                        false);
        upload([&](VkCommandBuffer cmd) {
            VkBufferCopy c{0, 0, vertexBytes};
            vkCmdCopyBuffer(cmd, staging.buf, m.vertexBuffer.buf, 1, &c);
            c = {vertexBytes, 0, indexBytes};
            vkCmdCopyBuffer(cmd, staging.buf, m.indexBuffer.buf, 1, &c);
            if (ns) {
                c = {vertexBytes + indexBytes, 0, skinBytes};
                vkCmdCopyBuffer(cmd, staging.buf, m.skinBuffer.buf, 1, &c);
            }
            // Makes the copied data visible to index and vertex attribute reads in later draws.
            memoryBarrier(cmd, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                          VK_PIPELINE_STAGE_2_VERTEX_INPUT_BIT,
                          VK_ACCESS_2_INDEX_READ_BIT | VK_ACCESS_2_VERTEX_ATTRIBUTE_READ_BIT);
        });
    }
    releaseMesh.armed = false;
    // Mesh ids are searched from 1.
    return store(meshes_, meshNames_, std::move(m), 1, debugName);
}

void VulkanRenderer::destroyMesh(unsigned id)
{
    // Uses the same checks and device idle wait as destroyTexture. The reset below frees the id
    // for reuse.
    if (id == 0 || id >= meshes_.size() || !meshes_[id].live)
        throw std::invalid_argument("destroyMesh: invalid id");
    vkDeviceWaitIdle(device_);
    MeshSlot& m = meshes_[id];
    destroyBuffer(m.vertexBuffer);
    destroyBuffer(m.indexBuffer);
    destroyBuffer(m.skinBuffer);
    if (!m.name.empty())
        meshNames_.erase(m.name);
    m = MeshSlot{};
}

} // namespace vd26::render
