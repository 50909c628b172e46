#pragma once
// Sequences the phrases of spoken commentary: a fixed table of 20 slots,
// advanced tick by tick, starting each phrase only when the one before has
// finished and its delay has run out. Plays nothing itself: it asks its
// owner to start a phrase and whether a started one is done.
#include <array>
#include <cstdint>
#include <functional>

namespace vd26::audio {

class SpeechQueue {
public:
    static constexpr int kSlots = 20;
    static constexpr int kRefused = -13;
    enum State : int32_t { kFree = -100, kQueued = -50, kPlaying = 0, kFinished = 1 };

    struct Slot {
        int32_t state = kFree;
        uint16_t phraseId = 0;
        int16_t delay = 0;
        int32_t value = 0;
    };

    // The slot taken, or kRefused when 18 or more are busy.
    int addPhrase(unsigned short phraseId, short delay, int value);
    // 3 playing, 7 finished, 8 free; -1 queued or out of range.
    int status(int slot) const;
    int queued() const;
    void sentenceStart() { sentenceActive = true; }
    // Frees every slot without calling back; a playing phrase is not told.
    void sentenceStop();
    // Callbacks run inside, on the caller's thread; their exceptions pass out.
    void pump(int ticks);

    const Slot& slot(int i) const { return slots_[static_cast<size_t>(i)]; }

    bool sentenceActive = false;
    std::function<void(int slot, unsigned short phraseId)> start;
    std::function<bool(int slot)> isDone;

private:
    void tick();
    std::array<Slot, kSlots> slots_{};
};

} // namespace vd26::audio
