// Commentary without a sound device: which events start speech, which
// sentences can be played, and how the speech queue moves phrase by phrase.
#include "app/media/commentary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <span>

#include "core/format_error.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/big.hpp"
#include "synthtree/tree.hpp"
#include "media_kit.hpp"

using namespace vd26;
using namespace vd26::app;
using namespace vd26::media_kit;

namespace {

sim::SimEvent event(int kind)
{
    sim::SimEvent e;
    e.kind = static_cast<uint8_t>(kind);
    return e;
}

std::vector<uint32_t> playableOf(const std::vector<SegmentSpec>& segments, bool* loaded = nullptr)
{
    Commentary c(nullptr);
    const bool ok = c.loadBank(bank(segments));
    if (loaded)
        *loaded = ok;
    return c.playable();
}

TEST(Commentary, OnlySevenKindsStartASentenceAndTheRestLeaveSpeechAlone)
{
    const std::set<int> speaking = {0, 6, 11, 12, 15, 19, 33};
    std::vector<int> kinds;
    for (int k = 0; k <= 40; ++k)
        kinds.push_back(k);
    kinds.push_back(255);
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        Commentary c(nullptr);
        ASSERT_TRUE(c.loadBank(bank(sentences({3, 2}))));
        // A sentence under way: its first phrase has started.
        c.trigger(event(0));
        c.pump(1);
        ASSERT_EQ(c.queue().slot(0).state, audio::SpeechQueue::kPlaying);
        c.trigger(event(kind));
        if (speaking.count(kind)) {
            EXPECT_EQ(c.sentencesStarted, 2u);
            EXPECT_EQ(c.currentSentence, 1);
            EXPECT_EQ(c.queue().slot(0).state, audio::SpeechQueue::kQueued);
            EXPECT_EQ(c.queue().slot(0).phraseId, 100);
        } else {
            EXPECT_EQ(c.sentencesStarted, 1u);
            EXPECT_EQ(c.currentSentence, 0);
            EXPECT_EQ(c.queue().slot(0).state, audio::SpeechQueue::kPlaying);
            EXPECT_EQ(c.queue().queued(), 3);
            EXPECT_TRUE(c.queue().sentenceActive);
        }
    }
}

TEST(Commentary, PlayableSentences)
{
    auto withWord = [](std::vector<SegmentSpec> s, size_t sentence, uint32_t word) {
        s[sentence].phrases[0].word = word;
        return s;
    };
    // Sentence 1's first phrase takes the id of sentence 0's first phrase:
    // the later entry wins, so sentence 0 is checked against word 20.
    auto duplicate = sentences({2, 2, 1});
    duplicate[1].phrases[0].id = 0;
    // Sentence 2 starts with the id of sentence 0's second phrase: its own
    // entry is the later one, so it counts.
    auto duplicateLast = sentences({2, 1, 1});
    duplicateLast[2].phrases[0].id = 1;
    auto emptySegments = sentences({1, 1, 1});
    emptySegments[0] = SegmentSpec{{}, false, false, synthtree::BigWriter().build()};  // an archive of nothing
    emptySegments[1] = SegmentSpec{{}, false, false, std::vector<uint8_t>(10, 7)};    // too short for a phrase
    auto shortMembers = sentences({1, 1});
    shortMembers[0] = SegmentSpec{{}, false, false, synthtree::BigWriter().add("X", "short").build()};
    auto packed = sentences({2, 2});
    packed[1].packed = true;
    auto bare = sentences({1, 1});
    bare[0].bare = true;

    struct Case {
        const char* name;
        std::vector<SegmentSpec> bank;
        std::vector<uint32_t> playable;
    } cases[] = {
        {"every sentence", sentences({1, 2, 3}), {0, 1, 2}},
        {"prefix word of another sentence", withWord(sentences({1, 2, 3}), 1, 2 * 16 + 4), {0, 2}},
        {"prefix word off by one", withWord(sentences({2, 2}), 0, 5), {1}},
        {"duplicate id: last wins", duplicate, {1, 2}},
        {"duplicate id: own later entry", duplicateLast, {0, 1, 2}},
        {"no phrases or no flag", emptySegments, {2}},
        {"members too short to be phrases", shortMembers, {1}},
        {"packed segment", packed, {0, 1}},
        {"bare phrase segment", bare, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playableOf(c.bank), c.playable);
    }
}

TEST(Commentary, SentenceWordsAreComparedInThirtyTwoBits)
{
    // 4097 segments: only the last has a phrase, and its 16-bit word is
    // (4096 × 16 + 4) mod 65536 = 4.
    std::vector<SegmentSpec> segments(4096, SegmentSpec{{}, false, false, std::vector<uint8_t>(4, 0)});
    SegmentSpec last;
    last.phrases.push_back(phrase(7));
    last.phrases[0].word = 4;
    last.bare = true;
    segments.push_back(last);
    bool loaded = true;
    EXPECT_TRUE(playableOf(segments, &loaded).empty());
    EXPECT_FALSE(loaded);
}

TEST(Commentary, BadBanksLoadNothingAndKeepTheLastGoodOne)
{
    Commentary c(nullptr);
    EXPECT_FALSE(c.loadBank(std::make_shared<const std::vector<uint8_t>>(synthtree::bytesOf("not a bank at all"))));
    EXPECT_FALSE(c.loadBank(bank(sentences({0}))));
    // Nothing loaded: events do nothing.
    c.trigger(event(0));
    c.pump(3);
    EXPECT_EQ(c.sentencesStarted, 0u);
    EXPECT_EQ(c.queue().queued(), 0);
    EXPECT_EQ(c.currentSentence, -1);

    ASSERT_TRUE(c.loadBank(bank(sentences({1, 1}))));
    auto broken = std::make_shared<std::vector<uint8_t>>(bankBytes(sentences({1})));
    broken->resize(20);
    EXPECT_FALSE(c.loadBank(broken));
    EXPECT_EQ(c.playable(), (std::vector<uint32_t>{0, 1}));
    c.trigger(event(11));
    c.pump(1);
    EXPECT_EQ(c.phrasesDecoded, 1u);
}

TEST(Commentary, TriggerBeforeAnyTreeOrAfterAFailedOneDoesNothing)
{
    fixtures::TempDir empty;
    for (bool loadFirst : {false, true}) {
        Commentary c(nullptr);
        if (loadFirst) {
            EXPECT_FALSE(c.loadTree(empty.path()));
        }
        c.trigger(event(0));
        c.pump(2);
        EXPECT_EQ(c.sentencesStarted, 0u);
        EXPECT_FALSE(c.queue().sentenceActive);
        EXPECT_EQ(c.phrasesDecoded, 0u);
    }
}

TEST(Commentary, LoadsTheTreeBankInAnyLetterCase)
{
    Commentary c(nullptr);
    ASSERT_TRUE(c.loadTree(fixtures::sharedTree()));
    EXPECT_EQ(c.playable(), (std::vector<uint32_t>{0, 1, 2, 3}));
    // The tree's sentences: 2, 3, 2, 3 phrases of Loquel speech, 432 frames a
    // speech frame, sentence 1 packed.
    for (int k = 0; k < 2; ++k) {
        c.trigger(event(6));
        c.pump(6);
    }
    EXPECT_EQ(c.phrasesDecoded, 5u);
    EXPECT_EQ(c.lastPhraseFrames, 3u * 432);
    EXPECT_EQ(c.cachedSegments(), 2u);
}

TEST(Commentary, AFolderInPlaceOfTheBankFailsToRead)
{
    fixtures::TempDir tree;
    std::filesystem::create_directories(tree / "AUDIO/PHRS/PHRS.PBK");
    Commentary c(nullptr);
    EXPECT_THROW(c.loadTree(tree.path()), std::runtime_error);
}

TEST(Commentary, ThreeSentencesThenSilence)
{
    Commentary c(nullptr);
    ASSERT_TRUE(c.loadBank(bank(sentences({2, 1, 2}))));
    for (int s = 0; s < 3; ++s) {
        c.trigger(event(19));
        EXPECT_EQ(c.currentSentence, s);
        c.pump(1);
    }
    EXPECT_EQ(c.sentencesStarted, 3u);
    EXPECT_GT(c.queue().queued(), 0);
    // The fourth cuts the third off and says nothing; so do later ones.
    for (int extra = 0; extra < 3; ++extra) {
        c.trigger(event(0));
        EXPECT_EQ(c.sentencesStarted, 3u);
        EXPECT_EQ(c.currentSentence, 2);
        EXPECT_EQ(c.queue().queued(), 0);
        EXPECT_FALSE(c.queue().sentenceActive);
        c.pump(1);
    }
    EXPECT_EQ(c.phrasesDecoded, 3u);
}

TEST(Commentary, ACutOffSentenceRestartsWithTheNextFromItsFirstPhrase)
{
    Commentary c(nullptr);
    ASSERT_TRUE(c.loadBank(bank(sentences({4, 3}))));
    c.trigger(event(0));
    c.pump(2);  // phrases 100 and 101 started
    EXPECT_EQ(c.phrasesDecoded, 2u);
    c.trigger(event(15));
    EXPECT_EQ(c.queue().queued(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(c.queue().slot(s).state, audio::SpeechQueue::kQueued);
        EXPECT_EQ(c.queue().slot(s).phraseId, 100 + s);
    }
    c.pump(1);
    EXPECT_EQ(c.phrasesDecoded, 3u);
    EXPECT_EQ(c.queue().slot(0).state, audio::SpeechQueue::kPlaying);
}

TEST(Commentary, WithoutAMixerEachTickEndsOnePhraseAndStartsTheNext)
{
    Commentary c(nullptr);
    ASSERT_TRUE(c.loadBank(bank(sentences({3}, 'c', 1000))));
    c.trigger(event(12));
    for (unsigned t = 1; t <= 3; ++t) {
        c.pump(1);
        EXPECT_EQ(c.phrasesDecoded, t);
        EXPECT_EQ(c.queue().slot(static_cast<int>(t - 1)).state, audio::SpeechQueue::kPlaying);
        EXPECT_EQ(c.lastPhraseFrames, 1000u);
        EXPECT_EQ(c.voice(static_cast<int>(t - 1)), 0u);
    }
    // The last phrase finishes, then its slot is freed.
    c.pump(1);
    EXPECT_EQ(c.queue().status(2), 7);
    EXPECT_TRUE(c.loud());
    c.pump(1);
    EXPECT_EQ(c.queue().queued(), 0);
    EXPECT_FALSE(c.loud());
    // The completion test marked each slot silent.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(c.baseGain(s), 0.0f);
}

TEST(Commentary, LevelFadesOutInSixTicksAndBackInSix)
{
    Commentary c(nullptr);
    ASSERT_TRUE(c.loadBank(bank(sentences({1, 1}))));
    // Loud at first: the level starts at its target.
    EXPECT_TRUE(c.loud());
    EXPECT_EQ(c.level(), 127 * 65536);
    const int out[] = {101, 76, 50, 25, 0, 0};
    for (int expected : out) {
        c.pump(1);
        EXPECT_EQ(c.level() >> 16, expected);
    }
    EXPECT_EQ(c.level(), 0);
    // A phrase of many ticks: without a mixer it is done at the next tick,
    // so a sentence of 18 phrases keeps the level heading up.
    ASSERT_TRUE(c.loadBank(bank(sentences({18}))));
    c.trigger(event(0));
    const int in[] = {25, 50, 76, 101, 126, 127};
    for (int expected : in) {
        c.pump(1);
        EXPECT_EQ(c.level() >> 16, expected);
    }
    EXPECT_EQ(c.level(), 127 * 65536);
}

TEST(Commentary, ALongSentenceIsCutToEighteenPhrases)
{
    Commentary c(nullptr);
    ASSERT_TRUE(c.loadBank(bank(sentences({25}))));
    c.trigger(event(0));
    EXPECT_EQ(c.queue().queued(), 18);
    c.pump(40);
    EXPECT_EQ(c.phrasesDecoded, 18u);
}

TEST(Commentary, PhrasesThatCannotBeDecodedAreSkipped)
{
    auto segments = sentences({3});
    // A phrase whose sound is cut short, inside a valid archive.
    auto damaged = phraseBytes(0, phrase(101));
    damaged.resize(damaged.size() - 100);
    synthtree::BigWriter nested;
    nested.add("A", phraseBytes(0, phrase(100))).add("B", damaged).add("C", phraseBytes(0, phrase(102)));
    segments[0] = SegmentSpec{{}, false, false, nested.build()};
    Commentary c(nullptr);
    ASSERT_TRUE(c.loadBank(bank(segments)));
    c.trigger(event(0));
    c.pump(4);
    EXPECT_EQ(c.phrasesDecoded, 2u);
    EXPECT_EQ(c.queue().queued(), 1);
}

TEST(Commentary, ADamagedPackedSegmentSilencesItsPhraseWithoutThrowing)
{
    Commentary c(nullptr);
    auto segments = sentences({2});
    segments[0].packed = true;
    // The bank is checked whole when it is loaded, and its bytes are shared,
    // not copied: damage done to them afterwards is met only when a phrase
    // unpacks its segment again.
    const auto bytes = std::make_shared<std::vector<uint8_t>>(bankBytes(segments));
    ASSERT_TRUE(c.loadBank(bytes));
    const auto archive = formats::BigArchive::parse(*bytes, false);
    ASSERT_EQ(archive.entries.size(), 1u);
    const auto segment = std::span(*bytes).subspan(archive.entries[0].offset, archive.entries[0].size);
    // A packed header, then copies from before the start of the output.
    std::fill(segment.begin(), segment.end(), uint8_t{0});
    const uint8_t header[] = {0x10, 0xFB, 0x00, 0x10, 0x00};
    std::copy(std::begin(header), std::end(header), segment.begin());
    c.trigger(event(0));
    EXPECT_NO_THROW(c.pump(3));
    EXPECT_EQ(c.phrasesDecoded, 0u);
    EXPECT_EQ(c.cachedSegments(), 0u);
    EXPECT_EQ(c.voice(0), 0u);
    // The queue moved on through both phrases.
    EXPECT_EQ(c.queue().queued(), 1);
}

} // namespace
