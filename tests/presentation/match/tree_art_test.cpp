// The synthetic tree's art measured as the scene draws it: every player clip
// posed on the tree's model at the scale the scene draws players, and the
// stands placed as the scene places them against the broadcast camera's
// reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/refpack.hpp"
#include "synthtree/anim_writer.hpp"
#include "synthtree/tree_clips.hpp"
#include "synthtree/tree_matchdata.hpp"
#include "synthtree/tree_scene.hpp"
#include "formats/anim.hpp"
#include "formats/big.hpp"
#include "formats/pcmd.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/pose.hpp"
#include "presentation/match/snapshot.hpp"

namespace vd26::presentation {
namespace {

using formats::AnimClip;
using formats::JointPose;
using formats::PcmdModel;
using formats::PlayerRig;

// The scene's player drawing: model scale 0.25, the head 3% larger.
constexpr float kModelScale = 0.25f;
constexpr float kHeadScale = 1.03f;

struct Extent {
    float lowest, highest;
};

// Heights of the skinned model's vertices for a key of a clip, pitch units,
// as drawPlayer poses them (root travel removed, not mirrored).
std::vector<JointPose> chained(const PlayerRig& rig, const AnimClip& clip, size_t key, size_t nodes)
{
    const LocalPose local = samplePose(rig, clip, static_cast<float>(key), {});
    std::vector<JointPose> world(nodes);
    for (size_t j = 0; j < PlayerRig::kJoints; ++j) {
        const int parent = PlayerRig::kParent[j];
        world[j] = parent < 0 ? local[j] : formats::compose(world[static_cast<size_t>(parent)], local[j]);
    }
    world[4].scale *= kHeadScale;
    return world;
}

Extent posedExtent(const PcmdModel& model, const PlayerRig& rig, const AnimClip& clip, size_t key)
{
    const std::vector<JointPose> world = chained(rig, clip, key, model.nodes.size());
    Extent e{1e9f, -1e9f};
    for (const auto& v : formats::skinMesh(model, PlayerRig::kJoints, world)) {
        e.lowest = std::min(e.lowest, v[1] * kModelScale);
        e.highest = std::max(e.highest, v[1] * kModelScale);
    }
    return e;
}

// The key at which a clip meets the ball: the contact tick, else mark 2,
// else mark 0; the last key for a clip without marks.
size_t contactKey(const AnimClip& c)
{
    const int ticksPerKey = (c.flags & 1) ? 4 : 2;
    const int tick = c.mark1 > 1 ? c.mark1 - 2 : c.mark2 >= 0 ? c.mark2 : c.mark0;
    return static_cast<size_t>(tick >= 0 ? tick / ticksPerKey : c.keyCount - 1);
}

std::map<std::string, AnimClip> treeClipsByName()
{
    std::map<std::string, AnimClip> out;
    for (const auto& list : {synthtree::treeClips(), synthtree::contactClips(), synthtree::sequenceClips()})
        for (const auto& c : list)
            out.emplace(c.name, AnimClip::parse(c.bytes));
    return out;
}

// The joints of a key chained into model space and the skinned vertices, in
// pitch units.
struct Posed {
    std::vector<JointPose> joints;
    std::vector<std::array<float, 3>> vertices;

    glm::vec3 joint(size_t j) const
    {
        const auto& t = joints[j].translation;
        return glm::vec3(t[0], t[1], t[2]) * kModelScale;
    }
};

Posed posed(const PcmdModel& model, const PlayerRig& rig, const AnimClip& clip, size_t key)
{
    Posed p;
    p.joints = chained(rig, clip, key, model.nodes.size());
    p.vertices = formats::skinMesh(model, PlayerRig::kJoints, p.joints);
    for (auto& v : p.vertices)
        for (float& c : v)
            c *= kModelScale;
    return p;
}

// The end of a limb: the middle of the four vertices moved by `joint` that
// lie farthest from it (a foot's toe, a forearm's hand).
glm::vec3 limbEnd(const PcmdModel& model, const Posed& p, size_t joint)
{
    const glm::vec3 from = p.joint(joint);
    std::vector<std::pair<float, glm::vec3>> mine;
    for (const auto& w : model.nodes[joint].weights) {
        const auto& v = p.vertices.at(w.vertex);
        const glm::vec3 at(v[0], v[1], v[2]);
        mine.emplace_back(glm::length(at - from), at);
    }
    std::sort(mine.begin(), mine.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    glm::vec3 sum(0);
    for (size_t i = 0; i < 4 && i < mine.size(); ++i)
        sum += mine[i].second;
    return sum / 4.0f;
}

enum class Limb { none, rightFoot, hands, head, rightKnee, feet };

// Where a clip's contact point (channels 6 to 8 less the root, 1/16 pitch
// unit) puts the ball against the drawn figure at a key.
glm::vec3 contactAt(const AnimClip& c, size_t key)
{
    const auto& f = c.frames.at(key);
    return glm::vec3(float(f[6] - f[3]), float(f[7]), float(f[8] - f[5])) / 16.0f;
}

// What the limb that meets the ball is, drawn: the ball's centre should lie
// against it, a ball's radius (8) and a little off.
glm::vec3 limbPoint(const PcmdModel& model, const Posed& p, Limb limb)
{
    switch (limb) {
    case Limb::rightFoot: return limbEnd(model, p, 11);
    case Limb::hands: return (limbEnd(model, p, 6) + limbEnd(model, p, 8)) / 2.0f;
    case Limb::head: return p.joint(4) + glm::vec3(0, 12, 0);
    case Limb::rightKnee: return p.joint(10);
    case Limb::feet: return (limbEnd(model, p, 11) + limbEnd(model, p, 14)) / 2.0f;
    case Limb::none: break;
    }
    return p.joint(0);
}

// Each clip of the tree, the limb its contact point rides on (the gaits
// carry a dribbled ball between the feet), and how the
// figure stands at its first key and at the key it meets the ball: the
// lowest vertex (0 for a figure on the turf, the leap of a jump or a dive)
// and the range of its highest. A footballer standing is 90 to 112 high
// (the scene's level-of-detail rule measures a 112-unit figure), down on
// the turf at most 50.
struct FigureCase {
    const char* clip;
    Limb limb;
    float firstLow, firstTopMin, firstTopMax;
    float contactLow, contactTopMin, contactTopMax;
};

constexpr float kUp = 90, kTall = 112, kDown = 50;

const FigureCase kFigures[] = {
    {"STAND", Limb::feet, 0, kUp, kTall, 0, kUp, kTall},
    {"WALK", Limb::feet, 0, kUp, kTall, 0, kUp, kTall},
    {"RUN", Limb::feet, 0, kUp, kTall, 0, kUp, kTall},
    {"SPRINT", Limb::feet, 0, kUp, kTall, 0, kUp, kTall},
    {"KICK", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    {"PASS", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    {"SHOOT", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    {"TRAP", Limb::rightKnee, 0, kUp, kTall, 0, kUp, kTall},
    {"TACKLE", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    {"HEADER", Limb::head, 0, kUp, kTall, 0, kUp, kTall},
    // Up for the ball at head height: a leap of 46.
    {"HEADHIGH", Limb::head, 0, kUp, kTall, 46, kUp + 46, kTall + 46},
    {"DRIBBLE", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    {"TURN", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    {"TURNBACK", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    {"KICKA", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    // Sitting back on the turf, the leg along it.
    {"SLIDE", Limb::rightFoot, 0, kUp, kTall, 0, 55, 80},
    {"FALL", Limb::none, 0, kUp, kTall, 0, 0, kDown},
    {"LIE", Limb::none, 0, 0, kDown, 0, 0, kDown},
    {"GETUP", Limb::none, 0, 0, kDown, 0, kUp, kTall},
    {"IDLE", Limb::none, 0, kUp, kTall, 0, kUp, kTall},
    {"WALKIN", Limb::none, 0, kUp, kTall, 0, kUp, kTall},
    {"RUNUP", Limb::rightFoot, 0, kUp, kTall, 0, kUp, kTall},
    // The goalkeeper ready, knees bent, then his saves: a catch at the
    // chest, dives skimming the turf (2), in the air (a low 30, a high 55),
    // a leap (35) to tip the ball over, a dive forward onto it, a claim in
    // a leap (32), a gather bent over, a throw from over his head.
    {"KCATCH", Limb::hands, 0, kUp, kTall, 0, kUp, kTall},
    {"KDIVELO", Limb::hands, 0, kUp, kTall, 2, 2, 2 + kDown},
    {"KDIVEFAR", Limb::hands, 0, kUp, kTall, 30, 30, 30 + kDown},
    {"KDIVEHI", Limb::hands, 0, kUp, kTall, 55, 55, 55 + 60},
    {"KTIP", Limb::hands, 0, kUp, kTall, 35, kUp + 35, 150},
    {"KSMOTHER", Limb::hands, 0, kUp, kTall, 0, 0, kDown},
    {"KCLAIM", Limb::hands, 0, kUp, kTall, 32, kUp + 32, 150},
    {"KGATHER", Limb::hands, 0, kUp, kTall, 0, 85, kTall},
    {"KRISE", Limb::none, 0, 0, kDown, 0, kUp, kTall},
    {"KTHROW", Limb::hands, 0, kUp, kTall, 0, kUp, kTall},
};

TEST(TreeArt, EveryClipPosesAFootballerOnTheTurf)
{
    const PcmdModel model = synthtree::scenePlayerModel(1);
    const PlayerRig rig = PlayerRig::fromModel(model);
    const auto clips = treeClipsByName();
    EXPECT_EQ(clips.size(), std::size(kFigures)) << "every clip of the tree has a row";
    for (const FigureCase& f : kFigures) {
        SCOPED_TRACE(f.clip);
        ASSERT_TRUE(clips.count(f.clip));
        const AnimClip& clip = clips.at(f.clip);
        const size_t keys[2] = {0, contactKey(clip)};
        const float lows[2] = {f.firstLow, f.contactLow};
        const float tops[2][2] = {{f.firstTopMin, f.firstTopMax}, {f.contactTopMin, f.contactTopMax}};
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "first key" : "key meeting the ball");
            const Extent e = posedExtent(model, rig, clip, keys[i]);
            EXPECT_NEAR(e.lowest, lows[i], 1.0f) << "the lowest vertex (the soles, on the turf)";
            EXPECT_GE(e.highest, tops[i][0]);
            EXPECT_LE(e.highest, tops[i][1]);
        }
    }
}

// The rig the scene and the simulation pose: the standing figure's pelvis
// at 45 and head at 84 (joint 0 stands at a quarter of channel 10), the
// neck's fixed offset along the spine as the other bones lie, so the head
// stands over the chest.
TEST(TreeArt, TheStandingFigureHasItsPelvisAndHeadWhereTheSimulationsStandingTableHasThem)
{
    const PcmdModel model = synthtree::scenePlayerModel(1);
    const PlayerRig rig = PlayerRig::fromModel(model);
    const Posed p = posed(model, rig, treeClipsByName().at("STAND"), 0);
    EXPECT_NEAR(p.joint(0).y, 45, 0.5);
    EXPECT_NEAR(p.joint(4).y, 84, 1.0);
    for (size_t j : {1, 2, 3, 4}) {
        EXPECT_NEAR(p.joint(j).x, 0, 0.5) << j << " straight over the pelvis";
        EXPECT_NEAR(p.joint(j).z, 0, 0.5) << j;
        EXPECT_GT(p.joint(j).y, p.joint(PlayerRig::kParent[j]).y - 0.01f) << j << " not below its parent";
    }
    // Left (joints 5, 12) to -x, right (7, 9) to +x; elbows and knees below
    // their shoulders and hips.
    EXPECT_LT(p.joint(5).x, -10);
    EXPECT_GT(p.joint(7).x, 10);
    EXPECT_LT(p.joint(12).x, 0);
    EXPECT_GT(p.joint(9).x, 0);
    EXPECT_NEAR(p.joint(10).y, 22, 1.0);
    EXPECT_NEAR(p.joint(6).y, 50, 1.5);
}

// A clip's contact point is where the limb that meets the ball is then:
// at the key of the contact tick (mark 2 for the saves) and, where the
// ball follows the limb from mark 0, at that key too.
TEST(TreeArt, TheContactPointLiesAgainstTheLimbThatMeetsTheBall)
{
    const PcmdModel model = synthtree::scenePlayerModel(1);
    const PlayerRig rig = PlayerRig::fromModel(model);
    const auto clips = treeClipsByName();
    constexpr float kBall = 8;
    for (const FigureCase& f : kFigures) {
        if (f.limb == Limb::none)
            continue;
        SCOPED_TRACE(f.clip);
        const AnimClip& clip = clips.at(f.clip);
        const int perKey = (clip.flags & 1) ? 4 : 2;
        std::vector<size_t> keys = {contactKey(clip)};
        if (clip.mark0 >= 0)
            keys.push_back(static_cast<size_t>(clip.mark0 / perKey));
        for (size_t key : keys) {
            SCOPED_TRACE("key " + std::to_string(key));
            const Posed p = posed(model, rig, clip, key);
            const glm::vec3 ball = contactAt(clip, key);
            const glm::vec3 limb = limbPoint(model, p, f.limb);
            EXPECT_LE(glm::length(ball - limb), kBall + 6) << "ball at " << ball.x << " " << ball.y << " " << ball.z
                                                           << ", limb at " << limb.x << " " << limb.y << " "
                                                           << limb.z;
            if (f.limb == Limb::rightFoot) {
                // Ahead of him is along the clip's own yaw at that key.
                const float a = float(clip.frames.at(key)[1]) * glm::pi<float>() / 512;
                EXPECT_GE(glm::dot(ball - limb, glm::vec3(std::sin(a), 0, std::cos(a))), -1)
                    << "in front of the toe, not behind it";
                EXPECT_GE(ball.y, kBall - 0.5f) << "no ball sunk into the turf";
            }
        }
    }
}

// The models of a member archive of the tree, parsed.
PcmdModel archiveModel(const std::string& archive, const std::string& member)
{
    const std::vector<uint8_t> bytes = readFile(findCaseInsensitive(fixtures::sharedTree(), archive));
    const auto big = formats::BigArchive::parse(bytes);
    const formats::BigEntry* entry = big.find(member);
    if (entry == nullptr)
        throw std::runtime_error(archive + " has no " + member);
    return PcmdModel::parse(formats::refpack::decompressIfNeeded(formats::BigArchive::payload(bytes, *entry)));
}

std::vector<std::array<float, 3>> allVertices(const PcmdModel& m)
{
    std::vector<std::array<float, 3>> out;
    for (const auto& n : m.nodes)
        out.insert(out.end(), n.vertices.begin(), n.vertices.end());
    return out;
}

// Where the broadcast camera can put its eye: each tuning record's limits,
// the ball mode's 960 beyond the ball held to the largest pitch, the
// replay's 320 outside its lines.
struct Reach {
    const char* mode;
    float xMin, xMax, zMin, zMax;
};

std::vector<Reach> cameraReach()
{
    std::vector<Reach> out;
    static const char* const kNames[8] = {"tele", "sideline", "action", "end", "stadium", "shoulder", "ball", "tower"};
    for (size_t m = 0; m < kModes.size(); ++m) {
        if (m == 6)
            continue; // the ball mode does not read its record
        const auto& r = kModes[m];
        out.push_back({kNames[m], float(r.xMin), float(r.xMax), float(r.zMin), float(r.zMax)});
    }
    const glm::vec2 largest = pitchDimensions(0);
    const float hw = largest.x / 2, hl = largest.y / 2;
    out.push_back({"ball", -hw - 960, hw + 960, -hl - 960, hl + 960});
    out.push_back({"replay", -hw - 320, hw + 320, -hl - 320, hl + 320});
    return out;
}

// Every stand of the stadiums the tree carries lies outside every place the
// camera's eye can go, so that no roof ever fills the picture: only the
// concrete apron under the turf's edge may reach inside.
TEST(TreeArt, TheStandsStandBeyondEveryCameraModesReach)
{
    constexpr float kStandScale = 103.75f; // the scene's placement, x mirrored
    constexpr float kMargin = 100;         // the eye's smoothing and its near plane
    for (const char* archive : {"INGAME/STADIUM/STDE___D.BIG", "INGAME/STADIUM/STET___D.BIG"}) {
        for (const char* stand : {"stad_n.pc", "stad_s.pc", "stad_e.pc", "stad_w.pc"}) {
            SCOPED_TRACE(std::string(archive) + " " + stand);
            const auto vertices = allVertices(archiveModel(archive, stand));
            ASSERT_FALSE(vertices.empty());
            size_t raised = 0;
            for (const auto& v : vertices) {
                const float x = -v[0] * kStandScale, y = v[1] * kStandScale, z = v[2] * kStandScale;
                if (y <= 0)
                    continue; // the apron, below the turf
                ++raised;
                for (const Reach& r : cameraReach()) {
                    const bool inside = x > r.xMin - kMargin && x < r.xMax + kMargin && z > r.zMin - kMargin &&
                                        z < r.zMax + kMargin;
                    EXPECT_FALSE(inside) << r.mode << " reaches (" << x << ", " << y << ", " << z << ")";
                }
            }
            EXPECT_GT(raised, 0u);
        }
    }
}

// The goal, placed at the height of 152 the scene scales it to, is a real
// goal's 7.32 x 2.44 m with its posts where the simulation's are (inner
// faces at x = +-228); the corner flag, scaled to 96, stands a little lower
// than a player (1.5 m against 1.8 m).
TEST(TreeArt, GoalAndCornerFlagHaveARealGroundsProportions)
{
    const char* kModels2 = "INGAME/PLAYER/MODELS/MODELS2.PAK";
    const auto frame = allVertices(archiveModel(kModels2, "net.pc"));
    float low = 1e9f, high = -1e9f;
    for (const auto& v : frame) {
        low = std::min(low, v[1]);
        high = std::max(high, v[1]);
    }
    const float scale = 152 / (high - low);
    // The mouth: the gap between the posts below the bar.
    float innerLeft = -1e9f, innerRight = 1e9f, barUnderside = 1e9f;
    for (const auto& v : frame) {
        const float x = v[0] * scale, y = v[1] * scale;
        if (y < 1)
            (x < 0 ? innerLeft : innerRight) = x < 0 ? std::max(innerLeft, x) : std::min(innerRight, x);
        if (y > 76)
            barUnderside = std::min(barUnderside, y);
    }
    EXPECT_NEAR(innerLeft, -228, 1);
    EXPECT_NEAR(innerRight, 228, 1);
    EXPECT_NEAR((innerRight - innerLeft) / barUnderside, 7.32 / 2.44, 0.15);

    const auto flag = allVertices(archiveModel(kModels2, "cflag.pc"));
    float fLow = 1e9f, fHigh = -1e9f, fWide = 0;
    for (const auto& v : flag) {
        fLow = std::min(fLow, v[1]);
        fHigh = std::max(fHigh, v[1]);
        fWide = std::max(fWide, std::abs(v[0]));
    }
    const float flagScale = 96 / (fHigh - fLow);
    const Extent standing = posedExtent(synthtree::scenePlayerModel(1), PlayerRig::fromModel(synthtree::scenePlayerModel(1)),
                                        treeClipsByName().at("STAND"), 0);
    EXPECT_NEAR(96 / standing.highest, 1.5 / 1.8, 0.1) << "pole against player";
    EXPECT_NEAR(fWide * flagScale, 0.45 * 152 / 2.44, 6) << "a flag some 45 cm across";
}

} // namespace
} // namespace vd26::presentation
