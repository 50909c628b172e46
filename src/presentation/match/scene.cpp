/*
 * Builds and draws a match scene. The constructor loads everything in a fixed order: shared
 * textures, pitch, goals and corner flags, players, HUD, and the stadium when asked. Static meshes
 * go into staticItems with their textures, and loadTextures must run first, because placeStatic
 * falls back to its checker and looks up its MISC8 textures. Per frame, build, prepareKits and the
 * HUD and overlay setters pass straight to Impl. Errors while loading throw, except in
 * loadStadium, which turns stadium art off and carries on.
 */
#include "presentation/match/scene.hpp"

#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "core/format.hpp"
#include "core/log.hpp"
#include "formats/refpack.hpp"
#include "presentation/match/scene_impl.hpp"
#include "presentation/match/skin.hpp"

namespace vd26::presentation {

namespace {

// A draw item with full brightness; the other fields come from the caller.
render::DrawItem staticItem(uint32_t mesh, uint32_t texture, render::Blend blend, float cutoff, bool doubleSided,
                            const glm::mat4& model)
{
    render::DrawItem item;
    item.mesh = mesh;
    item.texture = texture;
    item.blend = blend;
    item.alphaCutoff = cutoff;
    item.doubleSided = doubleSided;
    item.brightness = 1.0f;
    item.model = model;
    return item;
}

// Highest minus lowest vertex height over every node, and the lowest.
std::pair<float, float> heightSpan(const formats::PcmdModel& model)
{
    // The first vertex seeds both bounds; a model without vertices gives {0, 0}. Heights from -2
    // to 150 give {152, -2}.
    bool any = false;
    float lo = 0, hi = 0;
    for (const auto& node : model.nodes)
        for (const auto& v : node.vertices) {
            lo = any ? std::min(lo, v[1]) : v[1];
            hi = any ? std::max(hi, v[1]) : v[1];
            any = true;
        }
    return {hi - lo, lo};
}

} // namespace

MatchScene::MatchScene(render::Renderer& renderer, const GameData& data, const MatchSetup& setup)
    : impl_(std::make_unique<Impl>()), setup_(setup)
{
    Impl& s = *impl_;
    s.renderer = &renderer;
    s.data = &data;
    s.setup = setup;
    // The pitch size is set before the loaders, which place meshes by it.
    s.pitch = pitchDimensions(setup.pitchType);
    // Checked before any texture is created, so a rejected setup leaves the renderer untouched.
    if (setup.homeTeam == setup.awayTeam)
        throw std::invalid_argument("the two sides need distinct FCDB team indices");
    s.loadTextures();
    s.loadPitch();
    s.loadGoals();
    s.loadPlayers();
    s.loadHud();
    // loadStadium catches its own failures and clears setup.loadStadium.
    if (s.setup.loadStadium)
        s.loadStadium();
}

// Defined here, where Impl is a complete type, as unique_ptr's deleter needs.
MatchScene::~MatchScene() = default;

const render::Frame& MatchScene::build(const MatchSnapshot& snapshot, const render::Camera& camera, bool smoothPoses)
{
    return impl_->build(snapshot, camera, smoothPoses);
}

void MatchScene::prepareKits(const MatchSnapshot& snapshot)
{
    impl_->prepareKits(snapshot);
}

void MatchScene::setHudGeometry(const HudGeometry& geometry)
{
    impl_->hudGeometry = geometry;
}

void MatchScene::pushOverlay(const render::SpriteBatch& overlay)
{
    // Only the address is kept; the batch must stay alive as long as the scene draws it.
    impl_->overlay = &overlay;
}

std::pair<uint16_t, uint16_t> MatchScene::teamIds() const
{
    return {impl_->fcdbTeamIds[0], impl_->fcdbTeamIds[1]};
}

const formats::AnimClip& MatchScene::clip(int index) const
{
    const auto& clips = impl_->match.animData.clips;
    // An index out of range and a clip slot without payload both throw std::out_of_range.
    if (index < 0 || static_cast<size_t>(index) >= clips.size() || !clips[size_t(index)].payload)
        throw std::out_of_range(vd26::format("no ANIM.MO clip at index {}", index));
    return *clips[size_t(index)].payload;
}

formats::FshFile MatchScene::Impl::parseFsh(std::string_view rel) const
{
    // Files may be stored RefPack-packed or plain; both parse the same way.
    const auto bytes = formats::refpack::decompressIfNeeded(data->file(rel));
    return formats::FshFile::parse(bytes);
}

void MatchScene::Impl::loadTextures()
{
    whiteTex() = renderer->createTexture({1, 1, {0xFF, 0xFF, 0xFF, 0xFF}}, render::Wrap::Clamp, "white");
    greyTex() = renderer->createTexture({1, 1, {0x20, 0x20, 0x20, 0xFF}}, render::Wrap::Clamp, "player:z4");
    render::Image checker{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Magenta where exactly one of x < 4 and y < 4 holds, i.e. the top-right and
            // bottom-left 4×4 quarters, black elsewhere; Repeat tiles it across any mesh.
            const bool magenta = (x < 4) != (y < 4);
            checker.pixels.insert(checker.pixels.end(), {uint8_t(magenta ? 0xFF : 0), 0, uint8_t(magenta ? 0xFF : 0), 0xFF});
        }
    checkerTex() = renderer->createTexture(checker, render::Wrap::Repeat, "checker");

    const formats::FshFile misc16 = parseFsh("INGAME/MISC/MISC16.FSH");
    // All twelve shapes bl00 to bl11 are required; the first missing one throws.
    for (int k = 0; k < 12; ++k) {
        const auto image = fshImage(misc16, vd26::format("bl{:02}", k));
        if (!image)
            throw std::runtime_error(vd26::format("MISC16.FSH: bl{} missing", k));
        textureIds[size_t(k)] = renderer->createTexture(*image, render::Wrap::Clamp, vd26::format("misc16:bl{:02}", k));
    }

    const formats::FshFile misc = parseFsh("INGAME/MISC/MISC8.FSH");
    // Tags absent from MISC8 are skipped here; only the first kRequiredMisc8 tags are checked
    // below, after the others are already created.
    for (const char* tag : kMisc8Tags)
        if (const formats::FshBitmap* bitmap = taggedBitmap(misc, tag))
            misc8[tag] = renderer->createTexture(toImage(*bitmap), render::Wrap::Clamp, std::string("misc8:") + tag);
    for (size_t i = 0; i < kRequiredMisc8; ++i)
        if (!misc8.contains(kMisc8Tags[i]))
            throw std::runtime_error(std::string("MISC8.FSH: tag ") + kMisc8Tags[i] + " missing");
}

void MatchScene::Impl::loadPitch()
{
    // The turf number is clamped to 0..4, and turf 0 is the fallback. A file that exists but has
    // no TT01 entry moves on to the next choice, while a file that fails to parse throws.
    const int n = std::clamp(setup.turf, 0, 4);
    std::optional<render::Image> tile;
    for (int c : {n, 0}) {
        const std::string name = vd26::format("INGAME/MISC/TURFS0P{}.PAK", c);
        if (!data->exists(name))
            continue;
        tile = fshImage(parseFsh(name), "TT01");
        if (tile)
            break;
    }
    if (!tile)
        throw std::runtime_error("no TURFS0P*.PAK TT01 surface tile");
    // The debug name carries the requested number even when turf 0 supplied the tile.
    const uint32_t turf = renderer->createTexture(*tile, render::Wrap::Repeat, vd26::format("turf{}:TT01", n));

    const auto ground = [&](glm::vec2 size, float y, uint32_t colour, const char* name) {
        const float w = size.x, l = size.y;
        render::MeshData m;
        const glm::vec3 up(0, 1, 0);
        // Texture coordinates are world units over 96, so the tile repeats every 96 units: a width
        // of 4800 repeats it 50 times.
        m.vertices = {{{-w / 2, y, l / 2}, up, {0, l / 96}, colour},
                      {{-w / 2, y, -l / 2}, up, {0, 0}, colour},
                      {{w / 2, y, -l / 2}, up, {w / 96, 0}, colour},
                      {{w / 2, y, l / 2}, up, {w / 96, l / 96}, colour}};
        m.indices = {0, 2, 1, 0, 3, 2};
        const uint32_t mesh = renderer->createMesh(m, name);
        staticItems.push_back(staticItem(mesh, turf, render::Blend::Opaque, 0, false, glm::mat4(1.0f)));
    };
    // Pitch types up to 3 get their own size plus 2112 across and 2592 along; other types get a
    // fixed 5760 by 7680.
    const glm::vec2 runoff = setup.pitchType <= 3 ? pitchDimensions(setup.pitchType) + glm::vec2(2112, 2592)
                                                  : glm::vec2(5760, 7680);
    // The runoff lies just below the grass, so the two never share a plane, and it uses a grey
    // vertex colour on the same turf texture.
    ground(runoff, -0.2f, 0xFF808080u, "runoff");
    ground(pitch, 0.0f, 0xFFFFFFFFu, "grass");
}

void MatchScene::Impl::placeStatic(const formats::PcmdModel& model, const glm::mat4& matrix,
                                   const std::string& placement)
{
    for (const ModelPart& part : buildStaticParts(model, {}, {})) {
        // A material value past the list, or a name that is no MISC8 tag,
        // shows the checker.
        uint32_t texture = checkerTex();
        // A material index past the list keeps the checker.
        if (part.material < model.materials.size())
            if (auto it = misc8.find(std::string(trimTagS(model.materials[part.material].name))); it != misc8.end())
                texture = it->second;
        const uint32_t mesh = renderer->createMesh(part.mesh, vd26::format("{}#{:02x}", placement, part.material));
        // Parts are drawn double-sided and translucent, with a cutoff just above zero alpha.
        staticItems.push_back(staticItem(mesh, texture, render::Blend::Translucent, 0.5f / 255.0f, true, matrix));
    }
}

void MatchScene::Impl::loadGoals()
{
    static constexpr const char* kArchive = "INGAME/PLAYER/MODELS/MODELS2.PAK";
    // A flat or empty model cannot be scaled to its height: it keeps its own
    // size and stands where it is.
    const auto fit = [](const formats::PcmdModel& model, const char* name, float height) {
        // The scale maps the model's height span onto `height`, and the offset lifts its lowest
        // vertex to y = 0. A span of 76 from -1 up, fitted to 152, gives scale 2 and offset 2.
        const auto [span, lowest] = heightSpan(model);
        // Written as !(span > 0) so that a NaN span is caught too.
        if (!(span > 0)) {
            log::warn("{}: model has no height, drawn unscaled", name);
            return std::pair<float, float>{1.0f, 0.0f};
        }
        const float s = height / span;
        return std::pair<float, float>{s, -lowest * s};
    };
    for (const char* name : {"net.pc", "net_b.pc", "net_l.pc", "net_r.pc"}) {
        const auto model = formats::PcmdModel::parse(data->member(kArchive, name));
        // Nets take only the scale; their offset is ignored. The far end's copy turns half a
        // circle about y to face the other way.
        const float s = fit(model, name, 152.0f).first;
        for (int end = 0; end < 2; ++end) {
            glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, end == 0 ? pitch.y / 2 : -pitch.y / 2));
            m = glm::rotate(m, end == 0 ? 0.0f : glm::pi<float>(), glm::vec3(0, 1, 0));
            m = glm::scale(m, glm::vec3(s));
            placeStatic(model, m, vd26::format("models2:{}#{}", name, end));
        }
    }
    const auto flag = formats::PcmdModel::parse(data->member(kArchive, "cflag.pc"));
    // Flags use both: the offset becomes the height at which each flag stands.
    const auto [s, h] = fit(flag, "cflag.pc", 96.0f);
    const float w = pitch.x / 2, l = pitch.y / 2;
    const glm::vec2 corners[4] = {{w, l}, {-w, l}, {w, -l}, {-w, -l}};
    for (int i = 0; i < 4; ++i) {
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(corners[i].x, h, corners[i].y)),
                                       glm::vec3(s));
        placeStatic(flag, m, vd26::format("models2:cflag.pc#{}", i));
    }
}

void MatchScene::Impl::loadStadium()
{
    try {
        // The stadium number wraps modulo 14; night value 1 picks the 'N' archive and every other
        // value 'D'.
        const std::string archive = vd26::format("INGAME/STADIUM/{}___{}.BIG", kStadiumBases[setup.stadium % 14],
                                                 setup.night == 1 ? 'N' : 'D');
        const auto fshBytes = data->member(archive, "stadium0.fsh");
        const auto textures = formats::FshFile::parse(fshBytes);
        // Of two entries of one name the later is the one the stands show.
        // Its texture is made under the name only once, since a second
        // texture of a known debug name would come back as the first.
        std::vector<std::pair<std::string, const formats::FshBitmap*>> latest;
        for (const auto& entry : textures.entries)
            if (entry.bitmap) {
                const std::string name(trimTagS(entry.name));
                // A later entry of a known name replaces the kept bitmap but keeps its first
                // position.
                const auto same = std::find_if(latest.begin(), latest.end(), [&](const auto& e) { return e.first == name; });
                if (same == latest.end())
                    latest.emplace_back(name, &*entry.bitmap);
                else
                    same->second = &*entry.bitmap;
            }
        std::map<std::string, uint32_t> byName;
        for (const auto& [name, bitmap] : latest)
            byName[name] = renderer->createTexture(toImage(*bitmap), render::Wrap::Repeat, archive + ":" + name);
        // The negative x factor mirrors the stands across x; all three axes scale by 103.75.
        const glm::mat4 place = glm::scale(glm::mat4(1.0f), glm::vec3(-103.75f, 103.75f, 103.75f));
        for (const char* stand : {"stad_n.pc", "stad_s.pc", "stad_e.pc", "stad_w.pc"}) {
            const auto model = formats::PcmdModel::parse(data->member(archive, stand));
            for (const ModelPart& part : buildStaticParts(model, {}, {})) {
                const std::string name = part.material < model.materials.size()
                                             ? std::string(trimTagS(model.materials[part.material].name))
                                             : std::string();
                // A material with no texture of its name, or past the list, gets the checker and a
                // warning.
                uint32_t texture = checkerTex();
                if (auto it = byName.find(name); it != byName.end())
                    texture = it->second;
                else
                    log::warn("{}: stadium texture '{}' not found", archive, name);
                const uint32_t mesh =
                    renderer->createMesh(part.mesh, vd26::format("{}#{}#{:02x}", archive, stand, part.material));
                staticItems.push_back(staticItem(mesh, texture, render::Blend::Opaque, 0.5f / 255.0f, true, place));
            }
        }
    } catch (const std::exception& e) {
        // Any failure disables the stadium; items already added for earlier stands stay in
        // staticItems.
        setup.loadStadium = 0;
        log::warn("stadium art disabled: {}", e.what());
    }
}

} // namespace vd26::presentation
