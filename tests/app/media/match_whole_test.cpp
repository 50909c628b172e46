// A whole computer-against-computer match on the synthetic tree, its events
// handed frame by frame to the commentary (pump(2) a frame, as the live match
// does) and to the match sounds, without a sound device.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/media/commentary.hpp"
#include "app/media/match_audio.hpp"
#include "fixtures/temp_dir.hpp"
#include "harness/match_harness.hpp"
#include "sim/data/data.hpp"
#include "tools/tree_match_data.hpp"

using namespace vd26;
using namespace vd26::sim::harness;

namespace {

// Each tick, after() hands the commentary and match sounds the events appended since the last
// call: cursor is the index of the first unseen event, so each event reaches trigger once. It then
// pumps the commentary by two and counts the frame, which must equal the match's tick count.
struct MediaProbe : TickProbe {
    app::Commentary commentary{nullptr};
    app::MatchAudio audio{fixtures::sharedTree()};
    size_t cursor = 0;
    long speechEvents = 0, whistleEvents = 0, shotEvents = 0, frames = 0;

    void before(sim::World const&) override {}
    void after(sim::World const& w) override
    {
        for (; cursor < w.events.size(); ++cursor) {
            const sim::SimEvent& e = w.events[cursor];
            switch (e.kind) {
            // The same seven kinds that start a sentence in the commentary tests.
            case 0: case 6: case 11: case 12: case 15: case 19: case 33: ++speechEvents; break;
            default: break;
            }
            // Kinds 0, 2 and 3 are the whistle kinds, 6 the kick; the bools add as 0 or 1.
            whistleEvents += e.kind == 0 || e.kind == 2 || e.kind == 3;
            shotEvents += e.kind == 6;
            commentary.trigger(e);
            audio.trigger(e);
        }
        commentary.pump(2);
        ++frames;
    }
};

TEST(MatchMedia, AWholeMatchSpeaksAndSoundsForItsEvents)
{
    MediaProbe probe;
    ASSERT_TRUE(probe.commentary.loadTree(fixtures::sharedTree()));
    const long playable = static_cast<long>(probe.commentary.playable().size());
    RunSettings settings;
    settings.probe = &probe;
    settings.eventLines = false;
    settings.maxTicks = 200000;
    const MatchReport report = playMatch(treeMatchData(), defaultOptions(), kDemoSeed, settings);
    ASSERT_TRUE(report.finished);
    std::printf("match: frames=%ld speech events=%ld sentences=%u phrases=%u whistles=%u kicks=%u\n", probe.frames,
                probe.speechEvents, probe.commentary.sentencesStarted, probe.commentary.phrasesDecoded,
                probe.audio.whistles, probe.audio.kicks);
    EXPECT_EQ(probe.frames, report.ticks);

    EXPECT_GT(probe.speechEvents, 0);
    // Once every playable sentence has been started, later speech events start nothing, so the
    // count is capped at the number playable.
    EXPECT_EQ(static_cast<long>(probe.commentary.sentencesStarted), std::min(probe.speechEvents, playable));
    EXPECT_GT(probe.commentary.phrasesDecoded, 0u);
    EXPECT_LE(probe.commentary.phrasesDecoded, 10u);  // the tree's four sentences hold ten phrases
    // Whistles: kick-offs, period ends and the match end.
    EXPECT_EQ(static_cast<long>(probe.audio.whistles),
              report.events[0] + report.events[2] + report.events[3]);
    EXPECT_EQ(static_cast<long>(probe.audio.whistles), probe.whistleEvents);
    EXPECT_GE(probe.audio.whistles, 3u);
    EXPECT_EQ(static_cast<long>(probe.audio.kicks), report.events[6]);
    EXPECT_EQ(static_cast<long>(probe.audio.kicks), probe.shotEvents);
}

} // namespace
