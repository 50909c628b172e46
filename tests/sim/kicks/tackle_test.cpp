// Tackle moves: the move table, its queries, the choice of a move with the
// computer's risk assessment, the tackle entry and the dodge test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "sim/anim/anim.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/player_helpers.hpp"

using namespace vd26::sim;

namespace {

// Reads a signed 32-bit little-endian value from four row bytes starting at `at`. The top byte is
// widened to uint32_t before the 24-bit shift, so a byte of 0x80 or more does not shift into the
// sign bit of int. For example, the bytes 0x76, 0x01, 0, 0 give 374.
int32_t le32(std::array<uint8_t, kTackleRowBytes> const& r, int at)
{
    return static_cast<int32_t>(r[at] | (r[at + 1] << 8) | (r[at + 2] << 16) | (uint32_t{r[at + 3]} << 24));
}

// Checks the static table. The kind byte is r / 4 and the class byte is r % 4, so rows 0-3 are
// kind 0 and rows 4-7 are kind 1, four classes per kind. Bytes 28 and 29 sum to 100, bytes 32 to
// 37 sum to 100, and bytes 16-25 and 38-39 are zero.
TEST(TackleTable, RowsAsStored)
{
    // A rolling hash of every byte (sum * 31 + b, wrapping in uint32_t) pins the whole table, so
    // changing any single byte fails the final check.
    uint32_t sum = 0;
    for (int r = 0; r < kTackleRowCount; ++r) {
        SCOPED_TRACE(r);
        auto const& row = kTackleRows[static_cast<size_t>(r)];
        EXPECT_EQ(row[kTackleKind], r / 4);
        EXPECT_EQ(row[kTackleClass], r % 4);
        EXPECT_EQ(row[28] + row[29], 100);
        EXPECT_EQ(std::accumulate(row.begin() + 32, row.begin() + 38, 0), 100);
        for (int o = 16; o < 26; ++o)
            EXPECT_EQ(row[static_cast<size_t>(o)], 0);
        EXPECT_EQ(row[38] | row[39], 0);
        for (uint8_t b : row)
            sum = sum * 31 + b;
    }
    // Offsets 8 and 12 hold the two animation ids that Tackle_anim_4D227C resolves in the next
    // test.
    EXPECT_EQ(le32(kTackleRows[0], 8), 374);
    EXPECT_EQ(le32(kTackleRows[7], 12), 383);
    EXPECT_EQ(le32(kTackleRows[10], 0), 18);
    EXPECT_EQ(le32(kTackleRows[6], 40), 7);
    EXPECT_EQ(kTackleRows[6][31], 8);
    EXPECT_EQ(kTackleRows[10][34], 50);
    EXPECT_EQ(sum, 192077905u);
}

// The move table is copied into the world at construction, so every test starts from the stored
// rows and may edit its copy. setTicks writes the contact-ticks field as 16-bit little-endian, low
// byte first: 20 becomes the bytes 20, 0.
struct TackleWorld : kicktest::KickWorld {
    TackleWorld() { Tackle_buildMoves(w); }

    void setTicks(int row, int ticks)
    {
        w.shared.tackleRows[row][kTackleContactTicks] = static_cast<uint8_t>(ticks);
        w.shared.tackleRows[row][kTackleContactTicks + 1] = static_cast<uint8_t>(ticks >> 8);
    }
};

// The built copy must match the static table at a sample of offsets. Rows outside 0-11 (-1, 12,
// 99) and the offsets -1 and 44 read as 0 instead of reaching outside the table.
TEST(TackleTable, BuiltIntoTheWorldAndQueriedInBounds)
{
    TackleWorld k;
    World& w = k.w;
    for (int r = 0; r < kTackleRowCount; ++r) {
        SCOPED_TRACE(r);
        for (int o : {0, 1, 2, 3, 4, 26, 27, 28, 29, 30, 31, 32, 37, 40, 41})
            EXPECT_EQ(Tackle_u8(w, r, o), kTackleRows[static_cast<size_t>(r)][static_cast<size_t>(o)]);
        // Flag 1 resolves the id stored at offset 8, and flag 0 the id stored at offset 12.
        EXPECT_EQ(Tackle_anim_4D227C(w, r, 1), Anim_resolveId(w, le32(kTackleRows[static_cast<size_t>(r)], 8)));
        EXPECT_EQ(Tackle_anim_4D227C(w, r, 0), Anim_resolveId(w, le32(kTackleRows[static_cast<size_t>(r)], 12)));
    }
    EXPECT_EQ(Tackle_u8(w, -1, 26), 0);
    EXPECT_EQ(Tackle_u8(w, 12, 26), 0);
    EXPECT_EQ(Tackle_u8(w, 3, 44), 0);
    EXPECT_EQ(Tackle_u8(w, 3, -1), 0);
    EXPECT_EQ(Tackle_anim_4D227C(w, 99, 1), 0);
    EXPECT_EQ(Tackle_flag_4D22E4(w, 4, 0), 1);
    EXPECT_EQ(Tackle_flag_4D22E4(w, 4, 2), 1);
    EXPECT_EQ(Tackle_flag_4D22E4(w, 9, 1), 0);
    EXPECT_EQ(Tackle_flag_4D22E4(w, 12, 0), 0);
    // The height field is read as signed 16-bit: the bytes 0xFE, 0xFF give -2, not 65534.
    w.shared.tackleRows[5][kTackleHeight] = 0xFE;
    w.shared.tackleRows[5][kTackleHeight + 1] = 0xFF;
    EXPECT_EQ(Tackle_height_4D22C4(w, 5), -2);
}

// Under state 0x100, stateData is a row index whose kind is row / 4 (1 gives kind 0, 6 gives 1, 9
// gives 2). Indices outside the table (12, -1) count as kind 0. Under any other state, such as
// 0x101, no kind predicate holds, yet Tackle_kindOf_4D221C still returns 0.
TEST(TackleTable, StateKindsReadTheRowInBoundsAsKindZeroOutside)
{
    TackleWorld k;
    World& w = k.w;
    PlayerState& p = w.players[4];
    struct Case { int state, data, kind; };
    for (Case c : {Case{0x100, 1, 0}, {0x100, 6, 1}, {0x100, 9, 2}, {0x101, 9, -1}, {0x100, 12, 0}, {0x100, -1, 0}}) {
        SCOPED_TRACE(c.data);
        p.stateId = c.state;
        p.stateData = c.data;
        EXPECT_EQ(Player_isState100Kind0(w, 4), c.kind == 0);
        EXPECT_EQ(Player_isState100Kind1(w, 4), c.kind == 1);
        EXPECT_EQ(Player_isState100Kind2(w, 4), c.kind == 2);
        EXPECT_EQ(Tackle_kindOf_4D221C(w, 4), c.kind < 0 ? 0 : c.kind);
    }
}

TEST(Tackle, ApproachClassByAngleHeadingAndDistance)
{
    TackleWorld k;
    World& w = k.w;
    k.at(14, 0, 0).animFacing = 0;
    k.at(3, 0, -50);
    EXPECT_EQ(Tackle_approachClass_4D2128(w, 3, 14), 2) << "from behind";
    // The pair cache keeps a pair for ten ticks: let it age between moves.
    w.timing.tickCount += 20;
    k.at(3, 0, 50);
    EXPECT_EQ(Tackle_approachClass_4D2128(w, 3, 14), 0) << "alongside: same heading, close";
    // Only the heading of player 3 changes here and the class changes from 0 to 1, so the heading
    // is part of the decision.
    w.players[3].heading = 512;
    EXPECT_EQ(Tackle_approachClass_4D2128(w, 3, 14), 1) << "from the front";
    w.timing.tickCount += 20;
    k.at(3, 60, 0);
    EXPECT_EQ(Tackle_approachClass_4D2128(w, 3, 14), 3) << "from the side";
    // With no target (-1) the class is 1, the same as "from the front".
    EXPECT_EQ(Tackle_approachClass_4D2128(w, 3, -1), 1);
}

// Each axis becomes snapshot + (velocity * ticks >> 16). With 30 ticks, x gives 10 + ((2 << 16) *
// 30 >> 16) = 70 and z gives 20 - 30 = -10, while y keeps 3.
TEST(Tackle, BallAfterFollowsTheSnapshotWithWrappingProducts)
{
    TackleWorld k;
    World& w = k.w;
    w.ball.possessor = 5;
    w.ball.positionSnapshot = {10, 3, 20};
    w.ball.velocitySnapshot = {2 << 16, 0, -(1 << 16)};
    Vec3 out;
    Tackle_ballAfter_4D1C64(w, 30, out);
    EXPECT_EQ(out, (Vec3{70, 3, -10}));
    // 65536 + 30 reduced to 16 bits is 30, so the result is unchanged.
    Tackle_ballAfter_4D1C64(w, 65536 + 30, out);
    EXPECT_EQ(out, (Vec3{70, 3, -10})) << "ticks are taken as 16 bits";
    // 0x40000000 * 4 is 2^32, which wraps to 0 in 32 bits, so x stays at the snapshot's 10.
    w.ball.velocitySnapshot.x = 0x40000000;
    Tackle_ballAfter_4D1C64(w, 4, out);
    EXPECT_EQ(out.x, 10) << "the 32-bit product wraps";
}

// When the ball snapshot sits at player 3's position, the move distance for row 2 equals |u|, the
// contact offset of that row's offset-8 animation at mark 2.
TEST(Tackle, MoveDistanceOnTheBallIsTheContactDistance)
{
    TackleWorld k;
    World& w = k.w;
    w.ball.possessor = 14;
    k.at(3, 100, 100);
    w.ball.positionSnapshot = {100, 0, 100};
    int u = 0, yaw = 0;
    Anim_contactInfo(w, Tackle_anim_4D227C(w, 2, 1), 0, 0, kAnimAtMark2, 1, &u, &yaw);
    EXPECT_EQ(Tackle_moveDist_4D1BB8(w, 3, 2), u < 0 ? -u : u);
    // Moving the ball 300 further along z can take the contact point at most |u| closer, so the
    // distance is at least 300 - |u|.
    w.ball.positionSnapshot = {100, 0, 400};
    EXPECT_GE(Tackle_moveDist_4D1BB8(w, 3, 2), 300 - (u < 0 ? -u : u));
}

TEST(TacklePick, EdgeCases)
{
    TackleWorld k;
    World& w = k.w;
    PlayerState& T = k.at(3, 0, 0);

    // A human's kind-0 request at a loose ball uses class 1.
    T.controller = 1;
    // The third argument picks the kind: kind 0 gives row 1 and kind 2 gives row 9 (2 * 4 + 1),
    // both in class 1.
    T.ballDist = 500;
    k.placeBall(0, 0, 500);
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, -1, 0), 1);
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, -1, 2), 9);

    // The computer does not tackle from afar.
    T.controller = 0;
    T.ballDist = 289;
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, -1, 3), -1);

    // From 161 units only the kind-1 row, and no draw.
    T.ballDist = 161;
    k.placeBall(0, 0, 161);
    // The generator is copied first so that stepsSince can count the draws the pick makes.
    Rng before = w.rng;
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, -1, 3), 5);
    EXPECT_EQ(k.stepsSince(before), 0);

    // At 63 units a found kind-0 row is taken at once, without a draw.
    PlayerState& V = k.at(14, 0, 63);
    V.animFacing = 512; // facing him: from the front
    T.heading = 512;
    w.ball.possessor = 14;
    k.placeBall(0, 0, 63);
    T.ballDist = 63;
    before = w.rng;
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, 14, 3), 1);
    EXPECT_EQ(k.stepsSince(before), 0);
}

TEST(TacklePick, FromBehindIsRefusedToTheCovered)
{
    TackleWorld k;
    World& w = k.w;
    PlayerState& T = k.at(3, 0, -50);
    k.at(14, 0, 0).animFacing = 0;
    w.ball.possessor = 14;
    k.placeBall(0, 0, 0);
    T.activeRole = 2;
    w.teams[0].aiWordsC[0] = 3; // team-mates goal-side of the ball
    // At 63 units the kind-0 from-behind row is refused and no alternative is offered, so the
    // result is -1.
    T.ballDist = 63;
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, 14, 3), -1);
    T.ballDist = 100;
    w.teams[1].breakthroughRunner = 0; // the risk test goes straight to the alternative
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, 14, 3), 6) << "only through the kind-1 move";
    w.teams[0].aiWordsC[0] = 2;
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, 14, 3), 2) << "not refused: the kind-0 move, the kind-1 run being no shorter";
}

TEST(TacklePick, AlternativeOnlyWhenStrictlyShorter)
{
    TackleWorld k;
    World& w = k.w;
    PlayerState& T = k.at(3, 0, 0);
    k.at(14, 0, 100).animFacing = 512;
    T.heading = 512;
    w.ball.possessor = 14;
    k.placeBall(0, 0, 100);
    T.ballDist = 100;
    // The ball moves 4 units per tick (4 << 16), so the row 1 contact after 20 ticks is 80 units
    // further on. Row 5 at 0 ticks meets the ball where it is now, which is strictly shorter, so
    // row 5 wins.
    w.teams[1].breakthroughRunner = 0; // straight to the alternative
    w.ball.velocitySnapshot = {0, 0, 4 << 16};
    k.setTicks(1, 20); // kind 0, class 1: the ball has moved on by then
    k.setTicks(5, 0);
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, 14, 3), 5);
    k.setTicks(5, 20);
    EXPECT_EQ(Tackle_pickMove_4D1A68(w, 3, 14, 3), 1) << "an equal run keeps the kind-0 move";
}

// The computer's risk test: which move comes out (a kind-0 row when it
// accepts, the nearer kind-1 row otherwise) and how many draws it makes.
TEST(TacklePick, RiskTestBranches)
{
    struct Case {
        const char* what;
        Vec3 tackler, target;
        int ballAngle, skill;
        bool lastDefender, plan;
        // The draw recorded here is the second of the two draws, the one whose low five bits are
        // tested.
        int r2Low; // -1 any, else the second draw's (r & 31) is above 19 (1) or not (0)
        bool accept;
        int draws;
    };
    const Case cases[] = {
        {"the opponents have a runner through", {0, 0, -100}, {0, 0, 0}, 0, 0, false, true, -1, false, 1},
        {"own box, facing the ball", {0, 0, -2000}, {0, 0, -1900}, 0, 0, false, false, -1, true, 1},
        {"own box, turned, ball goal-side of him", {0, 0, -2000}, {0, 0, -1900}, 300, 0, false, false, -1, false, 1},
        {"own box, turned, near the goal", {0, 0, -1900}, {0, 0, -2000}, 0, 0, false, false, -1, true, 1},
        {"own box, turned, inside the ball", {400, 0, -1900}, {500, 0, -2000}, 0, 0, false, false, -1, false, 1},
        {"own box, turned, outside the ball", {600, 0, -1900}, {500, 0, -2000}, 0, 0, false, false, -1, true, 1},
        {"far box, skilled: holds back", {0, 0, 1900}, {0, 0, 2000}, 0, 20, false, false, -1, false, 1},
        {"far box, unskilled: tackles", {0, 0, 1900}, {0, 0, 2000}, 0, 0, false, false, -1, true, 1},
        {"open field, facing the ball", {0, 0, -100}, {0, 0, 0}, 0, 0, false, false, -1, true, 1},
        {"open field, last defender falling back", {0, 0, 100}, {0, 0, 0}, 512, 0, true, false, -1, false, 1},
        {"open field, turned: the draw, skilled", {0, 0, -100}, {0, 0, 0}, 300, 20, false, false, -1, false, 2},
        {"open field, turned: the draw, unskilled", {0, 0, -100}, {0, 0, 0}, 300, 0, false, false, -1, true, 2},
        {"own third, wide of the middle", {0, 0, -1300}, {0, 0, -1200}, 300, 0, false, false, -1, false, 1},
        {"own third, the draw holds back", {0, 0, -1000}, {0, 0, -900}, 300, 0, false, false, 0, false, 2},
        {"own third, the draw tackles", {0, 0, -1000}, {0, 0, -900}, 300, 0, false, false, 1, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TackleWorld k;
        World& w = k.w;
        PlayerState& T = k.at(3, c.tackler.x, c.tackler.z);
        PlayerState& V = k.at(14, c.target.x, c.target.z);
        // Facing the tackler: never "from behind".
        V.animFacing = c.tackler.z >= c.target.z ? 0 : 512;
        T.heading = V.animFacing + 512;
        T.ballAngle = c.ballAngle;
        T.ballDist = 100;
        T.prevBallDist = 50;
        // Skill is attribute 48, stored at index 48 - kAttrFirst. A lastDefender case makes player
        // 3 the offside-line defender, and a plan case names player 0 as the opponents'
        // breakthrough runner.
        w.attrs[T.attrIndex].attrBytes[48 - kAttrFirst] = static_cast<uint8_t>(c.skill);
        w.teams[0].aiLevel = 0;
        w.teams[0].offsideLineDefender = c.lastDefender ? 3 : -1;
        w.teams[1].breakthroughRunner = c.plan ? 0 : -1;
        w.ball.possessor = 14;
        k.placeBall(c.target.x, 0, c.target.z);
        // Kind-1 moves meet the ball where it is, kind-0 moves 600 units on.
        w.ball.velocitySnapshot = {10 << 16, 0, 0};
        // At 10 units per tick, 60 contact ticks on every kind-0 row gives the 600 units of the
        // comment above.
        for (int r = 0; r < 4; ++r)
            k.setTicks(r, 60);
        // seekDraw2 advances the generator until the second draw matches the case, which makes the
        // own-third draw branch deterministic.
        if (c.r2Low >= 0)
            k.seekDraw2([&](uint32_t, uint32_t r2) { return ((r2 & 31) > 19) == (c.r2Low == 1); });
        const Rng before = w.rng;
        const int row = Tackle_pickMove_4D1A68(w, 3, 14, 3);
        ASSERT_GE(row, 0);
        // Rows 0-3 are kind 0 (the tackle accepted); any other row is the kind-1 alternative.
        EXPECT_EQ(row < 4, c.accept) << row;
        EXPECT_EQ(k.stepsSince(before), c.draws);
    }
}

TEST(Tackle, TryTackleRefusals)
{
    TackleWorld k;
    World& w = k.w;
    PlayerState& P = k.at(3, 0, 0);
    k.at(14, 0, 40);
    w.ball.possessor = 14;
    k.placeBall(0, 0, 40);
    P.ballDist = 40;
    P.controller = 1;
    // Baseline: a human controller at 40 units from the ball holder may tackle.
    EXPECT_TRUE(Player_tryTackle(w, 3, 0));
    struct Refusal { const char* what; void (*set)(World&); };
    const Refusal refusals[] = {
        {"holds the ball", [](World& ww) { ww.ball.possessor = 3; }},
        {"not open play", [](World& ww) { ww.match.phase = kPhaseCorner; }},
        {"a foul is dealt with", [](World& ww) { ww.match.sequence = 5; }},
        {"state allows no tackle", [](World& ww) { ww.players[3].flags = 0; }},
        {"injured", [](World& ww) { ww.attrs[ww.players[3].attrIndex].attrFlags = 1; }},
        {"held", [](World& ww) { ww.players[3].holdTicks = 2; }},
        {"already tackling", [](World& ww) { ww.players[3].stateId = 0x100; ww.players[3].stateData = 4; }},
        {"too far for the computer", [](World& ww) { ww.players[3].controller = 0; ww.players[3].ballDist = 300; }},
    };
    // Each refusal is applied to a fresh world built like the baseline, so exactly one condition
    // differs from the accepted case.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        TackleWorld kk;
        kk.at(3, 0, 0).ballDist = 40;
        kk.w.players[3].controller = 1;
        kk.at(14, 0, 40);
        kk.w.ball.possessor = 14;
        kk.placeBall(0, 0, 40);
        r.set(kk.w);
        EXPECT_FALSE(Player_tryTackle(kk.w, 3, 0));
    }
}

TEST(Tackle, DodgesOnlyWhileSkillMovesBeatTackles)
{
    TackleWorld k;
    World& w = k.w;
    struct Case { int seq, tacklerState, row; bool dodges; };
    const Case cases[] = {
        {109, 0, 0, true}, {116, 0x100, 2, true}, {127, 0x100, 0, true}, {128, 0x100, 3, true}, {110, 0x100, 0, false},
        {116, 0x100, 5, true}, {117, 0x100, 6, true}, {118, 0x100, 7, true}, {109, 0x100, 4, false},
        {116, 0x100, 9, false}, {128, 0x100, 11, false},
    };
    // With run flag 0x10000 clear no case dodges, so the expectation is on && c.dodges. In the
    // listed cases, rows 9 and 11 (kind 2) are never dodged.
    for (bool on : {false, true}) {
        w.match.runFlags = on ? 0x10000 : 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.seq);
            // The world is reused across cases; each case overwrites all three fields it depends
            // on.
            w.players[5].animSeq = c.seq;
            w.players[14].stateId = c.tacklerState;
            w.players[14].stateData = c.row;
            EXPECT_EQ(Player_dodgesTackle_4E03E4(w, 5, 14), on && c.dodges);
        }
    }
}

} // namespace
