#pragma once
// Spoken commentary during a match: the phrase bank's segments are sentences,
// the n-th triggering match event gets the n-th playable sentence, and the
// speech queue plays its phrases one after another through the mixer while a
// commentary level fades speech out between sentences and back in.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "audio/speech_queue.hpp"
#include "core/bytes.hpp"
#include "formats/phrase_bank.hpp"
#include "sim/world/records_match.hpp"

namespace vd26::audio {
class Mixer;
}

namespace vd26::app {

class Commentary {
public:
    static constexpr int kSlots = audio::SpeechQueue::kSlots;

    // The mixer may be null (no sound device): everything but the sound runs.
    explicit Commentary(audio::Mixer* mixer);
    ~Commentary();
    // The queue's callbacks are bound to this object.
    Commentary(const Commentary&) = delete;
    Commentary& operator=(const Commentary&) = delete;

    // AUDIO/PHRS/PHRS.PBK of the tree; false when it is not there. Read
    // errors throw std::runtime_error.
    bool loadTree(const std::filesystem::path& tree);
    // True when at least one sentence can be played; a damaged bank gives
    // false and keeps the tables of the last good one. The bytes are shared,
    // not copied: phrases are unpacked from them when they play.
    bool loadBank(std::shared_ptr<const std::vector<uint8_t>> bytes);

    void trigger(const sim::SimEvent& event);
    void pump(int ticks);

    // The player's commentary volume, 0 to 1, over every gain the speech is
    // given. Silenced speech still plays, at gain 0, so that sentences keep
    // the pace they have when heard.
    void setVolume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }

    // The speech queue's callbacks.
    void onStart(int slot, unsigned short phraseId);
    bool onComplete(int slot);

    // Read by the live match for its messages.
    int currentSentence = -1;
    unsigned phrasesDecoded = 0;
    unsigned sentencesStarted = 0;
    unsigned lastPhraseFrames = 0;

    // For checks and benchmarks.
    const std::vector<uint32_t>& playable() const { return playable_; }
    const audio::SpeechQueue& queue() const { return queue_; }
    unsigned voice(int slot) const { return voices_[static_cast<size_t>(slot)]; }
    float baseGain(int slot) const { return baseGains_[static_cast<size_t>(slot)]; }
    int32_t level() const { return level_; }
    bool loud() const { return loud_; }
    size_t cachedSegments() const { return cache_.size(); }

private:
    struct VoiceAttributes {
        uint8_t pan = 64, volume = 127, pitch = 64, flags = 255;
    };

    void tick();

    audio::Mixer* mixer_;
    audio::SpeechQueue queue_;
    std::shared_ptr<const std::vector<uint8_t>> bank_;
    std::vector<std::span<const uint8_t>> segments_;
    std::vector<uint8_t> hasPhrases_;
    std::vector<formats::PhraseEntry> phrases_;
    std::unordered_map<uint16_t, size_t> byId_;
    std::vector<std::vector<uint16_t>> sentences_;
    std::vector<uint32_t> playable_;
    size_t next_ = 0;
    std::array<unsigned, kSlots> voices_{};
    std::array<float, kSlots> baseGains_{};
    std::array<VoiceAttributes, 64> attributes_{};
    // 16.16 fixed point.
    int32_t level_ = 127 * 65536;
    int32_t target_ = 127 * 65536;
    int32_t step_ = 0;
    int levelSetting_ = 127;
    float volume_ = 1.0f;
    std::unordered_map<uint32_t, Bytes> cache_;
    bool loud_ = true;
};

} // namespace vd26::app
