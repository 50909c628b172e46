// Models into renderer meshes: skinned player parts against the model's own
// skinning, the part and vertex layout of both builders, and their refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <glm/glm.hpp>

#include "synthtree/anim_writer.hpp"
#include "synthtree/pcmd_writer.hpp"
#include "presentation/match/pose.hpp"
#include "presentation/match/skin.hpp"

namespace vd26::presentation {
namespace {

using formats::PcmdModel;
using formats::PcmdNode;
using formats::PcmdNodeType;
using formats::PlayerRig;
using synthtree::kPlayerMeshNode;
using synthtree::pcmdMesh;
using synthtree::pcmdPolygon;
using testing::ElementsAre;

// The colour that vertices get when neither a colour span nor the polygon supplies one.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The player model with its body mesh replaced: the rig's joints (nodes 0 to
// 14) without weights, then `mesh` as node 15.
PcmdModel riggedWith(PcmdNode mesh)
{
    // Clearing every joint's weights leaves the new mesh fully unweighted, so each test adds
    // exactly the weights it needs.
    PcmdModel model = synthtree::playerModel();
    for (size_t j = 0; j < PlayerRig::kJoints; ++j)
        model.nodes[j].weights.clear();
    model.nodes[kPlayerMeshNode] = std::move(mesh);
    return model;
}

// A skinned mesh without its own vertex list: `corners` polygons of its own.
PcmdNode skinnedMesh(std::vector<formats::PcmdPolygon> polygons)
{
    // No vertices of its own (parent −1, empty list), so corner positions can come only from the
    // joints' weights.
    PcmdNode mesh = pcmdMesh("Body", -1, {});
    mesh.polygons = std::move(polygons);
    return mesh;
}

// Weights from joint `joint` of the player model on vertices 0..n-1 of the mesh.
void weighAll(PcmdModel& model, size_t joint, uint32_t n, float percent = 100)
{
    // Offset (v, 1, 2) differs per vertex, and each weight targets the body mesh node.
    for (uint32_t v = 0; v < n; ++v)
        model.nodes[joint].weights.push_back({{static_cast<float>(v), 1, 2}, kPlayerMeshNode, v, percent});
}

class Skin : public testing::Test {
protected:
    // One rig built from the synthetic player model, reused by every test in this fixture.
    const PlayerRig rig = PlayerRig::fromModel(synthtree::playerModel());
};

template <typename F>
void expectInvalid(F f, const std::string& message)
{
    // Checks both the exception type and the exact message text.
    EXPECT_THAT(f, testing::ThrowsMessage<std::invalid_argument>(testing::StrEq(message)));
}

TEST_F(Skin, PositionsMatchTheModelsOwnSkinningWhenPosed)
{
    // Some corners shared between two joints (60/40) so that weights mix.
    PcmdModel model = synthtree::playerModel();
    // Each of node 6's weights becomes 60 % and gets a 40 % partner on node 5, with its own
    // offset, on the same vertex. Those vertices then mix two joints.
    for (auto& w : model.nodes[6].weights)
        w.percent = 60;
    for (const auto& w : std::vector(model.nodes[6].weights))
        model.nodes[5].weights.push_back({{w.offset[0] - 30, w.offset[1], w.offset[2] + 1}, w.mesh, w.vertex, 40});

    // A clip that turns the upper torso, the left upper arm and the right
    // lower leg, sampled between its frames.
    auto rest = synthtree::playerKey();
    auto turned = rest;
    // Writes the quaternion for `joint` into channel set joint − 1, with each component scaled by
    // 0x4000. For a turn of 0.9 about y, sin 0.45 × 0x4000 ≈ 7128 is stored negated, and w = cos
    // 0.45 × 0x4000 ≈ 14753.
    const auto turn = [&](size_t joint, std::array<float, 3> axis, float radians) {
        const float s = std::sin(radians / 2);
        turned[synthtree::playerQuatChannel(joint - 1, 0)] = static_cast<int32_t>(-axis[0] * s * 0x4000);
        turned[synthtree::playerQuatChannel(joint - 1, 1)] = static_cast<int32_t>(-axis[1] * s * 0x4000);
        turned[synthtree::playerQuatChannel(joint - 1, 2)] = static_cast<int32_t>(-axis[2] * s * 0x4000);
        turned[synthtree::playerQuatChannel(joint - 1, 3)] = static_cast<int32_t>(std::cos(radians / 2) * 0x4000);
    };
    turn(2, {0, 1, 0}, 0.9f);
    turn(5, {0, 0, 1}, -1.2f);
    turn(10, {1, 0, 0}, 0.7f);
    turned[9] = 12;
    formats::AnimClip clip;
    clip.keyCount = 2;
    clip.triplets = 5;
    clip.quaternions = 14;
    clip.frames = {rest, turned};

    // Time 0.75 lies between the two frames, so the pose is interpolated, not a stored key.
    const LocalPose local = samplePose(rig, clip, 0.75f, {});
    const JointPalette palette = jointPalette(local);
    std::vector<formats::JointPose> nodePoses(model.nodes.size());
    std::array<formats::JointPose, PlayerRig::kJoints> world;
    // Reading `world[parent]` needs every parent index to be lower than its child's, so the parent
    // is already composed.
    for (size_t j = 0; j < PlayerRig::kJoints; ++j) {
        const int parent = PlayerRig::kParent[j];
        world[j] = parent < 0 ? local[j] : formats::compose(world[static_cast<size_t>(parent)], local[j]);
        // Placed at each joint's node index, because `skinMesh` takes one pose per model node.
        nodePoses[rig.jointNodes[j]] = world[j];
    }
    // The reference: positions from the model's own skinning of the body mesh under this pose.
    const auto expected = formats::skinMesh(model, kPlayerMeshNode, nodePoses);

    const auto parts = buildSkinnedParts(model, rig, {}, {}, {});
    ASSERT_EQ(parts.size(), 1u);
    const auto& mesh = parts[0].mesh;
    ASSERT_EQ(mesh.skin.size(), mesh.vertices.size());
    size_t corner = 0;
    size_t mixed = 0;
    for (const auto& polygon : model.nodes[kPlayerMeshNode].polygons)
        for (const auto& c : polygon.corners) {
            // The mesh has one skin vertex per polygon corner, in polygon order, so a running
            // counter pairs corners with `mesh.skin`.
            const render::SkinVertex& s = mesh.skin[corner++];
            glm::vec3 p(0);
            for (int k = 0; k < 3; ++k)
                p += s.weights[k] * glm::vec3(palette[s.joints[static_cast<size_t>(k)]] * glm::vec4(s.local[static_cast<size_t>(k)], 1));
            mixed += s.weights[1] != 0;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[k], expected[c.vertex][static_cast<size_t>(k)], 1e-3) << "vertex " << c.vertex;
        }
    EXPECT_EQ(corner, mesh.vertices.size());
    // Exactly 4 corners must have a second influence from the 60/40 mix.
    EXPECT_EQ(mixed, 4u);
}

TEST_F(Skin, WeightsAreNormalisedIntoThreeSlots)
{
    PcmdModel model = riggedWith(skinnedMesh({pcmdPolygon({0, 1, 2})}));
    // Vertex 0: 30 % and 30 %; vertex 1: one of 50 %; vertex 2: three, with a
    // 0 % record between them that takes no slot.
    model.nodes[4].weights.push_back({{1, 2, 3}, kPlayerMeshNode, 0, 30});
    model.nodes[9].weights.push_back({{4, 5, 6}, kPlayerMeshNode, 0, 30});
    model.nodes[7].weights.push_back({{0, 0, 1}, kPlayerMeshNode, 1, 50});
    model.nodes[1].weights.push_back({{1, 0, 0}, kPlayerMeshNode, 2, 20});
    model.nodes[2].weights.push_back({{9, 9, 9}, kPlayerMeshNode, 2, 0});
    model.nodes[14].weights.push_back({{2, 0, 0}, kPlayerMeshNode, 2, 20});
    model.nodes[13].weights.push_back({{3, 0, 0}, kPlayerMeshNode, 2, 60});
    // Weights are normalised by their sum. Vertex 0's 30 % + 30 % become 0.5 + 0.5, and vertex 1's
    // single 50 % becomes 1.
    const auto parts = buildSkinnedParts(model, rig, {}, {}, {});
    ASSERT_EQ(parts.size(), 1u);
    const auto& skin = parts[0].mesh.skin;
    ASSERT_EQ(skin.size(), 3u);

    EXPECT_EQ(skin[0].weights, glm::vec3(0.5f, 0.5f, 0));
    EXPECT_THAT(skin[0].joints, ElementsAre(4, 9, 0, 0));
    EXPECT_EQ(skin[0].local[0], glm::vec3(1, 2, 3));
    EXPECT_EQ(skin[0].local[1], glm::vec3(4, 5, 6));
    EXPECT_EQ(skin[0].local[2], glm::vec3(0));

    EXPECT_EQ(skin[1].weights, glm::vec3(1, 0, 0));
    EXPECT_THAT(skin[1].joints, ElementsAre(7, 0, 0, 0));

    // Slots fill in node order.
    EXPECT_NEAR(skin[2].weights[0], 0.2f, 1e-6);
    EXPECT_NEAR(skin[2].weights[1], 0.6f, 1e-6);
    EXPECT_NEAR(skin[2].weights[2], 0.2f, 1e-6);
    EXPECT_THAT(skin[2].joints, ElementsAre(1, 13, 14, 0));
    EXPECT_EQ(skin[2].local[1], glm::vec3(3, 0, 0));
    EXPECT_THAT(skin[2].tints, ElementsAre(0, 0, 0, 0));
}

TEST_F(Skin, PartsVerticesAndFans)
{
    // Materials 7, 3, 7, 9 (a polygon without corners), then a pentagon, a
    // line and a quad: every corner its own vertex, fans over each polygon.
    PcmdNode mesh = pcmdMesh("M", -1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}});
    mesh.polygons = {pcmdPolygon({0, 1, 2, 3}, 7), pcmdPolygon({0, 1, 2}, 3), pcmdPolygon({3, 2, 1, 0, 4}, 7),
                     pcmdPolygon({}, 9), pcmdPolygon({0, 1}, 3), pcmdPolygon({4, 4, 4, 4}, 3)};
    PcmdModel model;
    model.nodes = {mesh};
    // Parts come in the order materials first appear (7, 3, 9). A material whose only polygon has
    // no corners still gets a part, but an empty one.
    const auto parts = buildStaticParts(model, {}, {});
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].material, 7u);
    EXPECT_EQ(parts[1].material, 3u);
    EXPECT_EQ(parts[2].material, 9u);
    EXPECT_EQ(parts[0].mesh.vertices.size(), 9u);
    // Part 7 holds the quad (vertices 0–3) and the pentagon (4–8). A fan of (first, i, i+1) gives
    // the quad 2 triangles and the pentagon 3.
    EXPECT_THAT(parts[0].mesh.indices, ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 4, 7, 8));
    EXPECT_EQ(parts[1].mesh.vertices.size(), 9u);
    // Part 3 holds the triangle (0–2), the two-corner line (3–4) and the quad (5–8). The line
    // keeps its vertices but forms no triangle.
    EXPECT_THAT(parts[1].mesh.indices, ElementsAre(0, 1, 2, 5, 6, 7, 5, 7, 8));
    EXPECT_TRUE(parts[2].mesh.vertices.empty());
    EXPECT_TRUE(parts[2].mesh.indices.empty());
    EXPECT_TRUE(parts[0].mesh.skin.empty());

    // Vertex 6 is the pentagon's third corner, which uses model vertex 1, (1, 0, 0).
    const render::Vertex& v = parts[0].mesh.vertices[6];
    EXPECT_EQ(v.position, glm::vec3(1, 0, 0));
    EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(v.uv, glm::vec2(0, 1)); // the writer's third corner
    EXPECT_EQ(v.color, kWhite);
}

TEST_F(Skin, CornerColoursLightsAndTheFilter)
{
    // Two skinned mesh nodes: the filter drops the first, whose four corners
    // still take numbers 0 to 3.
    PcmdNode first = skinnedMesh({pcmdPolygon({0, 1, 2, 3}, 0, {10, 20, 30, 40})});
    // The first mesh's 4 corners are weighted by joint 3, and the second mesh (node 16) has two
    // triangles weighted by joint 4. That gives 4 + 3 + 3 = 10 corners in the model.
    PcmdModel model = riggedWith(first);
    weighAll(model, 3, 4);
    PcmdNode second = pcmdMesh("Second", -1, {});
    second.polygons = {pcmdPolygon({0, 1, 2}, 0, {50, 60, 70, 80}), pcmdPolygon({0, 1, 2}, 0)};
    model.nodes.push_back(second);
    for (uint32_t v = 0; v < 3; ++v)
        model.nodes[4].weights.push_back({{0, 0, 0}, 16, v, 100});
    ASSERT_EQ(model.cornerCount(), 10u);

    std::vector<CornerColour> colours;
    std::vector<CornerLight> lights;
    for (uint8_t i = 0; i < 10; ++i) {
        colours.push_back({i, static_cast<uint8_t>(i + 100), static_cast<uint8_t>(i + 200), 7});
        lights.push_back({i, 2u * i, 3u * i, 4u * i});
    }
    std::vector<size_t> asked;
    // Records which nodes the filter is asked about. Only the two mesh nodes, 15 and 16, are
    // asked, not the joints.
    const NodeFilter onlySecond = [&](size_t n) {
        asked.push_back(n);
        return n == 16;
    };

    struct Case { const char* what; bool colours; bool lights; std::vector<uint32_t> expected; };
    // Corner numbers run across the whole model, so node 16's first corner is span entry 4. Entry
    // {4, 104, 204, 7} becomes 0xFFCC6804: byte 2, byte 1, byte 0 from high to low under an alpha
    // of 0xFF. The polygon's own colours {50, 60, 70, 80} become 0xFF463C32 in the same way.
    const Case cases[] = {
        {"span colours, fourth byte ignored", true, true,
         {0xFFCC6804u, 0xFFCD6905u, 0xFFCE6A06u, 0xFFCF6B07u, 0xFFD06C08u, 0xFFD16D09u}},
        {"the corners' own colours where the polygon has them, else white", false, false,
         {0xFF463C32u, 0xFF463C32u, 0xFF463C32u, kWhite, kWhite, kWhite}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        const auto parts = buildSkinnedParts(model, rig, onlySecond, c.colours ? colours : std::vector<CornerColour>{},
                                             c.lights ? lights : std::vector<CornerLight>{});
        EXPECT_THAT(asked, ElementsAre(15, 16));
        ASSERT_EQ(parts.size(), 1u);
        std::vector<uint32_t> got;
        for (const auto& v : parts[0].mesh.vertices)
            got.push_back(v.color);
        EXPECT_EQ(got, c.expected);
        const auto& tints = parts[0].mesh.skin[1].tints;
        // Skin vertex 1 is corner 5, whose light is {5, 10, 15, 20}. Without a light span the
        // tints are zero.
        EXPECT_THAT(tints, c.lights ? ElementsAre(5, 10, 15, 20) : ElementsAre(0, 0, 0, 0));
    }
}

TEST_F(Skin, StaticVerticesAreBakedInModelSpace)
{
    // The mesh hangs under a turned, scaled transform node.
    PcmdModel model;
    model.name = "GOAL";
    PcmdNode frame;
    frame.name = "Frame";
    frame.translation = {100, 0, 50};
    frame.rotation = {0, 0, std::sin(std::numbers::pi_v<float> / 4), std::cos(std::numbers::pi_v<float> / 4)};
    frame.scale = {2, 2, 2};
    PcmdNode mesh = pcmdMesh("Post", 0, {{1, 0, 0}, {0, 3, 0}, {0, 0, 5}});
    mesh.translation = {0, 10, 0};
    mesh.polygons = {pcmdPolygon({0, 1, 2})};
    model.nodes = {frame, mesh};
    const auto parts = buildStaticParts(model, {}, {});
    ASSERT_EQ(parts.size(), 1u);
    const auto& v = parts[0].mesh.vertices;
    ASSERT_EQ(v.size(), 3u);
    // Node world: translation (100, 0, 50) + turn(0, 20, 0) = (80, 0, 50), a
    // quarter turn about z, scale 2.
    const glm::vec3 expected[] = {{80, 2, 50}, {74, 0, 50}, {80, 0, 60}};
    for (size_t i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[i].position[k], expected[i][k], 1e-4) << i;
}

TEST_F(Skin, SoftimageExportsStoreVFromTheBottom)
{
    struct Case { std::string name; bool flipped; };
    // The flip applies only to names that are exactly "SOFTIMAGE" or start with "SOFTIMAGE|", and
    // case matters. It stores 1 − v, so 0.25 becomes 0.75.
    const Case cases[] = {{"SOFTIMAGE", true},          {"SOFTIMAGE|goal", true}, {"SOFTIMAG", false},
                          {"GOAL SOFTIMAGE", false},    {"softimage", false},     {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PcmdModel model;
        model.name = c.name;
        PcmdNode mesh = pcmdMesh("M", -1, {{0, 0, 0}});
        mesh.polygons = {pcmdPolygon({0, 0, 0})};
        mesh.polygons[0].corners[1].v = 0.25f;
        model.nodes = {mesh};
        const auto parts = buildStaticParts(model, {}, {});
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].mesh.vertices[1].uv, glm::vec2(1, c.flipped ? 0.75f : 0.25f));
    }
}

TEST_F(Skin, Refusals)
{
    const auto quad = [] { return skinnedMesh({pcmdPolygon({0, 1, 2, 3})}); };
    struct Case {
        const char* what;
        std::function<void(PcmdModel&)> change;
        size_t colours;
        size_t lights;
        std::string message;
    };
    // With both spans wrong, the light count is checked first.
    const Case cases[] = {
        {"light span too short", [](PcmdModel&) {}, 0, 3, "corner light count does not match the model"},
        {"colour span too long", [](PcmdModel&) {}, 5, 0, "corner colour count does not match the model"},
        {"the light span is checked first", [](PcmdModel&) {}, 5, 5, "corner light count does not match the model"},
        {"four influences",
         [](PcmdModel& m) {
             // Node 0 already weighs vertex 2, so four more weights give it five non-zero
             // influences, past the three slots.
             for (size_t j : {1, 2, 3, 4})
                 m.nodes[j].weights.push_back({{}, kPlayerMeshNode, 2, 25});
         },
         0, 0, "skinned model: more than 3 influences on a vertex"},
        {"a weight from a node outside the rig",
         [](PcmdModel& m) { m.nodes.push_back(synthtree::pcmdJoint("Extra", 0, {})); m.nodes.back().weights.push_back({{}, kPlayerMeshNode, 0, 50}); },
         0, 0, "skinned model: weight on a non-rig node"},
        {"a mesh node without weights",
         [](PcmdModel& m) {
             m.nodes.push_back(pcmdMesh("Bare", -1, {{0, 0, 0}}));
             m.nodes.back().polygons = {pcmdPolygon({0, 0, 0})};
         },
         0, 0, "skinned model: corner without skin weights"},
        {"a weight beyond the target's own vertices",
         [](PcmdModel& m) {
             // The new mesh node 16 has one vertex, index 0, but the weight targets index 1. Its
             // vertex 0 then has no weight.
             m.nodes.push_back(pcmdMesh("Own", -1, {{0, 0, 0}}));
             m.nodes[3].weights.push_back({{}, 16, 1, 100});
         },
         0, 0, "skinned model: corner without skin weights"},
        {"a weight on a node that does not exist",
         [](PcmdModel& m) { m.nodes[3].weights.push_back({{}, 99, 0, 100}); }, 0, 0,
         "skinned model: corner without skin weights"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PcmdModel model = riggedWith(quad());
        weighAll(model, 0, 4);
        c.change(model);
        const std::vector<CornerColour> colours(c.colours);
        const std::vector<CornerLight> lights(c.lights);
        expectInvalid([&] { (void)buildSkinnedParts(model, rig, {}, colours, lights); }, c.message);
    }

    // Zero weights never count towards the three.
    PcmdModel zeros = riggedWith(quad());
    weighAll(zeros, 0, 4);
    for (size_t j : {1, 2, 3, 4, 5})
        zeros.nodes[j].weights.push_back({{}, kPlayerMeshNode, 2, j == 3 ? 50.0f : 0.0f});
    zeros.nodes.push_back(synthtree::pcmdJoint("Extra", 0, {}));
    zeros.nodes.back().weights.push_back({{}, kPlayerMeshNode, 0, 0});
    EXPECT_NO_THROW((void)buildSkinnedParts(zeros, rig, {}, {}, {}));

    // The static builder needs the node's own vertices.
    PcmdModel skinned = riggedWith(quad());
    // The static builder refuses a mesh node that has no vertex list of its own.
    expectInvalid([&] { (void)buildStaticParts(skinned, {}, {}); }, "static model: skinned mesh node Body");
    // The model has 4 corners. A span of 3 is refused for its count before the skinned node is
    // examined.
    expectInvalid([&] { (void)buildStaticParts(skinned, {}, std::vector<CornerColour>(3)); },
                  "corner colour count does not match the model");
    // Filtered out, a node is not built and cannot fail.
    EXPECT_TRUE(buildStaticParts(skinned, [](size_t) { return false; }, {}).empty());
}

} // namespace
} // namespace vd26::presentation
