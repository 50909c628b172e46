// A stand-in Vulkan loader for the launcher's probe: one NVIDIA-like device,
// no vkEnumerateInstanceVersion (a 1.0 loader), and with VD26_FAKE_VK set to
// "no-devices" no vkEnumeratePhysicalDevices either. It counts destroyed
// instances for the test that loads it.
#define VK_NO_PROTOTYPES
#include <vulkan/vulkan_core.h>

#include <cstdlib>
#include <cstring>

namespace {

// Counts destroyInstance calls; the test reads it through vd26FakeVulkanDestroyed, and it keeps
// counting across probes while some handle keeps the library loaded.
int destroyed = 0;
// The apiVersion of the last createInstance call, or 0 when no application info was given.
uint32_t requestedApi = 0;
// Non-null handles that are never dereferenced here; being non-null matters because a lookup with
// a null instance finds only vkCreateInstance.
VkInstance_T* const kInstance = reinterpret_cast<VkInstance_T*>(0x1000);
VkPhysicalDevice_T* const kDevice = reinterpret_cast<VkPhysicalDevice_T*>(0x2000);

VKAPI_ATTR VkResult VKAPI_CALL createInstance(const VkInstanceCreateInfo* info, const VkAllocationCallbacks*,
                                              VkInstance* instance)
{
    requestedApi = info->pApplicationInfo ? info->pApplicationInfo->apiVersion : 0;
    *instance = kInstance;
    return VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL destroyInstance(VkInstance, const VkAllocationCallbacks*)
{
    ++destroyed;
}

// Serves both the count query with a null array and the fill call; a fill call with room for at
// least one gets the single device.
VKAPI_ATTR VkResult VKAPI_CALL enumerateDevices(VkInstance, uint32_t* count, VkPhysicalDevice* devices)
{
    if (devices && *count >= 1)
        devices[0] = kDevice;
    *count = 1;
    return VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL properties(VkPhysicalDevice, VkPhysicalDeviceProperties* p)
{
    *p = {};
    p->apiVersion = VK_API_VERSION_1_3;
    p->driverVersion = 0x85DA0140;
    p->vendorID = 0x10DE;
    p->deviceType = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    std::strcpy(p->deviceName, "Fake GPU");
    p->pipelineCacheUUID[0] = 0xAB;
}

} // namespace

extern "C" {

int vd26FakeVulkanDestroyed() { return destroyed; }
uint32_t vd26FakeVulkanRequestedApi() { return requestedApi; }

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL vkGetInstanceProcAddr(VkInstance instance, const char* name)
{
    // Read on every lookup, so a test can change the mode between probes without reloading the
    // library.
    const char* mode = std::getenv("VD26_FAKE_VK");
    const bool noDevices = mode && std::strcmp(mode, "no-devices") == 0;
    if (std::strcmp(name, "vkCreateInstance") == 0)
        return reinterpret_cast<PFN_vkVoidFunction>(createInstance);
    // Every other name needs an instance, so global lookups such as vkEnumerateInstanceVersion
    // come back null and the probe sees a 1.0 loader.
    if (!instance)
        return nullptr;
    if (std::strcmp(name, "vkDestroyInstance") == 0)
        return reinterpret_cast<PFN_vkVoidFunction>(destroyInstance);
    if (std::strcmp(name, "vkEnumeratePhysicalDevices") == 0 && !noDevices)
        return reinterpret_cast<PFN_vkVoidFunction>(enumerateDevices);
    if (std::strcmp(name, "vkGetPhysicalDeviceProperties") == 0)
        return reinterpret_cast<PFN_vkVoidFunction>(properties);
    return nullptr;
}

} // extern "C"
