/*
 * Turns a PCMD model into renderer meshes grouped by material. buildParts walks every mesh node
 * and polygon, finds or opens the part for the polygon's material, emits each corner as its own
 * vertex through a callback and fans the polygon into triangles. The skinned builder first maps
 * rig joints to node indices and gathers each targeted vertex's weights into at most three
 * normalised influences, then copies one skin record per corner. The static builder instead bakes
 * each corner's position from its node's world pose and flips v for models whose name starts with
 * the exporter's prefix. Colour and light spans are read by a corner number that keeps counting
 * through filtered-out nodes.
 */
#include "presentation/match/skin.hpp"

#include <stdexcept>
#include <string_view>

namespace vd26::presentation {
namespace {

using formats::PcmdModel;
using formats::PcmdNodeType;
using formats::PcmdPolygon;

constexpr glm::vec3 kUp{0, 1, 0};
// Marks a node that no rig joint names; a weight listed on such a node throws in gatherInfluences.
constexpr size_t kNoJoint = SIZE_MAX;
constexpr std::string_view kSoftimage = "SOFTIMAGE";

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Red lands in the low byte and alpha in the high byte, so rgba(255, 0, 0, 255) is 0xFF0000FF.
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

void checkSpanLength(size_t length, const PcmdModel& model, const char* message)
{
    // An empty span means the caller supplied none; any other length must match the model's corner
    // count.
    if (length != 0 && length != model.cornerCount())
        throw std::invalid_argument(message);
}

[[noreturn]] void cornerWithoutWeights()
{
    throw std::invalid_argument("skinned model: corner without skin weights");
}

uint32_t cornerColour(std::span<const CornerColour> colours, size_t number, const PcmdPolygon& polygon,
                      const formats::PcmdCorner& corner)
{
    if (!colours.empty()) {
        // Read by the model-wide running corner number; the span's fourth byte is ignored and
        // alpha is forced to 255.
        const CornerColour& c = colours[number];
        return rgba(c[0], c[1], c[2], 255);
    }
    // Precedence: the caller's span, then the polygon's own corner colours, then opaque white.
    if (polygon.hasCornerColours)
        return rgba(corner.colour[0], corner.colour[1], corner.colour[2], 255);
    return 0xFFFFFFFFu;
}

// Walks every corner of every mesh node with its running number, one part a
// material in order of first appearance. `addCorner` (node index, polygon,
// corner, number, part) appends the corner's vertex (and skin record).
template <typename AddCorner>
std::vector<ModelPart> buildParts(const PcmdModel& model, const NodeFilter& filter, AddCorner addCorner)
{
    std::vector<ModelPart> parts;
    size_t number = 0;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const auto& node = model.nodes[n];
        if (node.type != PcmdNodeType::Mesh)
            continue;
        // A dropped node still advances the running number by its corner count, so the corners of
        // later nodes keep their model-wide numbers.
        if (filter && !filter(n)) {
            for (const PcmdPolygon& polygon : node.polygons)
                number += polygon.corners.size();
            continue;
        }
        for (const PcmdPolygon& polygon : node.polygons) {
            ModelPart* part = nullptr;
            // A linear search over the parts, so part order is the order in which each material
            // first appears.
            for (ModelPart& p : parts)
                if (p.material == polygon.material) {
                    part = &p;
                    break;
                }
            if (!part)
                part = &parts.emplace_back(ModelPart{.material = polygon.material, .mesh = {}});
            // Every corner is its own vertex, so this polygon's vertices are first, first + 1 and
            // onwards; a four-corner polygon with first = 10 gives triangles (10, 11, 12) and (10,
            // 12, 13).
            const auto first = static_cast<uint32_t>(part->mesh.vertices.size());
            for (const auto& corner : polygon.corners)
                addCorner(n, polygon, corner, number++, *part);
            // A fan over the polygon's own vertices; one or two corners make no triangle.
            for (uint32_t k = 1; k + 1 < polygon.corners.size(); ++k)
                part->mesh.indices.insert(part->mesh.indices.end(), {first, first + k, first + k + 1});
        }
    }
    return parts;
}

// Per mesh node, one record per vertex with up to three influences.
using Influences = std::vector<std::vector<render::SkinVertex>>;

Influences gatherInfluences(const PcmdModel& model, const std::vector<size_t>& jointOfNode)
{
    // Indexed by the target mesh node (w.mesh); the node n that holds the weight only decides the
    // joint.
    Influences lists(model.nodes.size());
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        for (const formats::PcmdWeight& w : model.nodes[n].weights) {
            // A weight of 0 adds nothing once the others are normalised; left
            // out, it cannot take a slot or leave a joint byte behind.
            if (w.percent == 0)
                continue;
            // Out-of-range targets would otherwise index past the lists; such
            // a vertex has no usable skin, as a corner beyond the list would.
            if (w.mesh >= model.nodes.size())
                cornerWithoutWeights();
            auto& list = lists[w.mesh];
            if (list.empty()) // first use; a targeted node always has vertices
                list.resize(model.vertexCount(w.mesh));
            if (w.vertex >= list.size())
                cornerWithoutWeights();
            render::SkinVertex& record = list[w.vertex];
            size_t slot = 0;
            // A non-zero weight marks a filled slot, which is why zero-percent weights are skipped
            // above.
            while (slot < 3 && record.weights[static_cast<int>(slot)] != 0)
                ++slot;
            if (slot == 3)
                throw std::invalid_argument("skinned model: more than 3 influences on a vertex");
            if (jointOfNode[n] == kNoJoint)
                throw std::invalid_argument("skinned model: weight on a non-rig node");
            record.local[slot] = glm::vec3(w.offset[0], w.offset[1], w.offset[2]);
            // Percent is turned into a fraction here; the sum is rescaled to 1 in the loop below.
            record.weights[static_cast<int>(slot)] = w.percent / 100;
            record.joints[slot] = static_cast<uint8_t>(jointOfNode[n]);
        }
    }
    // For example, weights 0.6 and 0.3 sum to 0.9 and become about 0.667 and 0.333; a record with
    // no weights keeps a sum of 0 and is left unchanged.
    for (auto& list : lists)
        for (render::SkinVertex& record : list) {
            const float sum = record.weights.x + record.weights.y + record.weights.z;
            if (sum > 0)
                record.weights /= sum;
        }
    return lists;
}

} // namespace

std::vector<ModelPart> buildSkinnedParts(const PcmdModel& model, const formats::PlayerRig& rig,
                                         const NodeFilter& filter, std::span<const CornerColour> colours,
                                         std::span<const CornerLight> lights)
{
    checkSpanLength(lights.size(), model, "corner light count does not match the model");
    // Rig entries that name a node index past the model are skipped.
    std::vector<size_t> jointOfNode(model.nodes.size(), kNoJoint);
    for (size_t j = 0; j < rig.jointNodes.size(); ++j)
        if (rig.jointNodes[j] < jointOfNode.size())
            jointOfNode[rig.jointNodes[j]] = j; // a node two joints name keeps the later one
    const Influences influences = gatherInfluences(model, jointOfNode);
    checkSpanLength(colours.size(), model, "corner colour count does not match the model");

    return buildParts(model, filter, [&](size_t n, const PcmdPolygon& polygon, const formats::PcmdCorner& corner,
                                         size_t number, ModelPart& part) {
        const auto& list = influences[n];
        // A node that no weight targets keeps an empty list, so any corner on it throws here.
        if (corner.vertex >= list.size())
            cornerWithoutWeights();
        // The position stays zero because the corner's placement is carried by the skin record's
        // joint-space offsets and joints.
        part.mesh.vertices.push_back(render::Vertex{.position = glm::vec3(0), .normal = kUp,
                                                    .uv = {corner.u, corner.v},
                                                    .color = cornerColour(colours, number, polygon, corner)});
        // One skin record is appended per vertex, so skin stays index-parallel to vertices.
        render::SkinVertex& skin = part.mesh.skin.emplace_back(list[corner.vertex]);
        if (!lights.empty())
            skin.tints = lights[number];
    });
}

std::vector<ModelPart> buildStaticParts(const PcmdModel& model, const NodeFilter& filter,
                                        std::span<const CornerColour> colours)
{
    checkSpanLength(colours.size(), model, "corner colour count does not match the model");
    // One world pose per node, indexed like model.nodes.
    const std::vector<formats::JointPose> world = formats::pcmdNodeWorld(model);
    // Models from that exporter store v from the bottom up.
    const bool softimage = model.name.starts_with(kSoftimage);

    return buildParts(model, filter, [&](size_t n, const PcmdPolygon& polygon, const formats::PcmdCorner& corner,
                                         size_t number, ModelPart& part) {
        const auto& node = model.nodes[n];
        // The static path needs vertices stored on the node itself; a mesh node whose vertices
        // come only from skin weights has too few, hence the message.
        if (corner.vertex >= node.vertices.size())
            throw std::invalid_argument("static model: skinned mesh node " + node.name);
        formats::JointPose vertex;
        vertex.translation = node.vertices[corner.vertex];
        // Composing the node's world pose with a pose that holds only the vertex offset gives the
        // corner's model-space position.
        const auto p = formats::compose(world[n], vertex).translation;
        part.mesh.vertices.push_back(render::Vertex{.position = {p[0], p[1], p[2]}, .normal = kUp,
                                                    .uv = {corner.u, softimage ? 1 - corner.v : corner.v},
                                                    .color = cornerColour(colours, number, polygon, corner)});
    });
}

} // namespace vd26::presentation
