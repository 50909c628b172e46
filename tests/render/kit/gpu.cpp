/*
 * Test kit for the Vulkan renderer tests. It pins the driver and validation layer libraries in
 * memory, builds validated renderers whose message counter fixtures check after teardown, and
 * provides image, mesh and camera helpers. pinDriver does its work once per process through a
 * static initialiser, and makeRenderer calls it before every renderer so both libraries are held
 * before the loader could unload them. expectPixels compares chosen points with per-channel
 * tolerance and writes actual, expected and diff PNGs only when a check fails.
 */
#include "kit/gpu.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "core/files.hpp"
#include "core/format.hpp"
#include "formats/png.hpp"

namespace vd26::render::kit {

namespace {

// The "library_path" of a loader manifest (an ICD's or a layer's) as dlopen
// takes it: a bare name is searched for as the loader would, a relative path
// is taken from the manifest's folder.
std::string manifestLibrary(const std::filesystem::path& manifest)
{
    std::ifstream in(manifest);
    // A manifest that cannot be read, or that has no key, gives an empty string, and pin ignores
    // an empty string.
    if (!in)
        return {};
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    // A plain text search rather than a JSON parse: the value is the next quoted string after the
    // first "library_path" key and its colon.
    const size_t key = json.find("\"library_path\"");
    if (key == std::string::npos)
        return {};
    const size_t open = json.find('"', json.find(':', key) + 1);
    const size_t close = open == std::string::npos ? open : json.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    const std::string path = json.substr(open + 1, close - open - 1);
    // A bare name goes to dlopen's own search unchanged, and an absolute path is kept as is.
    // Example: "lib/x.so" in /etc/m.json becomes /etc/lib/x.so.
    if (path.find('/') == std::string::npos || path.front() == '/')
        return path;
    return (manifest.parent_path() / path).string();
}

// Where the loader finds the validation layer's manifest: VK_LAYER_PATH, else
// the system's data and configuration folders.
std::filesystem::path validationLayerManifest()
{
    std::vector<std::filesystem::path> folders;
    // A colon-separated list; when the variable is set, the system folders are not searched.
    if (const char* paths = std::getenv("VK_LAYER_PATH")) {
        std::stringstream list(paths);
        for (std::string folder; std::getline(list, folder, ':');)
            folders.emplace_back(folder);
    } else {
        for (const char* base : {"/usr/local/share", "/usr/share", "/etc"})
            folders.emplace_back(std::filesystem::path(base) / "vulkan" / "explicit_layer.d");
    }
    for (const auto& folder : folders) {
        // The first folder that holds the manifest wins.
        const auto manifest = folder / "VkLayer_khronos_validation.json";
        if (std::filesystem::exists(manifest))
            return manifest;
    }
    return {};
}

void pin(const std::string& library)
{
    if (!library.empty())
        (void)dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}

} // namespace

void pinDriver()
{
    // A function-local static runs its initialiser once per process, even when several threads
    // call this.
    static const bool pinned = [] {
        if (const char* icd = std::getenv("VK_ICD_FILENAMES")) {
            // Only the first manifest of a colon-separated ICD list is pinned.
            const std::string first(icd);
            pin(manifestLibrary(first.substr(0, first.find(':'))));
        }
        pin(manifestLibrary(validationLayerManifest()));
        return true;
    }();
    (void)pinned;
}

std::unique_ptr<Renderer> makeRenderer(const RenderSettings& settings, std::shared_ptr<uint32_t> counter)
{
    pinDriver();
    VulkanConfig config;
    // Validation is always on, and the counter lets the fixture fail the test on any message.
    config.validation = true;
    config.validationCounter = std::move(counter);
    return createVulkanRenderer(config, settings);
}

void GpuTest::SetUp()
{
    renderer = makeRenderer(initialSettings, counter);
}

void GpuTest::TearDown()
{
    // The renderer is destroyed before the counter is read, so messages raised during teardown
    // count too.
    renderer.reset();
    EXPECT_EQ(*counter, 0u) << "validation messages";
}

Image solid(uint32_t width, uint32_t height, Rgba color)
{
    Image image{width, height, {}};
    image.pixels.reserve(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i)
        image.pixels.insert(image.pixels.end(), color.begin(), color.end());
    return image;
}

Rgba pixel(const Image& image, uint32_t x, uint32_t y)
{
    // Pixels are row-major RGBA, 4 bytes each; x and y must lie inside the image.
    const size_t at = (size_t(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

glm::vec4 unit(Rgba c)
{
    // Maps bytes to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
    return glm::vec4(c[0], c[1], c[2], c[3]) / 255.0f;
}

std::filesystem::path renderOutputDir()
{
    return VD26_TEST_OUTPUT_DIR;
}

void savePng(const std::filesystem::path& path, const Image& image)
{
    std::filesystem::create_directories(path.parent_path());
    vd26::writeFile(path, formats::encodePng(image.width, image.height, image.pixels));
}

void expectPixels(const std::string& name, const Image& image, std::span<const PixelCheck> checks,
                  const std::filesystem::path& dir)
{
    // The expected picture starts as a copy of the actual one, so only the painted blocks differ.
    Image expected = image;
    bool failed = false;
    std::string report;
    for (const auto& c : checks) {
        const Rgba got = pixel(image, c.x, c.y);
        for (int k = 0; k < 4; ++k) {
            if (std::abs(int(got[k]) - int(c.expected[k])) > c.tolerance) {
                failed = true;
                report += vd26::format("\n  ({}, {}): got {} expected {} +-{}", c.x, c.y, got, c.expected, c.tolerance);
                // Each failing point is reported once, however many of its channels differ.
                break;
            }
        }
        // Paint a small block so the point shows in the expected picture.
        for (uint32_t y = c.y > 2 ? c.y - 2 : 0; y <= c.y + 2 && y < image.height; ++y)
            for (uint32_t x = c.x > 2 ? c.x - 2 : 0; x <= c.x + 2 && x < image.width; ++x)
                std::copy(c.expected.begin(), c.expected.end(),
                          expected.pixels.begin() + long((size_t(y) * image.width + x) * 4));
    }
    // When every check passes, no files are written.
    if (!failed)
        return;
    Image diff = image;
    for (size_t i = 0; i < diff.pixels.size(); ++i)
        diff.pixels[i] = (i % 4 == 3) ? 255 : uint8_t(std::min(255, 4 * std::abs(int(image.pixels[i]) - int(expected.pixels[i]))));
    std::string written;
    for (const auto& [suffix, img] : {std::pair<const char*, const Image*>{"actual", &image}, {"expected", &expected},
                                      {"diff", &diff}}) {
        const auto path = dir / (name + "-" + suffix + ".png");
        savePng(path, *img);
        written += "\n  " + path.string();
    }
    // A non-fatal failure, so the test goes on to its remaining checks.
    ADD_FAILURE() << name << ": pixels differ" << report << "\nwritten:" << written;
}

MeshData square(float h, float z, unsigned color)
{
    MeshData m;
    const glm::vec3 n(0, 0, 1);
    // v is 1 at the bottom and 0 at the top, so texture row 0 lands on the square's top edge.
    m.vertices = {Vertex{{-h, -h, z}, n, {0, 1}, color}, Vertex{{h, -h, z}, n, {1, 1}, color},
                  Vertex{{h, h, z}, n, {1, 0}, color}, Vertex{{-h, h, z}, n, {0, 0}, color}};
    // Both triangles wind counter-clockwise seen from +z.
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

Camera lookDownZ()
{
    Camera c;
    c.eye = {0, 0, 0};
    c.target = {0, 0, -1};
    c.up = {0, 1, 0};
    // With a 90-degree vertical field, the visible half height at depth d is d, which is what the
    // frames tests' screen formula uses.
    c.fovY = 90.0f;
    c.nearZ = 0.5f;
    c.farZ = 1000.0f;
    return c;
}

glm::mat4 at(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

} // namespace vd26::render::kit
