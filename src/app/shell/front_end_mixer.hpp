#pragma once
// The front end's sound output, as the windowed run opens it for the menus'
// music.
#include <memory>

namespace vd26::audio {
class Mixer;
}
namespace vd26::config {
struct Settings;
}

namespace vd26::app {

// The front end's mixer, on the settings' output device (else the default
// one), its listener gain the saved music volume as the options row sets it
// when moved. Throws as the mixer does when no device opens.
std::unique_ptr<audio::Mixer> openFrontEndMixer(const config::Settings& settings);

} // namespace vd26::app
