#pragma once
// What the machine's Vulkan loader and devices are, asked through a loader
// opened at run time: a program that only reports on Vulkan (the launcher)
// keeps running, and links no Vulkan library, on a machine without one.
#include <cstdint>
#include <string>
#include <vector>

namespace vd26::render {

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

// Never throws.
VulkanInfo queryVulkan();
// The same with another loader library (tests).
VulkanInfo queryVulkan(const char* library);

// "integrated", "discrete", "virtual", "cpu", else "other".
std::string deviceTypeName(int type);
// major.minor.patch of the standard packing.
std::string versionText(uint32_t version);
// NVIDIA's own packing for its vendor id, the standard one otherwise.
std::string driverVersionText(uint32_t vendor, uint32_t version);

} // namespace vd26::render
