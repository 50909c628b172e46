#include "synthtree/tree_scene.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/format.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/pcmd_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_database.hpp"
#include "synthtree/tree_figure.hpp"

namespace vd26::synthtree {

using formats::PcmdModel;
using formats::PcmdNode;
using formats::PlayerRig;
using Vec3 = std::array<float, 3>;

namespace {

// An 8-bit paletted square of one colour, its palette in the chain.
std::vector<FshRecord> flat(uint16_t side, Rgba colour)
{
    const std::vector<uint8_t> idx(size_t{side} * side, 0);
    const std::vector<Rgba> pal = {colour};
    return {fshBitmapRecord(0x7B, side, side, idx), fshPaletteRecord(0x2A, pal)};
}

// A face part: `colour` on the rows [top, bottom) inside a one-pixel ring,
// index 255 (see-through) everywhere else.
std::vector<FshRecord> facePart(Rgba colour, unsigned top, unsigned bottom)
{
    constexpr uint16_t kSide = 8;
    std::vector<uint8_t> idx(size_t{kSide} * kSide, 255);
    for (unsigned y = std::max(top, 1u); y < std::min<unsigned>(bottom, kSide - 1); ++y)
        for (unsigned x = 1; x + 1 < kSide; ++x)
            idx[y * kSide + x] = 0;
    std::vector<Rgba> pal(256, Rgba{255, 0, 255, 255});
    pal[0] = colour;
    return {fshBitmapRecord(0x7B, kSide, kSide, idx), fshPaletteRecord(0x2A, pal)};
}

uint8_t channel(uint32_t seed, unsigned shift)
{
    return static_cast<uint8_t>(40 + (seed >> shift) % 200);
}

Rgba seeded(uint32_t seed)
{
    seed = seed * 2654435761u ^ 0x5bd1e995u;
    seed ^= seed >> 13;
    return {channel(seed, 0), channel(seed, 8), channel(seed, 16), 255};
}

// The rig's 15 joints with the figure's rest offsets, no weights yet.
std::vector<PcmdNode> rigJoints()
{
    const auto offsets = figureRestOffsets();
    std::vector<PcmdNode> nodes;
    for (size_t j = 0; j < PlayerRig::kJoints; ++j)
        nodes.push_back(pcmdJoint(std::string(PlayerRig::kNames[j]) + "_J", PlayerRig::kParent[j], offsets[j]));
    return nodes;
}

// Builds a skinned mesh node from boxes, each moved wholly by one joint.
class SkinnedBoxes {
public:
    SkinnedBoxes(std::vector<PcmdNode>& joints, uint32_t meshNode) : joints_(joints), meshNode_(meshNode) {}

    // An axis-aligned box [lo, hi] in joint j's space cut into `slices`
    // along `axis`.
    void box(size_t j, Vec3 lo, Vec3 hi, uint32_t material, int axis, unsigned slices)
    {
        for (unsigned s = 0; s < slices; ++s) {
            Vec3 a = lo, b = hi;
            a[axis] = lo[axis] + (hi[axis] - lo[axis]) * float(s) / float(slices);
            b[axis] = lo[axis] + (hi[axis] - lo[axis]) * float(s + 1) / float(slices);
            cube(j, a, b, material);
        }
    }

    formats::PcmdNode node;

private:
    void cube(size_t j, Vec3 lo, Vec3 hi, uint32_t material)
    {
        const uint32_t first = next_;
        for (uint32_t k = 0; k < 8; ++k) {
            const Vec3 p = {k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]};
            joints_[j].weights.push_back({p, meshNode_, next_++, 100});
        }
        // Six closed faces, wound outwards.
        static constexpr uint32_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : kFaces)
            node.polygons.push_back(pcmdPolygon({first + f[0], first + f[1], first + f[2], first + f[3]}, material));
    }

    std::vector<PcmdNode>& joints_;
    uint32_t meshNode_;
    uint32_t next_ = 0;
};

// Material order of every player level.
enum PlayerMaterial : uint32_t { kShirt, kShorts, kSocks, kLeftSleeve, kRightSleeve, kFace, kBoots };

PcmdModel playerLevel(int level)
{
    PcmdModel model;
    model.name = kPlayerLevelStems[level];
    model.materials = {{1, 0, "shrt"}, {1, 0, "shts"}, {1, 0, "sock"}, {1, 0, "hjbk"},
                       {1, 0, "hjbx"}, {1, 0, level < 2 ? "hifa" : "mdfa"}, {0, 0, "boot"}};
    model.nodes = rigJoints();
    SkinnedBoxes boxes(model.nodes, PlayerRig::kJoints);
    boxes.node = pcmdMesh("Body", -1, {});
    // Finer levels cut the boxes into more pieces along their bones.
    const unsigned slices = level == 0 ? 3 : level == 1 ? 2 : 1;
    static constexpr uint32_t kMaterial[PlayerRig::kJoints] = {
        kShorts, kShirt, kShirt, kFace, kFace, kLeftSleeve, kLeftSleeve, kRightSleeve, kRightSleeve,
        kShorts, kSocks, kBoots, kShorts, kSocks, kBoots};
    for (const FigureBox& b : figureBoxes()) {
        const auto j = static_cast<size_t>(b.joint);
        if (level == 3 && (j == 6 || j == 8))
            continue; // the coarsest level has no forearms
        boxes.box(j, b.lo, b.hi, kMaterial[j], 0, j == 0 || j == 4 ? 1 : slices);
    }
    model.nodes.push_back(std::move(boxes.node));
    return model;
}

// A flat square under the root in two halves, the two parts of the shadow:
// one layer, so that it darkens the ground once.
PcmdModel shadowModel()
{
    PcmdModel model;
    model.name = "SHADOW";
    model.materials = {{1, 0, "shd0"}, {1, 0, "shd1"}};
    model.nodes = rigJoints();
    formats::PcmdNode mesh = pcmdMesh("Shadow", -1, {});
    const float xs[3] = {-48, 0, 48};
    for (uint32_t half = 0; half < 2; ++half) {
        const uint32_t first = 4 * half;
        const Vec3 corners[4] = {{xs[half], 0, -48}, {xs[half], 0, 48}, {xs[half + 1], 0, 48}, {xs[half + 1], 0, -48}};
        for (uint32_t c = 0; c < 4; ++c)
            model.nodes[0].weights.push_back({corners[c], PlayerRig::kJoints, first + c, 100});
        mesh.polygons.push_back(pcmdPolygon({first, first + 1, first + 2, first + 3}, half));
    }
    model.nodes.push_back(std::move(mesh));
    return model;
}

// A static mesh node of boxes given by their corners in model space.
struct StaticBoxes {
    formats::PcmdNode node = pcmdMesh("Mesh", -1, {});
    void box(Vec3 lo, Vec3 hi, uint32_t material)
    {
        const auto first = static_cast<uint32_t>(node.vertices.size());
        for (uint32_t k = 0; k < 8; ++k)
            node.vertices.push_back({k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]});
        static constexpr uint32_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : kFaces)
            node.polygons.push_back(pcmdPolygon({first + f[0], first + f[1], first + f[2], first + f[3]}, material));
    }
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, uint32_t material)
    {
        const auto first = static_cast<uint32_t>(node.vertices.size());
        node.vertices.insert(node.vertices.end(), {a, b, c, d});
        node.polygons.push_back(pcmdPolygon({first, first + 1, first + 2, first + 3}, material));
    }
};

PcmdModel staticModel(std::string name, std::vector<formats::PcmdMaterial> materials, StaticBoxes boxes)
{
    PcmdModel model;
    model.name = std::move(name);
    model.materials = std::move(materials);
    model.nodes.push_back(std::move(boxes.node));
    return model;
}

// A goal of a real one's proportions in pitch units: the mouth 456 wide
// between posts 6 thick, the whole frame 152 high (the placement scales each
// piece to that height, here by 1), the net 152 deep at the ground and 76 at
// the bar. `part` picks which pieces: the frame, the back, or a side.
PcmdModel goalModel(const std::string& name, int part)
{
    StaticBoxes b;
    constexpr float kHalf = 228, kPost = 6, kHigh = 152, kDeepLow = 152, kDeepTop = 76;
    switch (part) {
    case 0:
        b.box({-kHalf - kPost, 0, -kPost}, {-kHalf, kHigh, 0}, 0);
        b.box({kHalf, 0, -kPost}, {kHalf + kPost, kHigh, 0}, 0);
        b.box({-kHalf - kPost, kHigh - kPost, -kPost}, {kHalf + kPost, kHigh, 0}, 0);
        break;
    case 1:
        b.quad({-kHalf, 0, kDeepLow}, {kHalf, 0, kDeepLow}, {kHalf, kHigh, kDeepTop}, {-kHalf, kHigh, kDeepTop}, 1);
        b.quad({-kHalf, kHigh, 0}, {kHalf, kHigh, 0}, {kHalf, kHigh, kDeepTop}, {-kHalf, kHigh, kDeepTop}, 1);
        break;
    default: {
        const float x = part == 2 ? -kHalf : kHalf;
        b.quad({x, 0, 0}, {x, 0, kDeepLow}, {x, kHigh, kDeepTop}, {x, kHigh, 0}, 2);
    }
    }
    return staticModel(name, {{1, 0, "post"}, {1, 0, "net2"}, {1, 0, "net3"}}, std::move(b));
}

// A pole 64 units high standing from y = -8 (the placement lifts it) with its
// flag; scaled to 96 pitch units, a pole of 1.5 m beside a 1.8 m player, its
// flag about 45 cm square.
PcmdModel cornerFlag()
{
    StaticBoxes b;
    b.box({-1.2f, -8, -1.2f}, {1.2f, 56, 1.2f}, 1);
    b.quad({1.2f, 40, 0}, {19, 40, 0}, {19, 56, 0}, {1.2f, 56, 0}, 0);
    return staticModel("cflag", {{1, 0, "flag"}, {1, 0, "pole"}}, std::move(b));
}

std::vector<uint8_t> fsh(const std::vector<FshEntrySpec>& entries)
{
    return fshFile(entries, "GIMX");
}

std::vector<uint8_t> kitFile(uint16_t id, bool home)
{
    const uint32_t seed = id * 4u + (home ? 0 : 1);
    return fsh({{"shrt", flat(8, sceneKitShirt(id, home))},
                {"shts", flat(8, seeded(seed + 101))},
                {"sock", flat(8, seeded(seed + 202))},
                {"hjbk", flat(8, seeded(seed + 303))}});
}

std::vector<uint8_t> commonFile(int suffix)
{
    return fsh({{"hhdc", flat(8, seeded(900 + uint32_t(suffix)))},
                {"mhdc", flat(8, seeded(950 + uint32_t(suffix)))}});
}

std::vector<uint8_t> faceStrips()
{
    std::vector<FshEntrySpec> e;
    for (unsigned k = 0; k < 9; ++k)
        e.push_back({vd26::format("fa{:02}", k), facePart(seeded(1000 + k), 0, 8)});
    for (unsigned k = 0; k < 13; ++k)
        e.push_back({vd26::format("hr{:02}", k), facePart(seeded(1100 + k), 0, 3)});
    for (unsigned k = 0; k < 6; ++k)
        e.push_back({vd26::format("fh{:02}", k), facePart(seeded(1200 + k), 5, 8)});
    return fsh(e);
}

std::vector<uint8_t> turf(unsigned n)
{
    return fsh({{"TT01", flat(8, sceneTurfColour(n))}});
}

// The stands' inner faces, depth and height in stand-model units: 3652 and
// 4202 pitch units from the centre, beyond every place the broadcast
// camera's modes put the eye (x up to 3350, z up to 3900).
constexpr float kStandInnerX = 35.2f, kStandInnerZ = 40.5f, kStandDepth = 10, kStandHeight = 12;

// One stand along a side of the ground, in stand-model units (the placement
// scales them by 103.75 and mirrors x): four tiers rising away from the
// pitch under a roof, an apron of concrete from inside the smallest pitch's
// surround out to it. `axis` 0 is an east or west stand (across x), 2 a
// north or south one; `sign` the side.
StaticBoxes stand(int axis, float sign)
{
    const int along = 2 - axis;
    const float inner = axis == 0 ? kStandInnerX : kStandInnerZ;
    const float apron = axis == 0 ? 27.5f : 35.6f;
    // Along the side: the east and west stands run past the corners.
    const float half = axis == 0 ? kStandInnerZ + kStandDepth : kStandInnerX;
    StaticBoxes b;
    auto slab = [&](float from, float to, float y0, float y1, uint32_t material) {
        Vec3 lo{}, hi{};
        lo[axis] = sign > 0 ? from : -to;
        hi[axis] = sign > 0 ? to : -from;
        lo[along] = -half;
        hi[along] = half;
        lo[1] = y0;
        hi[1] = y1;
        b.box(lo, hi, material);
    };
    slab(apron, inner, -0.04f, -0.03f, 2);
    constexpr int kTiers = 4;
    for (int t = 0; t < kTiers; ++t) {
        const float from = inner + kStandDepth * float(t) / kTiers;
        slab(from, inner + kStandDepth, 0, kStandHeight * float(t + 1) / (kTiers + 1), 0);
    }
    slab(inner, inner + kStandDepth, kStandHeight, kStandHeight + 0.6f, 1);
    return b;
}

std::vector<uint8_t> stadium()
{
    std::vector<uint8_t> textures = fsh({{"stnd", flat(8, {150, 150, 160, 255})},
                                         {"roof", flat(8, {90, 40, 40, 255})},
                                         {"conc", flat(8, {110, 110, 100, 255})}});
    BigWriter big;
    big.add("stadium0.fsh", textures);
    static constexpr const char* kStands[] = {"stad_n.pc", "stad_s.pc", "stad_e.pc", "stad_w.pc"};
    for (int s = 0; s < 4; ++s) {
        StaticBoxes b = stand(s < 2 ? 2 : 0, s % 2 ? -1.0f : 1.0f);
        big.add(kStands[s], writePcmd(staticModel(kStands[s], {{1, 0, "stnd"}, {1, 0, "roof"}, {1, 0, "conc"}},
                                                  std::move(b))));
    }
    return big.build();
}

} // namespace

const char* const kPlayerLevelStems[4] = {"SHI_10", "HIG_30", "MED_70", "LOW_90"};

Rgba sceneTurfColour(unsigned n)
{
    static constexpr Rgba kTurfs[] = {{40, 120, 40, 255}, {60, 150, 50, 255}, {70, 130, 30, 255},
                                      {30, 100, 60, 255}, {90, 140, 70, 255}};
    return kTurfs[n % 5];
}

Rgba sceneKitShirt(uint16_t id, bool home)
{
    return seeded(id * 4u + (home ? 0 : 1));
}

formats::PcmdModel scenePlayerModel(int level)
{
    return playerLevel(level);
}

formats::PcmdModel sceneShadowModel()
{
    return shadowModel();
}

void addScene(TreeBuilder& tree)
{
    for (int level = 0; level < 4; ++level)
        tree.file(vd26::format("INGAME/PLAYER/MODELS/{}.PC", kPlayerLevelStems[level]), writePcmd(playerLevel(level)));
    tree.file("INGAME/PLAYER/MODELS/SHADOW.PC", writePcmd(shadowModel()));

    BigWriter models2;
    models2.add("net.pc", writePcmd(goalModel("net", 0)));
    models2.add("net_b.pc", writePcmd(goalModel("net_b", 1)));
    models2.add("net_l.pc", writePcmd(goalModel("net_l", 2)));
    models2.add("net_r.pc", writePcmd(goalModel("net_r", 3)));
    models2.add("cflag.pc", refpackCompress(writePcmd(cornerFlag())));
    tree.file("INGAME/PLAYER/MODELS/MODELS2.PAK", models2.build());

    for (unsigned n = 0; n < 5; ++n)
        tree.file(vd26::format("INGAME/MISC/TURFS0P{}.PAK", n), turf(n));

    const std::string tex = "INGAME/PLAYER/TEXTURES/";
    const auto& teams = syntheticLeague().db.teams;
    for (size_t i = 0; i < teams.size(); ++i) {
        tree.file(vd26::format("{}PK{:03}A.FSH", tex, teams[i].id), kitFile(teams[i].id, false));
        if (i % 2 == 0)
            tree.file(vd26::format("{}PK{:03}H.FSH", tex, teams[i].id), kitFile(teams[i].id, true));
    }
    for (int k = 0; k < 6; ++k)
        for (int suffix : {30, 70, 90})
            tree.file(vd26::format("{}GK{:02}_{}.FSH", tex, k, suffix), kitFile(uint16_t(k), true));
    tree.file(tex + "PK999B.FSH", kitFile(999, true));
    tree.file(tex + "PK026A.FSH", kitFile(26, false));
    for (int suffix : {10, 30, 70, 90})
        tree.file(vd26::format("{}COM_{}.FSH", tex, suffix), commonFile(suffix));
    for (const char* strips : {"HHIG_10", "HHIG_30", "HMED_70", "HMED_90"})
        tree.file(vd26::format("{}{}.FSH", tex, strips), faceStrips());

    tree.file("INGAME/STADIUM/STET___D.BIG", stadium());
    // The live match loads stadium 0 by day.
    tree.file("INGAME/STADIUM/STDE___D.BIG", stadium());
}

} // namespace vd26::synthtree
