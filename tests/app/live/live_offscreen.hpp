#pragma once
// The live loop off-screen: frames drawn with renderOffscreen on a renderer
// with validation on, a clock that owes one step a frame, SDL's own event
// queue (no window), and the final state hash kept for the test.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/live/live_loop.hpp"
#include "core/files.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/png.hpp"
#include "render/renderer.hpp"
#include "sim/world/hash.hpp"

namespace vd26::app::testing {

class OffscreenIo : public LiveIo {
public:
    explicit OffscreenIo(render::Renderer& renderer) : renderer_(renderer) {}
    render::Renderer& renderer() override { return renderer_; }
    uint64_t ticks() override { return now_ += 20; }
    void delay(uint32_t) override {}
    void poll(const std::function<void(const platform::LiveEvent&)>& sink) override
    {
        platform::pollLiveEvents(sink);
    }
    void pushKey(int scancode, bool down) override { platform::pushKey(scancode, down); }
    bool minimized() override { return false; }
    bool present(const render::Frame& frame) override
    {
        // The scene builds every frame; only the picked ones are drawn, as the
        // software rasteriser under the sanitizers takes most of a second a
        // frame.
        if (keep.count(presented))
            kept[presented] = renderer_.renderOffscreen(frame, 640, 480);
        ++presented;
        return true;
    }

    std::set<int> keep;                        // frame numbers to keep as pictures
    std::map<int, render::Image> kept;
    int presented = 0;

private:
    render::Renderer& renderer_;
    uint64_t now_ = 1000;
};

// Records the final hash; otherwise the defaults (no menu).
class HashHooks : public LiveHooks {
public:
    bool closingChecks(LiveMatch& m) override
    {
        hash = sim::stateHash(m.world());
        return true;
    }
    uint64_t hash = 0;
};

struct LiveRunResult {
    int status = -1;
    std::string out, err;
    uint64_t hash = 0;
    std::map<int, render::Image> kept;
};

// A run of the loop off-screen, settings from a temporary file (holding
// `settings` when given, else none); the prefix is a temporary folder unless
// the run names one.
inline LiveRunResult runOffscreen(render::Renderer& renderer, LiveRun run, std::set<int> keep = {},
                                  LiveHooks* hooks = nullptr, const std::string& settings = {})
{
    fixtures::TempDir home;
    fixtures::ScopedEnv env({{"VD26_CONFIG", (home / "settings.ini").string()}});
    if (!settings.empty())
        writeFile(home / "settings.ini", std::vector<uint8_t>(settings.begin(), settings.end()));
    OffscreenIo io(renderer);
    io.keep = std::move(keep);
    HashHooks hashOnly;
    if (run.outPrefix.empty())
        run.outPrefix = (home / "live").string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    LiveRunResult r;
    r.status = runLiveLoop(run, io, hooks ? *hooks : hashOnly);
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    r.hash = hashOnly.hash;
    r.kept = std::move(io.kept);
    // The prefix is a temporary folder: name it the same in every run.
    for (std::string* text : {&r.out, &r.err}) {
        for (size_t at; (at = text->find(run.outPrefix)) != std::string::npos;)
            text->replace(at, run.outPrefix.size(), "<prefix>");
    }
    return r;
}

// A scripted run of `frames` on the tree.
inline LiveRunResult runOffscreen(render::Renderer& renderer, const std::filesystem::path& tree, int frames,
                                  std::set<int> keep = {}, bool recordReplay = false)
{
    LiveRun run;
    run.tree = tree;
    run.frames = frames;
    run.recordReplay = recordReplay;
    return runOffscreen(renderer, std::move(run), std::move(keep));
}

// Writes a picture under the build tree's test-output/live/.
inline void keepPicture(const render::Image& image, const std::string& name)
{
    writeFile(std::filesystem::path(VD26_TEST_OUTPUT_DIR) / name,
              formats::encodePng(image.width, image.height, image.pixels));
}

} // namespace vd26::app::testing
