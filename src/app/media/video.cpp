/*
 * Plays a DCT movie file frame by frame. findMovie resolves the path, also in another letter case,
 * and dctScan lists the frame headers. Each frame is then decoded to RGBA, uploaded as a texture
 * and drawn as one 640×480 sprite by a Vulkan renderer. The drawing goes to a window, or
 * offscreen, and the texture is destroyed right after. In a window each frame is held for the time
 * its header gives. The run ends with a summary line and returns 0, 1 or 2 when it cannot play, or
 * 3 when the renderer reported validation messages.
 */
#include "app/media/video.hpp"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "core/files.hpp"
#include "platform/playback_events.hpp"
#include "platform/vulkan_surface.hpp"
#include "platform/window.hpp"

namespace vd26::app {

namespace {

namespace fs = std::filesystem;

// Used when a frame header is too short or gives a time outside 8..1000 ms.
constexpr unsigned kDefaultDisplayMs = 56;

// A status error also counts as absent, because error_code status reports file_type::none.
bool present(const fs::path& path)
{
    std::error_code ec;
    const auto type = fs::status(path, ec).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

// The movie as named or, on a copied CD, in another letter case: the deepest
// folder that exists as written, and the rest matched without regard to case.
std::optional<fs::path> findMovie(const fs::path& file)
{
    // The path is walked up to the deepest folder that exists. For "movies/Intro/A.DCT" with only
    // "movies" present, the search is for "Intro/A.DCT" under "movies". When no folder exists, the
    // search starts from ".".
    if (present(file))
        return file;
    fs::path base = file.parent_path();
    fs::path rest = file.filename();
    while (!base.empty() && !present(base)) {
        rest = base.filename() / rest;
        base = base.parent_path();
    }
    const fs::path found = findCaseInsensitive(base.empty() ? fs::path(".") : base, rest);
    if (found.empty() || !present(found))
        return std::nullopt;
    return found;
}

} // namespace

unsigned videoDisplayMs(std::span<const uint8_t> file, const formats::DctFrameHeader& header)
{
    // The offset is checked before the subtraction, so it cannot wrap. The time is the big-endian
    // word in bytes 18 and 19, so 0x00 0x64 gives 100 ms.
    if (header.offset > file.size() || file.size() - header.offset < 20)
        return kDefaultDisplayMs;
    const unsigned d = unsigned{file[header.offset + 18]} << 8 | file[header.offset + 19];
    return d >= 8 && d <= 1000 ? d : kDefaultDisplayMs;
}

render::SpriteBatch videoBatch(unsigned texture)
{
    render::SpriteBatch batch;
    // A single white sprite over 640×480 with the whole texture, so every movie is stretched to
    // that size.
    batch.draw(texture, {0.0f, 0.0f, 640.0f, 480.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, 0xFFFFFFFFu);
    return batch;
}

render::Frame videoFrame(const render::SpriteBatch& batch)
{
    render::Frame frame;
    frame.camera.eye = {0.0f, 0.0f, 10.0f};
    frame.camera.target = {0.0f, 0.0f, 0.0f};
    frame.camera.up = {0.0f, 1.0f, 0.0f};
    frame.camera.fovY = 45.0f;
    frame.camera.nearZ = 0.5f;
    frame.camera.farZ = 1000.0f;
    frame.camera.leftHanded = false;
    // The frame keeps a pointer to the batch, so the batch must outlive every use of the frame.
    frame.ui = &batch;
    frame.sky = {0.0f, 0.0f, 0.0f, 1.0f};
    return frame;
}

int runVideoPlay(const std::string& file, int offscreen, unsigned width, unsigned height, bool fullscreen)
{
    return runVideoPlay(file, offscreen, width, height, fullscreen, VideoPlayHooks{});
}

int runVideoPlay(const std::string& file, int offscreen, unsigned width, unsigned height, bool fullscreen,
                 const VideoPlayHooks& hooks)
{
    std::FILE* out = hooks.out ? hooks.out : stdout;
    // A missing or unreadable movie returns 1 in a window and 2 offscreen.
    const int noMovie = offscreen ? 2 : 1;
    const auto movie = findMovie(file);
    if (!movie) {
        std::fprintf(out, "skip: no video file %s\n", file.c_str());
        return noMovie;
    }
    std::vector<uint8_t> bytes;
    std::vector<formats::DctFrameHeader> frames;
    try {
        bytes = readFile(*movie);
        frames = formats::dctScan(bytes);
    } catch (const std::exception& e) {
        std::fprintf(out, "skip: dct open failed: %s\n", e.what());
        return noMovie;
    }
    // Shared with the renderer's configuration and read only after the renderer has been released.
    auto counter = std::make_shared<uint32_t>(0);

    std::unique_ptr<platform::Window> window;
    render::VulkanConfig config;
    config.validation = false;
    config.validationCounter = counter;
    if (!offscreen) {
        try {
            window = std::make_unique<platform::Window>("Vendaro video", static_cast<int>(width),
                                                        static_cast<int>(height), fullscreen);
        } catch (const std::exception& e) {
            std::fprintf(out, "skip: no display (%s)\n", e.what());
            return 2;
        }
        config.instanceExtensions = window->vulkanInstanceExtensions();
        platform::Window* w = window.get();
        // The callbacks hold a raw pointer to the window, which is why the renderer and then the
        // config are reset before the window.
        config.createSurface = [w, out](VkInstance instance) {
            VkSurfaceKHR surface = platform::createVulkanSurface(*w, instance);
            if (!surface)
                std::fprintf(out, "SDL_Vulkan_CreateSurface: %s\n", platform::lastSdlError().c_str());
            return surface;
        };
        config.drawableSize = [w] { return w->pixelSize(); };
    }
    render::RenderSettings settings;
    settings.presentation = 0;
    settings.wide = 0;
    settings.msaa = true;
    std::unique_ptr<render::Renderer> renderer;
    try {
        renderer = render::createVulkanRenderer(config, settings);
    } catch (const render::NoVulkanDevice& e) {
        std::fprintf(out, "skip: %s\n", e.what());
        return 2;
    }

    int shown = 0;
    double rateSum = 0.0;
    std::vector<uint8_t> rgba;
    for (const auto& header : frames) {
        formats::DctFrame picture;
        try {
            const std::span<const uint8_t> chunk = std::span<const uint8_t>(bytes).subspan(header.offset, header.size);
            // A frame that fails to decode ends playback, and the frames shown so far still count.
            picture = formats::dctDecode(chunk, header);
        } catch (const std::exception&) {
            break;
        }
        formats::dctToRgba(picture, rgba);
        render::Image image{picture.width, picture.height, rgba};
        const unsigned texture = renderer->createTexture(image, render::Wrap::Clamp, "");
        const render::SpriteBatch batch = videoBatch(texture);
        const render::Frame frame = videoFrame(batch);
        if (offscreen)
            (void)renderer->renderOffscreen(frame, picture.width, picture.height);
        else
            (void)renderer->present(frame);
        renderer->destroyTexture(texture);
        const unsigned d = videoDisplayMs(bytes, header);
        // The printed fps is the mean of the per-frame rates: frames of 50 and 100 ms give (20 +
        // 10) / 2 = 15.0.
        rateSum += 1000.0 / d;
        ++shown;
        if (hooks.afterPresent)
            hooks.afterPresent(shown);
        if (!offscreen) {
            // In a window the frame is held for its display time, and a stop request ends the
            // loop. Offscreen runs do neither.
            platform::delayMs(d);
            if (platform::drainForStop())
                break;
        }
    }

    renderer.reset();
    const auto& first = frames.front();
    std::fprintf(out, "VIDEO frames=%d size=%dx%d fps=%.1f\n", shown, static_cast<int>(first.width),
                 static_cast<int>(first.height), shown ? rateSum / shown : 0.0);
    int result = 0;
    // Any validation message turns a finished run into result 3.
    if (*counter != 0) {
        std::fprintf(out, "%u validation message(s)\n", *counter);
        result = 3;
    }
    config = render::VulkanConfig{};
    window.reset();
    return result;
}

} // namespace vd26::app
