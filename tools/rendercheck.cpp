// Draws one frame off-screen and writes it as a PNG: a quick look at whether
// the machine's Vulkan driver renders what the game would show.
//
//   rendercheck OUT.png [--size WxH] [--enhanced] [--wide] [--msaa] [--validate]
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
#include "render/renderer.hpp"

using namespace vd26::render;

namespace {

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

int run(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: rendercheck OUT.png [--size WxH] [--enhanced] [--wide] [--msaa] [--validate]\n");
        return 1;
    }
    const std::string out = argv[1];
    unsigned width = 640, height = 480;
    RenderSettings settings;
    VulkanConfig config;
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
        const unsigned grass = r->createTexture(checker(64, 8, 0xFF2E8B3Au, 0xFF3CA046u), Wrap::Repeat, "grass");
        const unsigned panel = r->createTexture(checker(16, 2, 0xFFFFFFFFu, 0xFF303030u), Wrap::Clamp, "panel");

        MeshData box;
        const glm::vec3 n(0, 0, 1);
        box.vertices = {Vertex{{-1, 0, 0}, n, {0, 1}, 0xFF2020E0u}, Vertex{{1, 0, 0}, n, {1, 1}, 0xFF2020E0u},
                        Vertex{{1, 2, 0}, n, {1, 0}, 0xFFE0E0E0u}, Vertex{{-1, 2, 0}, n, {0, 0}, 0xFFE0E0E0u}};
        box.indices = {0, 1, 2, 0, 2, 3};
        const unsigned mesh = r->createMesh(box, "player");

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
        picture = r->renderOffscreen(f, width, height);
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
