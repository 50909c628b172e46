// The six pipeline kinds, built on first use and cached by kind and sample
// count, from the four shaders compiled into the program.
#include "render/vk_renderer.hpp"

namespace vd26::render {

namespace {

const uint32_t kMeshVert[] = {
#include "shaders/mesh.vert.inc"
};
const uint32_t kSkinnedVert[] = {
#include "shaders/skinned.vert.inc"
};
const uint32_t kUiVert[] = {
#include "shaders/ui.vert.inc"
};
const uint32_t kTexturedFrag[] = {
#include "shaders/textured.frag.inc"
};

enum Shader { kShaderMesh = 0, kShaderSkinned = 1, kShaderUi = 2, kShaderFragment = 3 };

struct KindState {
    Shader vertex;
    bool depthTest;
    bool depthWrite;
    bool blend;
};

// Maps a kind to its vertex shader and its depth and blend switches. The two Blend kinds keep the
// depth test but stop depth writes. Ui and Background turn depth off and blend. A Kind value
// outside the six cases gets the Mesh state.
KindState stateOf(Kind kind)
{
    switch (kind) {
    case Kind::Mesh: return {kShaderMesh, true, true, false};
    case Kind::MeshBlend: return {kShaderMesh, true, false, true};
    case Kind::Ui: return {kShaderUi, false, false, true};
    case Kind::Skinned: return {kShaderSkinned, true, true, false};
    case Kind::SkinnedBlend: return {kShaderSkinned, true, false, true};
    case Kind::Background: return {kShaderMesh, false, false, true};
    }
    return {kShaderMesh, true, true, false};
}

} // namespace

// Makes one module per compiled shader. The array order follows the Shader enum, so
// shaders_[kShaderSkinned] holds the skinned vertex code. codeSize is in bytes, which sizeof on
// the uint32_t arrays already gives.
void VulkanRenderer::createShaderModules()
{
    const std::pair<const uint32_t*, size_t> code[4] = {{kMeshVert, sizeof(kMeshVert)},
                                                        {kSkinnedVert, sizeof(kSkinnedVert)},
                                                        {kUiVert, sizeof(kUiVert)},
                                                        {kTexturedFrag, sizeof(kTexturedFrag)}};
    for (size_t i = 0; i < 4; ++i) {
        VkShaderModuleCreateInfo ci{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        ci.codeSize = code[i].second;
        ci.pCode = code[i].first;
        VkShaderModule m = VK_NULL_HANDLE;
        check(vkCreateShaderModule(device_, &ci, nullptr, &m), "vkCreateShaderModule(device_, &ci, nullptr, &m)");
        shaders_[i] = m;
    }
}

// Returns the cached pipeline for this kind and sample count, or builds one and caches it. A build
// that throws in check adds nothing to pipelines_, so the next call tries again. Every pipeline
// uses the textured fragment shader, one R8G8B8A8_UNORM colour target and depthFormat_, so
// depthFormat_, pipeLayout_ and shaders_ must be set before the first call.
VkPipeline VulkanRenderer::pipeline(Kind kind, VkSampleCountFlagBits samples)
{
    const uint32_t key = pipelineKey(kind, uint32_t(samples));
    if (auto it = pipelines_.find(key); it != pipelines_.end())
        return it->second;

    const KindState st = stateOf(kind);
    const bool skinned = st.vertex == kShaderSkinned;

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_VERTEX_BIT,
                 shaders_[st.vertex], "main", nullptr};
    stages[1] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_FRAGMENT_BIT,
                 shaders_[kShaderFragment], "main", nullptr};

    // Binding 0 reads Vertex. Non-skinned kinds take location 0 from offset 0. Skinned kinds leave
    // it out and read locations 4 to 6 from binding 1 instead. Every kind takes locations 2 and 3
    // from offsets 24 and 32.
    std::vector<VkVertexInputBindingDescription> bindings = {{0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX}};
    std::vector<VkVertexInputAttributeDescription> attributes;
    if (!skinned)
        attributes.push_back({0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0});
    attributes.push_back({2, 0, VK_FORMAT_R32G32_SFLOAT, 24});
    attributes.push_back({3, 0, VK_FORMAT_R8G8B8A8_UNORM, 32});
    if (skinned) {
        // Binding 1 reads SkinVertex with these attributes: three vec3 at offsets 0, 12 and 24,
        // one at 36, four unsigned bytes at 48, and four UNORM byte quads at 52 to 64. The stride
        // must therefore cover at least 68 bytes.
        bindings.push_back({1, sizeof(SkinVertex), VK_VERTEX_INPUT_RATE_VERTEX});
        for (uint32_t k = 0; k < 3; ++k)
            attributes.push_back({4 + k, 1, VK_FORMAT_R32G32B32_SFLOAT, 12 * k});
        attributes.push_back({7, 1, VK_FORMAT_R32G32B32_SFLOAT, 36});
        attributes.push_back({8, 1, VK_FORMAT_R8G8B8A8_UINT, 48});
        for (uint32_t k = 0; k < 4; ++k)
            attributes.push_back({9 + k, 1, VK_FORMAT_R8G8B8A8_UNORM, 52 + 4 * k});
    }
    VkPipelineVertexInputStateCreateInfo vi{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vi.vertexBindingDescriptionCount = uint32_t(bindings.size());
    vi.pVertexBindingDescriptions = bindings.data();
    vi.vertexAttributeDescriptionCount = uint32_t(attributes.size());
    vi.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo ia{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    ia.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo vp{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    vp.viewportCount = 1;
    vp.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo rs{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    rs.polygonMode = VK_POLYGON_MODE_FILL;
    rs.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo ms{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    ms.rasterizationSamples = samples;
    VkPipelineDepthStencilStateCreateInfo ds{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    ds.depthTestEnable = st.depthTest;
    ds.depthWriteEnable = st.depthWrite;
    // LESS_OR_EQUAL lets a draw at exactly the stored depth pass.
    ds.depthCompareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
    VkPipelineColorBlendAttachmentState blend{};
    blend.blendEnable = st.blend;
    // These factors apply only when st.blend is set. With ONE and ONE_MINUS_SRC_ALPHA for alpha, a
    // source alpha of 0.25 over a destination alpha of 1.0 gives 0.25 + 0.75 = 1.0.
    blend.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
    blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT
                           | VK_COLOR_COMPONENT_A_BIT;
    VkPipelineColorBlendStateCreateInfo cb{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    cb.attachmentCount = 1;
    cb.pAttachments = &blend;
    // Viewport, scissor, cull mode and front face are all set at record time. That is why rs
    // leaves cullMode zero and one pipeline serves any target size.
    const VkDynamicState dyn[4] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_CULL_MODE,
                                   VK_DYNAMIC_STATE_FRONT_FACE};
    VkPipelineDynamicStateCreateInfo dy{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dy.dynamicStateCount = 4;
    dy.pDynamicStates = dyn;

    const VkFormat color = VK_FORMAT_R8G8B8A8_UNORM;
    // Chained as pNext for dynamic rendering, so no render pass is named. Because the colour
    // format is fixed, these pipelines fit only R8G8B8A8_UNORM colour targets.
    VkPipelineRenderingCreateInfo rci{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rci.colorAttachmentCount = 1;
    rci.pColorAttachmentFormats = &color;
    rci.depthAttachmentFormat = depthFormat_;

    VkGraphicsPipelineCreateInfo ci{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO, &rci};
    ci.stageCount = 2;
    ci.pStages = stages;
    ci.pVertexInputState = &vi;
    ci.pInputAssemblyState = &ia;
    ci.pViewportState = &vp;
    ci.pRasterizationState = &rs;
    ci.pMultisampleState = &ms;
    ci.pDepthStencilState = &ds;
    ci.pColorBlendState = &cb;
    ci.pDynamicState = &dy;
    ci.layout = pipeLayout_;
    VkPipeline p = VK_NULL_HANDLE;
    check(vkCreateGraphicsPipelines(device_, VK_NULL_HANDLE, 1, &ci, nullptr, &p),
          "vkCreateGraphicsPipelines(device_, VK_NULL_HANDLE, 1, &ci, nullptr, &p)");
    pipelines_.emplace(key, p);
    return p;
}

} // namespace vd26::render
