// Restart takers, their helpers, the clip sequences and the chooser, on a
// World without animation data (every clip is missing).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_roles.hpp"
#include "sim/ai/restart_words.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/player.hpp"
#include "sim/world/rng.hpp"

using namespace vd26::sim;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Each test gets a fresh KickWorld, and `w` is bound to its world in the member initialiser, so
// `kw` must stay declared before `w`.
struct Restarts : ::testing::Test {
    kicktest::KickWorld kw;
    World& w = kw.w;

    // A taker already in his state, at the given sub-step.
    PlayerState& taker(int row, int state, int subStep)
    {
        PlayerState& p = w.players[row];
        // The state id and the handler state get the same value, so calling a handler such as
        // State183 directly finds the taker already in that state. The timer is zeroed so timed
        // waits count from zero.
        p.stateId = p.handlerState = state;
        p.subStep = subStep;
        p.stateTimer = 0;
        p.kick.kicker = row; // as a player reset leaves it
        return p;
    }
};

TEST_F(Restarts, Tables)
{
    // These checks pin each table entry by entry, so any change to a table value fails here.
    EXPECT_THAT(kTakerHead, ElementsAre(256, -256, -256, 256, -256, 256, 256, -256));
    EXPECT_THAT(kCelebAnim, ElementsAre(358, 334, 341, 42));
    EXPECT_EQ(k59F30C[0][0], 192);
    EXPECT_EQ(k59F30C[3][0], 32);
    EXPECT_EQ(k59F30C[3][1], 192);
    // The first 20 entries run i / 2 + 1: indices 0 and 1 give 1, and indices 18 and 19 give 10.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(k5906D0[i], i / 2 + 1) << i;
    // Each of the 13 script entries carries a clip and a repeat count. Entries 0 to 3 are flagged
    // single, and only entries 5, 8 and 11 (repeats 60, 60 and 20) are flagged hold.
    const int clips[13] = {337, 358, 358, 358, 333, 334, 335, 340, 341, 342, 1, 42, 43};
    const int repeats[13] = {1, 1, 1, 1, 1, 60, 1, 1, 60, 1, 1, 20, 1};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(seq::clipOf(kSeq[i]), clips[i]) << i;
        EXPECT_EQ(seq::repeatOf(kSeq[i]), repeats[i]) << i;
        EXPECT_EQ((kSeq[i] & seq::kSingle) != 0, i < 4) << i;
        EXPECT_EQ((kSeq[i] & seq::kHold) != 0, i == 5 || i == 8 || i == 11) << i;
    }
    // The Chooser tests below start sequences at kSeqPtr[1].
    EXPECT_THAT(kSeqPtr, ElementsAre(0x59F2CC, 0x59F2D8, 0x59F2E4, 0x59F2F0));
    EXPECT_THAT(std::vector<int>(kIdleAnims, kIdleAnims + 6), ElementsAre(360, 360, 360, 354, 355, 356));
    // Index 23 is the last idle entry; HashedWordsOutsideTheTableEndTheSequence uses it as the end
    // of the table.
    EXPECT_EQ(kIdleAnims[23], 356);
}

TEST_F(Restarts, RunUpWithAllClipsMissingKeepsTheDrawnIndex)
{
    // The generator is copied into `probe` so the expected draw can be read without moving the
    // world's generator. stepsSince then checks that the world drew exactly once.
    const Rng before = w.rng;
    Rng probe = w.rng;
    const int drawn = static_cast<int>(Rng_step(probe) & 3u);
    // A non-zero progress shows that the run-up resets it to 0.
    restart::progress(w) = 5;
    Penalty_pickRunUp_536774(w);
    EXPECT_EQ(restart::style(w), drawn);
    EXPECT_EQ(restart::progress(w), 0);
    EXPECT_EQ(kw.stepsSince(before), 1);
}

// The chooser steps the sequence of the player being updated.
struct Chooser : Restarts {
    // `keep` receives the callback the chooser wants called again, or 0 once the sequence is done.
    // SetUp points currentRow at `row`, so the chooser steps this player.
    int row = 3;
    unsigned keep = 0;
    void SetUp() override { w.shared.currentRow = row; }
    // The value in `b` comes back unchanged whenever the chooser keeps the current clip; 999 marks
    // that case in the tests.
    int call(int callback, int b = 999) { return Player_animChooser(w, 77, callback, 0, b, &keep); }
};

TEST_F(Chooser, HoldEntryWaitsForTheCountedTicks)
{
    // The second penalty run-up: 333, then 334 held 60 counted ticks, then 335.
    PlayerState& p = w.players[row];
    // With 3 entries the sequence plays 333, then 334, then 335. After that the length is reached
    // and the status goes from 0 (running) to 1.
    Seq_start_535A38(w, row, 0, kSeqPtr[1], 3);
    EXPECT_EQ(p.seqBase, kSeqPtr[1]);
    EXPECT_EQ(Seq_status_535870(w, row), 0);
    EXPECT_EQ(call(kCbSeqStep), 334) << "333 plays once";
    EXPECT_EQ(keep, static_cast<unsigned>(kCbSeqStep));
    // The hold entry compares seqCount with its repeat of 60: at 59 it stays on 334, and at 60 it
    // moves on to 335.
    p.seqCount = 59; // the idle count the team AI advances
    EXPECT_EQ(call(kCbSeqStep), 334);
    p.seqCount = 60;
    EXPECT_EQ(call(kCbSeqStep), 335);
    EXPECT_EQ(call(kCbSeqStep), 999) << "the length reached: the clip stays";
    EXPECT_EQ(keep, 0u);
    EXPECT_EQ(Seq_status_535870(w, row), 1);
}

TEST_F(Chooser, SingleClipStartsAsTheLastOne)
{
    // A one-entry sequence reports status 2 at once instead of 0.
    Seq_start_535A38(w, row, 0, seqAddressOf(0), 1);
    EXPECT_EQ(static_cast<uint32_t>(w.players[row].seqWord), 0xC0010001u);
    EXPECT_EQ(Seq_status_535870(w, row), 2);
}

TEST_F(Chooser, HashedWordsOutsideTheTableEndTheSequence)
{
    PlayerState& p = w.players[row];
    // These bases are zero, one past the 13-entry table, off by two bytes, and negative. None
    // resolves to an entry, so each call returns the fallback, clears `keep` and ends the sequence
    // with status 1.
    for (int32_t base : {0, seqAddressOf(13), seqAddressOf(0) + 2, -4}) {
        p.seqBase = base;
        p.seqWord = static_cast<int32_t>(seq::kRunning | (3u << 16));
        p.seqCount = 0;
        EXPECT_EQ(call(kCbSeqStep, 555), 555) << base;
        EXPECT_EQ(keep, 0u);
        EXPECT_EQ(Seq_status_535870(w, row), 1) << base;
    }
    // An index far past the script.
    p.seqBase = seqAddressOf(10);
    // The lower half holds 40, an index far beyond the script that starts at entry 10, so the
    // fallback 556 comes back.
    p.seqWord = static_cast<int32_t>(seq::kRunning | (3u << 16) | 40u);
    EXPECT_EQ(call(kCbSeqStep, 556), 556);
    // The idle set index at the table's end: no end clip past it.
    p.seqWord = 23;
    // The upper half is 5 and the lower half is 9; even on this path the idle loop still makes
    // exactly one draw.
    p.seqCount = 5 << 16 | 9;
    const Rng before = w.rng;
    EXPECT_EQ(call(kCbIdleLoop, 557), 557);
    EXPECT_EQ(kw.stepsSince(before), 1);
}

TEST_F(Chooser, IdleLoopRunsToItsLimitThenEnds)
{
    PlayerState& p = w.players[row];
    p.seqWord = static_cast<int32_t>(seq::kRunning | 4u);
    // The upper half of seqCount is the limit (120) and the lower half the count (119). Below the
    // limit the clip at idle index 4, which is 355, continues.
    p.seqCount = (120 << 16) | 119;
    EXPECT_EQ(call(kCbIdleLoop), 355);
    EXPECT_EQ(keep, static_cast<unsigned>(kCbIdleLoop));
    p.seqCount = (120 << 16) | 120;
    Rng probe = w.rng;
    const uint32_t r = Rng_step(probe);
    // At the limit the idle index moves on to 5 (clip 356). A new limit of (r & 0xFF) + 180 goes
    // into the upper half with the count zeroed; a low byte of 20 gives 200.
    EXPECT_EQ(call(kCbIdleLoop), 356);
    EXPECT_EQ(keep, 0u);
    EXPECT_EQ(static_cast<uint32_t>(p.seqCount), ((r & 0xFFu) + 180u) << 16);
    EXPECT_EQ(Seq_status_535870(w, row), 1);
    EXPECT_EQ(call(12345, 42), 42) << "any other callback keeps the clip";
}

TEST_F(Restarts, NearestToLineAndSpotFromGoal)
{
    // Team 1 attacks -z: of those beyond z = 0 the nearest to (0, -halfLength).
    kw.at(15, 300, -900);
    kw.at(16, -100, -1000);
    kw.at(17, 0, 100);
    EXPECT_EQ(Team_nearestToLine_535B0C(w, 1, 0, 255), 16);
    // Passing a player's slotKey leaves that player out. Leaving out 17 changes nothing, while
    // leaving out 16 gives 15.
    EXPECT_EQ(Team_nearestToLine_535B0C(w, 1, 0, w.players[17].slotKey), 16);
    EXPECT_EQ(Team_nearestToLine_535B0C(w, 1, 0, w.players[16].slotKey), 15);
    // With the line at -5000 nobody is beyond it, so -1 comes back.
    EXPECT_EQ(Team_nearestToLine_535B0C(w, 1, -5000, 255), -1);

    // Straight ahead and on the diagonal, the latter exact.
    w.ball.restartSpot = {0, 0, -w.pitch.halfLength + 500};
    Vec3 out{1, 7, 1};
    // The spot 500 from the goal line moves 160 further out along z, to -halfLength + 660. The y
    // of `out` keeps its old 7.
    Restart_spotFromGoal_5374D8(w, 1, 160, out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 7);
    EXPECT_EQ(out.z, -w.pitch.halfLength + 660);
    w.ball.restartSpot = {400, 0, -w.pitch.halfLength + 400};
    Restart_spotFromGoal_5374D8(w, 1, 1000, out);
    // 46340 is 65536 / sqrt(2) in 16.16. With rounding, 46340 * 1000 + 0x8000 shifted by 16 gives
    // 707, so both x and z move by 707.
    EXPECT_EQ(out.x, 400 + ((46340 * 1000 + 0x8000) >> 16));
    EXPECT_EQ(out.z, -w.pitch.halfLength + 400 + ((46340 * 1000 + 0x8000) >> 16));
}

TEST_F(Restarts, RandomPointInTheFarHalf)
{
    for (int end : {0, 1}) {
        w.teams[0].direction = end;
        const Rng before = w.rng;
        Rng probe = w.rng;
        // The three draws are used in order: a sets |x| modulo (width / 3) >> 3, bit 0 of b sets
        // the sign of x, and c sets z as halfLength + c mod halfLength. Direction 1 negates z.
        const uint32_t a = Rng_step(probe), b = Rng_step(probe), c = Rng_step(probe);
        KickVec out{0, 0, 0, 77};
        Player_randomPointInHalf_4BF358(w, 0, out);
        int x = static_cast<int>(a % static_cast<uint32_t>((w.pitch.width / 3) >> 3));
        if (b & 1u)
            x = -x;
        int z = w.pitch.halfLength + static_cast<int>(c % static_cast<uint32_t>(w.pitch.halfLength));
        EXPECT_EQ(out.x, x);
        EXPECT_EQ(out.z, end == 1 ? -z : z);
        EXPECT_EQ(out.heading, 77) << "heading untouched";
        EXPECT_EQ(kw.stepsSince(before), 3);
    }
}

TEST_F(Restarts, KickOffWithoutItsClipTapsToThePartnerWithoutADraw)
{
    w.match.phase = w.match.pendingRestart = 0;
    w.ball.restartSpot = {0, 0, 0};
    kw.placeBall(0, 0, 0);
    PlayerState& p = taker(9, 0x180, 0);
    kw.at(9, 40, -30);
    const Rng before = w.rng;
    // Without its clip the kick-off makes no draw, gives the taker the ball and moves him to
    // sub-step 1.
    State180(w, 9);
    EXPECT_EQ(kw.stepsSince(before), 0);
    EXPECT_EQ(restart::style(w), 1);
    EXPECT_EQ(w.ball.possessor, 9);
    EXPECT_EQ(p.subStep, 1);
    EXPECT_EQ(p.flags & 0x80, 0x80);
    EXPECT_EQ(p.target.x, 32);
    EXPECT_EQ(p.target.z, -6);
}

TEST_F(Restarts, AiCornerCrossDrawsSix)
{
    w.match.phase = w.match.pendingRestart = 2;
    w.ball.restartSpot = {w.pitch.halfWidth, 0, w.pitch.halfLength};
    kw.placeBall(w.pitch.halfWidth, 0, w.pitch.halfLength);
    kw.at(9, w.pitch.halfWidth + 160, w.pitch.halfLength);
    w.ball.possessor = 9;
    restart::stage(w) = 1;
    restart::waiting(w) = 1;
    PlayerState& p = taker(9, 0x183, 5);
    // At stateTimer 139 the taker still waits, and at 140 he kicks. This is the 140-tick wait for
    // a corner at x > 0.
    p.stateTimer = 139;
    const Rng before = w.rng;
    State183(w, 9);
    EXPECT_EQ(kw.stepsSince(before), 0) << "a corner at x > 0 waits 140 ticks";
    p.stateTimer = 140;
    State183(w, 9);
    // The corner kick makes exactly six draws. It also sets a plan with power > 0, state 0x300,
    // stage 0 and an offside grace of 300.
    EXPECT_EQ(kw.stepsSince(before), 6);
    EXPECT_EQ(restart::aimMode(w), 17);
    EXPECT_EQ(p.stateId, 0x300);
    EXPECT_GT(p.kick.kickPower, 0) << "a kick planned";
    EXPECT_EQ(restart::stage(w), 0) << "set piece reset";
    EXPECT_EQ(w.timing.offsideGrace, 300) << "no offside from the corner";
    EXPECT_EQ(w.timing.restartCountdown, 0) << "the kick countdown is not the grace";
}

TEST_F(Restarts, DirectFreeKickNearTheGoalLineComparesUnsigned)
{
    // Ball 500 from the attacked goal line, central, taker beyond the
    // sixth line: the short-pass test fails, then the unsigned compare
    // makes the kick direct whatever the draw: r, then a, b, c, s.
    w.match.phase = w.match.pendingRestart = 5;
    const int z = w.pitch.halfLength - 500;
    w.ball.restartSpot = {0, 0, z};
    kw.placeBall(0, 0, z);
    kw.at(9, 0, z - 160);
    w.ball.possessor = 9;
    restart::stage(w) = 1;
    PlayerState& p = taker(9, 0x184, 5);
    p.stateTimer = 61;
    const Rng before = w.rng;
    // The taker is in state 0x184, but the handler called for him is State183.
    State183(w, 9);
    // |z| >= halfLength - 575: this one is a cross.
    EXPECT_EQ(restart::aimMode(w), 17);
    EXPECT_EQ(kw.stepsSince(before), 6);

    // A second KickWorld gives the 700-from-the-line case its own generator and set-piece state,
    // untouched by the first kick.
    kicktest::KickWorld other;
    World& v = other.w;
    v.match.phase = v.match.pendingRestart = 5;
    const int z2 = v.pitch.halfLength - 700;
    v.ball.restartSpot = {0, 0, z2};
    other.placeBall(0, 0, z2);
    other.at(9, 0, z2 - 160);
    v.ball.possessor = 9;
    restart::stage(v) = 1;
    PlayerState& q = v.players[9];
    q.stateId = q.handlerState = 0x184;
    q.subStep = 5;
    q.stateTimer = 61;
    const Rng before2 = v.rng;
    State183(v, 9);
    EXPECT_EQ(restart::aimMode(v), 10) << "within 960 of the line: always direct";
    // r, a, b, c, s, then whatever the set-piece aim draws.
    EXPECT_GE(other.stepsSince(before2, 40), 5);
    EXPECT_EQ(q.stateId, 0x300);
}

TEST_F(Restarts, AiThrowInWithoutTeamMatesThrowsAtOnce)
{
    w.match.phase = w.match.pendingRestart = 1;
    // Every team-0 player except 4 gets flag 0x2, and with receiver -1 the AI taker throws at
    // once.
    for (int j = 0; j < kTeamPlayers; ++j)
        if (j != 4)
            w.players[j].flags |= 0x2;
    w.ball.restartSpot = {-w.pitch.halfWidth, 0, 100};
    kw.at(4, -w.pitch.halfWidth - 64, 100);
    w.ball.possessor = 4;
    restart::stage(w) = 1;
    restart::receiver(w) = -1;
    PlayerState& p = taker(4, 0x182, 4);
    State182(w, 4);
    EXPECT_EQ(restart::progress(w), 2);
    EXPECT_EQ(w.match.throwInTaker, 4);
    EXPECT_EQ(restart::aimMode(w), 8);
    EXPECT_EQ(p.stateId, 0x300) << "the team AI throws at once";
    EXPECT_EQ(w.timing.offsideGrace, 300) << "no offside from the throw";
}

TEST_F(Restarts, PenaltyAgainstATeamWithoutItsKeeper)
{
    w.match.phase = w.match.pendingRestart = 4;
    // Player 11 leaves slot 0, so team 1 has no player in the goalkeeper slot.
    w.players[11].slot = 9; // the opponents' goalkeeper is gone
    w.ball.restartSpot = {0, 0, w.pitch.halfLength - 576};
    kw.placeBall(0, 0, w.pitch.halfLength - 576);
    kw.at(9, 0, w.pitch.halfLength - 600);
    w.ball.possessor = 9;
    taker(9, 0x185, 9);
    State185(w, 9);
    EXPECT_EQ(w.match.penaltyTaker, 9);
    EXPECT_EQ(w.players[9].stateId, 0x300);
    // The kick is released 90 ticks after the current tick.
    EXPECT_EQ(restart::kickReleaseTick(w), static_cast<int32_t>(w.timing.tickCount + 90));
}

TEST_F(Restarts, TakersAbandonOnTheAbandonFlags)
{
    for (int state : {0x182, 0x183, 0x185, 0x188}) {
        kicktest::KickWorld fresh;
        World& v = fresh.w;
        v.match.phase = v.match.pendingRestart = 1;
        // A fresh world is built for each state, so no flag or sub-step carries over. The test
        // only checks that the handler left sub-step 2 or left the state.
        v.match.runFlags = 0x4;
        PlayerState& p = v.players[6];
        p.stateId = p.handlerState = state;
        p.subStep = 2;
        Player_stateHandler(state)(v, 6);
        EXPECT_EQ(p.subStep == 2 && p.stateId == state, false) << std::hex << state;
    }
}

} // namespace

#include "sim/doubles/headless_scripts.hpp"

namespace {

TEST(RestartsScript, IsReproducibleAndTheKicksAreTaken)
{
    const auto lines = vd26::sim::headless::playRestartsScript();
    ASSERT_EQ(lines.size(), 14u);
    // The script is played twice; identical output shows it is reproducible.
    EXPECT_EQ(lines, vd26::sim::headless::playRestartsScript());
    // Each of these nine lines must record a taker entering state 300.
    for (int i : {0, 2, 3, 4, 7, 9, 10, 11, 13})
        EXPECT_NE(lines[static_cast<size_t>(i)].find("state 300"), std::string::npos) << lines[static_cast<size_t>(i)];
}

} // namespace
