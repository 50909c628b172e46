/*
 * Parses PCMD models: a header, a MATR material table and a NODE list. Each node holds a
 * transform, and by its type either joint weights or mesh vertices and polygons. Materials come
 * before nodes because polygons are checked against the material count. Weights and corners are
 * checked only after every node is read, since a weight may name a later node and vertexCount
 * depends on all the weights. From a parsed model, pcmdNodeWorld builds world poses along parent
 * chains, and skinMesh sums weighted joint offsets into mesh vertices. CmapFile parses the
 * colour-set file on its own.
 */
#include "formats/pcmd.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "core/format.hpp"
#include "core/format_error.hpp"
#include "core/reader.hpp"

namespace vd26::formats {

namespace {

void expectTag(Reader& r, std::string_view tag)
{
    // The position is taken before the read so the error names where the tag started.
    const size_t at = r.pos();
    const auto got = r.bytes(4);
    if (std::memcmp(got.data(), tag.data(), 4) != 0)
        throw FormatError(format("PCMD: expected '{}' at {}", tag, at));
}

// Reads a record count and refuses one the rest of the data cannot hold, so no
// list is ever sized from a corrupt count.
uint32_t count(Reader& r, size_t recordSize, std::string_view kind)
{
    const uint32_t n = r.u32le();
    // Division instead of multiplication cannot overflow. With 10 bytes left and 16-byte records,
    // any count of 1 or more is refused.
    if (n > r.remaining() / recordSize)
        throw FormatError(format("PCMD: {} count {} exceeds data", kind, n));
    return n;
}

// Bytes before the first NUL of a fixed-size field.
std::string fieldName(Reader& r, size_t size)
{
    // The whole field is consumed even when a NUL comes early; without a NUL, all `size` bytes
    // form the name.
    const auto b = r.bytes(size);
    const auto end = std::find(b.begin(), b.end(), uint8_t{0});
    return std::string(b.begin(), end);
}

float fixed(Reader& r)
{
    // Signed 16.16 fixed point: 0x00018000 gives 1.5 and 0xFFFF0000 gives -1.0.
    return static_cast<float>(static_cast<int32_t>(r.u32le())) * (1.0f / 65536.0f);
}

template <size_t N>
std::array<float, N> fixedArray(Reader& r)
{
    std::array<float, N> out{};
    for (float& f : out)
        f = fixed(r);
    return out;
}

void readJoint(Reader& r, PcmdNode& node)
{
    // Each weight takes 24 bytes: a three-value offset (12), mesh (4), vertex (4) and percent (4).
    node.weights.resize(count(r, 24, "weight"));
    for (PcmdWeight& w : node.weights) {
        w.offset = fixedArray<3>(r);
        w.mesh = r.u32le();
        w.vertex = r.u32le();
        w.percent = fixed(r);
    }
}

void readMesh(Reader& r, PcmdNode& node, size_t materialCount)
{
    node.vertices.resize(count(r, 12, "vertex"));
    for (auto& v : node.vertices)
        v = fixedArray<3>(r);
    // A polygon takes at least 16 bytes: two flags, the material and its corner count. Each corner
    // takes 16 bytes: vertex, u, v and four colour bytes.
    node.polygons.resize(count(r, 16, "polygon"));
    for (PcmdPolygon& p : node.polygons) {
        p.flagA = r.u32le() != 0;
        p.hasCornerColours = r.u32le() != 0;
        p.material = r.u32le();
        // The corner count is checked against the data here, but the list is sized only after the
        // material check below.
        const uint32_t corners = count(r, 16, "corner");
        if (p.material >= materialCount)
            throw FormatError(format("PCMD: material {} out of range in '{}'", p.material, node.name));
        p.corners.resize(corners);
        for (PcmdCorner& c : p.corners) {
            c.vertex = r.u32le();
            c.u = fixed(r);
            c.v = fixed(r);
            const auto rgba = r.bytes(4);
            std::copy(rgba.begin(), rgba.end(), c.colour.begin());
        }
    }
}

void checkTrailer(Reader& r, PcmdModel& model)
{
    static constexpr uint8_t kMarker[4] = {0x00, 0x63, 0x52, 0x43};
    const size_t left = r.remaining();
    if (left == 0)
        return;
    // A trailer is accepted only when exactly 8 bytes remain and the first four equal the marker;
    // the last four are read but not checked.
    if (left == 8 && std::memcmp(r.bytes(8).data(), kMarker, 4) == 0) {
        model.hasCrcTrailer = true;
        return;
    }
    throw FormatError(format("PCMD: {} unexpected trailing bytes", left));
}

void checkWeights(const PcmdModel& model)
{
    for (const PcmdNode& node : model.nodes)
        for (const PcmdWeight& w : node.weights) {
            // The index must name a node of type Mesh, not just any existing node.
            if (w.mesh >= model.nodes.size() || model.nodes[w.mesh].type != PcmdNodeType::Mesh)
                throw FormatError(format("PCMD: weight on '{}' references node {} which is not a mesh",
                                         node.name, w.mesh));
            // Bounds the size a skinned mesh can take from its weights.
            if (w.vertex >= kMaxPcmdVertices)
                throw FormatError(format("PCMD: weight on '{}' moves vertex {} of '{}', beyond {} vertices",
                                         node.name, w.vertex, model.nodes[w.mesh].name, kMaxPcmdVertices));
        }
}

void checkCorners(const PcmdModel& model)
{
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const PcmdNode& node = model.nodes[i];
        if (node.polygons.empty())
            continue;
        // For a skinned mesh without its own vertex list, this is the count implied by the
        // weights, so corners may reach up to the highest weighted vertex.
        const size_t n = model.vertexCount(i);
        for (const PcmdPolygon& p : node.polygons)
            for (const PcmdCorner& c : p.corners)
                if (c.vertex >= n)
                    throw FormatError(format("PCMD: corner vertex {} >= {} in '{}'", c.vertex, n, node.name));
    }
}

} // namespace

bool PcmdModel::isPcmd(std::span<const uint8_t> data)
{
    return data.size() >= 4 && std::memcmp(data.data(), "PCMD", 4) == 0;
}

PcmdModel PcmdModel::parse(std::span<const uint8_t> data)
{
    Reader r(data);
    PcmdModel model;
    expectTag(r, "PCMD");
    model.headerA = r.u32le();
    model.name = fieldName(r, 20);
    model.headerB = r.u32le();

    expectTag(r, "MATR");
    model.materials.resize(count(r, 16, "material"));
    for (PcmdMaterial& m : model.materials) {
        m.valueA = r.u32le();
        m.valueB = r.u32le();
        m.name = fieldName(r, 8);
    }

    expectTag(r, "NODE");
    // 76 bytes per node at least: type 4, name 20, three links 12, scale 12, rotation 16,
    // translation 12.
    model.nodes.resize(count(r, 76, "node"));
    for (PcmdNode& node : model.nodes) {
        const size_t typeAt = r.pos();
        const uint32_t type = r.u32le();
        // Refused before the cast, so node.type only ever holds one of the three enumerators.
        if (type > 2)
            throw FormatError(format("PCMD: unknown node type {} at {}", type, typeAt));
        node.type = static_cast<PcmdNodeType>(type);
        node.name = fieldName(r, 20);
        // Stored as a signed value, so 0xFFFFFFFF reads as -1, a root.
        node.parent = static_cast<int32_t>(r.u32le());
        node.link1 = static_cast<int32_t>(r.u32le());
        node.link2 = static_cast<int32_t>(r.u32le());
        node.scale = fixedArray<3>(r);
        node.rotation = fixedArray<4>(r);
        node.translation = fixedArray<3>(r);
        // Transform nodes carry nothing past their 76 bytes.
        if (node.type == PcmdNodeType::Joint)
            readJoint(r, node);
        else if (node.type == PcmdNodeType::Mesh)
            readMesh(r, node, model.materials.size());
    }

    checkTrailer(r, model);
    checkWeights(model);
    checkCorners(model);
    return model;
}

size_t PcmdModel::vertexCount(size_t node) const
{
    const PcmdNode& n = nodes.at(node);
    if (!n.vertices.empty())
        return n.vertices.size();
    // Kept in 64 bits so vertex 0xFFFFFFFF plus one cannot wrap. Weights on vertices 3 and 7 give
    // 8.
    uint64_t implied = 0;
    for (const PcmdNode& other : nodes)
        for (const PcmdWeight& w : other.weights)
            if (w.mesh == node)
                implied = std::max<uint64_t>(implied, uint64_t{w.vertex} + 1);
    return static_cast<size_t>(implied);
}

size_t PcmdModel::cornerCount() const
{
    size_t total = 0;
    for (const PcmdNode& n : nodes)
        for (const PcmdPolygon& p : n.polygons)
            total += p.corners.size();
    return total;
}

namespace {

JointPose localPose(const PcmdNode& node)
{
    JointPose pose;
    const auto& q = node.rotation;
    // A zero-length quaternion cannot be normalised, so it leaves the default rotation of
    // JointPose in place.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length != 0)
        pose.rotation = {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
    pose.translation = node.translation;
    // Only the x component is used, as a uniform scale.
    pose.scale = node.scale[0];
    return pose;
}

} // namespace

std::vector<JointPose> pcmdNodeWorld(const PcmdModel& model)
{
    enum : uint8_t { kNew, kInProgress, kDone };
    const size_t n = model.nodes.size();
    std::vector<JointPose> world(n);
    std::vector<uint8_t> state(n, kNew);
    const auto parentOf = [&](size_t i) -> size_t {
        const int32_t p = model.nodes[i].parent;
        // Out-of-range and negative parents both map to n, which the walks below treat as "no
        // parent".
        return p >= 0 && static_cast<size_t>(p) < n ? static_cast<size_t>(p) : n;
    };

    // A chain can be as long as the model, so it is walked with an explicit
    // stack: up to the first root or finished node, then back down.
    std::vector<size_t> chain;
    for (size_t start = 0; start < n; ++start) {
        // Climbs until a root or an already finished node. Meeting a node still in progress means
        // a loop: with 0 → 1 → 0, node 0 is met a second time and this throws.
        for (size_t i = start; i < n && state[i] != kDone; i = parentOf(i)) {
            if (state[i] == kInProgress)
                throw FormatError("PCMD: node parent cycle");
            state[i] = kInProgress;
            chain.push_back(i);
        }
        // The top ancestor is popped first, so each parent's world pose is already set before its
        // child is composed.
        while (!chain.empty()) {
            const size_t i = chain.back();
            chain.pop_back();
            const size_t p = parentOf(i);
            world[i] = p < n ? compose(world[p], localPose(model.nodes[i])) : localPose(model.nodes[i]);
            state[i] = kDone;
        }
    }
    return world;
}

std::vector<std::array<float, 3>> skinMesh(const PcmdModel& model, size_t meshNode,
                                           std::span<const JointPose> poses)
{
    const size_t n = model.vertexCount(meshNode);
    if (n > kMaxPcmdVertices)
        throw FormatError(format("PCMD: mesh '{}' has {} vertices, more than {}",
                                 model.nodes[meshNode].name, n, kMaxPcmdVertices));
    std::vector<std::array<float, 3>> out(n, {0, 0, 0});
    // Nodes past the end of poses contribute nothing.
    const size_t posed = std::min(model.nodes.size(), poses.size());
    for (size_t i = 0; i < posed; ++i) {
        const JointPose& pose = poses[i];
        for (const PcmdWeight& w : model.nodes[i].weights) {
            // A mesh with its own vertex list can still be named by a weight
            // beyond that list; such a weight has nothing to move.
            if (w.mesh != meshNode || w.vertex >= n)
                continue;
            // The offset is scaled, then rotated, then moved by the joint's world translation and
            // weighted by percent / 100. Two weights of 50 on one vertex each add half of their
            // joint's position.
            const std::array<float, 3> scaled = {w.offset[0] * pose.scale, w.offset[1] * pose.scale,
                                                 w.offset[2] * pose.scale};
            const auto r = rotate(pose.rotation, scaled);
            const float f = w.percent / 100;
            auto& v = out[w.vertex];
            for (int k = 0; k < 3; ++k)
                v[k] += f * (pose.translation[k] + r[k]);
        }
    }
    return out;
}

CmapFile CmapFile::parse(std::span<const uint8_t> data)
{
    Reader r(data);
    if (std::memcmp(r.bytes(4).data(), "CMAP", 4) != 0)
        throw FormatError("CMAP: bad magic");
    CmapFile cmap;
    // The header is 20 bytes: magic, size, a 4-byte name, sets and colours.
    const uint32_t size = r.u32le();
    cmap.name = fieldName(r, 4);
    cmap.sets = r.u32le();
    cmap.colours = r.u32le();
    // sets x colours fits in 64 bits, four times that may not: compare against
    // the payload's size divided down instead of multiplying up.
    const uint64_t values = uint64_t{cmap.sets} * cmap.colours;
    const uint64_t payload = data.size() - 20;
    // The stored size must equal the data length, and the rest must be exactly sets × colours
    // words. For example, 2 sets × 3 colours needs 44 bytes.
    if (size != data.size() || payload % 4 != 0 || payload / 4 != values)
        throw FormatError(format("CMAP: size {} does not match {} sets x {} colours", size, cmap.sets,
                                 cmap.colours));
    // The cast cannot truncate, since values equals payload / 4, which is at most the data size.
    cmap.values.resize(static_cast<size_t>(values));
    for (uint32_t& v : cmap.values)
        v = r.u32le();
    return cmap;
}

} // namespace vd26::formats
