// Parses any bytes as a save slot and decodes its body as a tournament state;
// a state that decodes must encode back to the bytes it came from.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/slot.hpp"
#include "tournament/state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto save = vd26::formats::SlotSave::parse(std::span<const uint8_t>(data, size));
        const auto state = vd26::app::decodeState(save.body);
        const auto image = vd26::app::encodeState(state);
        // Bytes after the user team are ignored, so only the image's own
        // length has to match.
        if (image.size() > save.body.size() || !std::equal(image.begin(), image.end(), save.body.begin()))
            std::abort();
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
