#pragma once
// What the launcher can tell about the machine and its own state: SDL, the
// Vulkan loader and devices, OpenAL devices, the game program, the settings
// file and the game data folders, as one plain-text report.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "render/vulkan_probe.hpp"

namespace vd26::launcher {

inline constexpr const char* kLauncherVersion = "0.4.0";

using render::VulkanGpu;
using render::VulkanInfo;
using render::deviceTypeName;
using render::driverVersionText;
using render::queryVulkan;
using render::versionText;

std::vector<std::string> openalDevices();
// "3.2.1 (compiled against 3.2.0)"
std::string sdlVersion();

// The report; every line ends with a line feed. Reads the settings file from
// disk, never the window's unsaved edits.
std::string diagnostics();
// The same from given probes (tests).
std::string diagnostics(const VulkanInfo& vulkan, const std::vector<std::string>& openal,
                        const std::function<std::filesystem::path()>& findGame);

} // namespace vd26::launcher
