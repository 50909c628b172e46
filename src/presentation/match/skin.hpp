#pragma once
// Models into renderer meshes, one per material: player models skinned to the
// rig (every vertex carries up to three joint-space positions and weights),
// the other models baked in model space.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "formats/anim.hpp"
#include "formats/pcmd.hpp"
#include "render/types.hpp"

namespace vd26::presentation {

struct ModelPart {
    uint32_t material = 0; // the polygons' material value
    render::MeshData mesh;
};

// Asked once for every mesh node by its node index; an empty function keeps
// every node.
using NodeFilter = std::function<bool(size_t node)>;
// Red, green, blue and an ignored byte.
using CornerColour = std::array<uint8_t, 4>;
using CornerLight = std::array<uint32_t, 4>;

// Corners are numbered over all mesh nodes in node order, polygons in stored
// order, also where the filter drops a node; a non-empty colour or light span
// holds one entry per corner of the model. Every corner is its own vertex.
// Failures throw std::invalid_argument (see the texts in skin.cpp).
std::vector<ModelPart> buildSkinnedParts(const formats::PcmdModel& model, const formats::PlayerRig& rig,
                                         const NodeFilter& filter, std::span<const CornerColour> colours,
                                         std::span<const CornerLight> lights);
std::vector<ModelPart> buildStaticParts(const formats::PcmdModel& model, const NodeFilter& filter,
                                        std::span<const CornerColour> colours);

} // namespace vd26::presentation
