#pragma once
// The sounds of a live match (the referee's whistle, shots and an endless
// crowd) and the front end's menu music, taken from the data tree and played
// at fixed gains through the mixer, the match's scaled by the player's
// effects and crowd volumes.
#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/pt.hpp"
#include "sim/world/records_match.hpp"

namespace vd26::audio {
class Mixer;
}

namespace vd26::app {

class MatchAudio {
public:
    // Loads the three sounds; one that cannot be loaded stays empty.
    explicit MatchAudio(const std::filesystem::path& tree);

    // Once a mixer is set: starts the crowd loop the first time only.
    void startCrowd();
    void trigger(const sim::SimEvent& event);

    formats::Pcm whistle;
    formats::Pcm kick;
    formats::Pcm crowd;
    audio::Mixer* mixer = nullptr;
    // Factors over the fixed gains, 0 to 1: whistle and kick, and the crowd.
    // Set before the crowd starts; a silenced sound still plays, at gain 0.
    float sfxVolume = 1.0f;
    float crowdVolume = 1.0f;
    unsigned crowdVoice = 0;
    // Events that asked for each sound, played or not.
    uint32_t whistles = 0;
    uint32_t kicks = 0;
};

// Streams the first playable FE_*.ASF of the tree's AUDIO/MUSC in a loop;
// `chosen`, when given, gets its file name. False when none plays. Errors
// listing the folder throw.
bool startMenuMusic(audio::Mixer& mixer, const std::filesystem::path& tree, std::string* chosen);

} // namespace vd26::app
