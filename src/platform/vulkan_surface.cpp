#include "platform/vulkan_surface.hpp"

#include <SDL.h>
#include <SDL_vulkan.h>

#include "core/log.hpp"
#include "platform/window.hpp"

namespace vd26::platform {

VkSurfaceKHR createVulkanSurface(const Window& window, VkInstance instance)
{
    VkSurfaceKHR surface = nullptr;
    if (!SDL_Vulkan_CreateSurface(window.window, instance, &surface)) {
        log::error("SDL_Vulkan_CreateSurface: {}", SDL_GetError());
        return nullptr;
    }
    return surface;
}

} // namespace vd26::platform
