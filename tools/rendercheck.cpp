// Draws one frame off-screen and writes it as a PNG: a quick look at whether
// the machine's Vulkan driver renders what the game would show.
//
//   rendercheck OUT.png [--size WxH] [--enhanced] [--wide] [--msaa] [--validate] [--match TREE]
//
// With --match the frame is a match of the data tree's first two teams at
// kick-off as the broadcast camera shows it, drawn by the match scene.
//
// Exit status: 0 written, 1 error, 2 no Vulkan driver or device, 3 the frame
// was written but validation reported messages.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "core/files.hpp"
#include "formats/png.hpp"
#include "presentation/match/camera.hpp"
#include "presentation/match/game_data.hpp"
#include "presentation/match/scene.hpp"
#include "render/renderer.hpp"

using namespace vd26::render;

namespace {

// Both sides in two lines across the halfway line, the referee and the ball
// on the centre spot; appearance keys unset, so the scene picks the looks by
// shirt number.
vd26::presentation::MatchSnapshot kickOff()
{
    vd26::presentation::MatchSnapshot s;
    for (int i = 0; i < 22; ++i) {
        auto& p = s.players[size_t(i)];
        const int side = i / 11, k = i % 11;
        p.side = uint8_t(side);
        p.role = k == 0 ? 1 : 0;
        p.shirtNumber = uint8_t(k + 1);
        p.facing = side == 0 ? 0.0f : 512.0f;
        p.position = k == 0 ? glm::vec3(0, 0, side == 0 ? -2400.0f : 2400.0f)
                            : glm::vec3(-1500 + 300 * k, 0, side == 0 ? -500.0f : 500.0f);
    }
    s.players[22].role = 2;
    s.players[22].position = {200, 0, 60};
    s.ball.position = {0, 0, 0};
    s.focus = 10;
    return s;
}

Image matchFrame(Renderer& r, const std::string& tree, unsigned width, unsigned height)
{
    using namespace vd26::presentation;
    const GameData data(tree);
    MatchSetup setup;
    setup.pitchType = 2;
    setup.turf = 1;
    setup.homeTeam = 0;
    setup.awayTeam = 1;
    MatchScene scene(r, data, setup);
    const MatchSnapshot snapshot = kickOff();
    MatchCamera camera;
    camera.pos = {0, 650, 0};
    camera.tick(snapshot, 600);
    return r.renderOffscreen(scene.build(snapshot, camera.camera(), true), width, height);
}

Image checker(uint32_t size, uint32_t cell, uint32_t a, uint32_t b)
{
    Image img{size, size, {}};
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const uint32_t c = ((x / cell + y / cell) % 2) ? a : b;
            for (int k = 0; k < 4; ++k)
                img.pixels.push_back(uint8_t(c >> (8 * k)));
        }
    return img;
}

// A textured ground, one mesh and a UI panel.
Image sampleFrame(Renderer& r, unsigned width, unsigned height)
{
    const unsigned grass = r.createTexture(checker(64, 8, 0xFF2E8B3Au, 0xFF3CA046u), Wrap::Repeat, "grass");
    const unsigned panel = r.createTexture(checker(16, 2, 0xFFFFFFFFu, 0xFF303030u), Wrap::Clamp, "panel");

    MeshData box;
    const glm::vec3 n(0, 0, 1);
    box.vertices = {Vertex{{-1, 0, 0}, n, {0, 1}, 0xFF2020E0u}, Vertex{{1, 0, 0}, n, {1, 1}, 0xFF2020E0u},
                    Vertex{{1, 2, 0}, n, {1, 0}, 0xFFE0E0E0u}, Vertex{{-1, 2, 0}, n, {0, 0}, 0xFFE0E0E0u}};
    box.indices = {0, 1, 2, 0, 2, 3};
    const unsigned mesh = r.createMesh(box, "player");

    Frame f;
    f.camera.eye = {0, 4, 10};
    f.camera.target = {0, 1, 0};
    f.camera.fovY = 45.0f;
    f.sky = {0.45f, 0.62f, 0.85f, 1.0f};
    WorldBatch world;
    world.quad(Material{grass, Blend::Opaque, 0.0f, true, 1.0f},
               {glm::vec3(-20, 0, -40), glm::vec3(-20, 0, 10), glm::vec3(20, 0, 10), glm::vec3(20, 0, -40)},
               {0, 0, 8, 10}, 0xFFFFFFFFu);
    DrawItem item;
    item.mesh = mesh;
    item.doubleSided = true;
    SpriteBatch ui;
    ui.draw(panel, {16, 16, 96, 32}, {0, 0, 1, 1}, 0xC0FFFFFFu);
    f.items = {&item, 1};
    f.world = &world;
    f.ui = &ui;
    return r.renderOffscreen(f, width, height);
}

int run(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: rendercheck OUT.png [--size WxH] [--enhanced] [--wide] [--msaa] [--validate] "
                     "[--match TREE]\n");
        return 1;
    }
    const std::string out = argv[1];
    unsigned width = 640, height = 480;
    RenderSettings settings;
    VulkanConfig config;
    std::string matchTree;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%ux%u", &width, &height) != 2) {
                std::fprintf(stderr, "rendercheck: bad size %s\n", argv[i]);
                return 1;
            }
        } else if (!std::strcmp(argv[i], "--enhanced")) {
            settings.presentation = 1;
        } else if (!std::strcmp(argv[i], "--wide")) {
            settings.wide = 1;
        } else if (!std::strcmp(argv[i], "--msaa")) {
            settings.msaa = true;
        } else if (!std::strcmp(argv[i], "--validate")) {
            config.validation = true;
        } else if (!std::strcmp(argv[i], "--match") && i + 1 < argc) {
            matchTree = argv[++i];
        } else {
            std::fprintf(stderr, "rendercheck: unknown option %s\n", argv[i]);
            return 1;
        }
    }
    config.validationCounter = std::make_shared<uint32_t>(0);

    Image picture;
    std::string device;
    {
        auto r = createVulkanRenderer(config, settings);
        device = r->deviceName();
        picture = matchTree.empty() ? sampleFrame(*r, width, height) : matchFrame(*r, matchTree, width, height);
    }
    vd26::writeFile(out, vd26::formats::encodePng(picture.width, picture.height, picture.pixels));
    std::printf("rendercheck: wrote %s (%ux%u) on %s\n", out.c_str(), width, height, device.c_str());
    if (*config.validationCounter) {
        std::printf("rendercheck: %u validation messages\n", *config.validationCounter);
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const NoVulkanDevice& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rendercheck: %s\n", e.what());
        return 1;
    }
}
