/*
 * Opens the front end's audio output and sets its master gain from the saved music volume before
 * returning it.
 */
#include "app/shell/front_end_mixer.hpp"

#include "app/media/sound_levels.hpp"
#include "audio/mixer.hpp"
#include "config/settings.hpp"

namespace vd26::app {

std::unique_ptr<audio::Mixer> openFrontEndMixer(const config::Settings& settings)
{
    auto mixer = openOutput(settings.audioDevice);
    mixer->setMasterGain(volumeGain(settings.music));
    return mixer;
}

} // namespace vd26::app
