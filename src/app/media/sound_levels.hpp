#pragma once
// What the player's audio settings do to the game's sound: the output device
// to open, and the volumes (0 to 100 each) as factors over the fixed gains
// the sounds are played at, so that every volume at 100 changes nothing.
#include <memory>
#include <string>

namespace vd26::audio {
class Mixer;
}
namespace vd26::config {
struct Settings;
}

namespace vd26::app {

struct SoundLevels {
    float master = 1.0f;     // the listener gain of a match, over every voice
    float sfx = 1.0f;        // whistle and kick
    float commentary = 1.0f; // speech
    float crowd = 1.0f;      // the crowd loop
};

// The settings' volumes over 100, each brought into 0..100 first: a value
// set outside the file's range never amplifies or inverts a sound.
SoundLevels soundLevels(const config::Settings& settings);

// The volume as a listener gain, brought into 0..100 first.
float volumeGain(int volume);

// The named output device when it opens; otherwise, after one line on
// standard output naming the device that was not found, the default one.
// An empty name opens the default device without a word. Throws as the
// mixer does when no device opens at all.
std::unique_ptr<audio::Mixer> openOutput(const std::string& device);

} // namespace vd26::app
