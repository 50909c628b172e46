/*
 * Asks the machine's Vulkan loader, opened with dlopen at run time, which API version it offers
 * and which physical devices it sees, and returns the answer as strings in a VulkanInfo.
 * queryVulkan takes only vkGetInstanceProcAddr from the library and resolves every other entry
 * point through it: first the global functions with a null instance, then the instance functions
 * once a short-lived instance exists. Each failure writes info.error and returns early with ok
 * still false. The Library guard closes the loader on every return, and it is destroyed only after
 * the instance has been released.
 */
#include "render/vulkan_probe.hpp"

// Prototypes stay out: every entry point comes from the loader opened below,
// so nothing here makes a program depend on libvulkan at link time.
#define VK_NO_PROTOTYPES
#include <vulkan/vulkan_core.h>

#include <dlfcn.h>

#include "core/format.hpp"

namespace vd26::render {

namespace {

// PCI vendor id that makes driverVersionText use its four-field packing instead of the standard
// one.
constexpr uint32_t kNvidia = 0x10DE;

// Closes the loader on every path out.
struct Library {
    // The dlopen handle, or null when opening failed.
    void* handle;
    // Declared before anything resolved from the library, so it is destroyed last and the loader
    // stays mapped while its function pointers are in use.
    ~Library()
    {
        if (handle)
            ::dlclose(handle);
    }
};

} // namespace

// Takes an int so the VkPhysicalDeviceType field can be passed directly; any value outside the
// four named types, including OTHER, gives "other".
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
    // Standard Vulkan packing: 10 bits of major from bit 22, 10 bits of minor from bit 12 and 12
    // bits of patch, with the top variant bits masked off by 0x7F; VK_API_VERSION_1_1, (1 << 22) |
    // (1 << 12), gives "1.1.0".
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
    // The loader's versioned soname, so a development symlink is not needed.
    return queryVulkan("libvulkan.so.1");
}

VulkanInfo queryVulkan(const char* library)
{
    VulkanInfo info;
    // RTLD_NOW resolves the library's symbols at open time, so an incomplete library fails here.
    // RTLD_LOCAL keeps its symbols out of the global namespace.
    Library lib{::dlopen(library, RTLD_NOW | RTLD_LOCAL)};
    if (!lib.handle) {
        info.error = format("{} not found: install the Vulkan loader (vulkan-icd-loader / libvulkan1)", library);
        return info;
    }
    // The only symbol looked up with dlsym; every other function goes through this pointer.
    const auto getProc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(::dlsym(lib.handle, "vkGetInstanceProcAddr"));
    if (!getProc) {
        info.error = format("{}: vkGetInstanceProcAddr missing", library);
        return info;
    }
    // Global functions are queried with a null instance; vkEnumerateInstanceVersion may be absent,
    // since it only exists from 1.1 on.
    const auto enumerateVersion =
        reinterpret_cast<PFN_vkEnumerateInstanceVersion>(getProc(nullptr, "vkEnumerateInstanceVersion"));
    const auto createInstance = reinterpret_cast<PFN_vkCreateInstance>(getProc(nullptr, "vkCreateInstance"));

    uint32_t loaderVersion = VK_API_VERSION_1_0;
    // Its result is ignored, and without the function loaderVersion stays at the 1.0 default.
    if (enumerateVersion)
        (void)enumerateVersion(&loaderVersion);
    info.instanceVersion = versionText(loaderVersion);

    // The requested API is capped at 1.1: a 1.3 loader still gets a 1.1 instance. The exact
    // comparison with 1.1 further down relies on this cap.
    const uint32_t apiVersion = loaderVersion < VK_API_VERSION_1_1 ? VK_API_VERSION_1_0 : VK_API_VERSION_1_1;
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "vd26-launcher";
    app.apiVersion = apiVersion;
    VkInstanceCreateInfo create{};
    create.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    create.pApplicationInfo = &app;
    VkInstance instance = VK_NULL_HANDLE;
    // A missing vkCreateInstance is reported like a failed call, with its VkResult code in the
    // message.
    const VkResult result = createInstance ? createInstance(&create, nullptr, &instance) : VK_ERROR_INITIALIZATION_FAILED;
    if (result != VK_SUCCESS) {
        info.error = format("vkCreateInstance failed ({})", static_cast<int>(result));
        return info;
    }

    // Instance-level functions are resolved against the new instance, so they can only be looked
    // up after creation succeeds.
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
    // vkGetPhysicalDeviceProperties2 is optional and not in this check; without it the driver name
    // and info stay empty.
    if (missing) {
        info.error = format("{} missing", missing);
        if (destroy)
            destroy(instance, nullptr);
        return info;
    }
    // Set before enumeration, so a working loader with no devices reports ok with an empty gpus
    // list.
    info.ok = true;

    // Two-call enumeration: the count first, then the handles. The return codes are ignored; if
    // the first call fails, count stays 0 and no devices are listed.
    uint32_t count = 0;
    (void)enumerateDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    if (count)
        (void)enumerateDevices(instance, &count, devices.data());
    // Trims the vector to the number the second call actually wrote, in case it reports fewer than
    // the first.
    devices.resize(count);
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties p{};
        properties(device, &p);
        VulkanGpu gpu;
        // Driver properties are read only on a 1.1 instance and a device reporting 1.2 or later,
        // the version in which that structure is core.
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
        // pipelineCacheUUID as lowercase hex, two digits per byte, so 16 bytes give 32 characters.
        for (uint8_t byte : p.pipelineCacheUUID)
            gpu.uuid += format("{:02x}", byte);
        info.gpus.push_back(std::move(gpu));
    }
    // All three function pointers were checked non-null above, so this call is reached only with a
    // valid destroy.
    destroy(instance, nullptr);
    return info;
}

} // namespace vd26::render
