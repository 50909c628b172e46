#include "platform/vulkan_surface.hpp"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <cstdio>
#include <mutex>

#include "core/log.hpp"
#include "platform/window.hpp"

namespace vd26::platform {

VkSurfaceKHR createVulkanSurface(const Window& window, VkInstance instance)
{
    VkSurfaceKHR surface = nullptr;
    if (!SDL_Vulkan_CreateSurface(window.window, instance, &surface)) {
        // SDL's own line, bare: no log level in front of it. The log's lock
        // keeps it whole beside log lines of other threads.
        std::lock_guard lock(log::mutex());
        std::fprintf(stderr, "SDL_Vulkan_CreateSurface: %s\n", SDL_GetError());
        return nullptr;
    }
    return surface;
}

} // namespace vd26::platform
