#pragma once
// Read-only views into the Vulkan renderer for tests and developer tools;
// nothing in the game calls these. Every function expects a renderer made by
// createVulkanRenderer.
#include <cstdint>
#include <functional>

#include "render/renderer.hpp"
#include "render/rules.hpp"

namespace vd26::render {

struct Probe {
    static uint32_t depthFormat(const Renderer& r);   // VkFormat value
    static uint32_t msaaSamples(const Renderer& r);
    static uint32_t frameIndex(const Renderer& r);
    static uint32_t textureLevels(const Renderer& r, unsigned id);
    static bool meshIndices32(const Renderer& r, unsigned id);
    static uint32_t meshMaxJoint(const Renderer& r, unsigned id);
    static uint64_t uiVertexBytes(const Renderer& r, unsigned slot);
    static uint64_t jointBytes(const Renderer& r, unsigned slot);
    static Size2 sceneExtent(const Renderer& r);
    static uint32_t sceneSamples(const Renderer& r);
    static size_t pipelineCount(const Renderer& r);
    // The kept off-screen target's size and its readback buffer's bytes
    // (0 before the first capture).
    static Size2 captureExtent(const Renderer& r);
    static uint64_t captureReadbackBytes(const Renderer& r);
    // Textures alive now (the white one included) and the descriptor pools
    // their sets come from.
    static size_t liveTextures(const Renderer& r);
    static size_t texturePools(const Renderer& r);
    // Builds (or finds) one pipeline, as a frame would on first use.
    static void buildPipeline(Renderer& r, Kind kind, uint32_t samples);
    // Records the frame into the current slot against a private target of
    // that size while `again` says so, without submitting: the CPU cost of
    // recording alone.
    static void recordRepeatedly(Renderer& r, const Frame& frame, unsigned width, unsigned height,
                                 const std::function<bool()>& again);
};

} // namespace vd26::render
