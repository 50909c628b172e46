#include "audio/speech_queue.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

using vd26::audio::SpeechQueue;

namespace {

struct Start {
    int slot;
    unsigned short id;
    bool operator==(const Start&) const = default;
};

void PrintTo(const Start& s, std::ostream* os) { *os << "{slot " << s.slot << ", id " << s.id << "}"; }

// One tick of a script: the answer isDone gives when asked (none: it must not
// be asked), then the starts the tick makes and the state it leaves.
struct Tick {
    std::optional<bool> done;
    std::vector<Start> starts;
    std::vector<int> status;  // status() of slots 0, 1, ...
    int queued;
};

// A queue whose callbacks follow the script; runs it tick by tick.
void runScript(SpeechQueue& q, const std::vector<Tick>& script)
{
    std::optional<bool> answer;
    std::vector<Start> starts;
    int asked = 0;
    q.start = [&](int slot, unsigned short id) { starts.push_back({slot, id}); };
    q.isDone = [&](int) {
        ++asked;
        return answer.value_or(false);
    };
    for (size_t t = 0; t < script.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "tick " << t + 1);
        const Tick& k = script[t];
        answer = k.done;
        starts.clear();
        asked = 0;
        q.pump(1);
        EXPECT_EQ(asked, k.done ? 1 : 0);
        EXPECT_EQ(starts, k.starts);
        for (size_t s = 0; s < k.status.size(); ++s)
            EXPECT_EQ(q.status(static_cast<int>(s)), k.status[s]) << "slot " << s;
        EXPECT_EQ(q.queued(), k.queued);
    }
}

constexpr int P = 3, F = 7, Free = 8, Q = -1;

} // namespace

TEST(SpeechQueue, DelayedSecondPhrase)
{
    SpeechQueue q;
    ASSERT_EQ(q.addPhrase(10, 0, 0), 0);
    ASSERT_EQ(q.addPhrase(11, 2, 0), 1);
    runScript(q, {
                     {std::nullopt, {{0, 10}}, {P, Q}, 2},
                     {false, {}, {P, Q}, 2},  // A sounds: nothing moves
                     {true, {}, {F, Q}, 2},   // A done: B's delay 2 -> 1
                     {std::nullopt, {}, {Free, Q}, 1},  // A freed: B's delay 1 -> 0
                     {std::nullopt, {{1, 11}}, {Free, P}, 1},
                     {true, {}, {Free, F}, 1},
                     {std::nullopt, {}, {Free, Free}, 0},
                 });
}

TEST(SpeechQueue, UndelayedSecondPhraseStartsInTheSameTick)
{
    SpeechQueue q;
    q.addPhrase(10, 0, 0);
    q.addPhrase(11, 0, 0);
    runScript(q, {
                     {std::nullopt, {{0, 10}}, {P, Q}, 2},
                     {true, {{1, 11}}, {F, P}, 2},  // the finished slot still counts
                     {false, {}, {Free, P}, 1},
                     {true, {}, {Free, F}, 1},
                     {std::nullopt, {}, {Free, Free}, 0},
                 });
}

// Delays 2, 0, 1 in slots 0-2: in one tick every queued slot before the one
// that starts counts down, the ones after it do not.
TEST(SpeechQueue, DelaysCountDownOnlyBeforeTheStarter)
{
    SpeechQueue q;
    q.addPhrase(1, 2, 0);
    q.addPhrase(2, 0, 0);
    q.addPhrase(3, 1, 0);
    runScript(q, {
                     {std::nullopt, {{1, 2}}, {Q, P, Q}, 3},  // slot 0: 2 -> 1; slot 2 keeps 1
                     {false, {}, {Q, P, Q}, 3},
                     {true, {}, {Q, F, Q}, 3},                // slot 0: 1 -> 0, slot 2: 1 -> 0
                     {std::nullopt, {{0, 1}}, {P, Free, Q}, 2},
                     {true, {{2, 3}}, {F, Free, P}, 2},
                     {true, {}, {Free, Free, F}, 1},
                     {std::nullopt, {}, {Free, Free, Free}, 0},
                 });
    EXPECT_EQ(q.slot(2).delay, 0);
}

TEST(SpeechQueue, AddingAndRefusing)
{
    SpeechQueue q;
    for (int i = 0; i < 17; ++i)
        ASSERT_EQ(q.addPhrase(static_cast<unsigned short>(i), 0, 0), i);
    EXPECT_EQ(q.addPhrase(100, 0, 0), 17);  // the 18th is accepted
    EXPECT_EQ(q.addPhrase(101, 0, 0), SpeechQueue::kRefused);
    EXPECT_EQ(q.queued(), 18);
    EXPECT_EQ(q.status(18), Free);
    EXPECT_EQ(q.status(19), Free);

    SpeechQueue d;
    EXPECT_EQ(d.addPhrase(5, -5, 42), 0);
    EXPECT_EQ(d.slot(0).delay, 0);
    EXPECT_EQ(d.slot(0).value, 42);
    EXPECT_EQ(d.status(0), Q);
    EXPECT_EQ(d.status(20), -1);
    EXPECT_EQ(d.status(-1), -1);
    std::vector<Start> starts;
    d.start = [&](int slot, unsigned short id) { starts.push_back({slot, id}); };
    d.pump(1);
    EXPECT_EQ(starts, (std::vector<Start>{{0, 5}}));  // delay -5 starts at once
}

TEST(SpeechQueue, NoTicksAndStopping)
{
    SpeechQueue q;
    int calls = 0;
    q.start = [&](int, unsigned short) { ++calls; };
    q.isDone = [&](int) {
        ++calls;
        return true;
    };
    q.addPhrase(1, 0, 0);
    q.pump(0);
    q.pump(-3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(q.status(0), Q);

    q.pump(1);
    EXPECT_EQ(calls, 1);
    q.sentenceStart();
    EXPECT_TRUE(q.sentenceActive);
    q.sentenceStop();
    EXPECT_FALSE(q.sentenceActive);
    EXPECT_EQ(q.queued(), 0);
    q.pump(3);
    EXPECT_EQ(calls, 1);  // the old phrase is neither asked about nor restarted

    // Without an isDone a playing phrase never finishes.
    SpeechQueue stuck;
    stuck.addPhrase(1, 0, 0);
    stuck.addPhrase(2, 0, 0);
    stuck.pump(5);
    EXPECT_EQ(stuck.status(0), P);
    EXPECT_EQ(stuck.status(1), Q);
}

TEST(SpeechQueue, ThrowingStartLeavesItsSlotPlaying)
{
    SpeechQueue q;
    q.addPhrase(1, 0, 0);
    q.addPhrase(2, 0, 0);
    q.start = [](int, unsigned short) { throw std::runtime_error("no sound"); };
    EXPECT_THROW(q.pump(1), std::runtime_error);
    EXPECT_EQ(q.status(0), P);
    EXPECT_EQ(q.status(1), Q);
    q.isDone = [](int) { return true; };
    EXPECT_THROW(q.pump(1), std::runtime_error);
    EXPECT_EQ(q.status(0), F);
    EXPECT_EQ(q.status(1), P);
}
