#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "fixtures/temp_dir.hpp"
#include "formats/pcmd.hpp"
#include "kit/recording_renderer.hpp"
#include "kit/scene_fixture.hpp"
#include "presentation/match/game_data.hpp"
#include "presentation/match/pose.hpp"
#include "presentation/match/scene.hpp"
#include "presentation/match/scene_rules.hpp"
#include "sim/data/data.hpp"

using namespace vd26;
using namespace vd26::presentation;
using testkit::RecordingRenderer;

namespace {

TEST(SceneRules, LevelOfDetail)
{
    struct Case {
        int previous;
        float metric;
        std::array<int, 4> used;
        int level;
    };
    const Case cases[] = {
        {0, 70, {}, 0},           // stays above 60
        {0, 60, {}, 1},           // leaves level 0 at 60
        {0, 50, {}, 1},
        {0, 10, {}, 2},
        {0, 10, {0, 0, 8, 0}, 3}, // level 2 already holds 8 figures
        {1, 50, {4, 0, 0, 0}, 1}, // level 0's count is no cap
        {1, 86, {}, 0},           // promotes above 85 from level 1
        {2, 100, {}, 0},          // two levels in one frame
        {2, 46, {}, 1},
        {2, 45, {}, 2},
        {3, 21, {}, 2},           // level 3 is left as soon as the rule allows
        {1, 20, {0, 0, 8, 0}, 3},
        {0, 0, {}, 2},            // behind the camera
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseLod(c.previous, c.metric, c.used), c.level) << c.previous << " at " << c.metric;

    const std::pair<bool, float> shadows[] = {{false, 60}, {false, 61}, {true, 45}, {true, 44.9f}, {true, 0}};
    const bool on[] = {false, true, true, false, false};
    for (size_t i = 0; i < std::size(shadows); ++i)
        EXPECT_EQ(shadowOn(shadows[i].first, shadows[i].second), on[i]) << i;
}

TEST(SceneRules, BallFrameShadowAndLines)
{
    EXPECT_EQ(ballFrame(0, 0, 0), 0x07);
    EXPECT_EQ(ballFrame(128, 0, 0), 0x8B) << "column 1, frame 11 mirrored";
    EXPECT_EQ(ballFrame(0, 0, 9), 0x04) << "rows clamp to 3";
    EXPECT_EQ(ballFrame(std::numeric_limits<float>::quiet_NaN(), 0, 0), 0x07) << "a spin that is no number reads as 0";
    render::Camera alongX = testkit::matchCamera({0, 100, 0}, {500, 0, 0}, 40);
    EXPECT_EQ(cameraYaw16(alongX), 16384);

    EXPECT_EQ(ballShadowPoint({30, 0, -40}), glm::vec2(30, -40));
    const auto high = ballShadowPoint({0, 11520, 0});
    ASSERT_TRUE(high);
    EXPECT_FLOAT_EQ(high->x, -10800) << "half way up, the shadow lies as far beyond";
    for (float y : {23040.0f, 30000.0f})
        EXPECT_FALSE(ballShadowPoint({0, y, 0})) << "no ground point at or above the light";

    // focal 659 (40 degrees): 0.6 pixels reach 1.25 units at depth 1373.
    const float focal = 240.0f / std::tan(glm::radians(20.0f));
    const LineStyle near = lineStyle(1300, 1300, focal), far = lineStyle(1500, 1600, focal),
                    mixed = lineStyle(1300, 3000, focal);
    EXPECT_EQ(near.colour, kNearLine);
    EXPECT_EQ(near.w0, 1.25f);
    EXPECT_EQ(far.colour, kFarLine);
    EXPECT_FLOAT_EQ(far.w1, 1600 * 0.6f / focal);
    EXPECT_EQ(mixed.colour, kNearLine);
    EXPECT_FLOAT_EQ(mixed.w1, 3000 * 0.6f / focal);
    EXPECT_EQ(lineStyle(-50, 1300, focal).w0, 1.25f);

    // A line's width is seen at the angle between the ground and the plane
    // through the line and the eye.
    struct Widening { const char* what; glm::vec3 along; glm::vec3 eye; float factor; };
    const float e30 = 1000 * std::tan(glm::radians(30.0f));
    const Widening widenings[] = {
        {"seen from straight above", {1, 0, 0}, {0, 500, 0}, 1},
        {"along the view", {1, 0, 0}, {-1000, e30, 0}, 1},
        {"across the view from 30 degrees up", {0, 0, 1}, {-1000, e30, 0}, 2},
        {"across the view from the ground: at most 5", {0, 0, 1}, {-1000, 1, 0}, 5},
        // The eye stands 1000 sin 45 to the side of the line and e30 high:
        // the plane rises e30 over a slant of the two's hypotenuse.
        {"at 45 degrees", glm::normalize(glm::vec3(1, 0, 1)), {-1000, e30, 0},
         std::hypot(1000 * std::sqrt(0.5f), e30) / e30},
        {"the eye on the line", {1, 0, 0}, {0, 0, 0}, 1},
    };
    for (const auto& c : widenings)
        EXPECT_NEAR(lineWidening(c.along, c.eye, {0, 0, 0}), c.factor, 1e-4) << c.what;

    const glm::mat4 s = shadowSlant(10800, 8000 + 23040);
    const glm::vec4 p = s * glm::vec4(0, 10, 0, 1);
    EXPECT_FLOAT_EQ(p.y, 0.4f);
    EXPECT_FLOAT_EQ(p.z, 10.0f) << "slanted away from the light by its height";
}

class Frames : public ::testing::Test {
protected:
    static const GameData& data()
    {
        static const GameData d(fixtures::sharedTree());
        return d;
    }
    RecordingRenderer r;
    MatchScene scene{r, data(), testkit::defaultSetup()};
    render::Camera camera = testkit::matchCamera({0, 300, -900}, {0, 0, 0}, 40);

    // How many figures a frame draws with each level's meshes.
    std::array<int, 4> figuresByLevel(const render::Frame& f) const
    {
        std::array<int, 4> n{};
        const char* stems[4] = {"SHI_10", "HIG_30", "MED_70", "LOW_90"};
        for (int l = 0; l < 4; ++l) {
            const unsigned shirt = r.meshId(std::string("models:") + stems[l] + "#00");
            n[size_t(l)] = int(std::count_if(f.items.begin(), f.items.end(),
                                             [&](const render::DrawItem& i) { return i.mesh == shirt; }));
        }
        return n;
    }
    int shadows(const render::Frame& f) const
    {
        const unsigned mesh = r.meshId("models:SHADOW.PC#tint");
        return int(std::count_if(f.items.begin(), f.items.end(), [&](const auto& i) { return i.mesh == mesh; }));
    }
};

TEST_F(Frames, LevelsOfDetailFollowTheRuleOverFrames)
{
    // All 23 far ahead at one spot: metric 10 sends them to level 2, whose
    // budget of 8 sends the rest to level 3; the override draws level 3.
    MatchSnapshot snap = testkit::lineUp();
    const float focal = 240.0f / std::tan(glm::radians(20.0f));
    for (auto& p : snap.players)
        p.position = {0, 0, 0};
    render::Camera far = testkit::matchCamera({0, 56, -focal * 112 / 10}, {0, 56, 0}, 40);
    EXPECT_NEAR(lodMetric({0, 0, 0}, far, focal), 10.0f, 0.01f);
    EXPECT_EQ(figuresByLevel(scene.build(snap, far, true)), (std::array<int, 4>{0, 0, 8, 15}));

    // Close up, every figure promotes from its level in one frame, but level
    // 0 takes them all; one forced to 7 is drawn at 3.
    snap.players[4].lodOverride = 7;
    render::Camera close = testkit::matchCamera({0, 56, -300}, {0, 56, 0}, 40);
    EXPECT_EQ(figuresByLevel(scene.build(snap, close, true)), (std::array<int, 4>{22, 0, 0, 1}));
    EXPECT_EQ(shadows(scene.build(snap, close, true)), 23);

    // At metric 50 shadows stay (hysteresis 60/45) and figures leave level 0.
    render::Camera mid = testkit::matchCamera({0, 56, -focal * 112 / 50}, {0, 56, 0}, 40);
    const auto& f = scene.build(snap, mid, true);
    EXPECT_EQ(shadows(f), 23);
    EXPECT_EQ(figuresByLevel(f), (std::array<int, 4>{0, 22, 0, 1}));
    render::Camera away = testkit::matchCamera({0, 56, -focal * 112 / 40}, {0, 56, 0}, 40);
    EXPECT_EQ(shadows(scene.build(snap, away, true)), 0);

    // Behind the camera: metric 0, no shadow, still drawn.
    render::Camera behind = testkit::matchCamera({0, 56, 500}, {0, 56, 1000}, 40);
    const auto& b = scene.build(snap, behind, true);
    EXPECT_EQ(shadows(b), 0);
    const auto levels = figuresByLevel(b);
    EXPECT_EQ(levels[0] + levels[1] + levels[2] + levels[3], 23);
}

// The markings of a pitch of `size` (width across x, length along z, centred
// on the origin), in the order they are laid: at each end (+z, then -z) the
// penalty box's three sides, the penalty spot's dash and the goal box's three
// sides; the mark out from the +z goal; the centre circle in 24 chords; the
// halfway line; the boundary.
std::vector<std::pair<glm::vec2, glm::vec2>> markings(glm::vec2 size)
{
    const float b = size.y / 2, w = size.x / 2;
    std::vector<std::pair<glm::vec2, glm::vec2>> m;
    const auto box = [&](float halfWidth, float depth, float e) {
        const float line = b * e, inner = (b - depth) * e;
        m.push_back({{-halfWidth, line}, {-halfWidth, inner}});
        m.push_back({{-halfWidth, inner}, {halfWidth, inner}});
        m.push_back({{halfWidth, inner}, {halfWidth, line}});
    };
    for (float e : {1.0f, -1.0f}) {
        box(1056, 864, e);
        m.push_back({{-8, (b - 576) * e}, {8, (b - 576) * e}});
        box(480, 288, e);
    }
    m.push_back({{0, b - 24}, {0, b - 456}});
    const double step = 2 * std::numbers::pi / 24;
    for (int i = 0; i < 24; ++i)
        m.push_back({{480 * std::sin(i * step), 480 * std::cos(i * step)},
                     {480 * std::sin((i + 1) * step), 480 * std::cos((i + 1) * step)}});
    m.push_back({{-w, 0}, {w, 0}});
    const glm::vec2 corners[] = {{-w, -b}, {w, -b}, {w, b}, {-w, b}};
    for (int i = 0; i < 4; ++i)
        m.push_back({corners[i], corners[(i + 1) % 4]});
    return m;
}

// The frame's line quads, in order, each laid back onto its middle line: from
// the middle of its first edge to the middle of its far edge, with its half
// widths at both ends.
struct LinePiece {
    glm::vec2 from, to;
    float w0, w1;
};
std::vector<LinePiece> linePieces(const render::Frame& f)
{
    std::vector<LinePiece> pieces;
    const auto at = [&](uint32_t i) {
        const glm::vec3 p = f.world->vertices[i].position;
        return glm::vec2(p.x, p.z);
    };
    // A quad's six vertices are its corners 0, 1, 2, 0, 2, 3.
    for (uint32_t q = f.world->draws[0].first; q < f.world->draws[0].first + f.world->draws[0].count; q += 6) {
        const glm::vec2 c0 = at(q), c1 = at(q + 1), c2 = at(q + 2), c3 = at(q + 5);
        pieces.push_back({(c0 + c1) / 2.0f, (c2 + c3) / 2.0f, glm::length(c0 - c1) / 2, glm::length(c3 - c2) / 2});
    }
    return pieces;
}

TEST_F(Frames, PitchLinesFollowThePitchSize)
{
    MatchSnapshot snap = testkit::lineUp();
    // From high over the centre every marking is in view.
    render::Camera top = testkit::matchCamera({0, 9000, -10}, {0, 0, 0}, 60);
    // Each marking is drawn in the fewest equal pieces of at most 256 units,
    // end to end; its first and last piece reach on past its ends by their
    // own half width, so that markings meeting at a corner close it.
    const auto expectMarkings = [&](glm::vec2 size) {
        SCOPED_TRACE(testing::Message() << "pitch " << size.x << " x " << size.y);
        const auto pieces = linePieces(scene.build(snap, top, true));
        size_t next = 0;
        for (const auto& [a, b] : markings(size)) {
            const float length = glm::length(b - a);
            const auto n = size_t(std::ceil(length / 256));
            SCOPED_TRACE(testing::Message() << "marking (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y
                                            << "), " << n << " pieces");
            ASSERT_LE(next + n, pieces.size());
            const glm::vec2 along = (b - a) / length;
            for (size_t k = 0; k < n; ++k) {
                const LinePiece& p = pieces[next + k];
                const glm::vec2 from = a + (b - a) * (float(k) / float(n)) - (k == 0 ? along * p.w0 : glm::vec2(0));
                const glm::vec2 to =
                    a + (b - a) * (float(k + 1) / float(n)) + (k + 1 == n ? along * p.w1 : glm::vec2(0));
                EXPECT_GE(std::min(p.w0, p.w1), 1.25f);
                // The pieces after a wrong one would all be off as well: the
                // first says it.
                ASSERT_LT(glm::distance(p.from, from) + glm::distance(p.to, to), 0.1f)
                    << "piece " << k << " lies from (" << p.from.x << ", " << p.from.y << ") to (" << p.to.x << ", "
                    << p.to.y << "), not from (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y
                    << ")";
            }
            next += n;
        }
        EXPECT_EQ(next, pieces.size()) << "no more line quads than markings";
    };
    expectMarkings(pitchDimensions(testkit::defaultSetup().pitchType));
    snap.pitchSize = {3000, 4000};
    expectMarkings({3000, 4000});
    snap.pitchSize = {0, 5000}; // not both above 0: the scene keeps its size
    expectMarkings({3000, 4000});

    // Seen from near the ground the near lines are wide and faint, the far
    // ones thin and brighter.
    render::Camera low = testkit::matchCamera({0, 50, -2600}, {0, 0, 2000}, 40);
    std::set<uint32_t> colours;
    const auto& f = scene.build(snap, low, true);
    for (uint32_t i = 0; i < f.world->draws[0].count; ++i)
        colours.insert(f.world->vertices[i].color);
    EXPECT_EQ(colours, (std::set<uint32_t>{kNearLine, kFarLine}));
}

TEST_F(Frames, SkyUiOverlayAndHead)
{
    MatchSnapshot snap = testkit::lineUp();
    const render::Frame& day = scene.build(snap, camera, true);
    EXPECT_EQ(day.sky, glm::vec4(0.36f, 0.55f, 0.75f, 1));
    EXPECT_NE(day.ui, nullptr);
    EXPECT_EQ(day.fogStart, day.fogEnd);
    snap.night = 1;
    EXPECT_EQ(scene.build(snap, camera, true).sky, glm::vec4(0.05f, 0.07f, 0.12f, 1));

    // The overlay's draws follow the HUD's vertices, once.
    render::SpriteBatch overlay;
    overlay.draw(7, {0, 0, 10, 10}, {0, 0, 1, 1}, ~0u);
    scene.pushOverlay(overlay);
    const render::Frame& withOverlay = scene.build(snap, camera, true);
    const auto& hud = *withOverlay.ui;
    ASSERT_GE(hud.draws.size(), 1u);
    EXPECT_EQ(hud.draws.back().texture, 7u);
    EXPECT_EQ(hud.draws.back().first, hud.vertices.size() - 6);
    EXPECT_NE(scene.build(snap, camera, true).ui->draws.back().texture, 7u);

    snap.showRadar = snap.showScoreboard = 0;
    EXPECT_EQ(scene.build(snap, camera, true).ui, nullptr);

    // The head joint is drawn 1.03 times its size.
    MatchSnapshot one = testkit::lineUp();
    const render::Frame& f = scene.build(one, camera, true);
    const JointPalette palette = jointPalette(samplePose(formats::PlayerRig::fromModel(formats::PcmdModel::parse(
                                                             data().file("INGAME/PLAYER/MODELS/HIG_30.PC"))),
                                                         scene.clip(0), 0, {}));
    ASSERT_EQ(f.joints.size(), 23u * 15);
    for (int j = 0; j < 15; ++j) {
        const glm::mat4 want = j == 4 ? palette[4] * glm::scale(glm::mat4(1.0f), glm::vec3(1.03f)) : palette[size_t(j)];
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(f.joints[size_t(j)][c][k], want[c][k], 1e-4f) << j;
    }
}

TEST_F(Frames, ShirtNumbers)
{
    // Only the radar: the HUD then holds the radar's sprites and the numbers'
    // glyphs, one glyph a digit.
    const auto glyphs = [&](const MatchSnapshot& s) {
        const auto& hud = *scene.build(s, camera, true).ui;
        const unsigned font = r.textureId("hud:font");
        size_t n = 0;
        for (const auto& d : hud.draws)
            n += d.texture == font ? d.count / 6 : 0;
        return n;
    };
    MatchSnapshot s = testkit::lineUp();
    s.showScoreboard = 0;
    for (auto& p : s.players)
        p.visible = 0;
    EXPECT_EQ(glyphs(s), 0u);
    const auto show = [&](int i, uint8_t number) {
        s.players[size_t(i)].visible = 1;
        s.players[size_t(i)].shirtNumber = number;
    };
    show(1, 7);
    EXPECT_EQ(glyphs(s), 1u);
    show(2, 10);
    show(3, 100);
    show(4, 0); // never a number
    EXPECT_EQ(glyphs(s), 6u);
    show(12, 9); // side 1: only when focused or marked first
    EXPECT_EQ(glyphs(s), 6u);
    s.focus = 12;
    EXPECT_EQ(glyphs(s), 7u);
    s.focus = -1;
    s.marked = {-1, 12};
    EXPECT_EQ(glyphs(s), 6u);
    s.marked = {12, -1};
    EXPECT_EQ(glyphs(s), 7u);
    s.players[12].position = {0, 0, -5000}; // behind the camera
    EXPECT_EQ(glyphs(s), 6u);
}

} // namespace
