#include "sim/ai/player_states_idle.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/ai_fixture.hpp"
#include "sim/match/sequences.hpp"

namespace vd26::sim {
namespace {

using namespace ai;
using doubles::seamArgsOf;
using ::testing::ElementsAre;
using testing::AiWorld;
using testing::drawsBetween;

// Team 0's player 4 tackles team 1's player 16 with tackle row 2.
struct FallWorld : AiWorld {
    static constexpr int kTackler = 4;
    static constexpr int kVictim = 16;
    static constexpr int kRow = 2;

    FallWorld()
    {
        place(kTackler, 0, 0);
        place(kVictim, 0, 40);
        ballAt(0, 40);
        w.players[kTackler].stateId = 0x100;
        w.players[kTackler].stateData = kRow;
        w.match.dispatcher = 3; // the presentation dispatcher: no draws of its own
        setRow(30, 61, 0, 0, 0, {100, 0, 0, 0, 0});
    }

    void setRow(int w0, int w1, int b29, int b30, int b31, std::array<int, 5> bands)
    {
        auto& r = w.shared.tackleRows[kRow];
        auto put32 = [&](int at, int v) {
            for (int i = 0; i < 4; ++i)
                r[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        };
        put32(0, w0);
        put32(4, w1);
        r[29] = static_cast<uint8_t>(b29);
        r[30] = static_cast<uint8_t>(b30);
        r[31] = static_cast<uint8_t>(b31);
        for (int i = 0; i < 5; ++i)
            r[32 + i] = static_cast<uint8_t>(bands[i]);
    }

    int knock(Vec3 const& at)
    {
        const Rng before = w.rng;
        knockDown_53547C(w, kTackler, kVictim, at);
        return drawsBetween(before, w.rng);
    }
};

struct Fall : ::testing::Test, FallWorld {};

// The foul record is locked (a foul sequence runs), so the counts are the
// knock-down's own draws and match control's foul rolls stay out of them.
TEST_F(Fall, KnockDownDrawsPerPath)
{
    struct Case {
        const char* what;
        int w0, b29, b30, b31;
        Vec3 contact;
        int draws;
        int nextState; // 0: no fall
        int clip;
    };
    const Case cases[] = {
        {"victim 81 from the contact", 30, 0, 0, 0, {0, 0, 40 + 81}, 0, 0, 0},
        {"clean tackle", 30, 0, 100, 0, {0, 0, 40}, 1, 0, 0},
        {"no fall clip", -1, 0, 0, 0, {0, 0, 40}, 1, 0, 0},
        {"fall and get up", 30, 0, 0, 0, {0, 0, 40}, 3, 0x081, 30},
        {"knocked down hard", 30, 0, 0, 100, {0, 0, 40}, 3, 0x080, 30},
        {"the alternative fall is never hard", 30, 100, 0, 100, {0, 0, 40}, 3, 0x081, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FallWorld f;
        f.w.match.sequence = kSeqFoul;
        f.setRow(c.w0, 61, c.b29, c.b30, c.b31, {100, 0, 0, 0, 0});
        f.w.attrs[f.w.players[kVictim].attrIndex].attrBytes[53 - kAttrFirst] = 10;
        EXPECT_EQ(f.knock(c.contact), c.draws);
        EXPECT_EQ(f.w.players[kVictim].holdTicks, 70 - 30);
        if (c.nextState == 0) {
            EXPECT_EQ(f.state(kVictim), 0x004);
        } else {
            EXPECT_EQ(f.state(kVictim), c.nextState);
            EXPECT_EQ(f.w.players[kVictim].stateArg1, c.clip);
        }
    }
}

TEST_F(Fall, KnockDownReportsTheFoulKindOfItsBand)
{
    struct Case {
        const char* what;
        std::array<int, 5> bands;
        bool keeperTackles;
        int kind;
    };
    // Strictness 100: the referee gives every foul; kinds 0 and 6 need no
    // card roll, so the recorded kind is the band's.
    const Case cases[] = {
        {"first band", {100, 0, 0, 0, 0}, false, 0},
        {"past the five bands", {0, 0, 0, 0, 0}, false, 6},
        {"a goalkeeper's tackle of band three", {0, 0, 100, 0, 0}, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FallWorld f;
        f.w.options.strictness = 100;
        f.setRow(30, 61, 0, 0, 0, c.bands);
        if (c.keeperTackles)
            f.w.players[kTackler].slot = 0;
        f.knock(Vec3{0, 0, 40});
        EXPECT_EQ(f.w.match.foulKind, c.kind);
        EXPECT_EQ(f.w.match.foulOffender, kTackler);
        EXPECT_EQ(f.w.match.foulVictim, kVictim);
        EXPECT_EQ(f.w.match.seqRead, 1); // the foul event went out
    }
}

TEST_F(Fall, GoalkeeperHoldingTheBallAlwaysFallsNeverHard)
{
    // Row says: always clean for an outfield victim, always hard.
    setRow(30, 61, 0, 100, 100, {100, 0, 0, 0, 0});
    place(11, 0, 40);
    w.players[11].slot = 0;
    w.ball.possessor = 11;
    w.ball.ballFlags |= 0x20;
    keeperBall(w.teams[1]) = 11;
    w.options.strictness = 100;
    w.match.seqRead = 0;
    knockDown_53547C(w, kTackler, 11, Vec3{0, 0, 900}); // far contact does not matter
    // The choice draw always succeeds (byte 30 = 100): the alternative clip.
    EXPECT_EQ(state(11), 0x081);
    EXPECT_EQ(w.players[11].stateArg1, 61);
    EXPECT_EQ(w.match.foulWord[1], 0); // never hard: no injury roll
    EXPECT_EQ(w.match.foulVictim, 11);

    // Its own draws: no hardness draw for a goalkeeper.
    FallWorld g;
    g.setRow(30, 61, 0, 100, 100, {100, 0, 0, 0, 0});
    g.place(11, 0, 40);
    g.w.players[11].slot = 0;
    g.w.ball.possessor = 11;
    g.w.ball.ballFlags |= 0x20;
    keeperBall(g.w.teams[1]) = 11;
    g.w.match.sequence = kSeqFoul;
    const Rng before = g.w.rng;
    knockDown_53547C(g.w, kTackler, 11, Vec3{0, 0, 900});
    EXPECT_EQ(drawsBetween(before, g.w.rng), 2);
}

TEST_F(Fall, KnockDownOnlyInOpenPlay)
{
    w.match.phase = kPhaseThrowIn;
    EXPECT_EQ(knock(Vec3{0, 0, 40}), 0);
    EXPECT_EQ(w.players[kVictim].holdTicks, 0);
}

// ---- brought down by a tackle ------------------------------------------------------

struct BroughtDownWorld : FallWorld {
    int run()
    {
        const Rng before = w.rng;
        State082(w, kVictim);
        return drawsBetween(before, w.rng);
    }
};

struct BroughtDown : ::testing::Test, BroughtDownWorld {};

TEST_F(BroughtDown, DrawsPerPath)
{
    struct Case {
        const char* what;
        uint16_t rules;
        int tackler; // the opponents' chaser
        int tacklerZ;
        bool tackling;
        int draws;
    };
    const Case cases[] = {
        {"dive mode: one draw for the clip", 0x200, kTackler, 0, false, 1},
        {"nobody tackled him: no draws", 0, -1, 0, false, 0},
        {"tackler 144 away: no foul, no draws", 0, kTackler, 40 - 144, false, 0},
        {"automatic foul: the kind draw only", 0x800, kTackler, 0, false, 1},
        {"on the same spot: the distance roll passes", 0, kTackler, 40, false, -3},
        {"tackler in a real tackle skips the distance roll", 0, kTackler, 0, true, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BroughtDownWorld b;
        b.w.match.sequence = kSeqFoul; // the foul record stays out of the counts
        b.w.options.rules = c.rules;
        ballChaser(b.w.teams[0]) = c.tackler;
        b.place(kTackler, 0, c.tacklerZ);
        b.w.players[kTackler].stateId = c.tackling ? 0x100 : 0x004;
        const int draws = b.run();
        if (c.draws >= 0) {
            EXPECT_EQ(draws, c.draws);
        } else if (c.draws == -2) {
            // No distance roll: the foul test, and the kind when given.
            EXPECT_EQ(draws, b.w.match.seqRead == 1 ? 2 : 1);
        } else {
            // Roll passes at distance 0: two draws, three with a foul.
            EXPECT_EQ(draws, b.w.match.seqRead == 1 ? 3 : 2);
        }
        EXPECT_EQ(b.w.players[kVictim].subStep, 1);
        EXPECT_EQ(b.w.teams[0].designatedReceiver, -1);
        doubles::clearSeamCalls();
    }
}

} // namespace
} // namespace vd26::sim

namespace vd26::sim {
namespace {

TEST(KnockedDown, InjuryGradeChoosesTheNextStateAndBeyondTheTableHeStaysDown)
{
    struct Case {
        int grade;
        int next;
    };
    const Case cases[] = {{0, 0x081}, {1, 0x083}, {2, 0x084}, {3, 0x085}, {4, 0x085}, {5, 0x080}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        testing::AiWorld a;
        PlayerState& p = a.w.players[16];
        p.stateId = 0x080;
        p.stateArg1 = 30;
        p.stateArg2 = 100;
        a.w.match.foulWord[1] = c.grade;
        State080(a.w, 16);
        EXPECT_EQ(a.state(16), c.next);
        EXPECT_EQ(p.flags & 0x1, 0x1);
        if (c.next != 0x080) {
            EXPECT_EQ(p.stateArg1, 30);
            EXPECT_EQ(p.stateArg2, 100);
        }
    }
}

} // namespace
} // namespace vd26::sim
