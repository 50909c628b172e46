/*
 * Holds the sounds of a live match and starts the front end's music. The constructor decodes the
 * whistle, kick and crowd sounds from two sound banks, leaving any that fail empty. trigger counts
 * whistle and shot events and plays the matching sound when there is a mixer. startMenuMusic
 * streams, in a loop, the first FE_*.ASF file in the music folder that holds a SCHL stream.
 */
#include "app/media/match_audio.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "audio/mixer.hpp"
#include "core/ascii.hpp"
#include "core/files.hpp"
#include "formats/bnk.hpp"
#include "formats/schl.hpp"

namespace vd26::app {

namespace {

// These gains are multiplied by sfxVolume or crowdVolume only when play is called. A volume
// changed later does not reach voices already playing, such as the crowd loop.
constexpr float kWhistleGain = 1.0f;
constexpr float kKickGain = 0.8f;
constexpr float kCrowdGain = 0.6f;

// The first sound of the bank with that slot number; empty on any failure.
// A copied CD may spell the path in any letter case.
formats::Pcm decodeSlot(const std::filesystem::path& tree, const char* rel, unsigned id)
{
    // Any failure, whether a missing file, a parse error or a decode error, yields an empty Pcm.
    try {
        const auto path = findCaseInsensitive(tree, rel);
        if (path.empty())
            return {};
        const auto bytes = readFile(path);
        const auto bank = formats::Bnk::parse(bytes);
        for (const auto& sound : bank.sounds)
            if (sound.index == id)
                return formats::Bnk::decode(bytes, sound);
    } catch (const std::exception&) {
    }
    return {};
}

bool playable(const formats::Pcm& pcm)
{
    // A sound needs at least one channel and one whole frame of samples.
    return pcm.channels >= 1 && pcm.samples.size() >= pcm.channels;
}

bool isMenuTune(const std::string& name)
{
    const std::string upper = asciiUppered(name);
    // The name is compared in upper case. Seven characters is "FE_" plus ".ASF", so "fe_.asf"
    // passes and "FE.ASF" does not.
    return upper.size() >= 7 && upper.starts_with("FE_") && upper.ends_with(".ASF");
}

} // namespace

MatchAudio::MatchAudio(const std::filesystem::path& tree)
    : whistle(decodeSlot(tree, "AUDIO/SFXS/GAME00.BNK", 81)),
      kick(decodeSlot(tree, "AUDIO/SFXS/GAME00.BNK", 23)),
      crowd(decodeSlot(tree, "AUDIO/CRWD/CROWD.BNK", 2))
{
}

void MatchAudio::startCrowd()
{
    // A non-zero crowdVoice makes later calls do nothing. With no mixer or an empty crowd sound
    // the voice stays 0, and a later call tries again.
    if (mixer && playable(crowd) && crowdVoice == 0)
        crowdVoice = mixer->play(crowd, kCrowdGain * crowdVolume, true);
}

void MatchAudio::trigger(const sim::SimEvent& event)
{
    switch (event.kind) {
    case 0:  // kick-off
    case 2:  // end of a period
    case 3:  // end of the match
        // The counters rise before the mixer check, so they also count events that played nothing.
        ++whistles;
        if (mixer && playable(whistle))
            (void)mixer->play(whistle, kWhistleGain * sfxVolume, false);
        break;
    case 6:  // shot
        ++kicks;
        if (mixer && playable(kick))
            (void)mixer->play(kick, kKickGain * sfxVolume, false);
        break;
    default:
        break;
    }
}

bool startMenuMusic(audio::Mixer& mixer, const std::filesystem::path& tree, std::string* chosen)
{
    const auto folder = findCaseInsensitive(tree, "AUDIO/MUSC");
    // A missing folder or a plain file gives false without throwing, but an error while listing
    // the folder throws.
    if (folder.empty() || !std::filesystem::is_directory(folder))
        return false;
    std::vector<std::filesystem::path> candidates;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (isMenuTune(entry.path().filename().string()))
            candidates.push_back(entry.path());
    // Sorting by path makes the choice independent of the order the folder is listed in.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& path : candidates) {
        // A file that cannot be read or scanned is skipped, and the next one is tried. Success is
        // reported once stream has been called, whatever it returned.
        try {
            auto bytes = std::make_shared<const std::vector<uint8_t>>(readFile(path));
            const auto streams = formats::scanSchl(*bytes);
            if (streams.empty())
                continue;
            (void)mixer.stream(bytes, streams.front(), 1.0f, true);
            if (chosen)
                *chosen = path.filename().string();
            return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

} // namespace vd26::app
