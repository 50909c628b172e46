/*
 * Runs the slot table: addPhrase fills the first free slot, and each tick frees finished slots,
 * waits while a playing slot's isDone is false, then counts down queued delays in slot order until
 * one at zero starts.
 */
#include "audio/speech_queue.hpp"

namespace vd26::audio {

int SpeechQueue::addPhrase(unsigned short phraseId, short delay, int value)
{
    if (queued() > 17)
        return kRefused;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (s.state != kFree)
            continue;
        s.phraseId = phraseId;
        s.value = value;
        // Negative delays become 0, so the phrase starts on the first tick that reaches it.
        s.delay = delay < 0 ? int16_t{0} : delay;
        s.state = kQueued;
        return i;
    }
    return kRefused;
}

int SpeechQueue::status(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return -1;
    switch (slots_[static_cast<size_t>(slot)].state) {
    case kPlaying: return 3;
    case kFinished: return 7;
    case kFree: return 8;
    default: return -1;
    }
}

int SpeechQueue::queued() const
{
    int n = 0;
    for (const auto& s : slots_)
        n += s.state != kFree;
    return n;
}

void SpeechQueue::sentenceStop()
{
    sentenceActive = false;
    slots_.fill(Slot{});
}

void SpeechQueue::pump(int ticks)
{
    for (int t = 0; t < ticks; ++t)
        tick();
}

void SpeechQueue::tick()
{
    for (auto& s : slots_)
        if (s.state == kFinished)
            s = Slot{};
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (s.state != kPlaying)
            continue;
        // Nothing else moves, and no delay counts down, while a phrase sounds.
        if (!isDone || !isDone(i))
            return;
        // Freed at the start of the next tick, so status() reports 7 in between; without an isDone
        // callback a playing phrase never gets here.
        s.state = kFinished;
    }
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (s.state != kQueued)
            continue;
        // Every queued slot passed loses one tick: delays 2 and 0 in slots 0 and 1 leave slot 0 at
        // 1 and start slot 1.
        if (s.delay > 0) {
            --s.delay;
            continue;
        }
        s.state = kPlaying;
        if (start)
            start(i, s.phraseId);
        return;
    }
}

} // namespace vd26::audio
