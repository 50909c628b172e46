#pragma once
// Shared by the renderer tests that run on a real Vulkan driver (lavapipe in
// ctest): a renderer with validation on whose message count must end at 0,
// small scene builders, and pixel checks that leave PNGs behind on failure.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "render/renderer.hpp"

namespace vd26::render::kit {

// Keeps the driver library and the validation layer loaded for the life of
// the process: the loader unloads both at vkDestroyInstance, after which
// LeakSanitizer can no longer name the module an allocation came from, and a
// suppression, which names a library, cannot match it.
void pinDriver();

std::unique_ptr<Renderer> makeRenderer(const RenderSettings& settings, std::shared_ptr<uint32_t> counter);

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Destroys the renderer first: messages raised by teardown count too.
    void TearDown() override;
    Renderer& r() { return *renderer; }
    RenderSettings initialSettings;
    std::shared_ptr<uint32_t> counter = std::make_shared<uint32_t>(0);
    std::unique_ptr<Renderer> renderer;
};

using Rgba = std::array<uint8_t, 4>;

constexpr unsigned word(Rgba c)
{
    return unsigned(c[0]) | unsigned(c[1]) << 8 | unsigned(c[2]) << 16 | unsigned(c[3]) << 24;
}
Image solid(uint32_t width, uint32_t height, Rgba color);
Rgba pixel(const Image& image, uint32_t x, uint32_t y);
glm::vec4 unit(Rgba c);

struct PixelCheck {
    uint32_t x, y;
    Rgba expected;
    int tolerance = 0; // per channel
};

// The build tree's test-output/render/, where the renderer tests leave PNGs.
std::filesystem::path renderOutputDir();
// Writes the image as a PNG, making the folder when it is missing.
void savePng(const std::filesystem::path& path, const Image& image);

// On a mismatch writes <name>-actual.png, -expected.png (the actual picture
// with each checked point painted as expected) and -diff.png to `dir` and
// names them in the failure.
void expectPixels(const std::string& name, const Image& image, std::span<const PixelCheck> checks,
                  const std::filesystem::path& dir = renderOutputDir());

// A square of half size h in the plane z (model space), facing +z, one
// colour and uv 0..1 over it.
MeshData square(float h, float z, unsigned color);
// A camera at the origin looking down -z with a 90-degree field.
Camera lookDownZ();
glm::mat4 at(float x, float y, float z);

} // namespace vd26::render::kit
