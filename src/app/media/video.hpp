#pragma once
// Full-screen playback of a DCT movie: each frame becomes one texture
// stretched over the 640×480 UI space, shown for its display time; Escape or
// closing the window stops early. Pictures only, no sound.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "formats/dct.hpp"
#include "render/renderer.hpp"

namespace vd26::app {

// Plays `file` in a window (offscreen 0) or renders every frame to memory at
// the movie's size. Returns 0, 1 (no movie in the window form), 2 (skipped) or
// 3 (Vulkan validation messages); prints its lines on standard output.
int runVideoPlay(const std::string& file, int offscreen, unsigned width, unsigned height, bool fullscreen);

struct VideoPlayHooks {
    // Called after each frame is presented (or rendered off screen), with the
    // number of frames shown so far, before the frame's wait and events.
    std::function<void(int shown)> afterPresent;
    std::FILE* out = stdout;
};
int runVideoPlay(const std::string& file, int offscreen, unsigned width, unsigned height, bool fullscreen,
                 const VideoPlayHooks& hooks);

// How long a frame stays: its own display time in milliseconds when the file
// holds one from 8 to 1000, else 56.
unsigned videoDisplayMs(std::span<const uint8_t> file, const formats::DctFrameHeader& header);

// The one sprite that shows a frame's texture over the whole UI space, and
// the frame that draws only it.
render::SpriteBatch videoBatch(unsigned texture);
render::Frame videoFrame(const render::SpriteBatch& batch);

} // namespace vd26::app
