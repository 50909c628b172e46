// The match scene's heads-up display: the font, radar art and team
// abbreviations loaded with the scene, and the sprites of every frame.
#include "core/format.hpp"
#include "core/log.hpp"
#include "formats/fcdb_names.hpp"
#include "presentation/match/scene_impl.hpp"

namespace vd26::presentation {

namespace {

// HUD colours are 0xAARRGGBB; sprite colours hold red in the low byte.
uint32_t spriteColour(uint32_t argb)
{
    // Alpha and green stay in place while red and blue swap: 0xFF112233 becomes 0xFF332211.
    return (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

} // namespace

// If FE/ERAS10.FFN fails, the font falls back to eras14bi.ffn from IGFONTS.BIG; a failure there
// leaves loadHud by exception. A tag that MISC8.FSH lacks is skipped without a warning. A team
// index past the name list leaves that side's abbreviation empty.
void MatchScene::Impl::loadHud()
{
    try {
        hudFont = formats::FfnFont::parse(data->file("FE/ERAS10.FFN"));
    } catch (const std::exception& e) {
        log::warn("hud: FE/ERAS10.FFN not loaded ({}) -> IGFONTS eras14bi.ffn", e.what());
        hudFont = formats::FfnFont::parse(data->member("FE/PACK/IGFONTS.BIG", "eras14bi.ffn"));
    }
    hudFontTexture = renderer->createTexture(toImage(hudFont.atlas), render::Wrap::Clamp, "hud:font");

    for (const char* tag : kHudTags) {
        // Tags already in hudTextures are skipped, and MISC8.FSH is parsed once for each tag that
        // is still missing.
        if (hudTextures.contains(tag))
            continue;
        try {
            const formats::FshFile misc = parseFsh("INGAME/MISC/MISC8.FSH");
            if (const formats::FshBitmap* bitmap = taggedBitmap(misc, tag))
                hudTextures[tag] =
                    renderer->createTexture(toImage(*bitmap), render::Wrap::Clamp, std::string("hud:") + tag);
        } catch (const std::exception&) {
            log::warn("hud: MISC8.FSH tag {} not loaded", tag);
        }
    }

    try {
        const auto names = formats::FcdbNames::parse(data->file("COMMON/FCDB_ENG.DBI"));
        const uint32_t sides[2] = {setup.homeTeam, setup.awayTeam};
        for (int side = 0; side < 2; ++side)
            if (sides[side] < names.teamNames.size())
                teamAbbrev[size_t(side)] = names.teamNames[sides[side]].abbreviation;
    } catch (const std::exception& e) {
        log::warn("hud: team abbreviations not loaded ({})", e.what());
    }
    // The HUD is drawn only when the font texture exists and at least one art tag loaded.
    hudReady = hudFontTexture != 0 && !hudTextures.empty();
}

uint32_t MatchScene::Impl::hudTex(const std::string& tag) const
{
    // An empty tag maps to the white texture and "font" to the font atlas; an unknown tag gives 0.
    if (tag.empty())
        return textureIds[12];
    if (tag == "font")
        return hudFontTexture;
    const auto it = hudTextures.find(tag);
    return it == hudTextures.end() ? 0 : it->second;
}

void MatchScene::Impl::drawHud(const MatchSnapshot& snapshot, const render::Camera& camera, glm::vec2 pitchSize)
{
    // The HUD is cleared even when it is not ready, so no sprites from an earlier frame survive.
    hud.vertices.clear();
    hud.draws.clear();
    if (!hudReady)
        return;
    HudView view;
    view.score = snapshot.score;
    view.clock = snapshot.clock;
    view.period = snapshot.period;
    view.names = snapshot.names;
    for (int side = 0; side < 2; ++side)
        if (view.names[size_t(side)].empty())
            view.names[size_t(side)] = teamAbbrev[size_t(side)];
    view.marked = snapshot.marked;
    view.showRadar = snapshot.showRadar;
    view.showScoreboard = snapshot.showScoreboard;
    view.showNames = snapshot.showNames;

    const auto add = [&](const std::vector<HudQuad>& quads) {
        for (const HudQuad& q : quads)
            hud.draw(hudTex(q.tag), {q.dst[0], q.dst[1], q.dst[2], q.dst[3]}, {q.uv[0], q.uv[1], q.uv[2], q.uv[3]},
                     spriteColour(q.argb));
    };
    if (view.showRadar)
        add(layoutRadar(snapshot, pitchSize, hudGeometry));
    if (view.showScoreboard)
        add(layoutScoreboard(view, hudFont, hudGeometry));

    // Projects with a 4:3 aspect onto a 640 × 480 sprite screen.
    const glm::mat4 m = camera.projection(4.0f / 3.0f) * camera.view();
    for (int i = 0; i < kSnapshotPlayers; ++i) {
        const PlayerView& p = snapshot.players[size_t(i)];
        // Numbers are drawn only for visible figures with a non-zero shirt number that are on side
        // 0, are the focus, or are the first marked figure.
        if (!p.visible || p.shirtNumber == 0 || !(p.side == 0 || i == snapshot.focus || i == snapshot.marked[0]))
            continue;
        const glm::vec4 c = m * glm::vec4(p.position.x, p.position.y + 70.0f, p.position.z, 1.0f);
        // Points at or behind the camera plane, with w of 0.001 or less, get no label.
        if (c.w <= 0.001f)
            continue;
        const float sx = (c.x / c.w * 0.5f + 0.5f) * 640.0f;
        // The label sits 70 units above the figure, then shirtHeadPx higher on screen; an NDC x of
        // 0 places it at 320.
        const float sy = (1.0f - (c.y / c.w * 0.5f + 0.5f)) * 480.0f - hudGeometry.shirtHeadPx;
        add(layoutTextCentered(hudFont, std::to_string(p.shirtNumber), sx, sy, hudGeometry.shirtSize,
                               hudGeometry.textColour));
    }
}

} // namespace vd26::presentation
