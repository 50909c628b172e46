#include "app/media/sound_levels.hpp"

#include <algorithm>
#include <exception>
#include <iostream>

#include "audio/mixer.hpp"
#include "config/settings.hpp"

namespace vd26::app {

float volumeGain(int volume)
{
    // 100 / 100.0f is exactly 1: the defaults keep every gain as it was.
    return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
}

SoundLevels soundLevels(const config::Settings& settings)
{
    return {volumeGain(settings.master), volumeGain(settings.sfx), volumeGain(settings.commentary),
            volumeGain(settings.crowd)};
}

std::unique_ptr<audio::Mixer> openOutput(const std::string& device)
{
    if (!device.empty()) {
        try {
            return std::make_unique<audio::Mixer>(device);
        } catch (const std::exception&) {
            // The launcher stored a device that is unplugged or gone: the
            // player still hears the game, on the default device.
            std::cout << "audio: device \"" << device << "\" not found, using the default device" << '\n';
        }
    }
    return std::make_unique<audio::Mixer>(std::string());
}

} // namespace vd26::app
