#pragma once
// The game's only path to the sound device: one OpenAL device and context,
// voices that play decoded sounds whole or SCHl streams piece by piece, and a
// pump thread that keeps streams fed and removes finished voices. No OpenAL
// type appears here; the device lives behind the mixer.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/pt.hpp"
#include "formats/schl.hpp"

namespace vd26::audio {

// Counters of the pump, for checks and benchmarks.
struct MixerStats {
    uint64_t passes = 0;        // pump passes run
    uint64_t refills = 0;       // stream buffers queued by the pump
    uint64_t dryRestarts = 0;   // stream sources restarted after running dry
    uint64_t endedByError = 0;  // streams ended by a damaged block
    bool deviceLost = false;    // the output device reported a disconnect
};

class Mixer {
public:
    // Without a rate: the default output device with a 10 ms pump thread.
    // With one: a stereo 16-bit loopback device of that rate that advances
    // only through render(). Throws std::runtime_error.
    explicit Mixer(std::optional<unsigned> loopbackRate = std::nullopt);
    // The output device of that name (empty: the default one) with the pump
    // thread; a name no device has throws, as a missing device does.
    explicit Mixer(const std::string& device);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Voice ids count up from 1 and are never reused; 0 is never a voice.
    unsigned play(const formats::Pcm& pcm, float gain, bool loop);
    unsigned stream(std::shared_ptr<const std::vector<uint8_t>> bytes, const formats::SchlStream& stream, float gain,
                    bool loop);
    bool playing(unsigned id) const;
    void stop(unsigned id);
    void setGain(unsigned id, float gain);
    void setMasterGain(float gain);
    // Loopback only: interleaved stereo frames, pumping before and after.
    void render(std::span<int16_t> out);

    MixerStats stats() const;
    // The name of the device this mixer plays on, as OpenAL gives it.
    std::string deviceName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct MixerTestAccess;
};

// For tests and benchmarks only: drive a loopback mixer's steps one at a time.
struct MixerTestAccess {
    static void pumpStep(Mixer& mixer);
    // Renders without the pump passes render() adds, so streams can run dry.
    static void renderWithoutPump(Mixer& mixer, std::span<int16_t> out);
    // The gain OpenAL holds for a voice's source (nullopt: no such voice),
    // and the listener gain that scales them all.
    static std::optional<float> gain(Mixer& mixer, unsigned id);
    static float masterGain(Mixer& mixer);
    // Ids of the voices alive now, oldest first.
    static std::vector<unsigned> voices(Mixer& mixer);
    // Stops or restarts the output device's mixing: while held, the voices of
    // a real device (the null output among them) neither advance nor end, so
    // a test reads what a short sound plays at whatever else the machine is
    // doing. Throws std::runtime_error when the device cannot pause.
    static void holdDevice(Mixer& mixer, bool held);
};

} // namespace vd26::audio
