#pragma once
// The window's half of the renderer's Vulkan surface. SDL makes the surface,
// so the handles are declared here as SDL and Vulkan declare them and the
// callers need neither header.
#include <cstdint>
#include <utility>

typedef struct VkInstance_T* VkInstance;
typedef struct VkSurfaceKHR_T* VkSurfaceKHR;

namespace vd26::platform {

class Window;

// The surface of `window` for `instance`, which must have the window's
// vulkanInstanceExtensions() enabled. Null when SDL cannot make it, after the
// line "SDL_Vulkan_CreateSurface: " and SDL's reason on standard error; the
// renderer refuses the null surface.
VkSurfaceKHR createVulkanSurface(const Window& window, VkInstance instance);

} // namespace vd26::platform
