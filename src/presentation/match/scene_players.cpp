// The player half of the match scene's loading (clips, rig, the four levels
// of detail, the shadow, both sides' looks), the kit and look each figure is
// drawn with, and its cache of kit textures.
#include <exception>
#include <stdexcept>

#include "core/format.hpp"
#include "core/wrap.hpp"
#include "formats/fcdb.hpp"
#include "presentation/match/scene_impl.hpp"
#include "presentation/match/skin.hpp"

namespace vd26::presentation {

// Throws if the animation data, the rig or a usable clip is missing, and throws
// std::invalid_argument for a team index out of range. The kit texture source is made last, after
// both sides' looks.
void MatchScene::Impl::loadPlayers()
{
    if (!sim::loadMatchAnimData(match, data->root))
        throw std::runtime_error("sim::loadMatchAnimData failed");
    if (!match.playerRigLoaded)
        throw std::runtime_error("player rig (INGAME/PLAYER/MODELS/HIG_30.PC) not loaded");
    const auto& clips = match.animData.clips;
    // The loop stops at the first clip that has a payload with keys.
    for (size_t i = 0; i < clips.size() && defaultClip < 0; ++i)
        if (clips[i].payload && clips[i].payload->keyCount != 0)
            defaultClip = static_cast<int32_t>(i);
    if (defaultClip < 0)
        throw std::runtime_error("ANIM.MO: no full-channel clip decoded");

    for (size_t i = 0; i < kLodModels.size(); ++i) {
        PlayerModelSet& set = lods[i];
        set.model = formats::PcmdModel::parse(data->file(vd26::format("INGAME/PLAYER/MODELS/{}.PC", kLodModels[i])));
        set.rig = formats::PlayerRig::fromModel(set.model);
        // Each part becomes its own mesh, named by model stem and two-digit hex material.
        for (const ModelPart& part : buildSkinnedParts(set.model, set.rig, {}, {}, {})) {
            const uint32_t mesh =
                renderer->createMesh(part.mesh, vd26::format("models:{}#{:02x}", kLodModels[i], part.material));
            set.meshes.push_back({part.material, mesh});
        }
    }

    shadow.model = formats::PcmdModel::parse(data->file("INGAME/PLAYER/MODELS/SHADOW.PC"));
    shadow.rig = formats::PlayerRig::fromModel(shadow.model);
    render::MeshData merged;
    for (const ModelPart& part : buildSkinnedParts(shadow.model, shadow.rig, {}, {}, {})) {
        // Each part's indices are shifted by the vertex count already merged: after a 300-vertex
        // part, index 0 becomes 300.
        const auto base = static_cast<uint32_t>(merged.vertices.size());
        merged.vertices.insert(merged.vertices.end(), part.mesh.vertices.begin(), part.mesh.vertices.end());
        merged.skin.insert(merged.skin.end(), part.mesh.skin.begin(), part.mesh.skin.end());
        for (uint32_t i : part.mesh.indices)
            merged.indices.push_back(i + base);
    }
    // The tint replaces every vertex colour, so the whole shadow draws in one colour.
    for (auto& v : merged.vertices)
        v.color = 0x96202020u; // dark grey at alpha 150
    shadow.mesh = renderer->createMesh(merged, "models:SHADOW.PC#tint");

    const formats::FcdbDatabase db = sim::loadFcdb(data->root);
    for (int side = 0; side < 2; ++side) {
        // Cast to int32 so that huge unsigned values turn negative and are rejected along with
        // indices past the team list.
        const auto index = static_cast<int32_t>(side == 0 ? setup.homeTeam : setup.awayTeam);
        if (index < 0 || static_cast<size_t>(index) >= db.teams.size())
            throw std::invalid_argument("team index out of range");
        fcdbTeamIds[size_t(side)] = db.teams[size_t(index)].id;
        for (const auto& player : sim::makeTeamSheet(db, static_cast<unsigned>(index)).players) {
            const Look look = lookOf(player);
            // try_emplace keeps the first look for a key, so a later player with the same shirt
            // number and keyLow is ignored.
            looks[size_t(side)].try_emplace(look.shirtNumber * 256 + look.keyLow, look);
        }
    }
    kits = std::make_unique<KitTextures>(*data);
}

const std::map<std::string, uint32_t>& MatchScene::Impl::texturesFor(const std::string& kitStem, int suffix,
                                                                     const Look& look)
{
    // The face, hair and facial-hair values are passed through wrapIndex before the key is built,
    // so values that wrap the same way share one texture set.
    const std::string key = vd26::format("{}:{}:{}:{}:{}", kitStem, suffix, wrapIndex(look.face, 9),
                                         wrapIndex(look.hair, 13), wrapIndex(look.facialHair, 6));
    if (auto it = kitCache.find(key); it != kitCache.end())
        return it->second;
    std::map<std::string, uint32_t> ids;
    // If imagesFor throws, nothing is cached, so the same key is tried again on the next use.
    for (const auto& [shape, image] : kits->imagesFor(kitStem, suffix, look))
        ids[shape] = renderer->createTexture(image, render::Wrap::Repeat, "player:" + key + ":" + shape);
    return kitCache.emplace(key, std::move(ids)).first->second;
}

// A keyLow of 128 or more counts as unset. Role 2 takes official kit 0 and role 1 a goalkeeper
// kit, each defaulting keyLow to 0 and 1 respectively. Other figures look up shirt * 256 + keyLow,
// then shirt * 256; with no match they get a default look carrying their shirt number. Side 1 asks
// kitFile for the away kit.
std::pair<std::string, Look> MatchScene::Impl::kitFor(const PlayerView& view, int suffix) const
{
    const bool unset = view.keyLow >= 128;
    const int side = view.side & 1;
    Look look{0, 1, 0, 0, 0, 0};
    if (view.role == 2) {
        look.keyLow = unset ? 0 : view.keyLow & 3;
        return {kits->officialKitFile(0), look};
    }
    if (view.role == 1) {
        look.keyLow = unset ? 1 : view.keyLow & 3;
        return {kits->gkKitFile(fcdbTeamIds[size_t(side)] % 6, suffix), look};
    }
    const auto& table = looks[size_t(side)];
    auto it = table.find(view.shirtNumber * 256 + (unset ? -1 : view.keyLow & 3));
    if (it == table.end())
        it = table.find(view.shirtNumber * 256);
    if (it != table.end()) {
        look = it->second;
        if (!unset)
            look.keyLow = view.keyLow & 3;
    } else {
        look.keyLow = unset ? 1 : view.keyLow & 3;
        look.shirtNumber = view.shirtNumber;
    }
    return {kits->kitFile(fcdbTeamIds[size_t(side)], side == 1), look};
}

// Covers every snapshot figure at every suffix; anything already in kitCache returns at once.
void MatchScene::Impl::prepareKits(const MatchSnapshot& snapshot)
{
    for (const PlayerView& view : snapshot.players)
        for (const int suffix : kLodSuffixes) {
            const auto [stem, look] = kitFor(view, suffix);
            // A kit that cannot be made now is left to the frame that draws
            // it, which reports it as it would have without this.
            try {
                texturesFor(stem, suffix, look);
            } catch (const std::exception&) {
            }
        }
}

} // namespace vd26::presentation
