// liverun TREE [FRAMES] [--ig N] [--pause]
//
// A scripted live match of FRAMES frames (default 600) on a data tree, with
// the key schedule of in-game mode N (1 to 9) and of the pause run when asked,
// without a window or a device: the scene builds every frame on a renderer
// that draws nothing, sound goes wherever OpenAL sends it (ALSOFT_DRIVERS=null
// for none). Prints the loop's own lines and then the world's final state
// hash, so that two builds can be compared line for line.
//
// Exit status: the loop's (0 ran, 1 a scripted check failed, 2 the tree
// cannot start a match).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/live/live_loop.hpp"
#include "app/live/live_script.hpp"
#include "platform/live_events.hpp"
#include "render/renderer.hpp"

using namespace vd26;

namespace {

// Ids for everything, pictures for nothing.
class NullRenderer : public render::Renderer {
public:
    unsigned createTexture(const render::Image&, render::Wrap, std::string_view) override { return ++next_; }
    unsigned createMesh(const render::MeshData&, std::string_view) override { return ++next_; }
    void destroyTexture(unsigned) override {}
    void destroyMesh(unsigned) override {}
    void setSettings(const render::RenderSettings& s) override { settings_ = s; }
    const render::RenderSettings& settings() const override { return settings_; }
    bool present(const render::Frame&) override { return true; }
    render::Image renderOffscreen(const render::Frame&, unsigned, unsigned) override { return {}; }
    unsigned validationMessageCount() const override { return 0; }
    std::string deviceName() const override { return "none"; }

private:
    unsigned next_ = 0;
    render::RenderSettings settings_;
};

// SDL's queue for the keys, a clock that owes one step a frame.
class QueueIo : public app::LiveIo {
public:
    explicit QueueIo(render::Renderer& r) : renderer_(r) {}
    render::Renderer& renderer() override { return renderer_; }
    uint64_t ticks() override { return now_ += 20; }
    void delay(uint32_t) override {}
    void poll(const std::function<void(const platform::LiveEvent&)>& sink) override { platform::pollLiveEvents(sink); }
    void pushKey(int scancode, bool down) override { platform::pushKey(scancode, down); }
    bool minimized() override { return false; }
    bool present(const render::Frame&) override { return true; }

private:
    render::Renderer& renderer_;
    uint64_t now_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    app::LiveRun run;
    run.outPrefix = "liverun";
    run.frames = 600;
    std::vector<std::string_view> plain;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--pause")
            run.pauseSmoke = true;
        else if (a == "--ig" && i + 1 < argc)
            run.igMode = std::atoi(argv[++i]);
        else if (a.starts_with("--"))
            usage = true;
        else
            plain.push_back(a);
    }
    if (usage || plain.empty() || plain.size() > 2) {
        std::fprintf(stderr, "usage: liverun TREE [FRAMES] [--ig N] [--pause]\n");
        return 2;
    }
    run.tree = plain[0];
    if (plain.size() == 2)
        run.frames = std::atoi(std::string(plain[1]).c_str());
    NullRenderer renderer;
    QueueIo io(renderer);
    const auto menu = app::makeMenu();
    app::LiveScript hooks(*menu);
    uint64_t hash = 0;
    run.onStep = [&](uint64_t, uint64_t h) { hash = h; };
    const int status = app::runLiveLoop(run, io, hooks);
    std::cout << "liverun: final stateHash=0x" << std::hex << hash << std::dec << '\n';
    return status;
}
