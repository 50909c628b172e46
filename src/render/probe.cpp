/*
 * Test and tool accessors that downcast a Renderer to VulkanRenderer, then read its private
 * members or call its pipeline and recording paths directly.
 */
#include "render/probe.hpp"

#include "render/vk_renderer.hpp"

namespace vd26::render {

namespace {
// A reference dynamic_cast, so a renderer of any other type throws std::bad_cast instead of
// yielding null.
const VulkanRenderer& vk(const Renderer& r) { return dynamic_cast<const VulkanRenderer&>(r); }
} // namespace

uint32_t Probe::depthFormat(const Renderer& r) { return uint32_t(vk(r).depthFormat_); }
uint32_t Probe::msaaSamples(const Renderer& r) { return uint32_t(vk(r).msaaSamples_); }
uint32_t Probe::frameIndex(const Renderer& r) { return vk(r).frameIndex_; }
// at() throws std::out_of_range for an id or slot past the end. A destroyed id that is still
// inside the vector is read as it stands.
uint32_t Probe::textureLevels(const Renderer& r, unsigned id) { return vk(r).textures_.at(id).img.levels; }
bool Probe::meshIndices32(const Renderer& r, unsigned id)
{
    return vk(r).meshes_.at(id).indexType == VK_INDEX_TYPE_UINT32;
}
uint32_t Probe::meshMaxJoint(const Renderer& r, unsigned id) { return vk(r).meshes_.at(id).maxJoint; }
uint64_t Probe::uiVertexBytes(const Renderer& r, unsigned slot) { return vk(r).frames_.at(slot).uiVertices.size; }
uint64_t Probe::jointBytes(const Renderer& r, unsigned slot) { return vk(r).frames_.at(slot).jointBuffer.size; }
Size2 Probe::sceneExtent(const Renderer& r) { return vk(r).sceneExtent_; }
uint32_t Probe::sceneSamples(const Renderer& r) { return uint32_t(vk(r).sceneSamples_); }
size_t Probe::pipelineCount(const Renderer& r) { return vk(r).pipelines_.size(); }
Size2 Probe::captureExtent(const Renderer& r) { return {vk(r).captureTarget_.width, vk(r).captureTarget_.height}; }
uint64_t Probe::captureReadbackBytes(const Renderer& r) { return vk(r).captureReadback_.size; }
size_t Probe::liveTextures(const Renderer& r)
{
    size_t n = 0;
    // Destroyed slots stay in textures_ with live cleared, so the count comes from the flags and
    // not from the vector size.
    for (const auto& t : vk(r).textures_)
        n += t.live ? 1 : 0;
    return n;
}
size_t Probe::texturePools(const Renderer& r) { return vk(r).texturePools_.size(); }
void Probe::buildPipeline(Renderer& r, Kind kind, uint32_t samples)
{
    // samples is cast to a sample-count bit without any check.
    dynamic_cast<VulkanRenderer&>(r).pipeline(kind, VkSampleCountFlagBits(samples));
}

void Probe::recordRepeatedly(Renderer& r, const Frame& frame, unsigned width, unsigned height,
                             const std::function<bool()>& again)
{
    dynamic_cast<VulkanRenderer&>(r).recordRepeatedly(frame, width, height, again);
}

} // namespace vd26::render
