// Recording one Frame into a slot's command buffer: the scene into the scene
// images, then a clear and a blit into the target.
#include <cstring>
#include <stdexcept>

#include "render/vk_renderer.hpp"

namespace vd26::render {

namespace {

// All levels of a scene or target image.
VkImageMemoryBarrier2 layoutBarrier(VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to,
                                    VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess,
                                    VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess)
{
    // Wraps imageBarrier with base level 0 and VK_REMAINING_MIP_LEVELS, so one barrier moves every
    // mip level of the image at once.
    return imageBarrier(image, aspect, 0, VK_REMAINING_MIP_LEVELS, from, to, srcStage, srcAccess, dstStage, dstAccess);
}

// Draw records are public fields: a range past the vertex list would make the
// GPU read past the slot's buffer.
bool rangeInside(uint32_t first, uint32_t count, size_t vertices)
{
    // Widening to 64 bits before adding keeps first + count from wrapping. For example, first =
    // 4294967295 and count = 2 would wrap to 1 in 32 bits and pass a 10-vertex check, but in 64
    // bits the sum is 4294967297 and fails. A zero count with first equal to the vertex count
    // still passes.
    return uint64_t(first) + count <= vertices;
}

} // namespace

// Validates every mesh id, texture id, joint range and vertex range in the Frame, and throws
// std::invalid_argument at the first bad entry. recordFrame calls it before writing anything into
// the slot, so a rejected Frame leaves the slot's buffers and command buffer as they were.
void VulkanRenderer::checkFrame(const Frame& frame) const
{
    // A texture id is usable only if it indexes textures_ and that slot's live flag is set. Unlike
    // mesh ids, id 0 is accepted here.
    auto liveTexture = [&](uint32_t id) { return id < textures_.size() && textures_[id].live; };
    for (const DrawItem& item : frame.items) {
        // Mesh id 0 is rejected outright, so it can never be drawn even if slot 0 were live.
        if (item.mesh == 0 || item.mesh >= meshes_.size() || !meshes_[item.mesh].live)
            throw std::invalid_argument("draw: invalid mesh id");
        if (!liveTexture(item.texture))
            throw std::invalid_argument("draw: invalid texture id");
        const MeshSlot& m = meshes_[item.mesh];
        // Only meshes with a skin buffer are checked: their highest joint index, shifted by
        // firstJoint, must fall inside frame.joints. For example, maxJoint 3 with firstJoint 10
        // reaches index 13, which needs at least 14 matrices. The 64-bit sum keeps a large
        // firstJoint from wrapping.
        if (m.skinBuffer.buf && uint64_t(m.maxJoint) + item.firstJoint >= frame.joints.size())
            throw std::invalid_argument("draw: skinned mesh joints outside Frame::joints");
    }
    // World and background batches get the same checks, and a null batch is skipped.
    for (const WorldBatch* batch : {frame.world, frame.background}) {
        if (!batch)
            continue;
        for (const WorldDraw& d : batch->draws) {
            if (!liveTexture(d.material.texture))
                throw std::invalid_argument("world batch: invalid texture id");
            if (!rangeInside(d.first, d.count, batch->vertices.size()))
                throw std::invalid_argument("world batch: draw range outside vertices");
        }
    }
    // Sprites are checked here too, not while recording: a throw after the
    // slot's fence was reset would leave that slot waiting for ever.
    if (frame.ui) {
        // Sprite ranges are measured against the UI batch's own vertex list, which is uploaded to
        // pf.uiVertices.
        for (const SpriteDraw& d : frame.ui->draws) {
            if (!liveTexture(d.texture))
                throw std::invalid_argument("sprite: invalid texture id");
            if (!rangeInside(d.first, d.count, frame.ui->vertices.size()))
                throw std::invalid_argument("sprite: draw range outside vertices");
        }
    }
}

// Rebuilds the color, resolve and depth images only when the scene size or sample count changes.
// It first waits for the whole device to go idle, because frames still in flight may be using the
// old images.
void VulkanRenderer::ensureSceneImages(Size2 size, VkSampleCountFlagBits samples)
{
    if (size == sceneExtent_ && samples == sceneSamples_)
        return;
    vkDeviceWaitIdle(device_);
    destroyImage(sceneColor_);
    destroyImage(sceneResolve_);
    destroyImage(sceneDepth_);
    // Clearing sceneExtent_ before creating the new images means that if a createImage call
    // throws, the next call sees a mismatch and rebuilds instead of trusting half-destroyed
    // images.
    sceneExtent_ = {};
    // With MSAA, the multisampled color image is only a transient attachment and sceneResolve_
    // becomes the blit source. Without MSAA, sceneColor_ is blitted directly, so it needs
    // TRANSFER_SRC.
    const bool ms = samples != VK_SAMPLE_COUNT_1_BIT;
    const VkImageUsageFlags colorUsage = ms ? VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT
                                            : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    sceneColor_ = createImage(size.width, size.height, 1, samples, VK_FORMAT_R8G8B8A8_UNORM, colorUsage,
                              VK_IMAGE_ASPECT_COLOR_BIT);
    // Without MSAA, sceneResolve_ stays destroyed, and recordOutput then reads from sceneColor_
    // instead.
    if (ms)
        sceneResolve_ = createImage(size.width, size.height, 1, VK_SAMPLE_COUNT_1_BIT, VK_FORMAT_R8G8B8A8_UNORM,
                                    VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                                    VK_IMAGE_ASPECT_COLOR_BIT);
    // Depth can be transient because recordScene clears it on load and never stores it.
    sceneDepth_ = createImage(size.width, size.height, 1, samples, depthFormat_,
                              VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
                              VK_IMAGE_ASPECT_DEPTH_BIT);
    sceneExtent_ = size;
    sceneSamples_ = samples;
}

// Makes sure a host-mapped vertex buffer is large enough, then copies the vertices into it. The
// buffer only ever grows: a null or empty list gives needed = 0, which keeps the current buffer
// and copies nothing.
void VulkanRenderer::fillVertices(Buffer& buffer, const std::vector<Vertex>* vertices)
{
    const uint64_t needed = vertices ? uint64_t(vertices->size()) * sizeof(Vertex) : 0;
    if (buffer.size < needed) {
        const uint64_t size = grownSize(buffer.size, needed);
        // The old buffer is destroyed before the new one is made, so its contents are lost. That
        // is harmless here, because the whole needed range is rewritten just below.
        destroyBuffer(buffer);
        buffer = createBuffer(size, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, true);
    }
    if (needed)
        std::memcpy(buffer.mapped, vertices->data(), needed);
}

// Grows and fills the joint matrices the same way as fillVertices, one glm::mat4 per joint.
void VulkanRenderer::fillJoints(PerFrame& pf, std::span<const glm::mat4> joints)
{
    const uint64_t needed = uint64_t(joints.size()) * sizeof(glm::mat4);
    if (pf.jointBuffer.size < needed) {
        const uint64_t size = grownSize(pf.jointBuffer.size, needed);
        destroyBuffer(pf.jointBuffer);
        pf.jointBuffer = createBuffer(size, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, true);
        // The new buffer has a new handle, so binding 1 of pf.uboSet must be rewritten; otherwise
        // shaders would keep reading the destroyed buffer. This only happens on reallocation, so
        // an empty joints span on a slot that never grew causes no descriptor write.
        VkDescriptorBufferInfo info{pf.jointBuffer.buf, 0, VK_WHOLE_SIZE};
        VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        w.dstSet = pf.uboSet;
        w.dstBinding = 1;
        w.descriptorCount = 1;
        w.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        w.pBufferInfo = &info;
        vkUpdateDescriptorSets(device_, 1, &w, 0, nullptr);
    }
    if (needed)
        std::memcpy(pf.jointBuffer.mapped, joints.data(), needed);
}

void VulkanRenderer::recordFrame(PerFrame& pf, const Frame& frame, VkImage target, VkExtent2D extent,
                                 VkImageLayout finalLayout, const Buffer* readback)
{
    // Runs first so a bad Frame throws before any mapped memory or the command pool is touched.
    checkFrame(frame);
    const FrameLayout layout = computeLayout(settings_, extent.width, extent.height);
    // MSAA is used only when presentation is 1 and msaa is set. Every other setting renders with a
    // single sample.
    const VkSampleCountFlagBits samples =
        settings_.presentation == 1 && settings_.msaa ? msaaSamples_ : VK_SAMPLE_COUNT_1_BIT;
    ensureSceneImages(layout.sceneSize, samples);

    FrameBlock block;
    // The aspect ratio comes from the scene size, not the target extent. For example, a 320x240
    // scene gives 1.333 whatever the window size is.
    const float aspect = float(layout.sceneSize.width) / float(layout.sceneSize.height);
    block.viewProj = viewProjection(frame.camera, aspect);
    block.uiProj = uiProjection();
    block.view = frame.camera.view();
    // The w component turns fog on only when fogStart < fogEnd. For example, start 10 and end 10
    // gives 0, which disables fog.
    block.fog = glm::vec4(frame.fogColor, frame.fogStart < frame.fogEnd ? 1.0f : 0.0f);
    block.fogRange = glm::vec4(frame.fogStart, frame.fogEnd, 0.0f, 0.0f);
    // Writing the uniform block, vertex and joint buffers through mapped pointers relies on the
    // GPU having finished the previous use of this slot.
    std::memcpy(pf.ubo.mapped, &block, sizeof block);

    fillVertices(pf.uiVertices, frame.ui ? &frame.ui->vertices : nullptr);
    fillVertices(pf.worldVertices, frame.world ? &frame.world->vertices : nullptr);
    fillVertices(pf.backgroundVertices, frame.background ? &frame.background->vertices : nullptr);
    fillJoints(pf, frame.joints);

    // Resetting the pool discards the slot's previous recording. The buffer is then begun as
    // one-time-submit, because it is re-recorded for every frame.
    check(vkResetCommandPool(device_, pf.pool, 0), "vkResetCommandPool(device_, pf.pool, 0)");
    VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    check(vkBeginCommandBuffer(pf.cmd, &bi), "vkBeginCommandBuffer(cmd, &bi)");
    recordScene(pf, frame, layout, samples);
    // The multisampled flag tells recordOutput whether to blit from the resolve image or straight
    // from the color image.
    recordOutput(pf.cmd, layout, target, extent, finalLayout, readback, samples != VK_SAMPLE_COUNT_1_BIT);
    check(vkEndCommandBuffer(pf.cmd), "vkEndCommandBuffer(cmd)");
}

// Records one dynamic-rendering pass into the scene images. The order is background, then mesh
// draw items, then world geometry, then the UI viewport, with all of them sharing one color and
// depth attachment.
void VulkanRenderer::recordScene(PerFrame& pf, const Frame& frame, const FrameLayout& layout,
                                 VkSampleCountFlagBits samples)
{
    VkCommandBuffer cmd = pf.cmd;
    const bool ms = samples != VK_SAMPLE_COUNT_1_BIT;
    beginLabel(cmd, "scene");
    {
        // Transitions from UNDEFINED throw away last frame's contents. That is fine, because both
        // color and depth are cleared on load.
        std::vector<VkImageMemoryBarrier2> b = {
            layoutBarrier(sceneColor_.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                          VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                          VK_ACCESS_2_MEMORY_WRITE_BIT, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                          VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT),
            layoutBarrier(sceneDepth_.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                          VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                          VK_ACCESS_2_MEMORY_WRITE_BIT,
                          VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT,
                          VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT
                              | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT)};
        if (ms)
            b.push_back(layoutBarrier(sceneResolve_.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                      VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                                      VK_ACCESS_2_MEMORY_WRITE_BIT, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                                      VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT));
        imageBarriers(cmd, b);
    }

    VkRenderingAttachmentInfo color{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    color.imageView = sceneColor_.view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    color.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    // With MSAA, the multisampled samples are dropped after the pass. Only their average, written
    // into sceneResolve_, survives.
    color.storeOp = ms ? VK_ATTACHMENT_STORE_OP_DONT_CARE : VK_ATTACHMENT_STORE_OP_STORE;
    color.clearValue.color = {{frame.sky.r, frame.sky.g, frame.sky.b, frame.sky.a}};
    if (ms) {
        color.resolveMode = VK_RESOLVE_MODE_AVERAGE_BIT;
        color.resolveImageView = sceneResolve_.view;
        color.resolveImageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    }
    VkRenderingAttachmentInfo depth{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    depth.imageView = sceneDepth_.view;
    depth.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    depth.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    depth.storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // Depth is cleared to 1.0, the far end of the viewport's 0..1 depth range set below.
    depth.clearValue.depthStencil = {1.0f, 0};
    const VkExtent2D scene{layout.sceneSize.width, layout.sceneSize.height};
    VkRenderingInfo ri{VK_STRUCTURE_TYPE_RENDERING_INFO};
    ri.renderArea = {{0, 0}, scene};
    ri.layerCount = 1;
    ri.colorAttachmentCount = 1;
    ri.pColorAttachments = &color;
    ri.pDepthAttachment = &depth;
    vkCmdBeginRendering(cmd, &ri);

    const VkViewport viewport{0.0f, 0.0f, float(scene.width), float(scene.height), 0.0f, 1.0f};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    // The front-face winding follows the camera's handedness, so a left-handed camera flips which
    // winding counts as front before back-face culling applies.
    vkCmdSetFrontFace(cmd, frame.camera.leftHanded ? VK_FRONT_FACE_CLOCKWISE : VK_FRONT_FACE_COUNTER_CLOCKWISE);
    const VkRect2D sceneRect{{0, 0}, scene};
    vkCmdSetScissor(cmd, 0, 1, &sceneRect);
    // Set 0 is the slot's uniform set, holding the FrameBlock and the joint buffer at binding 1.
    // It stays bound for the whole pass while set 1 changes for each texture.
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeLayout_, 0, 1, &pf.uboSet, 0, nullptr);

    // Each texture holds two descriptor sets, and presentation 1 picks sets[1]. The same setting
    // selects linear filtering for the blit in recordOutput.
    const uint32_t filter = settings_.presentation == 1 ? 1 : 0;
    auto bindTexture = [&](uint32_t id) {
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeLayout_, 1, 1, &textures_[id].sets[filter], 0,
                                nullptr);
    };
    auto push = [&](const DrawBlock& b) {
        vkCmdPushConstants(cmd, pipeLayout_, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof b, &b);
    };
    const VkDeviceSize zero = 0;

    // The background is drawn before everything else, with no culling and a zero alpha cutoff.
    // Only its brightness comes from the material.
    if (frame.background && !frame.background->vertices.empty()) {
        beginLabel(cmd, "background");
        vkCmdBindVertexBuffers(cmd, 0, 1, &pf.backgroundVertices.buf, &zero);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline(Kind::Background, samples));
        vkCmdSetCullMode(cmd, VK_CULL_MODE_NONE);
        for (const WorldDraw& d : frame.background->draws) {
            bindTexture(d.material.texture);
            DrawBlock b;
            b.material = {0.0f, d.material.brightness, 0.0f, 0.0f};
            push(b);
            vkCmdDraw(cmd, d.count, 1, d.first, 0);
        }
        endLabel(cmd);
    }

    // Remembers the last bound pipeline so consecutive draw items of the same kind skip a rebind.
    VkPipeline bound = VK_NULL_HANDLE;
    for (const DrawItem* item : drawOrder(frame)) {
        const MeshSlot& m = meshes_[item->mesh];
        const bool skinned = m.skinBuffer.buf != VK_NULL_HANDLE;
        const bool blended = item->blend != Blend::Opaque;
        // Skinning is decided by whether the mesh has a skin buffer, and blending by whether the
        // item's blend mode is anything other than Opaque. Those two choices give four pipeline
        // kinds.
        const Kind kind = skinned ? (blended ? Kind::SkinnedBlend : Kind::Skinned)
                                  : (blended ? Kind::MeshBlend : Kind::Mesh);
        const VkPipeline p = pipeline(kind, samples);
        if (p != bound) {
            vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, p);
            bound = p;
        }
        vkCmdSetCullMode(cmd, item->doubleSided ? VK_CULL_MODE_NONE : VK_CULL_MODE_BACK_BIT);
        bindTexture(item->texture);
        DrawBlock b;
        b.model = item->model;
        b.material = {item->alphaCutoff, item->brightness, 0.0f, 0.0f};
        // firstJoint offsets this mesh's joint indices into the frame-wide joint buffer.
        // checkFrame has already bounded it against frame.joints.
        b.skin = {item->firstJoint, 0u, 0u, 0u};
        b.tintWeights = item->tintWeights;
        push(b);
        vkCmdBindVertexBuffers(cmd, 0, 1, &m.vertexBuffer.buf, &zero);
        if (skinned)
            vkCmdBindVertexBuffers(cmd, 1, 1, &m.skinBuffer.buf, &zero);
        vkCmdBindIndexBuffer(cmd, m.indexBuffer.buf, 0, m.indexType);
        // Each draw item draws its mesh's entire index buffer starting at index 0.
        vkCmdDrawIndexed(cmd, m.indexCount, 1, 0, 0, 0);
    }

    // World geometry comes after the draw items. It binds the pipeline for every draw without
    // caching, because each draw carries its own blend and culling material.
    if (frame.world && !frame.world->vertices.empty()) {
        beginLabel(cmd, "world");
        vkCmdBindVertexBuffers(cmd, 0, 1, &pf.worldVertices.buf, &zero);
        for (const WorldDraw& d : frame.world->draws) {
            const Kind kind = d.material.blend != Blend::Opaque ? Kind::MeshBlend : Kind::Mesh;
            vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline(kind, samples));
            vkCmdSetCullMode(cmd, d.material.doubleSided ? VK_CULL_MODE_NONE : VK_CULL_MODE_BACK_BIT);
            bindTexture(d.material.texture);
            DrawBlock b;
            b.material = {d.material.alphaCutoff, d.material.brightness, 0.0f, 0.0f};
            push(b);
            vkCmdDraw(cmd, d.count, 1, d.first, 0);
        }
        endLabel(cmd);
    }

    // The UI is drawn last inside the same pass. It is limited to the uiOffset/uiSize rectangle of
    // the scene image by both viewport and scissor.
    if (frame.ui && !frame.ui->vertices.empty()) {
        beginLabel(cmd, "ui");
        const VkViewport uiView{float(layout.uiOffset.x), float(layout.uiOffset.y), float(layout.uiSize.width),
                                float(layout.uiSize.height), 0.0f, 1.0f};
        vkCmdSetViewport(cmd, 0, 1, &uiView);
        const VkRect2D uiRect{{int32_t(layout.uiOffset.x), int32_t(layout.uiOffset.y)},
                              {layout.uiSize.width, layout.uiSize.height}};
        vkCmdSetScissor(cmd, 0, 1, &uiRect);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline(Kind::Ui, samples));
        vkCmdSetCullMode(cmd, VK_CULL_MODE_NONE);
        DrawBlock b;
        b.material = {0.0f, 1.0f, 0.0f, 0.0f};
        // A single push constant with brightness 1 serves every sprite; only the texture set
        // changes between sprite draws.
        push(b);
        vkCmdBindVertexBuffers(cmd, 0, 1, &pf.uiVertices.buf, &zero);
        for (const SpriteDraw& d : frame.ui->draws) {
            bindTexture(d.texture);
            vkCmdDraw(cmd, d.count, 1, d.first, 0);
        }
        endLabel(cmd);
    }

    vkCmdEndRendering(cmd);
    // Closes the "scene" label opened at the top, after rendering has ended.
    endLabel(cmd);
}

// Copies the finished scene into the target image. It clears the target to black, scales the scene
// into the output rectangle, moves the target to finalLayout, and can copy the target into a
// readback buffer.
void VulkanRenderer::recordOutput(VkCommandBuffer cmd, const FrameLayout& layout, VkImage target, VkExtent2D extent,
                                  VkImageLayout finalLayout, const Buffer* readback, bool multisampled)
{
    beginLabel(cmd, "output");
    const VkImage source = multisampled ? sceneResolve_.image : sceneColor_.image;
    // The target's transition from UNDEFINED discards its old contents, which are about to be
    // cleared anyway.
    const VkImageMemoryBarrier2 toTransfer[2] = {
        layoutBarrier(source, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                      VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                      VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                      VK_ACCESS_2_TRANSFER_READ_BIT),
        layoutBarrier(target, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                      VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                      VK_ACCESS_2_TRANSFER_WRITE_BIT)};
    imageBarriers(cmd, toTransfer);

    // Clearing to opaque black fills whatever part of the target the blit does not cover. The
    // range covers mip 0 and layer 0 only.
    const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdClearColorImage(cmd, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &range);
    // The layout does not change; this barrier only orders the clear's writes before the blit's
    // writes to the same image.
    const VkImageMemoryBarrier2 afterClear =
        layoutBarrier(target, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                      VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                      VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT);
    imageBarriers(cmd, {&afterClear, 1});

    VkImageBlit blit{};
    blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // The whole scene is scaled into the output rectangle. For example, a 320x180 scene blitted to
    // offset (160, 0) with size 1600x900 is enlarged 5 times and leaves 160-pixel black bars on
    // either side.
    blit.srcOffsets[1] = {int32_t(layout.sceneSize.width), int32_t(layout.sceneSize.height), 1};
    blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    blit.dstOffsets[0] = {int32_t(layout.outputOffset.x), int32_t(layout.outputOffset.y), 0};
    blit.dstOffsets[1] = {int32_t(layout.outputOffset.x + layout.outputSize.width),
                          int32_t(layout.outputOffset.y + layout.outputSize.height), 1};
    vkCmdBlitImage(cmd, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                   &blit, settings_.presentation == 1 ? VK_FILTER_LINEAR : VK_FILTER_NEAREST);

    // Without readback, nothing on this queue waits for the transition. With readback, the copy
    // below reads the target in TRANSFER_SRC_OPTIMAL, so a caller passing a readback buffer must
    // pass that layout as finalLayout.
    const VkImageMemoryBarrier2 toFinal = layoutBarrier(
        target, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, finalLayout,
        VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
        readback ? VK_PIPELINE_STAGE_2_TRANSFER_BIT : VK_PIPELINE_STAGE_2_NONE,
        readback ? VK_ACCESS_2_TRANSFER_READ_BIT : VK_ACCESS_2_NONE);
    imageBarriers(cmd, {&toFinal, 1});

    if (readback) {
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        // Copies the full target extent, tightly packed, to offset 0 of the buffer. The buffer
        // must therefore hold width times height texels of the target's format.
        copy.imageExtent = {extent.width, extent.height, 1};
        vkCmdCopyImageToBuffer(cmd, target, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback->buf, 1, &copy);
        // Makes the copied bytes visible to host reads once the submission has completed.
        memoryBarrier(cmd, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                      VK_PIPELINE_STAGE_2_HOST_BIT, VK_ACCESS_2_HOST_READ_BIT);
    }
    endLabel(cmd);
}

} // namespace vd26::render
