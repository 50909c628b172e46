/*
 * Plays spoken commentary from a phrase bank. loadBank parses the bank and groups phrase ids into
 * one sentence per segment. It keeps as playable only the sentences whose first phrase carries the
 * matching word. trigger stops the current speech and queues the next playable sentence. The
 * speech queue then calls onStart, which unpacks and caches the segment, takes the phrase's BIG
 * member, decodes it and plays it. onComplete reports when a slot is done. tick fades a 16.16
 * level toward loud or silent and applies it to each voice's gain.
 */
#include "app/media/commentary.hpp"

#include <algorithm>
#include <system_error>

#include "audio/mixer.hpp"
#include "core/files.hpp"
#include "core/format_error.hpp"
#include "formats/big.hpp"
#include "formats/pt.hpp"
#include "formats/refpack.hpp"

namespace vd26::app {

namespace {

// Looked up as written first, then without regard to letter case.
constexpr char kBankPath[] = "AUDIO/PHRS/PHRS.PBK";
constexpr size_t kPhrasePrefix = 20;

bool triggersSpeech(uint8_t kind)
{
    switch (kind) {
    case 0:   // kick-off
    case 6:   // shot
    case 11:  // goal
    case 12:  // own goal
    case 15:  // save
    case 19:  // foul
    case 33:  // substitution
        return true;
    default:
        return false;
    }
}

} // namespace

Commentary::Commentary(audio::Mixer* mixer) : mixer_(mixer)
{
    queue_.start = [this](int slot, unsigned short id) { onStart(slot, id); };
    queue_.isDone = [this](int slot) { return onComplete(slot); };
}

Commentary::~Commentary() = default;

bool Commentary::loadTree(const std::filesystem::path& tree)
{
    std::filesystem::path path = tree / kBankPath;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Only a missing path, or a status error (which reports none), falls back to the
    // case-insensitive search. Any other result goes straight to readFile, whose errors propagate.
    if (status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::none) {
        path = findCaseInsensitive(tree, kBankPath);
        if (path.empty())
            return false;
    }
    return loadBank(std::make_shared<const std::vector<uint8_t>>(readFile(path)));
}

bool Commentary::loadBank(std::shared_ptr<const std::vector<uint8_t>> bytes)
{
    formats::PhraseBank bank;
    try {
        // On a parse error nothing below runs, so the tables of the previous bank stay.
        bank = formats::PhraseBank::parse(*bytes, false);
    } catch (const FormatError&) {
        return false;
    }
    // segments_ are views into these bytes, so bank_ must keep them alive as long as the views are
    // used.
    bank_ = std::move(bytes);
    segments_ = std::move(bank.segments);
    hasPhrases_ = std::move(bank.hasPhrases);
    phrases_ = std::move(bank.phrases);
    // Segments are views of the old bytes: what was unpacked from them goes too.
    cache_.clear();
    byId_.clear();
    // One sentence per segment, with phrase ids in bank order. A phrase whose segment lies past
    // the table joins no sentence but is still found by id, and a repeated id maps to its last
    // phrase.
    sentences_.assign(hasPhrases_.size(), {});
    for (size_t i = 0; i < phrases_.size(); ++i) {
        const auto& p = phrases_[i];
        if (p.segment < sentences_.size())
            sentences_[p.segment].push_back(p.phraseId);
        byId_[p.phraseId] = i;
    }
    playable_.clear();
    for (uint32_t s = 0; s < sentences_.size(); ++s) {
        if (!hasPhrases_[s] || sentences_[s].empty())
            continue;
        const auto& first = phrases_[byId_.at(sentences_[s].front())];
        // Prefix bytes 4 and 5 form a little-endian word. Sentence 3 needs 3*16+4 = 52, which is
        // bytes 0x34, 0x00.
        const uint32_t word = first.prefix[4] | uint32_t{first.prefix[5]} << 8;
        // In 32 bits: from sentence 4096 on the 16-bit word can never match.
        if (word == s * 16 + 4)
            playable_.push_back(s);
    }
    return !playable_.empty();
}

void Commentary::trigger(const sim::SimEvent& event)
{
    // A non-speech event, or a bank with no playable sentence, leaves the current speech playing.
    if (playable_.empty() || !triggersSpeech(event.kind))
        return;
    if (mixer_) {
        // Every voice is stopped before the queue's sentence stop, so phrases of the old sentence
        // cannot overlap the new one.
        for (unsigned& v : voices_) {
            if (v != 0)
                mixer_->stop(v);
            v = 0;
        }
    }
    queue_.sentenceStop();
    // Once every playable sentence has been used, a trigger only silences the speech.
    if (next_ >= playable_.size())
        return;
    const uint32_t s = playable_[next_++];
    currentSentence = static_cast<int>(s);
    for (uint16_t id : sentences_[s])
        (void)queue_.addPhrase(id, 0, 0);
    queue_.sentenceStart();
    ++sentencesStarted;
}

void Commentary::onStart(int slot, unsigned short phraseId)
{
    // The voice is cleared first, so a phrase that cannot be found or decoded leaves its slot
    // silent and onComplete reports it done at once.
    const auto at = static_cast<size_t>(slot);
    voices_[at] = 0;
    const auto found = byId_.find(phraseId);
    if (found == byId_.end())
        return;
    const formats::PhraseEntry& entry = phrases_[found->second];
    try {
        // The cache is keyed by segment index: the first phrase of a segment unpacks it, and the
        // following ones reuse it until loadBank clears the cache.
        auto cached = cache_.find(entry.segment);
        if (cached == cache_.end()) {
            // A damaged packed segment silences its phrases, as a damaged
            // phrase does, instead of ending the match.
            auto unpacked = formats::refpack::decompressIfNeeded(segments_.at(entry.segment));
            cached = cache_.emplace(entry.segment, std::move(unpacked)).first;
        }
        const std::span<const uint8_t> segment(cached->second);
        // A segment that is not a BIG archive, or a member index past its entries, plays nothing.
        if (!formats::BigArchive::isBig(segment))
            return;
        const auto archive = formats::BigArchive::parse(segment, false);
        if (entry.member >= archive.entries.size())
            return;
        const auto payload = formats::BigArchive::payload(segment, archive.entries[entry.member]);
        const formats::Pcm sound =
            formats::decodePlayTrack(payload, std::min(kPhrasePrefix, payload.size()));
        ++phrasesDecoded;
        lastPhraseFrames = sound.channels ? static_cast<unsigned>(sound.samples.size() / sound.channels) : 0;
        // Phrases of class 'a' or 'c' start at half gain.
        baseGains_[at] = entry.phraseClass == 'a' || entry.phraseClass == 'c' ? 0.5f : 1.0f;
        if (mixer_ && sound.channels >= 1 && sound.samples.size() >= sound.channels) {
            // level_ >> 16 gives a whole level of 0..127. With level 127, base gain 0.5 and volume
            // 1, the voice starts at gain 0.5.
            const int l = level_ >> 16;
            voices_[at] = mixer_->play(sound, baseGains_[at] * static_cast<float>(l) / 127.0f * volume_, false);
        }
    } catch (const FormatError&) {
        voices_[at] = 0;
    }
}

bool Commentary::onComplete(int slot)
{
    const auto at = static_cast<size_t>(slot);
    // With a voice, the slot is done when the mixer stops playing it. Without one, the slot is
    // done at once and its base gain is zeroed so that tick skips it.
    if (voices_[at] != 0 && mixer_)
        return !mixer_->playing(voices_[at]);
    baseGains_[at] = 0.0f;
    return true;
}

void Commentary::pump(int ticks)
{
    for (int t = 0; t < ticks; ++t)
        tick();
}

void Commentary::tick()
{
    queue_.pump(1);
    const bool wantLoud = queue_.sentenceActive && queue_.queued() > 0;
    if (wantLoud != loud_) {
        loud_ = wantLoud;
        // Each fade moves a fifth of the distance per tick. From 127*65536 = 8323072 to 0 the step
        // is -1664614, which leaves 2 after five ticks, so the sixth tick overshoots and is
        // clamped to 0.
        target_ = wantLoud ? std::clamp(levelSetting_, 0, 127) * 65536 : 0;
        step_ = (target_ - level_) / 5;
    }
    if (step_ != 0) {
        level_ += step_;
        if ((step_ > 0 && level_ >= target_) || (step_ < 0 && level_ <= target_)) {
            level_ = target_;
            step_ = 0;
        }
    }
    if (!mixer_)
        return;
    const int l = level_ >> 16;
    for (int s = 0; s < kSlots; ++s) {
        const auto at = static_cast<size_t>(s);
        if (voices_[at] == 0 || !(baseGains_[at] > 0.0f))
            continue;
        // The gain is rounded on a 0..127 scale, then scaled by the slot's attribute volume; the
        // default of 127 leaves it unchanged. Base 1.0 at level 127 gives 127, which is a gain of
        // 1.0 times volume_.
        int v = static_cast<int>(baseGains_[at] * 127.0f * (static_cast<float>(l) / 127.0f) + 0.5f);
        v = v * attributes_[at].volume / 127;
        mixer_->setGain(voices_[at], static_cast<float>(v) / 127.0f * volume_);
    }
}

} // namespace vd26::app
