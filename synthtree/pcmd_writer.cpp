/*
 * Serialises PCMD models and CMAP tables, and builds a synthetic player model. writePcmd writes a
 * header, a MATR section of materials and a NODE section, where putNode emits each node's common
 * fields and then joint weights or mesh vertices and polygons by node type. Reals go out as 16.16
 * fixed point through putFixed and names as fixed-width NUL-padded fields. playerModel uses
 * pcmdJoint, pcmdMesh and pcmdPolygon to link the rig's joints to one mesh whose vertices the
 * joint weights place.
 */
#include "synthtree/pcmd_writer.hpp"

#include <cmath>
#include <stdexcept>

#include "synthtree/tree.hpp"

namespace vd26::synthtree {

namespace {

void putFixed(std::vector<uint8_t>& out, float v)
{
    // Rounds to the nearest 1/65536 and stores the two's-complement bits, so 1.5 becomes 98304 and
    // -1.0 becomes 0xFFFF0000.
    putLe32(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(static_cast<double>(v) * 65536.0))));
}

template <size_t N>
void putFixed(std::vector<uint8_t>& out, const std::array<float, N>& values)
{
    for (float v : values)
        putFixed(out, v);
}

void putName(std::vector<uint8_t>& out, std::string_view name, size_t field)
{
    // A name that exactly fills its field keeps no NUL; a longer one throws rather than being cut.
    if (name.size() > field)
        throw std::invalid_argument("name longer than its field");
    out.insert(out.end(), name.begin(), name.end());
    out.resize(out.size() + field - name.size(), 0);
}

void putNode(std::vector<uint8_t>& out, const formats::PcmdNode& node)
{
    putLe32(out, static_cast<uint32_t>(node.type));
    putName(out, node.name, 20);
    putLe32(out, static_cast<uint32_t>(node.parent));
    putLe32(out, static_cast<uint32_t>(node.link1));
    putLe32(out, static_cast<uint32_t>(node.link2));
    putFixed(out, node.scale);
    putFixed(out, node.rotation);
    putFixed(out, node.translation);
    // Only joints and meshes carry data after the transform; a node of any other type ends at its
    // translation.
    if (node.type == formats::PcmdNodeType::Joint) {
        putLe32(out, static_cast<uint32_t>(node.weights.size()));
        for (const auto& w : node.weights) {
            // Each weight is its offset as fixed-point values, the mesh and vertex indices, then
            // the share as fixed point.
            putFixed(out, w.offset);
            putLe32(out, w.mesh);
            putLe32(out, w.vertex);
            putFixed(out, w.percent);
        }
    } else if (node.type == formats::PcmdNodeType::Mesh) {
        // Each vertex is three fixed-point values after the count.
        putLe32(out, static_cast<uint32_t>(node.vertices.size()));
        for (const auto& v : node.vertices)
            putFixed(out, v);
        putLe32(out, static_cast<uint32_t>(node.polygons.size()));
        for (const auto& p : node.polygons) {
            putLe32(out, p.flagA ? 1 : 0);
            putLe32(out, p.hasCornerColours ? 1 : 0);
            putLe32(out, p.material);
            putLe32(out, static_cast<uint32_t>(p.corners.size()));
            for (const auto& c : p.corners) {
                putLe32(out, c.vertex);
                putFixed(out, c.u);
                putFixed(out, c.v);
                // The four colour bytes are written for every corner whether or not
                // hasCornerColours is set.
                out.insert(out.end(), c.colour.begin(), c.colour.end());
            }
        }
    }
}

} // namespace

std::vector<uint8_t> writePcmd(const formats::PcmdModel& model)
{
    std::vector<uint8_t> out = bytesOf("PCMD");
    putLe32(out, model.headerA);
    putName(out, model.name, 20);
    putLe32(out, model.headerB);
    // Section tags precede each counted list, so the reader can find MATR and NODE in order.
    out.insert(out.end(), {'M', 'A', 'T', 'R'});
    putLe32(out, static_cast<uint32_t>(model.materials.size()));
    for (const auto& m : model.materials) {
        putLe32(out, m.valueA);
        putLe32(out, m.valueB);
        putName(out, m.name, 8);
    }
    out.insert(out.end(), {'N', 'O', 'D', 'E'});
    putLe32(out, static_cast<uint32_t>(model.nodes.size()));
    for (const auto& node : model.nodes)
        putNode(out, node);
    if (model.hasCrcTrailer)
        out.insert(out.end(), {0x00, 0x63, 0x52, 0x43, 0, 0, 0, 0});
    return out;
}

std::vector<uint8_t> writeCmap(std::string_view name, uint32_t sets, uint32_t colours,
                               const std::vector<uint32_t>& values)
{
    std::vector<uint8_t> out = bytesOf("CMAP");
    // The length counts tag, length, name, sets and colours (20 bytes) plus 4 per value: three
    // values give 32.
    putLe32(out, static_cast<uint32_t>(20 + 4 * values.size()));
    putName(out, name, 4);
    putLe32(out, sets);
    putLe32(out, colours);
    for (uint32_t v : values)
        putLe32(out, v);
    return out;
}

formats::PcmdNode pcmdJoint(std::string name, int32_t parent, std::array<float, 3> translation)
{
    formats::PcmdNode node;
    node.type = formats::PcmdNodeType::Joint;
    node.name = std::move(name);
    node.parent = parent;
    node.translation = translation;
    return node;
}

formats::PcmdNode pcmdMesh(std::string name, int32_t parent, std::vector<std::array<float, 3>> vertices)
{
    formats::PcmdNode node;
    node.type = formats::PcmdNodeType::Mesh;
    node.name = std::move(name);
    node.parent = parent;
    node.vertices = std::move(vertices);
    return node;
}

formats::PcmdPolygon pcmdPolygon(std::vector<uint32_t> vertices, uint32_t material, std::array<uint8_t, 4> colour)
{
    formats::PcmdPolygon p;
    p.material = material;
    // An all-zero colour turns corner colours off; any non-zero byte turns them on.
    p.hasCornerColours = colour != std::array<uint8_t, 4>{0, 0, 0, 0};
    for (size_t i = 0; i < vertices.size(); ++i)
        p.corners.push_back({vertices[i], static_cast<float>(i % 2), static_cast<float>(i / 2 % 2), colour});
    return p;
}

formats::PcmdModel playerModel()
{
    using formats::PlayerRig;
    // Offsets of each joint from its parent: a figure standing along +y with
    // arms out along x, in the model's units.
    static constexpr std::array<std::array<float, 3>, PlayerRig::kJoints> kOffsets = {{
        {0, 90, 0}, {0, 10, 0}, {0, 30, 0}, {0, 20, 0}, {0, 10, 0},
        {-20, 0, 0}, {-30, 0, 0}, {20, 0, 0}, {30, 0, 0}, {10, -10, 0},
        {0, -45, 0}, {0, -40, 0}, {-10, -10, 0}, {0, -45, 0}, {0, -40, 0}}};
    formats::PcmdModel model;
    model.name = "PLAYER";
    model.materials.push_back({0, 0, "KIT"});
    // Joint j becomes node j, which the weight loop relies on when it indexes model.nodes[j]; the
    // mesh, pushed last, sits at index kJoints.
    for (size_t j = 0; j < PlayerRig::kJoints; ++j)
        model.nodes.push_back(pcmdJoint(std::string(PlayerRig::kNames[j]) + "_J", PlayerRig::kParent[j], kOffsets[j]));

    // Each bone is a quad from the joint to 8 units short of the next joint
    // along its length, every corner moved wholly by one joint.
    formats::PcmdNode mesh = pcmdMesh("Body", -1, {});
    for (uint32_t j = 0; j < PlayerRig::kJoints; ++j) {
        // The mesh node holds no vertex list; joint j's weights name vertices 4j to 4j+3, so joint
        // 2 owns 8..11.
        const uint32_t first = 4 * j;
        const std::array<std::array<float, 3>, 4> corners = {{{-2, 0, 0}, {2, 0, 0}, {2, 8, 0}, {-2, 8, 0}}};
        for (uint32_t c = 0; c < 4; ++c)
            model.nodes[j].weights.push_back({corners[c], kPlayerMeshNode, first + c, 100});
        mesh.polygons.push_back(pcmdPolygon({first, first + 1, first + 2, first + 3}, 0,
                                            {static_cast<uint8_t>(16 * j), 128, 64, 0}));
    }
    model.nodes.push_back(std::move(mesh));
    return model;
}

} // namespace vd26::synthtree
