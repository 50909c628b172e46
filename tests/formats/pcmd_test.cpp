/*
 * Tests PCMD model parsing and its helpers, and CMAP colour files. Models are built in memory,
 * written with the synthtree writers and parsed back to check that each field round-trips.
 * Hand-patched or truncated byte buffers check that each malformed layout throws with an exact
 * message. pcmdNodeWorld composes each node's translation, rotation and scale along its parent
 * chain, and skinMesh uses those poses with joint weights to place a mesh's vertices; vertexCount
 * covers meshes whose vertices exist only through weights. CmapFile::parse checks its size field
 * against the set and colour counts.
 */
#include "formats/pcmd.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/format_error.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/pcmd_writer.hpp"
#include "synthtree/tree.hpp"

namespace vd26::formats {
namespace {

using synthtree::pcmdJoint;
using synthtree::pcmdMesh;
using synthtree::pcmdPolygon;
using synthtree::writePcmd;
using testing::ElementsAre;
using testing::FloatNear;

using Bytes = std::vector<uint8_t>;
using vd26::fixtures::throwsFormat;

// A 1e-3 tolerance absorbs rounding from quaternion rotation and 16.16 fixed-point storage.
void expectNear(const std::array<float, 3>& got, const std::array<float, 3>& want)
{
    EXPECT_THAT(got, ElementsAre(FloatNear(want[0], 1e-3f), FloatNear(want[1], 1e-3f), FloatNear(want[2], 1e-3f)));
}

// A mesh with two quads, a joint that skins a second mesh without vertices,
// a transform, and two materials.
PcmdModel sampleModel()
{
    PcmdModel m;
    m.headerA = 0x11;
    m.name = "TWENTYCHARACTERNAME!";
    m.headerB = 0x22;
    m.materials = {{1, 2, "GRASS"}, {3, 4, "LINES678"}};
    // Five vertices, the fifth being off the unit square so its exact coordinates can be checked
    // after the round trip.
    PcmdNode mesh = pcmdMesh("Quads", -1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-0.5f, 2.25f, 3}});
    // The quad carries corner colours and material 1; the triangle uses material 0. Together with
    // the skinned triangle this gives 4+3+3 = 10 corners.
    mesh.polygons = {pcmdPolygon({0, 1, 2, 3}, 1, {200, 100, 50, 7}), pcmdPolygon({1, 2, 4}, 0)};
    mesh.polygons[1].flagA = true;
    mesh.scale = {2, 3, 4};
    mesh.rotation = {0, 0.5f, 0, 0.75f};
    // An empty name checks that a zero-length name round-trips.
    PcmdNode joint = pcmdJoint("", 0, {1.5f, -2, 0.25f});
    joint.link1 = 3;
    joint.link2 = -7;
    // Each weight is offset, mesh node, vertex and percent. The first weight reaches vertex 6 of
    // node 3, which is what gives the "Skinned" mesh its seven vertices.
    joint.weights = {{{1, 2, 3}, 3, 6, 100}, {{-1, 0, 0}, 3, 2, 37.5f}};
    PcmdNode transform;
    transform.name = "Root";
    // A default node parses back as a Transform, as checked below.
    m.nodes = {mesh, joint, transform, pcmdMesh("Skinned", 1, {})};
    m.nodes[3].polygons = {pcmdPolygon({0, 6, 2})};
    return m;
}

Bytes emptyModel()
{
    return writePcmd(PcmdModel{});
}

// The lambda captures the bytes by value, so it stays valid after the caller's buffer is gone.
std::function<void()> parsing(const Bytes& b)
{
    return [b] { (void)PcmdModel::parse(b); };
}

TEST(Pcmd, RoundTripsEveryField)
{
    const PcmdModel want = sampleModel();
    const PcmdModel got = PcmdModel::parse(writePcmd(want));
    EXPECT_EQ(got.headerA, 0x11u);
    EXPECT_EQ(got.name, "TWENTYCHARACTERNAME!");
    EXPECT_EQ(got.headerB, 0x22u);
    ASSERT_EQ(got.materials.size(), 2u);
    EXPECT_EQ(got.materials[1].valueA, 3u);
    EXPECT_EQ(got.materials[1].valueB, 4u);
    EXPECT_EQ(got.materials[1].name, "LINES678");
    ASSERT_EQ(got.nodes.size(), 4u);
    EXPECT_FALSE(got.hasCrcTrailer);

    const PcmdNode& mesh = got.nodes[0];
    EXPECT_EQ(mesh.type, PcmdNodeType::Mesh);
    EXPECT_EQ(mesh.name, "Quads");
    EXPECT_EQ(mesh.parent, -1);
    EXPECT_EQ(mesh.scale, (std::array<float, 3>{2, 3, 4}));
    EXPECT_EQ(mesh.rotation, (std::array<float, 4>{0, 0.5f, 0, 0.75f}));
    EXPECT_EQ(mesh.vertices[4], (std::array<float, 3>{-0.5f, 2.25f, 3}));
    ASSERT_EQ(mesh.polygons.size(), 2u);
    EXPECT_TRUE(mesh.polygons[0].hasCornerColours);
    EXPECT_FALSE(mesh.polygons[0].flagA);
    EXPECT_EQ(mesh.polygons[0].material, 1u);
    EXPECT_EQ(mesh.polygons[0].corners[2].vertex, 2u);
    EXPECT_EQ(mesh.polygons[0].corners[2].u, 0.0f);
    EXPECT_EQ(mesh.polygons[0].corners[2].v, 1.0f);
    EXPECT_THAT(mesh.polygons[0].corners[2].colour, ElementsAre(200, 100, 50, 7));
    EXPECT_TRUE(mesh.polygons[1].flagA);
    EXPECT_FALSE(mesh.polygons[1].hasCornerColours);

    const PcmdNode& joint = got.nodes[1];
    EXPECT_EQ(joint.type, PcmdNodeType::Joint);
    EXPECT_EQ(joint.name, "");
    EXPECT_EQ(joint.parent, 0);
    EXPECT_EQ(joint.link1, 3);
    EXPECT_EQ(joint.link2, -7);
    EXPECT_EQ(joint.translation, (std::array<float, 3>{1.5f, -2, 0.25f}));
    ASSERT_EQ(joint.weights.size(), 2u);
    EXPECT_EQ(joint.weights[1].offset, (std::array<float, 3>{-1, 0, 0}));
    EXPECT_EQ(joint.weights[1].mesh, 3u);
    EXPECT_EQ(joint.weights[1].vertex, 2u);
    EXPECT_EQ(joint.weights[1].percent, 37.5f);
    EXPECT_EQ(got.nodes[2].type, PcmdNodeType::Transform);
    EXPECT_EQ(got.cornerCount(), 10u);
}

TEST(Pcmd, FixedPointIsSixteenSixteen)
{
    // 0xFFFF8000 is -0.5 and 0x00018000 is 1.5 as 16.16 fixed.
    PcmdModel m;
    m.nodes.push_back(pcmdJoint("J", -1, {-0.5f, 1.5f, 1.0f / 65536}));
    const Bytes b = writePcmd(m);
    EXPECT_EQ(PcmdModel::parse(b).nodes[0].translation, (std::array<float, 3>{-0.5f, 1.5f, 1.0f / 65536}));
    // Translation x sits 64 bytes into the node, which starts at 48.
    EXPECT_THAT((Bytes{b.begin() + 48 + 64, b.begin() + 48 + 68}), ElementsAre(0x00, 0x80, 0xFF, 0xFF));
}

TEST(Pcmd, EmptyModelAndTrailers)
{
    // With no materials and no nodes, only the 48-byte header remains.
    EXPECT_EQ(emptyModel().size(), 48u);
    const PcmdModel plain = PcmdModel::parse(emptyModel());
    EXPECT_TRUE(plain.materials.empty());
    EXPECT_TRUE(plain.nodes.empty());
    EXPECT_FALSE(plain.hasCrcTrailer);
    EXPECT_EQ(plain.cornerCount(), 0u);

    Bytes crc = emptyModel();
    // A zero byte, a three-byte marker and four more bytes form the eight-byte trailer that parse
    // accepts as a CRC trailer.
    crc.insert(crc.end(), {0x00, 0x63, 0x52, 0x43, 0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_TRUE(PcmdModel::parse(crc).hasCrcTrailer);

    Bytes wrongMarker = emptyModel();
    // The same marker led by 1 instead of 0 is not a trailer, and neither is the marker alone
    // without its last four bytes; both count as stray trailing bytes.
    wrongMarker.insert(wrongMarker.end(), {0x01, 0x63, 0x52, 0x43, 0, 0, 0, 0});
    Bytes four = emptyModel();
    four.insert(four.end(), {0x00, 0x63, 0x52, 0x43});
    EXPECT_THAT(parsing(wrongMarker), throwsFormat("PCMD: 8 unexpected trailing bytes"));
    EXPECT_THAT(parsing(four), throwsFormat("PCMD: 4 unexpected trailing bytes"));

    // isPcmd needs the four magic bytes; three are not enough.
    EXPECT_TRUE(PcmdModel::isPcmd(synthtree::bytesOf("PCMD")));
    EXPECT_FALSE(PcmdModel::isPcmd(synthtree::bytesOf("PCM")));
    EXPECT_FALSE(PcmdModel::isPcmd(synthtree::bytesOf("CMAP....")));
}

TEST(Pcmd, NamesStopAtTheFirstNul)
{
    Bytes b = emptyModel();
    // The name field is bytes 8..27, right after the magic and headerA.
    b[8] = 0; // field starts with NUL, rest garbage
    b[9] = 'X';
    EXPECT_EQ(PcmdModel::parse(b).name, "");
    // A name filling all 20 bytes has no NUL and still parses, as a 20-character string.
    for (size_t i = 8; i < 28; ++i)
        b[i] = 'A';
    EXPECT_EQ(PcmdModel::parse(b).name, std::string(20, 'A'));
}

TEST(Pcmd, RejectsMalformedFiles)
{
    // One material by default, so material index 0 is valid and 1 is out of range.
    auto withNodes = [](std::vector<PcmdNode> nodes, size_t materials = 1) {
        PcmdModel m;
        m.materials.resize(materials);
        m.nodes = std::move(nodes);
        return writePcmd(m);
    };
    // Writes a 32-bit value little-endian at a byte offset.
    auto patched = [](Bytes b, size_t at, uint32_t value) {
        b[at] = static_cast<uint8_t>(value);
        b[at + 1] = static_cast<uint8_t>(value >> 8);
        b[at + 2] = static_cast<uint8_t>(value >> 16);
        b[at + 3] = static_cast<uint8_t>(value >> 24);
        return b;
    };
    auto truncated = [](Bytes b, size_t size) {
        b.resize(size);
        return b;
    };
    PcmdNode quad = pcmdMesh("Quad", -1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    quad.polygons = {pcmdPolygon({0, 1, 2}, 1)};
    PcmdNode noVertices = pcmdMesh("Hollow", -1, {});
    // A mesh with no vertices and no weights has zero vertices, so corner vertex 5 is out of
    // range.
    noVertices.polygons = {pcmdPolygon({5, 0, 1})};
    PcmdNode onJoint = pcmdJoint("Arm", -1, {});
    // Weight targets node 0, the joint itself, which is not a mesh.
    onJoint.weights = {{{}, 0, 0, 100}};
    PcmdNode pastEnd = pcmdJoint("Leg", -1, {});
    // Node 7 does not exist in a one-node model.
    pastEnd.weights = {{{}, 7, 0, 100}};
    PcmdNode farVertex = pcmdJoint("Hand", -1, {});
    // Vertex 0xFFFFFFF0 of node 1 would imply a mesh over the 65536-vertex limit.
    farVertex.weights = {{{}, 1, 0xFFFFFFF0u, 100}};
    // Two materials and a 16-byte material record: 2 x 16 needs 32 bytes.
    Bytes shortMaterials = synthtree::bytesOf("PCMD");
    // 32 header bytes, then MATR with a count of 2, then 31 bytes: one short of the 32 that two
    // 16-byte records need.
    shortMaterials.resize(32, 0);
    shortMaterials.insert(shortMaterials.end(), {'M', 'A', 'T', 'R', 2, 0, 0, 0});
    shortMaterials.resize(shortMaterials.size() + 31, 0);

    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    // Offsets used: the NODE tag at 40, the node count at 44, the first node's type at 48, and its
    // weight count at 48+16+76. The short-header case cuts the file at 30, so the 4-byte read at
    // 28 fails.
    const Case cases[] = {
        {"bad magic", synthtree::bytesOf("PCMX"), "PCMD: expected 'PCMD' at 0"},
        {"bad node tag", patched(emptyModel(), 40, 0x45444F4E + 1), "PCMD: expected 'NODE' at 40"},
        {"short header", truncated(emptyModel(), 30), "read of 4 bytes at 28 past end (30)"},
        {"node type 3", patched(withNodes({pcmdJoint("J", -1, {})}, 0), 48, 3), "PCMD: unknown node type 3 at 48"},
        {"materials past end", shortMaterials, "PCMD: material count 2 exceeds data"},
        {"node count past end", patched(emptyModel(), 44, 1), "PCMD: node count 1 exceeds data"},
        {"huge weight count", patched(withNodes({pcmdJoint("J", -1, {})}), 48 + 16 + 76, 0x40000000),
         "PCMD: weight count 1073741824 exceeds data"},
        {"material out of range", withNodes({quad}), "PCMD: material 1 out of range in 'Quad'"},
        {"corner beyond implied vertices", withNodes({noVertices}), "PCMD: corner vertex 5 >= 0 in 'Hollow'"},
        {"weight on a joint", withNodes({onJoint}), "PCMD: weight on 'Arm' references node 0 which is not a mesh"},
        {"weight past the nodes", withNodes({pastEnd}), "PCMD: weight on 'Leg' references node 7 which is not a mesh"},
        {"weight vertex far past any mesh", withNodes({farVertex, noVertices}),
         "PCMD: weight on 'Hand' moves vertex 4294967280 of 'Hollow', beyond 65536 vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(parsing(c.bytes), throwsFormat(c.message));
    }
}

TEST(Pcmd, VertexCountOfSkinnedMeshesComesFromWeights)
{
    PcmdModel m = sampleModel();
    // The sample's "Skinned" mesh has no vertices; weights reach vertex 6 and
    // its corner uses vertex 6, so it parses.
    m = PcmdModel::parse(writePcmd(m));
    // Mesh 0 lists 5 vertices; the joint and the transform have none; mesh 3 gets 7 from its
    // highest weighted vertex, 6; index 4 is past the four nodes.
    EXPECT_EQ(m.vertexCount(0), 5u);
    EXPECT_EQ(m.vertexCount(1), 0u);
    EXPECT_EQ(m.vertexCount(2), 0u);
    EXPECT_EQ(m.vertexCount(3), 7u);
    EXPECT_THROW((void)m.vertexCount(4), std::out_of_range);
}

TEST(Pcmd, NodeWorldComposesParentChains)
{
    PcmdModel m;
    m.nodes.push_back(pcmdJoint("Root", -1, {10, 0, 0}));
    m.nodes[0].rotation = {0, 0, 0, 2}; // normalised to the identity
    m.nodes[0].scale = {2, 9, 9};       // only x counts
    m.nodes.push_back(pcmdJoint("Child", 0, {1, 0, 0}));
    m.nodes[1].rotation = {0, 3, 0, 3}; // 90 degrees about y once normalised
    m.nodes.push_back(pcmdJoint("Grandchild", 1, {1, 0, 0}));
    // Parent 99 is out of range, so the node is placed as a root at its own translation.
    m.nodes.push_back(pcmdJoint("Orphan", 99, {5, 5, 5}));
    m.nodes.push_back(pcmdJoint("Flat", -1, {}));
    // An all-zero quaternion cannot be normalised and is expected to become the identity.
    m.nodes[4].rotation = {0, 0, 0, 0};

    const auto world = pcmdNodeWorld(m);
    ASSERT_EQ(world.size(), 5u);
    expectNear(world[0].translation, {10, 0, 0});
    EXPECT_EQ(world[0].scale, 2);
    // The parent's x scale of 2 scales the child's offset: 10 + 2*1 = 12. The child inherits scale
    // 2.
    expectNear(world[1].translation, {12, 0, 0});
    // Child turned 90 degrees about y: its +x child lands at -z, scaled by 2.
    expectNear(world[2].translation, {12, 0, -2});
    EXPECT_EQ(world[2].scale, 2);
    expectNear(world[3].translation, {5, 5, 5});
    EXPECT_EQ(world[4].rotation, (std::array<float, 4>{0, 0, 0, 1}));
}

TEST(Pcmd, NodeWorldRejectsParentCycles)
{
    PcmdModel self;
    self.nodes.push_back(pcmdJoint("Loop", 0, {}));
    PcmdModel ring;
    // Node i's parent is (i+1) % 4, giving 0→1→2→3→0.
    for (int i = 0; i < 4; ++i)
        ring.nodes.push_back(pcmdJoint("Ring", (i + 1) % 4, {}));
    PcmdModel tail;
    // Node 0 leads into the loop 1→2→1 without being part of it; the cycle must still be found.
    tail.nodes = {pcmdJoint("Tail", 1, {}), pcmdJoint("A", 2, {}), pcmdJoint("B", 1, {})};
    for (const PcmdModel* m : {&self, &ring, &tail})
        EXPECT_THAT([m] { (void)pcmdNodeWorld(*m); },
                    throwsFormat("PCMD: node parent cycle"));
}

TEST(Pcmd, NodeWorldWalksLongChainsWithoutRecursion)
{
    // Deep enough to overflow the stack if each link were a call frame.
    PcmdModel m;
    constexpr int kDepth = 200000;
    m.nodes.reserve(kDepth);
    for (int i = 0; i < kDepth; ++i)
        m.nodes.push_back(pcmdJoint("", i + 1, {1, 0, 0})); // the last one's parent is out of range
    const auto world = pcmdNodeWorld(m);
    EXPECT_EQ(world[kDepth - 1].translation[0], 1);
    EXPECT_EQ(world[0].translation[0], float(kDepth));
}

// Two joints 10 apart on x, the second turned 90 degrees about z; a mesh of
// three vertices: one on each joint and one split half and half.
PcmdModel twoJointMesh()
{
    PcmdModel m;
    m.nodes.push_back(pcmdJoint("Upper", -1, {0, 0, 0}));
    m.nodes.push_back(pcmdJoint("Lower", 0, {10, 0, 0}));
    const float h = std::sqrt(0.5f);
    // Components run x, y, z, w, as the identity {0, 0, 0, 1} shows, so this is 90 degrees about
    // z.
    m.nodes[1].rotation = {0, 0, h, h};
    m.nodes.push_back(pcmdMesh("Skin", -1, {}));
    // Vertex 0 hangs 100% on the upper joint, vertex 1 100% on the lower one, and vertex 2 is
    // split 50/50 with offset (4,0,0) from each.
    m.nodes[0].weights = {{{0, 2, 0}, 2, 0, 100}, {{4, 0, 0}, 2, 2, 50}};
    m.nodes[1].weights = {{{3, 0, 0}, 2, 1, 100}, {{4, 0, 0}, 2, 2, 50}};
    return m;
}

TEST(Pcmd, SkinsAMeshOverTwoJoints)
{
    const PcmdModel m = PcmdModel::parse(writePcmd(twoJointMesh()));
    const auto poses = pcmdNodeWorld(m);
    const auto skinned = skinMesh(m, 2, poses);
    ASSERT_EQ(skinned.size(), 3u);
    expectNear(skinned[0], {0, 2, 0});
    expectNear(skinned[1], {10, 3, 0});  // (3,0,0) turned onto +y from the lower joint
    expectNear(skinned[2], {7, 2, 0});   // half of (4,0,0) and half of (10,4,0)

    // With poses for the first joint only, the lower joint's weights drop out.
    const auto partial = skinMesh(m, 2, std::span(poses).first(1));
    expectNear(partial[1], {0, 0, 0});
    expectNear(partial[2], {2, 0, 0});

    // Node 3 does not exist in this three-node model.
    EXPECT_THROW((void)skinMesh(m, 3, poses), std::out_of_range);
}

TEST(Pcmd, SkinningStaysInsideTheMesh)
{
    // A weight past a mesh's own vertex list moves nothing.
    PcmdModel m = twoJointMesh();
    // The mesh now lists two vertices, so the weights on vertex 2 fall outside it and the result
    // has two entries.
    m.nodes[2].vertices = {{0, 0, 0}, {0, 0, 0}};
    const auto poses = pcmdNodeWorld(m);
    const auto skinned = skinMesh(PcmdModel::parse(writePcmd(m)), 2, poses);
    ASSERT_EQ(skinned.size(), 2u);
    expectNear(skinned[1], {10, 3, 0});

    // A model built in memory can imply a mesh of billions of vertices; it is
    // refused rather than allocated.
    m.nodes[2].vertices.clear();
    // Vertex 0xFFFFFFFF implies 2^32 = 4294967296 vertices, which is refused.
    m.nodes[0].weights[0].vertex = 0xFFFFFFFFu;
    EXPECT_THAT([&] { (void)skinMesh(m, 2, poses); },
                throwsFormat("PCMD: mesh 'Skin' has 4294967296 vertices, more than 65536"));
}

TEST(Cmap, ParsesColourSets)
{
    // 2 sets × 3 colours need exactly the six values given.
    const auto cmap = CmapFile::parse(synthtree::writeCmap("KITS", 2, 3, {1, 2, 3, 4, 5, 0xFFFFFFFF}));
    EXPECT_EQ(cmap.name, "KITS");
    EXPECT_EQ(cmap.sets, 2u);
    EXPECT_EQ(cmap.colours, 3u);
    EXPECT_THAT(cmap.values, ElementsAre(1, 2, 3, 4, 5, 0xFFFFFFFF));

    // Zero sets give no values, whatever the colour count.
    const auto empty = CmapFile::parse(synthtree::writeCmap("AB", 0, 7, {}));
    EXPECT_EQ(empty.name, "AB");
    EXPECT_TRUE(empty.values.empty());
}

TEST(Cmap, RejectsMismatchedSizes)
{
    // Overwrites a little-endian 32-bit header field.
    auto withField = [](Bytes b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    // One set of two colours: the size field is 20 header bytes + 2*4 = 28, and the set and colour
    // counts sit at 12 and 16.
    const Bytes good = synthtree::writeCmap("PAL", 1, 2, {7, 8});
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    const Case cases[] = {
        {"bad magic", synthtree::bytesOf("CMAQ"), "CMAP: bad magic"},
        {"too short for magic", synthtree::bytesOf("CMA"), "read of 4 bytes at 0 past end (3)"},
        {"truncated header", Bytes{'C', 'M', 'A', 'P', 0x14, 0, 0, 0}, "read of 4 bytes at 8 past end (8)"},
        {"size field differs though counts fit", withField(good, 4, 32), "CMAP: size 32 does not match 1 sets x 2 colours"},
        {"counts differ from length", withField(good, 12, 2), "CMAP: size 28 does not match 2 sets x 2 colours"},
        // 4 x 2^31 x 2^31 wraps to 0 in 64 bits; must not pass as an empty set.
        {"product past 64 bits", withField(withField(synthtree::writeCmap("X", 0, 0, {}), 12, 0x80000000u), 16, 0x80000000u),
         "CMAP: size 20 does not match 2147483648 sets x 2147483648 colours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT([&] { (void)CmapFile::parse(c.bytes); }, throwsFormat(c.message));
    }
}

} // namespace
} // namespace vd26::formats
