/*
 * Holds the state that the match scene's loading, player, HUD and frame-building code share. The
 * load methods fill the models, textures, looks and name maps once, in the constructor's order.
 * Each build clears and refills items, joints, world and hud, then points frame into them, so a
 * frame is valid only until the next build. The per-slot arrays itemLod and itemShadow carry each
 * figure's choices from one frame to the next. Texture and mesh ids are kept in maps keyed by tag,
 * by kit key or by shape, so each is created at most once per scene.
 */
#pragma once
// The match scene's private state, shared by its loading, player, HUD and
// frame-building files.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "formats/ffn.hpp"
#include "formats/fsh.hpp"
#include "formats/pcmd.hpp"
#include "presentation/match/game_data.hpp"
#include "presentation/match/hud_layout.hpp"
#include "presentation/match/kits.hpp"
#include "presentation/match/scene.hpp"
#include "sim/data/data.hpp"

namespace vd26::presentation {

// One renderer mesh per model material. material indexes the model's materials list and may lie
// past its end, in which case the part is drawn with the checker texture.
struct PartMesh {
    uint32_t material = 0;
    uint32_t mesh = 0;
};

// Both ends sit at kLineHeight; only x and z vary between segments.
struct LineSegment {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
};

// One level of detail: the parsed model, its rig and one skinned mesh per material.
struct PlayerModelSet {
    formats::PcmdModel model;
    formats::PlayerRig rig;
    std::vector<PartMesh> meshes;
};

// The shadow model, with all its parts merged into a single tinted mesh.
struct ShadowModel {
    formats::PcmdModel model;
    formats::PlayerRig rig;
    uint32_t mesh = 0;
};

// Player model stems, finest level first.
inline constexpr std::array<const char*, 4> kLodModels{"SHI_10", "HIG_30", "MED_70", "LOW_90"};
// MISC8 tags in lookup order; the first six are required.
inline constexpr std::array<const char*, 8> kMisc8Tags{"post", "net2", "net3", "flag", "pole", "mshd", "lshd", "ball"};
inline constexpr size_t kRequiredMisc8 = 6;
inline constexpr std::array<const char*, 14> kStadiumBases{"STDE", "STET", "CLAS", "PARI", "PRAC", "LENS", "LYON",
                                                           "MARS", "MONT", "NANT", "TOUL", "FINA", "SEMI", "BORD"};
// HUD art tags of MISC8.FSH, in loading order.
inline constexpr std::array<const char*, 11> kHudTags{"rpit", "rpi2", "rsp0", "rsp1", "rsp2", "rsp3",
                                                      "rsp4", "rpl0", "rpl1", "ball", "sb00"};

struct MatchScene::Impl {
    render::Renderer* renderer = nullptr;
    const GameData* data = nullptr;
    MatchSetup setup;
    glm::vec2 pitch{0.0f};
    // Team-database ids, home first; kitFor uses them to pick kit files, taking the id modulo 6
    // for goalkeepers.
    std::array<uint16_t, 2> fcdbTeamIds{0, 0};
    sim::MatchData match;
    // The first clip with a payload and at least one key. Figures whose clip is negative are posed
    // with it at time 0.
    int32_t defaultClip = -1;
    // Copied into items at the start of every build, before any figures are appended.
    std::vector<render::DrawItem> staticItems;
    std::map<std::string, uint32_t> misc8;
    // The ball's 12 frames, then white, grey and checker: one array, the
    // ball frame number indexes its first 12.
    std::array<uint32_t, 15> textureIds{};
    std::unique_ptr<KitTextures> kits;
    std::array<PlayerModelSet, 4> lods;
    ShadowModel shadow;
    // Keyed by shirtNumber * 256 + keyLow; for example, shirt 7 with keyLow 2 gives 1794.
    std::array<std::map<int, Look>, 2> looks;
    // Keyed by stem:suffix:face:hair:facialHair. Because std::map nodes stay put, the references
    // that texturesFor returns remain valid.
    std::map<std::string, std::map<std::string, uint32_t>> kitCache;
    // Holds stem:name:suffix keys, so each missing kit texture is warned about only once.
    std::set<std::string> warnedKits;
    // The level and shadow state each snapshot slot had in the last frame, passed back to
    // chooseLod and shadowOn.
    std::array<int32_t, 23> itemLod{};
    std::array<bool, 23> itemShadow{};
    // Starts at a size no real pitch has, so the first build always builds the segments.
    glm::vec2 linesPitch{-1.0f, -1.0f};
    std::vector<LineSegment> segments;
    std::vector<render::DrawItem> items;
    std::vector<glm::mat4> joints;
    render::WorldBatch world;
    render::SpriteBatch hud;
    // Cleared by build once it has been appended, so an overlay shows for only one frame.
    const render::SpriteBatch* overlay = nullptr;
    formats::FfnFont hudFont;
    uint32_t hudFontTexture = 0;
    std::map<std::string, uint32_t> hudTextures;
    HudGeometry hudGeometry;
    std::array<std::string, 2> teamAbbrev;
    bool hudReady = false;
    render::Frame frame;

    // These return references so that the loaders can assign into the shared textureIds array.
    uint32_t& whiteTex() { return textureIds[12]; }
    uint32_t& greyTex() { return textureIds[13]; }
    uint32_t& checkerTex() { return textureIds[14]; }

    // Loading, in the constructor's order.
    void loadTextures();
    void loadPitch();
    void loadGoals();
    void loadPlayers();
    void loadHud();
    void loadStadium();
    formats::FshFile parseFsh(std::string_view rel) const;
    void placeStatic(const formats::PcmdModel& model, const glm::mat4& matrix, const std::string& placement);

    // Frame building.
    const render::Frame& build(const MatchSnapshot& snapshot, const render::Camera& camera, bool smoothPoses);
    void buildSegments();
    void drawLines(const render::Camera& camera, float focal);
    void drawPlayer(const PlayerView& view, int index, int lod, float metric, bool smoothPoses);
    void drawBall(const BallView& ball, const render::Camera& camera, int yaw16);
    void drawHud(const MatchSnapshot& snapshot, const render::Camera& camera, glm::vec2 pitchSize);
    uint32_t hudTex(const std::string& tag) const;
    const std::map<std::string, uint32_t>& texturesFor(const std::string& kitStem, int suffix, const Look& look);
    // The kit file stem and the look a figure is drawn with at a level's suffix.
    std::pair<std::string, Look> kitFor(const PlayerView& view, int suffix) const;
    void prepareKits(const MatchSnapshot& snapshot);
};

} // namespace vd26::presentation
