/*
 * Copies what an SDL window currently shows on an X11 display into an RGBA Image: it syncs the X
 * connection, grabs the window with XGetImage and unpacks each pixel through the image's colour
 * masks.
 */
#include "window_pixels.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace vd26::render::kit {

namespace {

uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // Isolates the masked field and shifts it down by the mask's trailing zeros, so mask 0xff00
    // gives (pixel & 0xff00) >> 8; a zero mask returns 0, which keeps __builtin_ctzl from being
    // called on 0, where its result is undefined.
    return mask ? uint8_t((pixel & mask) >> __builtin_ctzl(mask)) : 0;
}

} // namespace

Image windowPixels(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version in info.version before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        throw std::runtime_error("windowPixels: not an X11 window");
    // The driver presents over this same connection: a round trip leaves
    // every picture it sent drawn.
    Display* display = info.info.x11.display;
    XSync(display, False);
    int w = 0;
    int h = 0;
    // Size in pixels, not window units, so high-DPI windows are read whole.
    SDL_GetWindowSizeInPixels(window, &w, &h);
    XImage* x = XGetImage(display, info.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!x)
        throw std::runtime_error("windowPixels: XGetImage failed");
    Image out{uint32_t(w), uint32_t(h), {}};
    out.pixels.reserve(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int px = 0; px < w; ++px) {
            const unsigned long p = XGetPixel(x, px, y);
            out.pixels.insert(out.pixels.end(),
                              {channel(p, x->red_mask), channel(p, x->green_mask), channel(p, x->blue_mask), 255});
        }
    XDestroyImage(x);
    return out;
}

} // namespace vd26::render::kit
