#pragma once
// What the match demo's tests share: a run on a fresh user's settings, its
// captures read back, and the scoreboard's place in them.
#include <png.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/match_demo.hpp"
#include "core/files.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "presentation/match/hud_layout.hpp"

namespace vd26::app::demo_runs {

namespace fs = std::filesystem;

struct DemoOutput {
    int status = -1;
    std::string out, err;
    MatchDemoTrace trace;
};

// A user without settings, so the defaults play.
struct FreshUser {
    fixtures::TempDir home;
    fixtures::ScopedEnv env{{"HOME", home.path().string()},
                            {"XDG_CONFIG_HOME", (home / "config").string()},
                            {"XDG_DATA_HOME", (home / "data").string()},
                            {"VD26_CONFIG", std::nullopt},
                            {"VD26_TREE", std::nullopt}};
};

inline DemoOutput play(const std::string& prefix, const fs::path& tree,
                       std::optional<std::string> settings = std::nullopt)
{
    render::kit::pinDriver();
    FreshUser user;
    std::optional<fixtures::ScopedEnv> config;
    if (settings) {
        writeFile(user.home / "settings.ini", std::span(reinterpret_cast<const uint8_t*>(settings->data()),
                                                        settings->size()));
        config.emplace(std::initializer_list<fixtures::ScopedEnv::Var>{
            {"VD26_CONFIG", (user.home / "settings.ini").string()}});
    }
    DemoOutput o;
    MatchDemoOptions options{prefix, tree, &o.trace};
    std::ostringstream out, err;
    o.status = runMatchDemo(options, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;

    std::array<uint8_t, 3> at(uint32_t x, uint32_t y) const
    {
        const size_t i = (size_t(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

inline Picture readPng(const fs::path& path)
{
    const std::vector<uint8_t> bytes = readFile(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return p;
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
        return {};
    p.width = image.width;
    p.height = image.height;
    return p;
}

// The scoreboard's 2-pixel white frame starts at x, in the box's last row
// above its bottom bar, below the clock's text: the box's left edge, its dark
// inside, and the picture beside it.
inline void expectScoreboardAt(const Picture& p, uint32_t x)
{
    const presentation::HudGeometry g;
    const auto y = static_cast<uint32_t>(g.sbY + g.sbH) - 3;
    const auto bright = [](std::array<uint8_t, 3> c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    const auto dark = [](std::array<uint8_t, 3> c) { return c[0] < 40 && c[1] < 40 && c[2] < 40; };
    EXPECT_TRUE(bright(p.at(x, y)) && bright(p.at(x + 1, y))) << "frame at " << x;
    EXPECT_TRUE(dark(p.at(x + 4, y))) << "box inside at " << x + 4;
    EXPECT_FALSE(bright(p.at(x - 2, y))) << "nothing drawn at " << x - 2;
}

} // namespace vd26::app::demo_runs
