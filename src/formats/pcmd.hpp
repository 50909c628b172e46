#pragma once
// PCMD models (players, shadows, goals, flags, stadium pieces): a header, a
// material table and a flat list of nodes forming a transform tree. Also the
// CMAP colour sets that sit beside them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/anim.hpp"

namespace vd26::formats {

enum class PcmdNodeType : uint32_t { Transform = 0, Mesh = 1, Joint = 2 };

struct PcmdMaterial {
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    std::string name;
};

struct PcmdCorner {
    uint32_t vertex = 0;
    float u = 0;
    float v = 0;
    std::array<uint8_t, 4> colour{}; // red, green, blue, and a byte nothing reads
};

struct PcmdPolygon {
    bool flagA = false;
    bool hasCornerColours = false;
    uint32_t material = 0;
    std::vector<PcmdCorner> corners;
};

struct PcmdWeight {
    std::array<float, 3> offset{}; // vertex position in the joint's own frame
    uint32_t mesh = 0;             // node index of the mesh the vertex belongs to
    uint32_t vertex = 0;
    float percent = 0;             // 100 moves the whole vertex
};

struct PcmdNode {
    PcmdNodeType type = PcmdNodeType::Transform;
    std::string name;
    int32_t parent = -1; // negative or out of range: a root
    int32_t link1 = -1;
    int32_t link2 = -1;
    std::array<float, 3> scale{1, 1, 1}; // only x is used, as a uniform scale
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::array<float, 3> translation{0, 0, 0};
    std::vector<std::array<float, 3>> vertices; // meshes only
    std::vector<PcmdPolygon> polygons;          // meshes only
    std::vector<PcmdWeight> weights;            // joints only
};

// Skinned meshes may carry no vertex list of their own and take their size
// from the weights that target them. Weights past this many vertices are
// refused, so a corrupt index cannot make a skinned mesh gigabytes large; the
// models the game ships stay far below it.
inline constexpr uint32_t kMaxPcmdVertices = 1u << 16;

struct PcmdModel {
    uint32_t headerA = 0;
    std::string name;
    uint32_t headerB = 0;
    std::vector<PcmdMaterial> materials;
    std::vector<PcmdNode> nodes;
    bool hasCrcTrailer = false;

    static PcmdModel parse(std::span<const uint8_t> data);
    static bool isPcmd(std::span<const uint8_t> data);

    // The node's own vertex count, or for a mesh skinned without a vertex list,
    // one more than the highest vertex any weight places on it. Throws
    // std::out_of_range for a node index at or beyond the node count.
    size_t vertexCount(size_t node) const;
    size_t cornerCount() const;
};

// World pose of every node, in node order. Parent chains are walked without
// recursion; a cycle throws FormatError.
std::vector<JointPose> pcmdNodeWorld(const PcmdModel& model);

// Skinned vertex positions of one mesh node from per-node poses. Weights of
// nodes without a pose are ignored, and so are weights aimed past the mesh's
// vertex list. Throws std::out_of_range for a bad mesh index and FormatError
// for a mesh larger than kMaxPcmdVertices.
std::vector<std::array<float, 3>> skinMesh(const PcmdModel& model, size_t meshNode,
                                           std::span<const JointPose> poses);

struct CmapFile {
    std::string name;
    uint32_t sets = 0;
    uint32_t colours = 0;          // per set
    std::vector<uint32_t> values;  // sets x colours, set after set

    static CmapFile parse(std::span<const uint8_t> data);
};

} // namespace vd26::formats
