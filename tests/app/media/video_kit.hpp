#pragma once
// Shared by the video tests: small DCT movies and a run of the player whose
// printed lines are kept.
#include <cstdio>
#include <string>
#include <vector>

#include "app/media/video.hpp"
#include "synthtree/bank_writer.hpp"

namespace vd26::video_kit {

// A movie of `frames` 16×16 frames, each of one flat colour per block,
// shown for the given display times in turn.
inline std::vector<uint8_t> movie(const std::vector<uint16_t>& displayMs, uint16_t width = 16, uint16_t height = 16)
{
    std::vector<std::vector<uint8_t>> chunks;
    for (size_t f = 0; f < displayMs.size(); ++f) {
        synthtree::DctFrameWriter w(width, height, displayMs[f]);
        for (int mb = 0; mb < (width / 8) * (height / 8); ++mb) {
            w.prefix();
            for (int b = 0; b < 4; ++b)
                w.block({{0, 4 + (mb * 3 + b + static_cast<int>(f)) % 20}});
            w.block({{0, (mb % 4) * 3 - 5}});
            w.block({{0, 6 - (mb % 3) * 4}});
        }
        w.bits(0, 32);
        chunks.push_back(w.chunk());
    }
    return synthtree::dctFile(chunks);
}

struct Played {
    int code = -1;
    std::string printed;
};

inline Played play(const std::string& file, int offscreen, app::VideoPlayHooks hooks = {}, unsigned width = 320,
                unsigned height = 240)
{
    std::FILE* out = std::tmpfile();
    hooks.out = out;
    Played r;
    r.code = app::runVideoPlay(file, offscreen, width, height, false, hooks);
    std::fflush(out);
    std::rewind(out);
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        r.printed.append(buffer, n);
    std::fclose(out);
    return r;
}

} // namespace vd26::video_kit
