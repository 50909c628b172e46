// Commentary on a real mixer: gains read off a loopback device rendered tick
// by tick (2205 frames, 0.1 s), and a sentence spoken on OpenAL's null output.
#include "app/media/commentary.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media_kit.hpp"

using namespace vd26;
using namespace vd26::app;
using namespace vd26::media_kit;

namespace {

// One pump's worth of audio, matching the 0.1 s a tick covers.
constexpr size_t kTickFrames = 2205;
constexpr size_t kSettled = 1100;  // a gain change has ramped in by then

// Only the kind is set; the rest of the event keeps its defaults.
sim::SimEvent event(int kind)
{
    sim::SimEvent e;
    e.kind = static_cast<uint8_t>(kind);
    return e;
}

// One tick of the match: the commentary's pump, then 0.1 s of sound.
std::vector<int16_t> tick(Commentary& c, audio::Mixer& m)
{
    c.pump(1);
    return render(m, kTickFrames);
}

// Only the last kSettled frames are checked, so the ramp after a gain change is excluded. Both the
// lowest and highest sample must lie within 3 of kMonoLevel * gain, meaning the signal is flat at
// that level.
void expectLevel(const std::vector<int16_t>& out, double gain, const std::string& what)
{
    const Span s = lastFrames(out, kSettled);
    const double want = kMonoLevel * gain;
    EXPECT_NEAR(s.lo, want, 3.0) << what;
    EXPECT_NEAR(s.hi, want, 3.0) << what;
}

TEST(CommentaryGains, FadeInAfterSixIdleTicksByPhraseClass)
{
    // After six idle pumps a trigger fades speech in by about 25 of 127 per tick. Classes b and d
    // climb to 127, and classes a and c to 64, about half.
    struct Case {
        char cls;
        std::vector<int> levels;  // of 127, tick by tick
    } cases[] = {
        {'b', {25, 50, 76, 101, 126, 127, 127}},
        {'d', {25, 50, 76, 101, 126, 127, 127}},
        {'a', {13, 25, 38, 51, 63, 64, 64}},
        {'c', {13, 25, 38, 51, 63, 64, 64}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("class ") + k.cls);
        audio::Mixer m(kRate);
        Commentary c(&m);
        // Each phrase lasts 20 ticks, so it outlasts the whole fade.
        ASSERT_TRUE(c.loadBank(bank(sentences({1}, k.cls, 20 * kTickFrames))));
        for (int t = 0; t < 6; ++t)
            expectLevel(tick(c, m), 0.0, "idle");
        EXPECT_EQ(c.level(), 0);
        c.trigger(event(0));
        for (size_t t = 0; t < k.levels.size(); ++t)
            expectLevel(tick(c, m), k.levels[t] / 127.0, "tick " + std::to_string(t + 1));
    }
}

// With no pump before the trigger there is no fade-in: the first tick is already at full gain.
TEST(CommentaryGains, ATriggerBeforeTheFirstPumpSpeaksAtFullLevel)
{
    audio::Mixer m(kRate);
    Commentary c(&m);
    ASSERT_TRUE(c.loadBank(bank(sentences({1}, 'b', 10 * kTickFrames))));
    c.trigger(event(11));
    for (int t = 0; t < 4; ++t)
        expectLevel(tick(c, m), 1.0, "tick " + std::to_string(t + 1));
}

TEST(CommentaryGains, ASentenceFadesOutOnceItsLastPhraseHasEnded)
{
    audio::Mixer m(kRate);
    Commentary c(&m);
    // Two phrases of 0.3 s each: the second waits for the first to end.
    ASSERT_TRUE(c.loadBank(bank(sentences({2}, 'b', 3 * kTickFrames))));
    c.trigger(event(0));
    int ticks = 0;
    for (; c.queue().queued() > 0 && ticks < 40; ++ticks) {
        const auto out = tick(c, m);
        if (ticks == 0) {
            expectLevel(out, 1.0, "first phrase");
            EXPECT_EQ(c.phrasesDecoded, 1u);
        }
    }
    EXPECT_GE(ticks, 6);
    EXPECT_LT(ticks, 40);
    EXPECT_EQ(c.phrasesDecoded, 2u);
    EXPECT_FALSE(c.loud());
    // Once the last phrase ends, the upper 16 bits of level() step down by about 25 per pump to 0.
    const int fading[] = {76, 50, 25, 0, 0};
    for (int level : fading) {
        c.pump(1);
        EXPECT_EQ(c.level() >> 16, level);
    }
    EXPECT_EQ(c.level(), 0);
}

// The player's volume scales every gain speech gets, through a whole fade.
TEST(CommentaryGains, ThePlayersVolumeScalesSpeech)
{
    struct Case {
        float volume;
        char cls;
        std::vector<int> levels;  // of 127 at full volume, tick by tick
    } cases[] = {
        {1.0f, 'b', {25, 50, 76, 101, 126, 127}},
        {0.5f, 'b', {25, 50, 76, 101, 126, 127}},
        {0.5f, 'c', {13, 25, 38, 51, 63, 64}},
        {0.0f, 'b', {25, 50, 76, 101, 126, 127}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "volume " << k.volume << " class " << k.cls);
        audio::Mixer m(kRate);
        Commentary c(&m);
        c.setVolume(k.volume);
        ASSERT_TRUE(c.loadBank(bank(sentences({1}, k.cls, 20 * kTickFrames))));
        for (int t = 0; t < 6; ++t)
            (void)tick(c, m);
        ASSERT_EQ(c.level(), 0);
        c.trigger(event(0));
        for (size_t t = 0; t < k.levels.size(); ++t)
            expectLevel(tick(c, m), k.volume * k.levels[t] / 127.0, "tick " + std::to_string(t + 1));
        // Silenced speech is still spoken, at gain 0.
        EXPECT_NE(c.voice(0), 0u);
    }
}

TEST(CommentaryGains, SilencedSpeechKeepsThePaceOfHeardSpeech)
{
    // Counts ticks until the queue drains. Volume 0 must take exactly as long as volume 1, so
    // silent speech still advances phrase by phrase.
    auto ticksToSpeak = [](float volume) {
        audio::Mixer m(kRate);
        Commentary c(&m);
        c.setVolume(volume);
        EXPECT_TRUE(c.loadBank(bank(sentences({2}, 'b', 3 * kTickFrames))));
        c.trigger(event(0));
        int ticks = 0;
        for (; c.queue().queued() > 0 && ticks < 40; ++ticks)
            (void)tick(c, m);
        return ticks;
    };
    const int heard = ticksToSpeak(1.0f);
    EXPECT_GE(heard, 6);
    EXPECT_EQ(ticksToSpeak(0.0f), heard);
}

// A trigger mid-sentence stops the playing voice at once and clears every slot. The next tick
// starts the new sentence on a fresh voice at full gain, with currentSentence now 1.
TEST(CommentaryGains, ATriggerCutsTheSpeakingPhraseOffAtOnce)
{
    audio::Mixer m(kRate);
    Commentary c(&m);
    ASSERT_TRUE(c.loadBank(bank(sentences({2, 1}, 'b', 20 * kTickFrames))));
    c.trigger(event(0));
    expectLevel(tick(c, m), 1.0, "first sentence");
    const unsigned first = c.voice(0);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(m.playing(first));
    c.trigger(event(6));
    EXPECT_FALSE(m.playing(first));
    for (int s = 0; s < Commentary::kSlots; ++s)
        EXPECT_EQ(c.voice(s), 0u);
    // One voice again, not two, and the level stayed up.
    const auto out = tick(c, m);
    EXPECT_NE(c.voice(0), 0u);
    EXPECT_NE(c.voice(0), first);
    expectLevel(out, 1.0, "second sentence");
    EXPECT_EQ(c.currentSentence, 1);
}

// Phrase 0 cannot decode, so it gets no voice and is not counted. The next pump moves on to phrase
// 1 in slot 1, which plays at full gain.
TEST(CommentaryGains, APhraseThatDoesNotDecodeGetsNoVoice)
{
    audio::Mixer m(kRate);
    Commentary c(&m);
    auto segments = sentences({2});
    segments[0].phrases[0].channels = 3;  // the PT reader takes one or two
    ASSERT_TRUE(c.loadBank(bank(segments)));
    c.trigger(event(0));
    EXPECT_NO_THROW(c.pump(1));
    EXPECT_EQ(c.voice(0), 0u);
    EXPECT_EQ(c.phrasesDecoded, 0u);
    c.pump(1);
    EXPECT_NE(c.voice(1), 0u);
    EXPECT_EQ(c.phrasesDecoded, 1u);
    expectLevel(render(m, kTickFrames), 1.0, "second phrase");
}

// Runs on a real mixer, polling every 2 ms for at most 20 s of wall-clock time, until the queue is
// empty and all three phrases are decoded. The last voice must have stopped by the end.
TEST(CommentaryDevice, AThreePhraseSentenceEndsOnTheNullOutput)
{
    audio::Mixer m;
    Commentary c(&m);
    // 0.1 s phrases.
    ASSERT_TRUE(c.loadBank(bank(sentences({3}, 'b', kTickFrames))));
    c.trigger(event(0));
    int voiced = 0;
    unsigned lastVoice = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((c.queue().queued() > 0 || c.phrasesDecoded < 3) && std::chrono::steady_clock::now() < deadline) {
        c.pump(1);
        for (int s = 0; s < 3; ++s)
            if (c.voice(s) != 0 && c.voice(s) != lastVoice && c.voice(s) > lastVoice) {
                lastVoice = c.voice(s);
                ++voiced;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(c.queue().queued(), 0);
    EXPECT_EQ(c.phrasesDecoded, 3u);
    EXPECT_EQ(voiced, 3);
    EXPECT_FALSE(m.playing(lastVoice));
}

} // namespace
