// Building one frame of the match scene: pitch markings, the 23 figures by
// size on screen with levels of detail and shadows, the ball and its shadow,
// the HUD and an overlay.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "core/format.hpp"
#include "core/log.hpp"
#include "presentation/match/float_to_int.hpp"
#include "presentation/match/pose.hpp"
#include "presentation/match/scene_impl.hpp"
#include "presentation/match/scene_rules.hpp"

namespace vd26::presentation {

namespace {

// One figure's sort entry. index keeps the snapshot slot, so itemLod and itemShadow stay with the
// figure after sorting.
struct Item {
    const PlayerView* view;
    int index;
    float metric;
};

// Used for line quads and ball sprites. A cutoff of 0 is passed for lines and the ball shadow,
// 0.5/255 for the ball itself.
render::Material worldMaterial(uint32_t texture, float cutoff)
{
    render::Material m;
    m.texture = texture;
    m.blend = render::Blend::Translucent;
    m.alphaCutoff = cutoff;
    m.doubleSided = true;
    m.brightness = 1.0f;
    return m;
}

} // namespace

// The order is fixed: pitch check, reset of the per-frame buffers, lines, figures from largest
// metric down, ball, HUD, overlay, then the frame fields. The frame it returns holds items,
// joints, world and hud, which the next call clears.
const render::Frame& MatchScene::Impl::build(const MatchSnapshot& snapshot, const render::Camera& camera,
                                              bool smoothPoses)
{
    // A snapshot with a zero or negative dimension keeps the last size; for example, {0, 6800}
    // leaves the pitch as it was.
    const glm::vec2 size = snapshot.pitchSize.x > 0 && snapshot.pitchSize.y > 0 ? snapshot.pitchSize : pitch;
    // Written so that a NaN counts as a change.
    if (!(size.x == linesPitch.x && size.y == linesPitch.y)) {
        linesPitch = size;
        pitch = size;
        buildSegments();
    }
    // Static art goes first each frame; figures are then appended after it.
    items = staticItems;
    joints.clear();
    world.vertices.clear();
    world.draws.clear();

    // The same focal value drives both the line widths and every figure's LOD metric.
    const float focal = focalLength(camera);
    drawLines(camera, focal);

    std::array<Item, 23> sorted;
    for (int i = 0; i < 23; ++i) {
        const PlayerView& v = snapshot.players[size_t(i)];
        sorted[size_t(i)] = {&v, i, lodMetric(v.position, camera, focal)};
    }
    // The sort is descending and stable, so the largest metrics get their level first and ties
    // keep snapshot order. used counts the figures already given each level and is passed to
    // chooseLod with the figure's last level.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) { return a.metric > b.metric; });
    std::array<int, 4> used{};
    for (const Item& item : sorted) {
        const int level = chooseLod(itemLod[size_t(item.index)], item.metric, used);
        ++used[size_t(level)];
        itemLod[size_t(item.index)] = level;
        // An override of 0 to 3 or more forces the drawn level, capped at 3. itemLod still records
        // the chosen level, so the next frame starts from that level rather than the override.
        const int drawn = item.view->lodOverride >= 0 ? std::min<int>(item.view->lodOverride, 3) : level;
        drawPlayer(*item.view, item.index, drawn, item.metric, smoothPoses);
    }

    drawBall(snapshot.ball, camera, cameraYaw16(camera));
    drawHud(snapshot, camera, size);

    // Overlay vertices go after the HUD's, and each draw's first index is moved by the HUD's
    // vertex count: with 120 HUD vertices, an overlay draw at 0 becomes 120.
    if (overlay) {
        const auto base = static_cast<uint32_t>(hud.vertices.size());
        hud.vertices.insert(hud.vertices.end(), overlay->vertices.begin(), overlay->vertices.end());
        for (render::SpriteDraw d : overlay->draws) {
            d.first += base;
            hud.draws.push_back(d);
        }
        overlay = nullptr;
    }

    frame.camera = camera;
    frame.items = items;
    // The 2D layer, overlay included, is handed over only while the radar or the scoreboard is
    // shown.
    frame.ui = snapshot.showRadar || snapshot.showScoreboard ? &hud : nullptr;
    // A night value of exactly 1 gives the dark sky; any other value gives the day sky.
    frame.sky = snapshot.night == 1 ? glm::vec4(0.05f, 0.07f, 0.12f, 1.0f) : glm::vec4(0.36f, 0.55f, 0.75f, 1.0f);
    frame.joints = joints;
    frame.world = &world;
    // The fog colour and range are zeroed and no background is set, every frame.
    frame.fogColor = glm::vec3(0.0f);
    frame.fogStart = 0;
    frame.fogEnd = 0;
    frame.background = nullptr;
    return frame;
}

// x runs across the pitch and z along it, with the goal lines at ±b. Each pass of the e loop
// mirrors one end: the big box at ±1056 reaching 864 in, a 16-wide spot mark at 576 in, and the
// small box at ±480 reaching 288 in. For a 6800 × 10400 pitch, b is 5200 and the big box's inner
// edge lies at z 4336.
void MatchScene::Impl::buildSegments()
{
    segments.clear();
    const float b = pitch.y / 2, w = pitch.x / 2;
    const auto add = [&](float x0, float z0, float x1, float z1) {
        segments.push_back({{x0, kLineHeight, z0}, {x1, kLineHeight, z1}});
    };
    for (float e : {1.0f, -1.0f}) {
        add(-1056, b * e, -1056, (b - 864) * e);
        add(-1056, (b - 864) * e, 1056, (b - 864) * e);
        add(1056, (b - 864) * e, 1056, b * e);
        add(-8, (b - 576) * e, 8, (b - 576) * e);
        add(-480, b * e, -480, (b - 288) * e);
        add(-480, (b - 288) * e, 480, (b - 288) * e);
        add(480, (b - 288) * e, 480, b * e);
    }
    add(0, b - 24, 0, b - 456);
    // A centre circle of radius 480, drawn as 24 chords of 15 degrees each (pi/12).
    for (int i = 0; i < 24; ++i) {
        const double t0 = i * 2 * std::numbers::pi / 24, t1 = t0 + std::numbers::pi / 12;
        add(float(480 * std::sin(t0)), float(480 * std::cos(t0)), float(480 * std::sin(t1)),
            float(480 * std::cos(t1)));
    }
    // The halfway line at z 0, followed by the four boundary lines.
    add(-w, 0, w, 0);
    add(-w, -b, w, -b);
    add(w, -b, w, b);
    add(w, b, -w, b);
    add(-w, b, -w, -b);
}

void MatchScene::Impl::drawLines(const render::Camera& camera, float focal)
{
    const render::Material material = worldMaterial(whiteTex(), 0);
    const glm::mat4 v = camera.view();
    // Gives a point's view-space z, read from the third row of glm's column-major view matrix.
    const auto depth = [&](glm::vec3 p) { return v[0][2] * p.x + v[1][2] * p.y + v[2][2] * p.z + v[3][2]; };
    for (const LineSegment& seg : segments) {
        // Markings lie on the ground, so only x and z set the direction. Zero-length segments are
        // skipped before the division by length.
        const float dx = seg.b.x - seg.a.x, dz = seg.b.z - seg.a.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length == 0)
            continue;
        const glm::vec3 along = glm::vec3(dx, 0, dz) / length;
        // along turned a quarter turn about y: the horizontal direction in which the width is laid
        // out.
        const glm::vec3 s = glm::vec3(-dz, 0, dx) / length;
        // The angle at which a line's width is seen changes along a long
        // line (a touchline passes the camera), so the line is drawn in
        // pieces, each widened for its own ends.
        // (A pitch size from outside may be absurd: at most 64 pieces.)
        const int pieces = std::clamp(toIntSaturated(std::ceil(length / kLinePiece)), 1, 64);
        for (int k = 0; k < pieces; ++k) {
            const glm::vec3 a = seg.a + (seg.b - seg.a) * (float(k) / float(pieces));
            // The last piece ends exactly at seg.b, so rounding cannot leave a gap before the next
            // segment.
            const glm::vec3 b = k + 1 == pieces ? seg.b : seg.a + (seg.b - seg.a) * (float(k + 1) / float(pieces));
            const float z0 = depth(a), z1 = depth(b);
            // A piece is skipped only when both of its ends have a view depth of 1 or less.
            if (z0 <= 1 && z1 <= 1)
                continue;
            // Half a pixel and a bit at each end's depth, widened for the
            // angle at which the width is seen, so that a line across the
            // view does not thin out to nothing.
            LineStyle style = lineStyle(z0, z1, focal);
            style.w0 *= lineWidening(along, camera.eye, a);
            style.w1 *= lineWidening(along, camera.eye, b);
            // The segment's own ends reach on by half the width, so that
            // where the markings meet at an angle (box corners, the circle's
            // chords) no notch opens between them.
            const glm::vec3 a1 = k == 0 ? a - along * style.w0 : a;
            const glm::vec3 b1 = k + 1 == pieces ? b + along * style.w1 : b;
            // The quad's corners run a+, a−, b−, b+ around the piece. The full white texture is
            // tinted by the style's colour.
            world.quad(material, {a1 + style.w0 * s, a1 - style.w0 * s, b1 - style.w1 * s, b1 + style.w1 * s},
                       {0, 0, 1, 1}, style.colour);
        }
    }
}

// Nothing is drawn, and the shadow state is not updated, when the figure is hidden, its clip index
// is out of range or its clip has no keys. Every part and the shadow use the same joint palette,
// found at firstJoint.
void MatchScene::Impl::drawPlayer(const PlayerView& view, int index, int lod, float metric, bool smoothPoses)
{
    if (!view.visible)
        return;
    const int clipIndex = view.clip >= 0 ? view.clip : defaultClip;
    const auto& clips = match.animData.clips;
    if (clipIndex < 0 || static_cast<size_t>(clipIndex) >= clips.size())
        return;
    const auto& payload = clips[size_t(clipIndex)].payload;
    if (!payload || payload->keyCount == 0)
        return;

    // The second option is true when smoothPoses is false, which per the header blends poses in
    // sixteenths of a frame.
    const LocalPose pose = samplePose(match.playerRig, *payload, view.clip >= 0 ? view.clipTime : 0.0f,
                                      {view.mirror != 0, !smoothPoses, false});
    JointPalette palette = jointPalette(pose);
    palette[4] = palette[4] * glm::scale(glm::mat4(1.0f), glm::vec3(1.03f)); // the head a little larger
    const auto firstJoint = static_cast<uint32_t>(joints.size());
    joints.insert(joints.end(), palette.begin(), palette.end());

    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(view.position.x, 0, view.position.z));
    // facing counts 1024 steps to a full turn; 256, for example, turns the figure a quarter turn.
    model = glm::rotate(model, view.facing * 2.0f * std::numbers::pi_v<float> / 1024.0f, glm::vec3(0, 1, 0));
    model = glm::scale(model, glm::vec3(0.25f));

    // The one level picks the kit suffix, the texture map and the mesh set alike.
    const int suffix = kLodSuffixes[size_t(lod)];
    const auto [stem, look] = kitFor(view, suffix);
    const auto& textures = texturesFor(stem, suffix, look);

    const PlayerModelSet& set = lods[size_t(lod)];
    for (const PartMesh& part : set.meshes) {
        // A part shows grey when its material's valueA is 0 and the kit texture named by the
        // material's tag when there is one. Otherwise it keeps the checker and the miss is warned
        // about once.
        uint32_t texture = checkerTex();
        // A material value past the list has no name and shows the checker.
        if (part.material < set.model.materials.size()) {
            const auto& material = set.model.materials[part.material];
            const std::string name(trimTagS(material.name));
            if (material.valueA == 0) {
                texture = greyTex();
            } else if (auto it = textures.find(name); it != textures.end()) {
                texture = it->second;
            } else if (warnedKits.insert(vd26::format("{}:{}:{}", stem, name, suffix)).second) {
                log::warn("kit atlas {}: no texture for model tag '{}' (LOD {})", stem, material.name, suffix);
            }
        }
        render::DrawItem item;
        item.mesh = part.mesh;
        item.texture = texture;
        item.blend = render::Blend::Opaque;
        item.alphaCutoff = 0.5f / 255.0f;
        item.model = model;
        item.firstJoint = firstJoint;
        items.push_back(item);
    }

    // shadowOn receives the figure's previous shadow state along with the metric.
    itemShadow[size_t(index)] = shadowOn(itemShadow[size_t(index)], metric);
    if (itemShadow[size_t(index)]) {
        render::DrawItem item;
        item.mesh = shadow.mesh;
        item.texture = whiteTex();
        item.blend = render::Blend::Translucent;
        item.doubleSided = true;
        // The shadow mesh is skinned by the figure's joints and then slanted by shadowSlant after
        // the model transform.
        item.model = shadowSlant(view.position.x, view.position.z) * model;
        item.firstJoint = firstJoint;
        items.push_back(item);
    }
}

void MatchScene::Impl::drawBall(const BallView& ball, const render::Camera& camera, int yaw16)
{
    if (!ball.visible)
        return;
    const auto [right, up] = camera.axes();
    const float d = glm::length(ball.position - camera.eye);
    // The sprite shrinks with distance from the eye: 2000 gives 9, over 2500 gives 8, and 1750 or
    // less gives 10.
    const float r = d > 2500 ? 8.0f : d > 1750 ? 9.0f : 10.0f;
    const uint8_t b = ballFrame(ball.spin, yaw16, ball.frameRow);
    if (const auto at = ballShadowPoint(ball.position)) {
        const float sx = at->x, sz = at->y;
        // The shadow is a 12 × 12 quad at height 0.5, drawn only when ballShadowPoint yields a
        // point. at() throws if "mshd" is missing from misc8.
        world.quad(worldMaterial(misc8.at("mshd"), 0),
                   {glm::vec3(sx - 6, 0.5f, sz + 6), glm::vec3(sx - 6, 0.5f, sz - 6), glm::vec3(sx + 6, 0.5f, sz - 6),
                    glm::vec3(sx + 6, 0.5f, sz + 6)},
                   {0, 0, 1, 1}, 0xFFFFFFFFu);
    }
    // Bit 0x80 of the frame byte mirrors the sprite by swapping u; the low four bits index
    // textureIds.
    const glm::vec4 uv = b & 0x80 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1);
    world.billboard(worldMaterial(textureIds[b & 15], 0.5f / 255.0f), ball.position + glm::vec3(0, 1, 0),
                    glm::vec2(r), right, up, uv, 0xFFFFFFFFu);
}

} // namespace vd26::presentation
