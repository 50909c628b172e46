#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/fsh.hpp"
#include "formats/refpack.hpp"
#include "synthtree/tree_scene.hpp"
#include "kit/gpu.hpp"
#include "kit/scene_fixture.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/game_data.hpp"
#include "presentation/match/hud_layout.hpp"
#include "presentation/match/scene.hpp"
#include "presentation/match/scene_rules.hpp"
#include "render/probe.hpp"

using namespace vd26;
using namespace vd26::presentation;
using render::kit::PixelCheck;
using render::kit::Rgba;

namespace {

const std::filesystem::path kOutput = VD26_PRESENTATION_OUTPUT_DIR;

class Scene : public render::kit::GpuTest {};

// The centre pixel of an image the tree holds under that name.
Rgba treeColour(const GameData& data, const char* file, const char* entry)
{
    const auto fsh = formats::FshFile::parse(formats::refpack::decompressIfNeeded(data.file(file)));
    const auto image = fshImage(fsh, entry);
    if (!image)
        throw std::runtime_error(std::string(entry) + " not in " + file);
    return render::kit::pixel(*image, image->width / 2, image->height / 2);
}

Rgba rgb(formats::Rgba c)
{
    return {c[0], c[1], c[2], 255};
}

// `top` at alpha a over `under`, as the blend stage rounds it.
Rgba over(Rgba top, int a, Rgba under)
{
    Rgba out{};
    for (int k = 0; k < 3; ++k)
        out[size_t(k)] = uint8_t(std::lround((top[size_t(k)] * a + under[size_t(k)] * (255 - a)) / 255.0));
    out[3] = 255;
    return out;
}

Rgba scaled(Rgba c, int num)
{
    return {uint8_t(std::lround(c[0] * num / 255.0)), uint8_t(std::lround(c[1] * num / 255.0)),
            uint8_t(std::lround(c[2] * num / 255.0)), 255};
}

// Where a world point lands in a 640 x 480 picture of the camera.
glm::vec2 project(const render::Camera& camera, glm::vec3 p)
{
    const glm::vec4 c = camera.projection(4.0f / 3.0f) * camera.view() * glm::vec4(p, 1.0f);
    return {(c.x / c.w * 0.5f + 0.5f) * 640.0f, (1.0f - (c.y / c.w * 0.5f + 0.5f)) * 480.0f};
}

PixelCheck at(const render::Camera& camera, glm::vec3 p, Rgba expected, int tolerance)
{
    const glm::vec2 s = project(camera, p);
    EXPECT_TRUE(s.x >= 2 && s.y >= 2 && s.x < 638 && s.y < 478) << "off the picture: " << p.x << "," << p.z;
    return {uint32_t(std::clamp(s.x, 0.0f, 639.0f)), uint32_t(std::clamp(s.y, 0.0f, 479.0f)), expected, tolerance};
}

// Three figures and the ball on an empty pitch: a home player, an away
// player and the home keeper, the rest hidden.
MatchSnapshot goldenSnapshot()
{
    MatchSnapshot s = testkit::lineUp();
    for (auto& p : s.players)
        p.visible = 0;
    const auto show = [&](int i, glm::vec3 where) {
        s.players[size_t(i)].visible = 1;
        s.players[size_t(i)].position = where;
    };
    show(0, {-140, 0, 40});   // home keeper
    show(5, {130, 0, 200});   // home
    show(16, {-140, 0, 230}); // away
    s.ball.position = {40, 200, 60};
    s.names = {"HOME", "AWAY"};
    return s;
}

struct Colours {
    Rgba grass, runoff, sky{92, 140, 191, 255};
    Rgba ballFill, ballShadow, home, away, keeper;
};

Colours coloursOf(const GameData& data)
{
    Colours c;
    c.grass = rgb(synthtree::sceneTurfColour(1));
    c.runoff = scaled(c.grass, 128);
    c.ballFill = treeColour(data, "INGAME/MISC/MISC16.FSH", "bl07");
    const Rgba shadowTexel = treeColour(data, "INGAME/MISC/MISC8.FSH", "mshd");
    c.ballShadow = over(shadowTexel, shadowTexel[3], c.grass);
    c.home = rgb(synthtree::sceneKitShirt(45, true));
    c.away = rgb(synthtree::sceneKitShirt(44, false));
    c.keeper = rgb(synthtree::sceneKitShirt(45 % 6, true)); // the home keeper: team id modulo 6
    return c;
}

TEST_F(Scene, GoldenFrameFromTheTreesColoursAndTheCameras)
{
    const GameData data(fixtures::sharedTree());
    MatchScene scene(r(), data, testkit::defaultSetup());
    const MatchSnapshot snap = goldenSnapshot();
    const Colours c = coloursOf(data);

    {
        // Low, looking up the pitch past the far goal into the sky.
        const render::Camera low = testkit::matchCamera({0, 100, -1400}, {0, 40, 2000}, 40.0f);
        const render::Image image = r().renderOffscreen(scene.build(snap, low, true), 640, 480);
        render::kit::savePng(kOutput / "match_frame.png", image);
        const Rgba box = scaled(c.sky, 31);
        const std::vector<PixelCheck> checks = {
            {320, 40, c.sky, 1},
            at(low, {1200, -0.2f, 3000}, c.runoff, 2),
            at(low, {600, 0, 1300}, c.grass, 1),
            {290, 24, box, 2}, // inside the scoreboard, below its text
            // Inside the radar's pitch, below the dots near its centre.
            {610, 150, treeColour(data, "INGAME/MISC/MISC8.FSH", "rpit"), 2},
        };
        render::kit::expectPixels("match_frame", image, checks, kOutput);
    }
    {
        // Steep, over the halfway line: lines 2.5 units wide at alpha 117.
        // The radar moved down out of the figures' way, as a user may.
        HudGeometry g;
        g.radarY = 160;
        scene.setHudGeometry(g);
        const render::Camera steep = testkit::matchCamera({0, 450, -120}, {0, 0, 100}, 40.0f);
        const render::Image image = r().renderOffscreen(scene.build(snap, steep, true), 640, 480);
        render::kit::savePng(kOutput / "match_frame_steep.png", image);
        const glm::vec2 a = project(steep, {100, 0, -1.25f}), b = project(steep, {100, 0, 1.25f});
        EXPECT_GE(std::abs(b.y - a.y), 3.0f) << "halfway line width in pixels";
        // The ball's shadow where the line from the light through it meets the ground.
        const glm::vec3 ball = snap.ball.position;
        const float t = -ball.y / (ball.y - 23040.0f);
        const glm::vec3 shadow{ball.x + (ball.x - 10800) * t, 0.5f, ball.z + (ball.z - 8000) * t};
        const Rgba figureShadow = over({0x20, 0x20, 0x20, 255}, 150, c.grass);
        std::vector<PixelCheck> checks = {
            at(steep, {100, 0, 0}, over({255, 255, 255, 255}, 117, c.grass), 2),
            at(steep, ball + glm::vec3(0, 1, 0), c.ballFill, 2),
            at(steep, {shadow.x, 0.5f, shadow.z}, c.ballShadow, 2),
        };
        // The figures stand as the tree's standing clip poses them, facing
        // +z away from the camera: the back of the chest (6 behind the
        // spine, 68 to 77 up) in the shirt's colour; the shadow of the pelvis
        // (45 up) slanted away from the light by the scene's rule.
        const std::pair<int, Rgba> torsos[] = {{5, c.home}, {16, c.away}, {0, c.keeper}};
        for (const auto& [i, kit] : torsos) {
            const glm::vec3 p = snap.players[size_t(i)].position;
            checks.push_back(at(steep, p + glm::vec3(3, 72, -6), kit, 2));
            const glm::vec2 e(p.x - 10800, p.z - 8000);
            const glm::vec2 slant = glm::normalize(e) * std::min(glm::length(e) / 23040, 2.0f) * 45.0f;
            checks.push_back(at(steep, p + glm::vec3(slant.x, 0.4f, slant.y), figureShadow, 2));
        }
        // A side-0 dot on the radar.
        const glm::vec3 home = snap.players[5].position;
        const float u = (5088 / 2.0f + home.z) / 5088, v = (3648 / 2.0f + home.x) / 3648;
        checks.push_back({uint32_t(g.radarX + u * 172.8f), uint32_t(g.radarY + (1 - v) * 109.44f),
                          treeColour(data, "INGAME/MISC/MISC8.FSH", "rpl0"), 1});
        render::kit::expectPixels("match_frame_steep", image, checks, kOutput);
    }
}

TEST_F(Scene, TeleCameraFrameDrawsOnThePitch)
{
    // The broadcast camera as a match places it, followed for a while.
    const GameData data(fixtures::sharedTree());
    MatchScene scene(r(), data, testkit::defaultSetup());
    const MatchSnapshot snap = testkit::lineUp();
    MatchCamera camera;
    camera.pos = {0, 650, 0};
    camera.tick(snap, 600);
    for (int i = 0; i < 10; ++i)
        camera.tick(snap, 2);
    const render::Image image = r().renderOffscreen(scene.build(snap, camera.camera(), true), 640, 480);
    render::kit::savePng(kOutput / "match_frame_tele.png", image);
    const Rgba grass = rgb(synthtree::sceneTurfColour(1));
    size_t onGrass = 0;
    for (uint32_t y = 0; y < 480; y += 4)
        for (uint32_t x = 0; x < 640; x += 4)
            onGrass += render::kit::pixel(image, x, y) == grass;
    EXPECT_GT(onGrass, 640u * 480 / 16 / 10) << "a tenth of the picture is plain grass";
}

// Points along a world polyline where its projection shows a gap: a pixel
// column (or row, for a steep projection) with nothing brighter than the
// grass within a pixel and a half of the line's projected centre. Counts the
// points looked at in `seen`; parts off the picture or behind the eye do not
// count.
std::vector<glm::vec2> gapsAlong(const render::Image& image, const render::Camera& camera, glm::vec3 a, glm::vec3 b,
                                 Rgba grass, size_t& seen)
{
    const glm::mat4 m = camera.projection(4.0f / 3.0f) * camera.view();
    const int grassSum = grass[0] + grass[1] + grass[2];
    const auto lit = [&](int x, int y) {
        const Rgba p = render::kit::pixel(image, uint32_t(x), uint32_t(y));
        return p[0] + p[1] + p[2] >= grassSum + 90;
    };
    std::vector<glm::vec2> gaps;
    std::set<std::pair<int, int>> done;
    const int steps = 4000;
    for (int i = 0; i <= steps; ++i) {
        const glm::vec3 w = a + (b - a) * (float(i) / steps);
        const glm::vec4 c = m * glm::vec4(w, 1.0f);
        if (c.w <= 1.0f)
            continue;
        const glm::vec2 s = project(camera, w);
        if (s.x < 4 || s.y < 4 || s.x > 636 || s.y > 476)
            continue;
        if (!done.insert({int(s.x), int(s.y)}).second)
            continue;
        // The projection's direction decides whether a column or a row is
        // searched across it.
        const glm::vec2 d = project(camera, w + (b - a) * 0.001f) - s;
        const bool acrossRows = std::abs(d.x) >= std::abs(d.y);
        bool found = false;
        for (int k = -2; k <= 2 && !found; ++k) {
            const float along = (acrossRows ? s.y : s.x) + float(k);
            if (std::abs(std::floor(along) + 0.5f - (acrossRows ? s.y : s.x)) > 1.5f)
                continue;
            found = acrossRows ? lit(int(s.x), int(std::floor(along))) : lit(int(std::floor(along)), int(s.y));
        }
        ++seen;
        if (!found)
            gaps.push_back(s);
    }
    return gaps;
}

TEST_F(Scene, PitchLinesUnbrokenFromTheBroadcastCameras)
{
    // The pitch alone, seen as a match sees it: touchlines lie across the
    // view and far away, where a thin line breaks into dashes or loses to
    // the grass in the depth buffer.
    const GameData data(fixtures::sharedTree());
    const MatchSetup setup = testkit::defaultSetup();
    MatchScene scene(r(), data, setup);
    MatchSnapshot snap = testkit::lineUp();
    for (auto& p : snap.players)
        p.visible = 0;
    snap.ball.visible = 0;
    snap.showRadar = 0;
    snap.showScoreboard = 0;
    const Rgba grass = rgb(synthtree::sceneTurfColour(1));
    const glm::vec2 pitch = pitchDimensions(setup.pitchType);
    const float w = pitch.x / 2, b = pitch.y / 2;
    // Clear of the goals and corner flags.
    const float reach = b - 300;

    struct Line { const char* what; std::vector<glm::vec3> points; };
    std::vector<Line> lines = {
        {"touchline -x", {{-w, kLineHeight, -reach}, {-w, kLineHeight, reach}}},
        {"touchline +x", {{w, kLineHeight, -reach}, {w, kLineHeight, reach}}},
        {"centre circle", {}},
    };
    // The circle as the scene draws it: 24 chords.
    for (int i = 0; i <= 24; ++i) {
        const double t = i * 2 * std::numbers::pi / 24;
        lines[2].points.push_back({float(480 * std::sin(t)), kLineHeight, float(480 * std::cos(t))});
    }

    const std::pair<CameraMode, const char*> modes[] = {{CameraMode::tele, "tele"}, {CameraMode::sideline, "sideline"}};
    // The ball towards the far touchline, then towards the near one.
    const std::pair<glm::vec3, const char*> focus[] = {{{-1300, 0, 600}, "far"}, {{1400, 0, -600}, "near"}};
    for (const auto& [mode, name] : modes) {
        std::vector<size_t> seen(lines.size());
        for (const auto& [ball, side] : focus) {
            SCOPED_TRACE(testing::Message() << name << ", ball towards the " << side << " touchline");
            snap.ball.position = ball;
            MatchCamera camera;
            camera.pos = {0, 650, 0};
            camera.setMode(mode);
            camera.tick(snap, 600);
            for (int i = 0; i < 10; ++i)
                camera.tick(snap, 2);
            const render::Camera view = camera.camera();
            const render::Image image = r().renderOffscreen(scene.build(snap, view, true), 640, 480);
            render::kit::savePng(kOutput / vd26::format("match_lines_{}_{}.png", name, side), image);
            for (size_t l = 0; l < lines.size(); ++l) {
                SCOPED_TRACE(lines[l].what);
                std::vector<glm::vec2> gaps;
                for (size_t i = 0; i + 1 < lines[l].points.size(); ++i) {
                    const auto more =
                        gapsAlong(image, view, lines[l].points[i], lines[l].points[i + 1], grass, seen[l]);
                    gaps.insert(gaps.end(), more.begin(), more.end());
                }
                EXPECT_TRUE(gaps.empty()) << gaps.size() << " pixels unlit, the first at "
                                          << (gaps.empty() ? 0 : gaps[0].x) << "," << (gaps.empty() ? 0 : gaps[0].y);
            }
        }
        // Each line was in the pictures for a good stretch.
        for (size_t l = 0; l < lines.size(); ++l)
            EXPECT_GE(seen[l], 300u) << name << ": " << lines[l].what;
    }
}

TEST_F(Scene, FortyScenesOfDifferentTeamsOnOneRenderer)
{
    // Kit textures stay with the renderer: forty matches of different teams
    // outgrow one descriptor pool, and every frame still draws.
    const GameData data(fixtures::sharedTree());
    const render::Camera camera = testkit::matchCamera({0, 900, -1800}, {0, 0, 0}, 50.0f);
    for (uint32_t m = 0; m < 40; ++m) {
        MatchSetup setup = testkit::defaultSetup();
        setup.homeTeam = m;
        setup.awayTeam = (m + 1) % 40;
        MatchScene scene(r(), data, setup);
        MatchSnapshot snap = testkit::lineUp(setup.homeTeam, setup.awayTeam);
        for (int i = 0; i < 23; ++i)
            snap.players[size_t(i)].lodOverride = int8_t(m % 4);
        const render::Frame& frame = scene.build(snap, camera, true);
        if (m % 13 == 0 || m == 39)
            (void)r().renderOffscreen(frame, 320, 240);
    }
    EXPECT_GT(render::Probe::liveTextures(r()), 4096u);
    EXPECT_GE(render::Probe::texturePools(r()), 2u);
}

} // namespace
