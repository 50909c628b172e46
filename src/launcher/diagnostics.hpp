#pragma once
// What the launcher can tell about the machine and its own state: SDL, the
// Vulkan loader and devices, OpenAL devices, the game program, the settings
// file and the game data folders, as one plain-text report.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vd26::launcher {

inline constexpr const char* kLauncherVersion = "0.4.0";

struct VulkanGpu {
    std::string name;
    std::string type;
    std::string apiVersion;
    std::string driverName;
    std::string driverInfo;
    std::string driverVersion;
    std::string uuid;
};

struct VulkanInfo {
    bool ok = false;
    std::string instanceVersion;
    std::string error;
    std::vector<VulkanGpu> gpus;
};

std::vector<std::string> openalDevices();
// "3.2.1 (compiled against 3.2.0)"
std::string sdlVersion();

// The loader is opened at run time, so a machine without it still runs the
// launcher. Never throws.
VulkanInfo queryVulkan();
// The same with another loader library (tests).
VulkanInfo queryVulkan(const char* library);

// "integrated", "discrete", "virtual", "cpu", else "other".
std::string deviceTypeName(int type);
// major.minor.patch of the standard packing.
std::string versionText(uint32_t version);
// NVIDIA's own packing for its vendor id, the standard one otherwise.
std::string driverVersionText(uint32_t vendor, uint32_t version);

// The report; every line ends with a line feed. Reads the settings file from
// disk, never the window's unsaved edits.
std::string diagnostics();
// The same from given probes (tests).
std::string diagnostics(const VulkanInfo& vulkan, const std::vector<std::string>& openal,
                        const std::function<std::filesystem::path()>& findGame);

} // namespace vd26::launcher
