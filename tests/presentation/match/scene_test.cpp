/*
 * Builds match scenes over synthetic game trees and checks what they hand to a
 * `RecordingRenderer`, which keeps every created object's name in order and looks up texture and
 * mesh ids by name. It checks the order of objects a scene creates while it loads, and that a
 * second scene on the same renderer creates nothing. It checks which altered trees the constructor
 * refuses, with which message, and which it accepts with a warning or a fallback. Other tests
 * cover when player kit textures are made, shared and retried, where goals and corner flags are
 * placed, and the HUD batch's colours and names. Most tests construct a `MatchScene`, call `build`
 * with a snapshot and a camera, and then inspect the frame's draw items or UI vertices.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <functional>
#include <set>

#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/fcdb_names.hpp"
#include "formats/fsh.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/fcdb_writer.hpp"
#include "synthtree/ffn_writer.hpp"
#include "synthtree/tree_database.hpp"
#include "synthtree/fsh_writer.hpp"
#include "synthtree/pcmd_writer.hpp"
#include "synthtree/tree_scene.hpp"
#include "kit/recording_renderer.hpp"
#include "kit/scene_fixture.hpp"
#include "presentation/match/game_data.hpp"
#include "presentation/match/hud_layout.hpp"
#include "presentation/match/pose.hpp"
#include "presentation/match/scene.hpp"
#include "presentation/match/scene_rules.hpp"

using namespace vd26;
using namespace vd26::presentation;
using testkit::RecordingRenderer;
using testkit::VariantTree;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

// Made on first call and kept for the rest of the process, so every test that leaves the tree
// untouched reads the shared tree's files through one `GameData`.
const GameData& sharedData()
{
    static const GameData data(fixtures::sharedTree());
    return data;
}

// Everything a scene over the default tree creates while it is built, in order.
std::vector<std::string> expectedLoadNames()
{
    // `ElementsAreArray` compares element by element, so this list must follow the scene's
    // creation order exactly, not just contain the same names.
    std::vector<std::string> n = {"white", "player:z4", "checker"};
    // Two-digit zero padding, so k = 7 gives "misc16:bl07".
    for (int k = 0; k < 12; ++k)
        n.push_back(vd26::format("misc16:bl{:02}", k));
    for (const char* tag : {"post", "net2", "net3", "flag", "pole", "mshd", "lshd", "ball"})
        n.push_back(std::string("misc8:") + tag);
    n.insert(n.end(), {"turf1:TT01", "runoff", "grass"});
    // Goal pieces carry one material each: posts, back net, side nets.
    const std::pair<const char*, const char*> goals[] = {
        {"net.pc", "00"}, {"net_b.pc", "01"}, {"net_l.pc", "02"}, {"net_r.pc", "02"}};
    // Each goal piece appears once per end, 0 then 1, with its own material: 4 pieces × 2 ends
    // gives 8 names, for example "models2:net_b.pc#1#01".
    for (const auto& [name, material] : goals)
        for (int end = 0; end < 2; ++end)
            n.push_back(vd26::format("models2:{}#{}#{}", name, end, material));
    // Four corners, two materials each, gives 8 names; the player stems after this loop add 4 × 7
    // = 28 more.
    for (int corner = 0; corner < 4; ++corner)
        for (const char* material : {"01", "00"}) // pole first, then flag
            n.push_back(vd26::format("models2:cflag.pc#{}#{}", corner, material));
    // Parts in the order the boxes first use each material: shorts, shirt,
    // face, sleeves, socks, boots.
    for (const char* stem : {"SHI_10", "HIG_30", "MED_70", "LOW_90"})
        for (const char* material : {"01", "00", "05", "03", "04", "02", "06"})
            n.push_back(vd26::format("models:{}#{}", stem, material));
    n.push_back("models:SHADOW.PC#tint");
    // The font comes before the eleven HUD sprite names.
    n.push_back("hud:font");
    for (const char* tag : {"rpit", "rpi2", "rsp0", "rsp1", "rsp2", "rsp3", "rsp4", "rpl0", "rpl1", "ball", "sb00"})
        n.push_back(std::string("hud:") + tag);
    return n;
}

// Both scenes share one renderer and one `GameData`, so the second scene must find everything it
// needs already created and add no names.
TEST(SceneLoad, CreatesNamedObjectsInOrderAndASecondSceneNothing)
{
    RecordingRenderer r;
    MatchScene scene(r, sharedData(), testkit::defaultSetup());
    EXPECT_THAT(r.created, ElementsAreArray(expectedLoadNames()));
    EXPECT_EQ(scene.teamIds(), (std::pair<uint16_t, uint16_t>{45, 44}));

    const auto before = r.created.size();
    MatchScene second(r, sharedData(), testkit::defaultSetup());
    EXPECT_EQ(r.created.size(), before);
}

// The tree's FSH file with the entries that `keep` accepts, and `extra` added.
std::vector<uint8_t> filteredFsh(const std::filesystem::path& root, const char* rel,
                                 const std::function<bool(const std::string&)>& keep,
                                 std::vector<synthtree::FshEntrySpec> extra = {})
{
    // Entries are filtered by their trimmed name, so a `keep` that tests "post" also drops "post
    // ".
    const auto file = formats::FshFile::parse(readFile(findCaseInsensitive(root, rel)));
    std::vector<synthtree::FshEntrySpec> entries;
    for (const auto& e : file.entries) {
        // Entries without a bitmap, such as comment-only records, are never copied, whatever
        // `keep` says.
        if (!e.bitmap || !keep(std::string(trimTagS(e.name))))
            continue;
        const auto& b = *e.bitmap;
        // The decoded bitmap holds four bytes per pixel, so a 4 × 4 image gives 64 bytes and 16
        // `Rgba` values.
        std::vector<formats::Rgba> px(b.rgba.size() / 4);
        std::memcpy(px.data(), b.rgba.data(), b.rgba.size());
        // Each kept entry is rewritten as a single bitmap record in the same encoding that `solid`
        // uses, so any extra records the original entry had are lost.
        entries.push_back({std::string(trimTagS(e.name)), {synthtree::fshBitmapRecord(0x7D, b.width, b.height,
                                                                        synthtree::fshEncodeDirect(0x7D, px))}});
    }
    // The extra entries go after all the filtered ones, so they come later in the file than any
    // kept entry of the same name.
    entries.insert(entries.end(), extra.begin(), extra.end());
    return synthtree::fshFile(entries);
}

// A 4 × 4 bitmap of one colour. Its first pixel's bytes are how the checks below tell two
// same-named entries apart.
std::vector<synthtree::FshRecord> solid(formats::Rgba colour)
{
    const std::vector<formats::Rgba> px(16, colour);
    return {synthtree::fshBitmapRecord(0x7D, 4, 4, synthtree::fshEncodeDirect(0x7D, px))};
}

// One altered tree or setup. When `error` is set, constructing the scene must throw with exactly
// that text and `check` is never called. Otherwise `check` gets the renderer, the built scene and
// everything the constructor wrote to stderr.
struct Variant {
    const char* name;
    std::function<void(VariantTree&, MatchSetup&)> change;
    // Either the failure's text, or what the built scene shows.
    const char* error = nullptr;
    std::function<void(const RecordingRenderer&, MatchScene&, const std::string& log)> check = {};
};

TEST(SceneLoad, VariantTrees)
{
    using Setup = MatchSetup;
    const Variant variants[] = {
        {"misc16 without bl07",
         [](VariantTree& t, Setup&) {
             // The expected message spells the tag as "bl7", while the tree's entry names use two
             // digits.
             t.tree.file("INGAME/MISC/MISC16.FSH",
                         filteredFsh(t.root(), "INGAME/MISC/MISC16.FSH", [](auto& n) { return n != "bl07"; }));
         },
         "MISC16.FSH: bl7 missing"},
        {"misc8 without pole",
         [](VariantTree& t, Setup&) {
             t.tree.file("INGAME/MISC/MISC8.FSH",
                         filteredFsh(t.root(), "INGAME/MISC/MISC8.FSH", [](auto& n) { return n != "pole"; }));
         },
         "MISC8.FSH: tag pole missing"},
        {"misc8 without lshd and ball; a second post padded with spaces after one without a bitmap",
         [](VariantTree& t, Setup&) {
             // The original "post" is filtered out, so the only posts left are a comment-only
             // entry and, after it, one with trailing spaces and colour (1, 2, 3). The check
             // expects the padded one to be used, so the first pixel's byte is 1.
             std::vector<synthtree::FshEntrySpec> posts = {{"post", {synthtree::fshCommentRecord("no bitmap")}},
                                                          {"post  ", solid({1, 2, 3, 255})}};
             t.tree.file("INGAME/MISC/MISC8.FSH",
                         filteredFsh(t.root(), "INGAME/MISC/MISC8.FSH",
                                     [](auto& n) { return n != "lshd" && n != "ball" && n != "post"; }, posts));
         },
         nullptr,
         [](const RecordingRenderer& r, MatchScene&, const std::string&) {
             // `textureId` is 0 for a name that was never created: a missing "lshd" or "ball"
             // sprite is skipped without an error, unlike a missing "pole".
             EXPECT_EQ(r.textureId("misc8:lshd"), 0u);
             EXPECT_EQ(r.textureId("misc8:ball"), 0u);
             EXPECT_EQ(r.texture(r.textureId("misc8:post")).image.pixels[0], 1);
         }},
        {"turf 3 missing falls back to turf 0 under its own name",
         [](VariantTree& t, Setup& s) {
             // With turf 3's archive gone, the texture keeps the requested number in its name
             // ("turf3:TT01") but carries turf 0's pixels.
             t.remove("INGAME/MISC/TURFS0P3.PAK");
             s.turf = 3;
         },
         nullptr,
         [](const RecordingRenderer& r, MatchScene&, const std::string&) {
             const auto& image = r.texture(r.textureId("turf3:TT01")).image;
             // Only byte 1 of the image is compared, against the same byte of the synthetic tree's
             // turf 0 colour.
             EXPECT_EQ(render::Image(image).pixels[1], synthtree::sceneTurfColour(0)[1]);
         }},
        {"turf 9 asks for turf 4", [](VariantTree&, Setup& s) { s.turf = 9; }, nullptr,
         [](const RecordingRenderer& r, MatchScene&, const std::string&) { EXPECT_NE(r.textureId("turf4:TT01"), 0u); }},
        {"a negative turf asks for turf 0", [](VariantTree&, Setup& s) { s.turf = -3; }, nullptr,
         [](const RecordingRenderer& r, MatchScene&, const std::string&) { EXPECT_NE(r.textureId("turf0:TT01"), 0u); }},
        {"pitch type 7 has a 5760 x 7680 runoff", [](VariantTree&, Setup& s) { s.pitchType = 7; }, nullptr,
         [](const RecordingRenderer& r, MatchScene&, const std::string&) {
             // Vertices 0 and 2 are opposite corners of the runoff quad, so their difference is
             // its full extent along x and z.
             const auto& v = r.mesh(r.meshId("runoff")).data.vertices;
             EXPECT_EQ(v[2].position - v[0].position, glm::vec3(5760, 0, -7680));
         }},
        {"stadium 15 by night 2 loads STET by day",
         [](VariantTree&, Setup& s) {
             // The setup asks for stadium 15 at night 2, yet the check expects the STET archive's
             // day file and nothing in the log.
             s.stadium = 15;
             s.night = 2;
             s.loadStadium = 1;
         },
         nullptr,
         [](const RecordingRenderer& r, MatchScene&, const std::string& log) {
             // Stadium textures are named "archive:entry" and stadium meshes
             // "archive#member#material".
             EXPECT_NE(r.textureId("INGAME/STADIUM/STET___D.BIG:stnd"), 0u);
             EXPECT_NE(r.meshId("INGAME/STADIUM/STET___D.BIG#stad_w.pc#01"), 0u);
             EXPECT_EQ(log, "");
         }},
        {"stadium textures: a later entry of a name wins, a missing one warns and shows the checker",
         [](VariantTree& t, Setup& s) {
             s.stadium = 1;
             s.loadStadium = 1;
             // Reads the unaltered tree first, so the four stand models can be copied out of the
             // archive before it is overwritten below.
             const GameData data(t.root());
             const char* archive = "INGAME/STADIUM/STET___D.BIG";
             synthtree::BigWriter big;
             // Two entries for "stnd", the later one padded with spaces and coloured (4, 5, 6).
             // There is no "roof" entry, which gives the warning the check looks for.
             big.add("stadium0.fsh", synthtree::fshFile(std::vector<synthtree::FshEntrySpec>{
                                           {"stnd", solid({1, 2, 3, 255})}, {"stnd  ", solid({4, 5, 6, 255})}}));
             for (const char* stand : {"stad_n.pc", "stad_s.pc", "stad_e.pc", "stad_w.pc"})
                 big.add(stand, data.member(archive, stand));
             t.tree.file(archive, big.build());
         },
         nullptr,
         [](const RecordingRenderer& r, MatchScene& scene, const std::string& log) {
             EXPECT_THAT(log, HasSubstr("INGAME/STADIUM/STET___D.BIG: stadium texture 'roof' not found"));
             // `textureOf` returns ~0u when no draw item uses the mesh, so a stand that is not
             // drawn fails below instead of matching some texture id.
             const auto& frame = scene.build(testkit::lineUp(), testkit::matchCamera({0, 500, -3000}, {}, 40), true);
             const auto textureOf = [&](const char* mesh) {
                 const unsigned id = r.meshId(mesh);
                 const auto it = std::find_if(frame.items.begin(), frame.items.end(),
                                              [&](const render::DrawItem& i) { return i.mesh == id; });
                 return it == frame.items.end() ? ~0u : it->texture;
             };
             // The stands' material 0 is "stnd", 1 is "roof".
             const unsigned stnd = textureOf("INGAME/STADIUM/STET___D.BIG#stad_n.pc#00");
             // Stops here so that `r.texture` is never called with the ~0u marker.
             ASSERT_NE(stnd, ~0u);
             // The first three bytes are the first pixel's RGB: 4, 5, 6 shows that the later,
             // padded "stnd" replaced the earlier one.
             EXPECT_EQ(std::vector<uint8_t>(r.texture(stnd).image.pixels.begin(), r.texture(stnd).image.pixels.begin() + 3),
                       (std::vector<uint8_t>{4, 5, 6}));
             // Material 1 ("roof") has no texture in the archive, so it is drawn with the checker.
             EXPECT_EQ(textureOf("INGAME/STADIUM/STET___D.BIG#stad_n.pc#01"), r.textureId("checker"));
         }},
        {"a missing stadium only warns",
         [](VariantTree&, Setup& s) {
             // Stadium 2's day archive is absent from the tree. Construction still succeeds, and
             // only the log records it.
             s.stadium = 2;
             s.loadStadium = 1;
         },
         nullptr,
         [](const RecordingRenderer&, MatchScene&, const std::string& log) {
             EXPECT_THAT(log, HasSubstr("stadium art disabled: missing game file INGAME/STADIUM/CLAS___D.BIG"));
         }},
        {"away team past the database", [](VariantTree&, Setup& s) { s.awayTeam = 40; }, "team index out of range"},
        {"no ANIM.MO", [](VariantTree& t, Setup&) { t.remove("COMMON/ANIM.MO"); }, "sim::loadMatchAnimData failed"},
        {"clips load but no HIG_30.PC for the rig",
         [](VariantTree& t, Setup&) { t.remove("INGAME/PLAYER/MODELS/HIG_30.PC"); },
         "player rig (INGAME/PLAYER/MODELS/HIG_30.PC) not loaded"},
        {"an ANIM.MO without a clip", [](VariantTree& t, Setup&) { t.tree.file("COMMON/ANIM.MO", synthtree::BigWriter().build()); },
         "ANIM.MO: no full-channel clip decoded"},
        {"a flat corner flag stands unscaled",
         [](VariantTree& t, Setup&) {
             // MODELS2.PAK is rebuilt from the four goal pieces copied from the tree plus a
             // `cflag.pc` that is one triangle with every vertex at y = 5. Its height is therefore
             // zero and no scale can be derived from it.
             synthtree::BigWriter big;
             for (const char* name : {"net.pc", "net_b.pc", "net_l.pc", "net_r.pc"})
                 big.add(name, GameData(t.root()).member("INGAME/PLAYER/MODELS/MODELS2.PAK", name));
             formats::PcmdModel flat;
             flat.name = "flat";
             flat.materials = {{1, 0, "flag"}};
             flat.nodes.push_back(synthtree::pcmdMesh("m", -1, {{0, 5, 0}, {10, 5, 0}, {10, 5, 10}}));
             flat.nodes[0].polygons.push_back(synthtree::pcmdPolygon({0, 1, 2}, 0));
             big.add("cflag.pc", synthtree::writePcmd(flat));
             t.tree.file("INGAME/PLAYER/MODELS/MODELS2.PAK", big.build());
         },
         nullptr,
         [](const RecordingRenderer&, MatchScene& scene, const std::string& log) {
             EXPECT_THAT(log, HasSubstr("cflag.pc: model has no height"));
             const auto& frame = scene.build(testkit::lineUp(), testkit::matchCamera({0, 500, -3000}, {}, 40), true);
             const auto flags = std::count_if(frame.items.begin(), frame.items.end(), [](const render::DrawItem& i) {
                 // A flag is an item with an x scale of 1, no lift (y translation 0) and an x
                 // translation of ±1824. All four corners must match.
                 return i.model[0][0] == 1.0f && i.model[3][1] == 0.0f && std::abs(i.model[3][0]) == 1824.0f;
             });
             EXPECT_EQ(flags, 4);
         }},
        {"no ERAS10.FFN: the packed fallback font",
         [](VariantTree& t, Setup&) {
             // The font is read before it is removed, then packed into IGFONTS.BIG under another
             // name. The log shows that member's name in lower case.
             const auto font = readFile(findCaseInsensitive(t.root(), "FE/ERAS10.FFN"));
             t.remove("FE/ERAS10.FFN");
             t.tree.file("FE/PACK/IGFONTS.BIG", synthtree::BigWriter().add("ERAS14BI.FFN", font).build());
         },
         nullptr,
         [](const RecordingRenderer& r, MatchScene&, const std::string& log) {
             EXPECT_THAT(log, HasSubstr("hud: FE/ERAS10.FFN not loaded (missing game file FE/ERAS10.FFN) -> IGFONTS "
                                        "eras14bi.ffn"));
             EXPECT_NE(r.textureId("hud:font"), 0u);
         }},
        {"model materials 1, 4 and 10, the last no kit shape: the checker and one warning",
         [](VariantTree& t, Setup&) {
             // Materials are padded with "shrt" up to index 9, and index 10 gets "zzzz", which is
             // no kit shape. The mesh for material 10 is named with two hex digits, "#0a".
             auto model = synthtree::scenePlayerModel(0);
             while (model.materials.size() < 10)
                 model.materials.push_back({1, 0, "shrt"});
             model.materials.push_back({1, 0, "zzzz"});
             const uint32_t materials[] = {1, 4, 10};
             auto& polygons = model.nodes.back().polygons;
             // The polygons are split into thirds by index. With 9 polygons, i = 0–2 give material
             // 1, i = 3–5 give 4 and i = 6–8 give 10, since i * 3 / 9 is 0, 1 or 2.
             for (size_t i = 0; i < polygons.size(); ++i)
                 polygons[i].material = materials[i * 3 / polygons.size()];
             t.tree.file("INGAME/PLAYER/MODELS/SHI_10.PC", synthtree::writePcmd(model));
         },
         nullptr,
         [](const RecordingRenderer& r, MatchScene& scene, const std::string&) {
             for (const char* name : {"models:SHI_10#01", "models:SHI_10#04", "models:SHI_10#0a"})
                 EXPECT_NE(r.meshId(name), 0u) << name;
             MatchSnapshot snap = testkit::lineUp();
             for (auto& p : snap.players)
                 p.lodOverride = 0;
             const auto& frame = scene.build(snap, testkit::matchCamera({0, 500, -3000}, {}, 40), true);
             const unsigned unknown = r.meshId("models:SHI_10#0a");
             for (const auto& item : frame.items) {
                 if (item.mesh == unknown) {
                     EXPECT_EQ(item.texture, r.textureId("checker"));
                 }
             }
             // A second identical frame must print nothing, so the unknown material's warning is
             // given only once for each kit, material and level.
             testing::internal::CaptureStderr();
             scene.build(snap, testkit::matchCamera({0, 500, -3000}, {}, 40), true);
             const std::string again = testing::internal::GetCapturedStderr();
             EXPECT_EQ(again, "") << "warned once per kit, material and level";
         }},
        {"a shadow of parts of 10 and 6 corners is one mesh",
         [](VariantTree& t, Setup&) {
             // The shadow model's polygons and node 0's weights are replaced by 16 weights from
             // node 0 onto vertices 0 to 15 of the last node, at (v, 0, v % 3). Two polygons of 10
             // and 6 corners then use materials 0 and 1.
             auto model = synthtree::sceneShadowModel();
             auto& mesh = model.nodes.back();
             mesh.polygons.clear();
             model.nodes[0].weights.clear();
             for (uint32_t v = 0; v < 16; ++v)
                 model.nodes[0].weights.push_back({{float(v), 0, float(v % 3)}, uint32_t(model.nodes.size() - 1), v, 100});
             mesh.polygons.push_back(synthtree::pcmdPolygon({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0));
             mesh.polygons.push_back(synthtree::pcmdPolygon({10, 11, 12, 13, 14, 15}, 1));
             t.tree.file("INGAME/PLAYER/MODELS/SHADOW.PC", synthtree::writePcmd(model));
         },
         nullptr,
         [](const RecordingRenderer& r, MatchScene&, const std::string&) {
             const auto& m = r.mesh(r.meshId("models:SHADOW.PC#tint")).data;
             EXPECT_EQ(m.vertices.size(), 16u);
             // A fan over n corners gives n − 2 triangles: 10 corners give 8 and 6 give 4. Both
             // materials end up in the single "tint" mesh.
             ASSERT_EQ(m.indices.size(), 3u * (8 + 4));
             // Index 24 starts the ninth triangle, the first of the 6-corner polygon, whose first
             // corner is vertex 10.
             EXPECT_EQ(m.indices[3 * 8], 10u) << "the second part's first triangle";
             EXPECT_EQ(m.vertices[15].color, 0x96202020u);
         }},
        {"a kit file missing fails the frame",
         [](VariantTree& t, Setup&) { t.remove("INGAME/PLAYER/TEXTURES/PK044A.FSH"); }, nullptr,
         [](const RecordingRenderer&, MatchScene& scene, const std::string&) {
             // Construction succeeds without the kit file. Only the frame that needs the kit
             // throws, with this exact message.
             EXPECT_THAT([&] { scene.build(testkit::lineUp(), testkit::matchCamera({0, 500, -3000}, {}, 40), true); },
                         testing::ThrowsMessage<std::runtime_error>(
                             testing::StrEq("missing game file INGAME/PLAYER/TEXTURES/PK044A.FSH")));
         }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // Each variant gets its own tree and setup, so one variant's changes never reach the next.
        VariantTree tree;
        MatchSetup setup = testkit::defaultSetup();
        v.change(tree, setup);
        const GameData data(tree.root());
        RecordingRenderer r;
        if (v.error) {
            // The scene only exists inside the lambda, so a constructor that does not throw still
            // fails the expectation here.
            EXPECT_THAT([&] { MatchScene scene(r, data, setup); },
                        testing::ThrowsMessage<std::exception>(testing::StrEq(v.error)));
            continue;
        }
        // Constructor output is captured so that checks can match warnings. Capture must be ended
        // even when construction throws unexpectedly, which the catch below does before
        // rethrowing.
        testing::internal::CaptureStderr();
        std::unique_ptr<MatchScene> scene;
        try {
            scene = std::make_unique<MatchScene>(r, data, setup);
        } catch (...) {
            testing::internal::GetCapturedStderr();
            throw;
        }
        const std::string log = testing::internal::GetCapturedStderr();
        v.check(r, *scene, log);
    }
}

TEST(SceneKits, OneTextureSetPerKitKeyAndTheFirstLookOfAKey)
{
    // Team 0's players 1 and 2 differ only by 9 in face; 3 and 4 share a
    // shirt number and key, and the first of them gives the look.
    VariantTree tree;
    // Edits the synthetic league's players before writing its FCDB, so the scene reads these
    // values from the database.
    auto league = synthtree::syntheticLeague().db;
    const auto& roster = league.teams[0].roster;
    // Changes the player whose id is roster entry k, matched by id in the player list.
    const auto edit = [&](size_t k, uint8_t shirt, uint8_t key, uint8_t face, uint8_t hair, uint8_t beard) {
        for (auto& p : league.players)
            if (p.id == roster[k]) {
                p.shirtNumber = shirt;
                p.lookA = key;
                p.face = face;
                p.hair = hair;
                p.facialHair = beard;
            }
    };
    // Players 1 and 2 differ in shirt number (30, 31) and face (3, 12) but share key 2. Players 3
    // and 4 share shirt 32 and key 1 and differ only in face.
    edit(1, 30, 2, 3, 4, 1);
    edit(2, 31, 2, 12, 4, 1);
    edit(3, 32, 1, 5, 0, 0);
    edit(4, 32, 1, 6, 0, 0);
    tree.tree.file("COMMON/FCDB.DBI", synthtree::writeFcdb(league));
    const GameData data(tree.root());
    RecordingRenderer r;
    MatchScene scene(r, data, testkit::defaultSetup());

    MatchSnapshot snap = testkit::lineUp();
    // Every figure is hidden and put at level 1. Only figures 1 to 3 are then shown, with the
    // shirt numbers and keys of `views`.
    for (auto& p : snap.players) {
        p.visible = 0;
        p.lodOverride = 1;
    }
    const std::pair<uint8_t, uint8_t> views[] = {{30, 2}, {31, 2}, {32, 1}};
    for (size_t i = 0; i < 3; ++i) {
        snap.players[i + 1].visible = 1;
        snap.players[i + 1].shirtNumber = views[i].first;
        snap.players[i + 1].keyLow = views[i].second;
    }
    const auto before = r.created.size();
    scene.build(snap, testkit::matchCamera({0, 300, -900}, {0, 0, 0}, 40), true);
    std::set<std::string> keys;
    // Every object the frame creates must be a player texture. Its key is the text between
    // "player:" and the last colon, e.g. "player:A:B:C" gives "A:B".
    for (size_t i = before; i < r.created.size(); ++i) {
        const std::string& name = r.created[i];
        ASSERT_EQ(name.rfind("player:", 0), 0u) << name;
        keys.insert(name.substr(7, name.rfind(':') - 7));
    }
    // Only two keys result. Figures with key 2 share the first one's look (face 3), and key 1
    // takes face 5 from the first player listed with that key.
    EXPECT_EQ(keys, (std::set<std::string>{"PK045H:30:3:4:1", "PK045H:30:5:0:0"}));
}

TEST(SceneKits, PreparedKitsAreWhatTheFramesWouldMake)
{
    // Frames with every figure at each level in turn: what they need is made
    // beforehand, and it is what a scene without the preparation makes on
    // first use, under the same names.
    const auto camera = testkit::matchCamera({0, 300, -900}, {0, 0, 0}, 40);
    // Four frames, each forcing every figure to one level from 0 to 3, so every level's kit
    // textures are needed at least once.
    const auto allLevels = [&](MatchScene& scene) {
        for (int8_t level = 0; level < 4; ++level) {
            MatchSnapshot s = testkit::lineUp();
            for (auto& p : s.players)
                p.lodOverride = level;
            scene.build(s, camera, true);
        }
    };
    // Collects the player texture names created from index `from` onward, so load-time objects are
    // left out.
    const auto kitNames = [](const RecordingRenderer& of, size_t from) {
        std::set<std::string> names;
        for (size_t i = from; i < of.created.size(); ++i)
            if (of.created[i].starts_with("player:"))
                names.insert(of.created[i]);
        return names;
    };
    RecordingRenderer r;
    MatchScene scene(r, sharedData(), testkit::defaultSetup());
    const size_t loaded = r.created.size();
    scene.prepareKits(testkit::lineUp());
    const size_t prepared = r.created.size();
    allLevels(scene);
    // If a frame still creates something, the message names the last object created.
    EXPECT_EQ(r.created.size(), prepared) << "a frame made " << r.created.back();

    RecordingRenderer lazy;
    MatchScene reference(lazy, sharedData(), testkit::defaultSetup());
    const size_t lazyLoaded = lazy.created.size();
    allLevels(reference);
    EXPECT_EQ(kitNames(r, loaded), kitNames(lazy, lazyLoaded));
    // Keeps the comparison above from passing with two empty sets.
    EXPECT_FALSE(kitNames(lazy, lazyLoaded).empty());
}

TEST(SceneKits, AKitThatFailedIsTriedAgainOnTheNextFrame)
{
    VariantTree tree;
    // `written()` maps the tree-relative path to the real file. Renaming it aside makes the kit
    // file missing without changing the tree's record.
    const auto kit = tree.tree.written().at("INGAME/PLAYER/TEXTURES/PK044A.FSH");
    const auto aside = tree.dir / "kit-aside";
    std::filesystem::rename(kit, aside);
    const GameData data(tree.root());
    RecordingRenderer r;
    MatchScene scene(r, data, testkit::defaultSetup());
    const auto camera = testkit::matchCamera({0, 500, -3000}, {}, 40);
    const auto kitTextures = [](const RecordingRenderer& of) {
        std::set<std::string> names;
        for (const std::string& n : of.created)
            if (n.starts_with("player:PK044A:"))
                names.insert(n);
        return names;
    };
    // Made ahead of the frames or in one, it fails in the frame that draws it.
    EXPECT_NO_THROW(scene.prepareKits(testkit::lineUp()));
    // `prepareKits` swallowed the failure, but the frame that draws the kit throws.
    EXPECT_THROW(scene.build(testkit::lineUp(), camera, true), std::runtime_error);
    // A failed kit leaves no partly created textures behind, so nothing blocks the retry.
    EXPECT_TRUE(kitTextures(r).empty()) << "nothing is kept of a kit that failed";

    // Once the file is back, the next frame makes every texture of that kit
    // that a scene over the whole tree makes.
    std::filesystem::rename(aside, kit);
    // The same scene, on its next frame, must now build the kit it failed on.
    EXPECT_NO_THROW(scene.build(testkit::lineUp(), camera, true));
    RecordingRenderer whole;
    MatchScene reference(whole, sharedData(), testkit::defaultSetup());
    // The reference scene reads the shared tree, not this one, and its kit textures must have the
    // same names as those built on retry.
    reference.build(testkit::lineUp(), camera, true);
    EXPECT_FALSE(kitTextures(whole).empty());
    EXPECT_EQ(kitTextures(r), kitTextures(whole));
}

TEST(SceneLoad, GoalsAtBothEndsAndFlagsOnTheCorners)
{
    // Goals 152 high, the -z one turned half round; flags 96 high with their
    // foot on the ground: scales and lifts from the tree's own models.
    RecordingRenderer r;
    const MatchSetup setup = testkit::defaultSetup();
    MatchScene scene(r, sharedData(), setup);
    const auto& frame = scene.build(testkit::lineUp(), testkit::matchCamera({0, 500, -3000}, {}, 40), true);
    const glm::vec2 pitch = pitchDimensions(setup.pitchType);
    // Returns the model's height over all nodes' vertices and its lowest y. The scene's scales and
    // lifts are expected to come from these two values.
    const auto span = [&](const char* name) {
        const auto model = formats::PcmdModel::parse(sharedData().member("INGAME/PLAYER/MODELS/MODELS2.PAK", name));
        float lo = 1e9f, hi = -1e9f;
        for (const auto& node : model.nodes)
            for (const auto& v : node.vertices) {
                lo = std::min(lo, v[1]);
                hi = std::max(hi, v[1]);
            }
        return std::pair<float, float>{hi - lo, lo};
    };
    const auto modelOf = [&](const std::string& mesh) {
        const unsigned id = r.meshId(mesh);
        const auto it = std::find_if(frame.items.begin(), frame.items.end(),
                                     [&](const render::DrawItem& i) { return i.mesh == id; });
        EXPECT_NE(it, frame.items.end()) << mesh;
        // A zero matrix for a missing mesh, so `expectNear` fails as well as the `EXPECT_NE`
        // above.
        return it == frame.items.end() ? glm::mat4(0.0f) : it->model;
    };
    const auto expectNear = [](const glm::mat4& got, const glm::mat4& want, const std::string& what) {
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[c][k], want[c][k], 1e-3f) << what << " column " << c << " row " << k;
    };

    // Uniform scale taking the goal's height to 152.
    const float s = 152 / span("net.pc").first;
    glm::mat4 plusZ(s);
    plusZ[3] = {0, 0, pitch.y / 2, 1};
    glm::mat4 minusZ(s);
    // The −z goal is the +z one turned half round about y, which negates x and z.
    minusZ[0][0] = -s;
    minusZ[2][2] = -s;
    minusZ[3] = {0, 0, -pitch.y / 2, 1};
    expectNear(modelOf("models2:net.pc#0#00"), plusZ, "+z goal");
    expectNear(modelOf("models2:net.pc#1#00"), minusZ, "-z goal");

    const auto [flagSpan, flagLow] = span("cflag.pc");
    // The flag is scaled to 96 high and lifted by −low × f so its lowest vertex sits at y = 0. For
    // example, low = −2 with a span of 48 gives f = 2 and a lift of 4.
    const float f = 96 / flagSpan;
    // Flag index i goes to the corner with these signs of x and z.
    const glm::vec2 corners[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        glm::mat4 want(f);
        want[3] = {corners[i].x * pitch.x / 2, -flagLow * f, corners[i].y * pitch.y / 2, 1};
        expectNear(modelOf(vd26::format("models2:cflag.pc#{}#00", i)), want, vd26::format("flag {}", i));
    }
}

TEST(SceneHud, ColoursReachTheSpritesAndEmptyNamesShowTheAbbreviations)
{
    RecordingRenderer r;
    MatchScene scene(r, sharedData(), testkit::defaultSetup());
    const auto camera = testkit::matchCamera({0, 500, -3000}, {}, 40);
    MatchSnapshot snap = testkit::lineUp();
    // No radar and no shirt numbers, so the UI batch holds the scoreboard alone.
    snap.showRadar = 0;
    for (auto& p : snap.players)
        p.shirtNumber = 0; // no shirt numbers: the scoreboard alone

    // 0xAARRGGBB in the geometry, red in the low byte on a sprite.
    HudGeometry g;
    // A geometry colour is 0xAARRGGBB and a sprite colour has red in its low byte. 0x80112233 (A
    // 80, R 11, G 22, B 33) reaches the box as 0x80332211, and 0xFF0000FF reaches the text as
    // 0xFFFF0000.
    g.boxColour = 0x80112233u;
    g.textColour = 0xFF0000FFu;
    scene.setHudGeometry(g);
    snap.names = {"A", "B"};
    const auto& ui = *scene.build(snap, camera, true).ui;
    ASSERT_FALSE(ui.vertices.empty());
    EXPECT_EQ(ui.vertices.front().color, 0x80332211u) << "the box";
    EXPECT_EQ(ui.vertices.back().color, 0xFFFF0000u) << "the clock's last glyph";

    // Empty names draw what the abbreviations of the two teams draw.
    const auto names = formats::FcdbNames::parse(sharedData().file("COMMON/FCDB_ENG.DBI"));
    const MatchSetup setup = testkit::defaultSetup();
    // `shown` changes the shared snapshot's names, builds a frame and returns every UI vertex
    // position, so two layouts compare equal only when they draw the same glyphs in the same
    // places.
    const auto shown = [&](std::array<std::string, 2> n) {
        snap.names = n;
        const auto& batch = *scene.build(snap, camera, true).ui;
        std::vector<glm::vec3> corners;
        for (const auto& v : batch.vertices)
            corners.push_back(v.position);
        return corners;
    };
    const auto upper = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        return t;
    };
    // The abbreviations come from the English FCDB names for the setup's two teams, upper-cased
    // before they are drawn.
    const auto abbreviations = shown({upper(names.teamNames[setup.homeTeam].abbreviation),
                                      upper(names.teamNames[setup.awayTeam].abbreviation)});
    EXPECT_EQ(shown({"", ""}), abbreviations);
    // An empty name and a non-empty one are handled per side: the away side then shows "X", not
    // its abbreviation.
    EXPECT_NE(shown({"", "X"}), abbreviations);
}

TEST(SceneLoad, RefusedBeforeAnyFileAndBadClips)
{
    RecordingRenderer r;
    // The tree does not exist, so the identical team indices must be refused before any file is
    // read or any object is created.
    const GameData nowhere("/nonexistent-tree");
    MatchSetup same = testkit::defaultSetup();
    same.awayTeam = same.homeTeam;
    EXPECT_THAT([&] { MatchScene scene(r, nowhere, same); },
                testing::ThrowsMessage<std::invalid_argument>(
                    testing::StrEq("the two sides need distinct FCDB team indices")));
    EXPECT_TRUE(r.created.empty());

    MatchSetup away = testkit::defaultSetup();
    // Away index 40 is past the database, as in the variant test, and is refused with
    // `invalid_argument`.
    away.awayTeam = 40;
    EXPECT_THROW(MatchScene(r, sharedData(), away), std::invalid_argument);

    MatchScene scene(r, sharedData(), testkit::defaultSetup());
    // Index 0 is valid, while −1 and 2^20 are refused with a message that contains the index.
    EXPECT_NO_THROW((void)scene.clip(0));
    for (int bad : {-1, 1 << 20})
        EXPECT_THAT([&] { (void)scene.clip(bad); },
                    testing::ThrowsMessage<std::out_of_range>(
                        testing::StrEq(vd26::format("no ANIM.MO clip at index {}", bad))));
}

} // namespace
