// LAY text drawn: whatever a screen's objects say (shape keys, FRAMES,
// POINTS, colours, sizes, folders that climb out of the art folder), the
// compositor, the widgets and the hit test must draw or refuse without
// undefined behaviour, and art lookups must stay inside their folder.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "formats/layout.hpp"
#include "formats/screen_layout.hpp"
#include "presentation/compositor/compositor.hpp"
#include "presentation/compositor/hit_test.hpp"
#include "presentation/compositor/screen_art.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"
#include "render/renderer.hpp"

namespace {

// Hands out texture ids and draws nothing.
class NullRenderer : public vd26::render::Renderer {
public:
    unsigned createTexture(const vd26::render::Image&, vd26::render::Wrap, std::string_view) override { return 1; }
    unsigned createMesh(const vd26::render::MeshData&, std::string_view) override { return 0; }
    void destroyTexture(unsigned) override {}
    void destroyMesh(unsigned) override {}
    void setSettings(const vd26::render::RenderSettings& s) override { settings_ = s; }
    const vd26::render::RenderSettings& settings() const override { return settings_; }
    bool present(const vd26::render::Frame&) override { return false; }
    vd26::render::Image renderOffscreen(const vd26::render::Frame&, unsigned, unsigned) override { return {}; }
    unsigned validationMessageCount() const override { return 0; }
    std::string deviceName() const override { return "null"; }

private:
    vd26::render::RenderSettings settings_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::presentation;
    const auto doc = vd26::formats::LayoutDocument::parse(std::span<const unsigned char>(data, size));
    const auto screen = vd26::formats::ScreenLayout::build("FUZZ", doc, nullptr, nullptr, "PC");

    NullRenderer renderer;
    ScreenArt art;
    art.renderer = &renderer;
    art.base = "/nonexistent-vd26-fuzz/art";
    FeUiState ui;
    ui.clock = static_cast<int32_t>(size * 977);
    ui.pointerX = float(size % 640);
    ui.pointerY = float(size % 480);
    if (!screen.objects.empty()) {
        ui.selected = screen.objects.front().name;
        ui.pressed = screen.objects.back().name;
        ui.disabled = {screen.objects.front().name};
    }
    vd26::render::SpriteBatch batch;
    const FeDrawStats stats = composite(screen, batch, art, nullptr, nullptr, &ui);
    if (stats.shapes + stats.boxes * 4 < batch.vertices.size() / 6 || stats.texts != 0)
        std::abort();
    // Nothing outside the art folder may have been found.
    for (const auto& [key, file] : art.fileCache)
        if (file)
            std::abort();

    FeDrawStats widgetStats;
    for (const auto& o : screen.objects) {
        (void)widgetHit(o, ui.pointerX, ui.pointerY);
        const int min = o.intProp("MIN", 0), max = o.intProp("MAX", 0);
        paintSliderThumb(batch, o, o.intProp("VALUE", 0), min, max);
        (void)sliderValueAt(o, ui.pointerX, ui.pointerY, min, max);
        paintCheckbox(batch, o, (size & 1) != 0, art, widgetStats);
        (void)kitColor(o.intProp("KIT", 0));
        for (const auto& [key, value] : o.props) {
            (void)argbOf(value);
            (void)frameShapeName(value, o.intProp("FRAME", 0));
        }
    }
    return 0;
}
