#include "launcher/diagnostics.hpp"

#define VK_NO_PROTOTYPES
#include <vulkan/vulkan_core.h>

#include <dlfcn.h>

#include <exception>

#include "assets/detect.hpp"
#include "audio/devices.hpp"
#include "config/settings.hpp"
#include "core/format.hpp"
#include "launcher/paths.hpp"
#include "platform/sdl_info.hpp"

namespace vd26::launcher {

namespace {

constexpr uint32_t kNvidia = 0x10DE;

// Closes the loader on every path out.
struct Library {
    void* handle;
    ~Library()
    {
        if (handle)
            ::dlclose(handle);
    }
};

} // namespace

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

std::string deviceTypeName(int type)
{
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return "integrated";
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return "discrete";
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return "virtual";
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return "cpu";
    default: return "other";
    }
}

std::string versionText(uint32_t version)
{
    return format("{}.{}.{}", (version >> 22) & 0x7F, (version >> 12) & 0x3FF, version & 0xFFF);
}

std::string driverVersionText(uint32_t vendor, uint32_t version)
{
    if (vendor == kNvidia)
        return format("{}.{}.{}.{}", version >> 22, (version >> 14) & 0xFF, (version >> 6) & 0xFF, version & 0x3F);
    return versionText(version);
}

VulkanInfo queryVulkan()
{
    return queryVulkan("libvulkan.so.1");
}

VulkanInfo queryVulkan(const char* library)
{
    VulkanInfo info;
    Library lib{::dlopen(library, RTLD_NOW | RTLD_LOCAL)};
    if (!lib.handle) {
        info.error = format("{} not found: install the Vulkan loader (vulkan-icd-loader / libvulkan1)", library);
        return info;
    }
    const auto getProc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(::dlsym(lib.handle, "vkGetInstanceProcAddr"));
    if (!getProc) {
        info.error = format("{}: vkGetInstanceProcAddr missing", library);
        return info;
    }
    const auto enumerateVersion =
        reinterpret_cast<PFN_vkEnumerateInstanceVersion>(getProc(nullptr, "vkEnumerateInstanceVersion"));
    const auto createInstance = reinterpret_cast<PFN_vkCreateInstance>(getProc(nullptr, "vkCreateInstance"));

    uint32_t loaderVersion = VK_API_VERSION_1_0;
    if (enumerateVersion)
        (void)enumerateVersion(&loaderVersion);
    info.instanceVersion = versionText(loaderVersion);

    const uint32_t apiVersion = loaderVersion < VK_API_VERSION_1_1 ? VK_API_VERSION_1_0 : VK_API_VERSION_1_1;
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "vd26-launcher";
    app.apiVersion = apiVersion;
    VkInstanceCreateInfo create{};
    create.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    create.pApplicationInfo = &app;
    VkInstance instance = VK_NULL_HANDLE;
    const VkResult result = createInstance ? createInstance(&create, nullptr, &instance) : VK_ERROR_INITIALIZATION_FAILED;
    if (result != VK_SUCCESS) {
        info.error = format("vkCreateInstance failed ({})", static_cast<int>(result));
        return info;
    }

    const auto destroy = reinterpret_cast<PFN_vkDestroyInstance>(getProc(instance, "vkDestroyInstance"));
    const auto enumerateDevices =
        reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(getProc(instance, "vkEnumeratePhysicalDevices"));
    const auto properties =
        reinterpret_cast<PFN_vkGetPhysicalDeviceProperties>(getProc(instance, "vkGetPhysicalDeviceProperties"));
    const auto properties2 =
        reinterpret_cast<PFN_vkGetPhysicalDeviceProperties2>(getProc(instance, "vkGetPhysicalDeviceProperties2"));
    // A loader that lacks one of these cannot describe its devices; the
    // instance is still released when it can be.
    const char* missing = !destroy ? "vkDestroyInstance"
                          : !enumerateDevices ? "vkEnumeratePhysicalDevices"
                          : !properties ? "vkGetPhysicalDeviceProperties"
                                        : nullptr;
    if (missing) {
        info.error = format("{} missing", missing);
        if (destroy)
            destroy(instance, nullptr);
        return info;
    }
    info.ok = true;

    uint32_t count = 0;
    (void)enumerateDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    if (count)
        (void)enumerateDevices(instance, &count, devices.data());
    devices.resize(count);
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties p{};
        properties(device, &p);
        VulkanGpu gpu;
        if (properties2 && apiVersion == VK_API_VERSION_1_1 && p.apiVersion >= VK_API_VERSION_1_2) {
            VkPhysicalDeviceDriverProperties driver{};
            driver.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES;
            VkPhysicalDeviceProperties2 p2{};
            p2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
            p2.pNext = &driver;
            properties2(device, &p2);
            gpu.driverName = driver.driverName;
            gpu.driverInfo = driver.driverInfo;
        }
        gpu.name = p.deviceName;
        gpu.type = deviceTypeName(p.deviceType);
        gpu.apiVersion = versionText(p.apiVersion);
        gpu.driverVersion = driverVersionText(p.vendorID, p.driverVersion);
        for (uint8_t byte : p.pipelineCacheUUID)
            gpu.uuid += format("{:02x}", byte);
        info.gpus.push_back(std::move(gpu));
    }
    destroy(instance, nullptr);
    return info;
}

std::string diagnostics()
{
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
