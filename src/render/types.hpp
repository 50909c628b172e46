#pragma once
// Value types that cross the renderer interface. Vertex and SkinVertex are
// uploaded byte for byte, so their layouts are fixed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace vd26::render {

// RGBA8, rows from the top, exactly width * height * 4 bytes.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Only Clamp clamps; any other value repeats.
enum class Wrap : uint32_t { Repeat = 0, Clamp = 1 };

// Non-zero draws alpha-blended; a DrawItem with a value other than 0 or 1 is
// not drawn at all.
enum class Blend : uint32_t { Opaque = 0, Translucent = 1 };

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f}; // kept for the data, read by no shader
    glm::vec2 uv{0.0f};
    uint32_t color = 0xFFFFFFFFu; // R in the low byte
};
static_assert(sizeof(Vertex) == 36);
static_assert(offsetof(Vertex, position) == 0 && offsetof(Vertex, normal) == 12 && offsetof(Vertex, uv) == 24
              && offsetof(Vertex, color) == 32);

struct SkinVertex {
    std::array<glm::vec3, 3> local{}; // position in each influencing joint's space
    glm::vec3 weights{0.0f};
    std::array<uint8_t, 4> joints{};  // relative to the draw's first joint; the fourth is unused
    std::array<uint32_t, 4> tints{};  // alternative colours weighted by DrawItem::tintWeights
};
static_assert(sizeof(SkinVertex) == 68);
static_assert(offsetof(SkinVertex, local) == 0 && offsetof(SkinVertex, weights) == 36
              && offsetof(SkinVertex, joints) == 48 && offsetof(SkinVertex, tints) == 52);

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangle list
    std::vector<SkinVertex> skin;   // empty, or one per vertex
};

struct Material {
    uint32_t texture = 0;
    Blend blend = Blend::Opaque;
    float alphaCutoff = 0.0f;
    bool doubleSided = false;
    float brightness = 1.0f;
    // Field by field, floats by IEEE equality: a NaN cutoff never merges.
    bool operator==(const Material&) const = default;
};

struct DrawItem {
    uint32_t mesh = 0;
    uint32_t texture = 0;
    Blend blend = Blend::Opaque;
    float alphaCutoff = 0.0f;
    bool doubleSided = false;
    float brightness = 1.0f;
    glm::mat4 model{1.0f}; // its translation is the translucent sort key
    uint32_t firstJoint = 0;
    glm::vec4 tintWeights{0.0f};
};

struct RenderSettings {
    int32_t presentation = 0; // 0 original, 1 enhanced
    int32_t wide = 0;
    bool msaa = false;
};

} // namespace vd26::render
