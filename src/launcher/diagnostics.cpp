/*
 * Collects versions and state into a plain-text report: SDL, the Vulkan loader and each GPU,
 * OpenAL output devices, the game program, the settings file with its data folders, and the log
 * path. The overload without arguments runs the real probes and passes them to the second one,
 * which takes them as arguments so a caller can supply its own. The second overload still reads
 * the paths and the settings file by itself.
 */
#include "launcher/diagnostics.hpp"

#include <exception>

#include "assets/detect.hpp"
#include "audio/devices.hpp"
#include "config/settings.hpp"
#include "core/format.hpp"
#include "launcher/paths.hpp"
#include "platform/sdl_info.hpp"

namespace vd26::launcher {

std::vector<std::string> openalDevices()
{
    return audio::outputDevices();
}

std::string sdlVersion()
{
    const platform::SdlVersions v = platform::sdlVersions();
    return format("{}.{}.{} (compiled against {}.{}.{})", v.runMajor, v.runMinor, v.runPatch, v.builtMajor,
                  v.builtMinor, v.builtPatch);
}

std::string diagnostics()
{
    // findGame is wrapped in a lambda, so the report calls it only when it reaches the game line.
    return diagnostics(queryVulkan(), openalDevices(), [] { return findGame(); });
}

std::string diagnostics(const VulkanInfo& vulkan, const std::vector<std::string>& openal,
                        const std::function<std::filesystem::path()>& lookup)
{
    std::string out = format("vd26-launcher {}\nSDL {}\n", kLauncherVersion, sdlVersion());
    out += format("Vulkan loader: {} (instance {})\n", vulkan.ok ? "ok" : vulkan.error, vulkan.instanceVersion);
    for (const VulkanGpu& g : vulkan.gpus)
        out += format("  GPU: {} [{}] Vulkan {} driver {} {} ({}) uuid {}\n", g.name, g.type, g.apiVersion, g.driverName,
                      g.driverVersion, g.driverInfo, g.uuid);
    // The driver hint appears only when the loader works but lists no device; a loader failure
    // shows its error on the line above instead.
    if (vulkan.ok && vulkan.gpus.empty())
        out += "  no Vulkan devices: install the Mesa (RADV/ANV) or NVIDIA Vulkan driver\n";
    out += format("OpenAL devices: {}\n", openal.size());
    for (const std::string& device : openal)
        out += "  " + device + "\n";

    const Paths ps = paths();
    const std::filesystem::path game = lookup();
    out += format("Game executable: {}\n",
                  game.empty() ? std::string("NOT FOUND (expected next to the launcher or in PATH)") : game.native());
    out += format("Settings: {}\n", ps.config.native());
    // An exception from loading the settings or checking a folder ends this block with one error
    // line; the log path is still written after it.
    try {
        const config::LoadResult loaded = config::load(ps.config);
        const config::Settings& s = loaded.settings;
        if (!loaded.fromFile)
            out += "  (not created yet; defaults in use)\n";
        for (const std::string& warning : loaded.warnings)
            out += "  warning: " + warning + "\n";
        out += format("  presentation {}, aspect {}, window {}, msaa {}, device '{}'\n", config::name(s.presentation),
                      config::name(s.aspect), config::name(s.windowMode), s.msaa, s.gpuDevice);
        if (s.data.empty())
            out += "  game data: NOT SET (Game files page)\n";
        for (const std::filesystem::path& folder : s.data) {
            const assets::Detection d = assets::detect(folder);
            out += format("  game data: {} -> {} ({})\n", folder.native(), assets::layoutName(d.layout), d.note);
            // Images are detected but not read, so these two layouts get an extraction hint.
            if (d.layout == assets::Layout::isoImage || d.layout == assets::Layout::zippedIso)
                out += "    the game needs a folder: extract the image with a standard tool and add that folder\n";
        }
        out += format("  gameplay options: {} key(s) (Match options page)\n", s.gameplay.size());
    } catch (const std::exception& e) {
        out += format("  error: {}\n", e.what());
    }
    out += format("Logs: {}\n", ps.log.native());
    return out;
}

} // namespace vd26::launcher
