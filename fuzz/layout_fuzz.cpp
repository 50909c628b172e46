// LAY text in, screens out: parsing and building must never throw on any
// content, only warn. The input is split at 0x01 bytes into the main
// document and up to two overlays.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "formats/layout.hpp"
#include "formats/screen_layout.hpp"

using namespace vd26::formats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (auto& part : parts) {
        const size_t cut = text.find('\x01');
        part = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
    }

    const auto doc = LayoutDocument::parse(std::span<const unsigned char>(data, parts[0].size()));
    const auto o1 = LayoutDocument::parse(parts[1]);
    const auto o2 = LayoutDocument::parse(parts[2]);
    for (std::string_view platform : {"PC", "psx"}) {
        const auto screen = ScreenLayout::build("FUZZ", doc, &o1, parts[2].empty() ? nullptr : &o2, platform);
        for (const auto& o : screen.objects) {
            if (screen.object(o.name) == nullptr)
                std::abort();
            for (const auto& [key, value] : o.props)
                if (o.prop(key) == nullptr || o.intProp(key, 0) != o.intProp(key, 0))
                    std::abort();
            (void)layoutObjectTypeName(o.type);
        }
        for (const auto& m : screen.messages)
            (void)parseLayoutMessage(m.fields[0]);
    }
    return 0;
}
