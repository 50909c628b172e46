// ANIM clips: parse, and pose every key of a clip shaped like a player clip
// through a rig at rest.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/format_error.hpp"
#include "formats/anim.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    try {
        const AnimClip clip = AnimClip::parse(std::span<const uint8_t>(data, size));
        for (const auto& key : clip.frames)
            if (key.size() != clip.channels)
                std::abort();
        if (clip.triplets == 5 && clip.quaternions == 14) {
            const PlayerRig rig{};
            for (size_t k = 0; k < clip.frames.size(); ++k)
                (void)rig.localPose(clip, k);
        }
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
