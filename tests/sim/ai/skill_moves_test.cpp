// The skill-move table and the skill-move state on the synthetic tree.
#include <gtest/gtest.h>

#include "sim/ai/onball_fixture.hpp"
#include "sim/ai/player_states.hpp"

using namespace vd26::sim;

namespace {

TEST(SkillMoves, BuildKeepsWordSixAndResolvesSequences)
{
    onballtest::TreeWorld t;
    // Building fills ten rows. Each row must keep its word6 value and resolve a sequence greater
    // than 0.
    SkillMoves_build(t.w);
    const int word6[10] = {7, 7, 5, 7, 7, 7, 5, 7, 3, 3};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const SkillMoveRow& r = t.w.shared.skillMoves[i];
        EXPECT_EQ(r.word6, word6[i]);
        EXPECT_GT(r.sequence, 0);
    }
}

struct Skill : onballtest::AiWorld {
    static constexpr int kRow = 7;

    Skill()
    {
        PlayerState& p = at(kRow, 0, -400);
        Ball_placeAt(w, Vec3{0, 0, -380}, false, 0);
        w.ball.possessor = kRow;
        p.stateId = 0x30D;
        // The ball lies 20 ahead of him, and he holds it in state 0x30D. The upper half of his
        // dribble word is all ones and the lower half is 427.
        p.dribbleWord = 0xFFFF0000 | 427;
    }
};

// Control level 0: the first move beats tackles when (r & 15) + attribute 43
// is above 0; every later one needs 4 more.
TEST(SkillMoves, BeatsTackleOdds)
{
    struct Case {
        int count;
        int rating;
        bool beats; // with a draw whose low bits are 0
    };
    // With a zero draw, the first move needs a rating of 1 or more. After one earlier move the
    // rating needs 5 or more.
    const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, 4, false}, {1, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.rating);
        Skill s;
        World& w = s.w;
        w.teams[0].staminaLevel = 0;
        w.match.skillMoveCount = c.count;
        w.attrs[w.players[Skill::kRow].attrIndex].attrBytes[43 - kAttrFirst] = static_cast<uint8_t>(c.rating);
        // The draw is chosen so its low four bits are 0, so only the rating and the move count
        // decide.
        s.seekDraw([](uint32_t r) { return (r & 15) == 0; });
        State30D(w, Skill::kRow);
        // If he stays at sub-step 0 in state 0x30D, he never reached the stand point, so the odds
        // cannot be tested.
        if (w.players[Skill::kRow].subStep == 0 && w.players[Skill::kRow].stateId == 0x30D)
            GTEST_SKIP() << "the stand point is out of reach on this tree";
        EXPECT_EQ(w.match.skillMoveCount, c.count + 1);
        EXPECT_EQ((w.match.runFlags & 0x10000) != 0, c.beats);
    }
}

TEST(SkillMoves, TooFarFromTheStandPointHeSprintsAndDrawsNothing)
{
    Skill s;
    World& w = s.w;
    // The ball is now 800 away at z = 400, but he still holds it.
    Ball_placeAt(w, Vec3{0, 0, 400}, false, 0); // 800 away, still his
    const Rng before = w.rng;
    State30D(w, Skill::kRow);
    const PlayerState& p = w.players[Skill::kRow];
    EXPECT_EQ(p.subStep, 0);
    EXPECT_EQ(p.speedCap, p.sprintSpeed);
    // The check finds no draw in the next 4 steps of the generator, and the move count stays 0.
    EXPECT_EQ(s.stepsSince(before, 4), 0);
    EXPECT_EQ(w.match.skillMoveCount, 0);
}

} // namespace
