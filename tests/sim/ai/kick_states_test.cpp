// The kick states on the synthetic tree: a planned kick walked to, armed,
// struck at the contact mark and followed up; the restart kick that leaves
// the field; the stop-and-knock moves; the possession events and the
// opponent alert they all share.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sim/ai/onball_fixture.hpp"
#include "sim/ai/action_detail.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/data/data.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"

using namespace vd26::sim;

namespace {

// The kicker, row 7, stands at z -600 on the tree fixture, so a ball placed at z -560 is 40 in
// front of him.
struct KickStates : onballtest::TreeWorld {
    static constexpr int kKicker = 7;

    KickStates()
    {
        at(kKicker, 0, -600);
    }

    // Stands in for a state change: the old state is kept in prevStateId because handlers branch
    // on it, and the sub-step and timer restart at 0.
    void enter(int row, int state)
    {
        PlayerState& p = w.players[row];
        p.prevStateId = p.stateId;
        p.stateId = state;
        p.subStep = p.stateTimer = 0;
    }

    // One tick of the kicker: the clock, his clip, then his state.
    void tick(int row)
    {
        // The clock advances first so that anything stamped during this tick gets the new tick
        // count.
        w.timing.tickCount += 1;
        w.timing.ticksThisFrame = 1;
        w.shared.currentRow = row;
        Players_animate(w, 1 << 16);
        Anim_moveStep(w, row);
        PlayerState& p = w.players[row];
        const Vec3 d{w.ball.pos.x - p.pos.x, 0, w.ball.pos.z - p.pos.z};
        // The old distance is kept before the new one is measured, so a handler can tell whether
        // the ball is closing or moving away (the 200 against 150 case below).
        p.prevBallDist = p.ballDist;
        p.ballDist = geom::octLen(d.x, d.z);
        p.ballAngle = geom::vecAngle(d.x, d.z);
        // The handler runs only after the clip and the ball geometry are fresh, and the timer
        // counts the ticks spent in the state after the handler.
        Player_stateHandler(p.stateId)(w, row);
        p.stateTimer += 1;
    }

    int countKind(int kind) const
    {
        // Counts over the whole event list, so counts add up across ticks.
        return static_cast<int>(std::count_if(w.events.begin(), w.events.end(),
                                              [&](SimEvent const& e) { return e.kind == kind; }));
    }
};

TEST(KickStates, PlannedPassIsArmedStruckAndFollowedUp)
{
    KickStates k;
    World& w = k.w;
    k.at(9, 80, 400);
    Ball_placeAt(w, Vec3{0, 0, -560}, false, 0);
    action::takeBall_W3(w, KickStates::kKicker);
    // Two kind-32 events follow from one take: one posted by the ball and one by the state.
    ASSERT_EQ(k.countKind(32), 2) << "the ball's own possession event and the state's";
    Player_executeKick(w, KickStates::kKicker, 5, 0);
    KickBlock const& kick = w.players[KickStates::kKicker].kick;
    ASSERT_GE(kick.contactTick, 0);
    // A contactTick of 0 or more means the clip has a contact mark. The ball is put exactly where
    // his foot meets it, so the first tick finds it held and in reach.
    const Vec3 foot = geom::along(w.players[KickStates::kKicker].pos, kick.contactDist, kick.contactHeading);
    Ball_placeAt(w, foot, false, 0);
    w.ball.ballFlags |= 0x20;
    k.enter(KickStates::kKicker, 0x300);

    k.tick(KickStates::kKicker);
    EXPECT_EQ(w.players[KickStates::kKicker].subStep, 4) << "holding the ball: armed at once";
    EXPECT_NE(kick.kickFlags & kKickArmed, 0);
    int struck = -1;
    // Ticks until he leaves 0x300 or 200 ticks pass, recording the first tick on which a kick
    // event 4 appears.
    for (int t = 0; t < 200 && w.players[KickStates::kKicker].stateId == 0x300; ++t) {
        k.tick(KickStates::kKicker);
        if (struck < 0 && k.countKind(4) > 0)
            struck = t;
    }
    EXPECT_GE(struck, 0) << "kick event 4 for the pass";
    EXPECT_NE(kick.kickFlags & kKickKicked, 0);
    EXPECT_NE(w.ball.possessor, KickStates::kKicker);
    EXPECT_EQ(w.players[KickStates::kKicker].stateId, 0) << "dropped once his kick clip ended";
}

TEST(KickStates, LooseBallWithContactZeroIsPlacedAtTheContactPoint)
{
    KickStates k;
    World& w = k.w;
    PlayerState& p = w.players[KickStates::kKicker];
    Ball_placeAt(w, Vec3{0, 0, -560}, false, 0);
    Player_executeKick(w, KickStates::kKicker, 5, 0);
    // Contact at tick 0 with a loose ball 40 away and no opposing key player: the state places the
    // ball on the contact point at once instead of walking to it.
    p.kick.contactTick = 0;
    w.ball.possessor = -1;
    k.enter(KickStates::kKicker, 0x300);
    p.ballDist = p.prevBallDist = 40;
    w.teams[1].controlledPlayer = -1;
    State300(w, KickStates::kKicker);
    const Vec3 foot = geom::along(p.pos, p.kick.contactDist, p.kick.contactHeading);
    EXPECT_EQ(w.ball.pos.x, foot.x);
    EXPECT_EQ(w.ball.pos.z, foot.z);
    EXPECT_EQ(p.subStep, 4);
    EXPECT_NE(p.kick.kickFlags & kKickArmed, 0);
}

TEST(KickStates, LooseBallGivesWayToAHolder)
{
    KickStates k;
    World& w = k.w;
    PlayerState& p = w.players[KickStates::kKicker];
    Ball_placeAt(w, Vec3{0, 0, -560}, false, 0);
    Player_executeKick(w, KickStates::kKicker, 5, 0);
    w.teams[1].controlledPlayer = 15;
    w.ball.possessor = 15;
    k.enter(KickStates::kKicker, 0x300);
    p.ballDist = p.prevBallDist = 40;
    // The opposing key player holds the ball (distance 0), so the kicker moves to sub-step 6 and
    // clears both armed and pending.
    w.players[15].ballDist = 0;
    State300(w, KickStates::kKicker);
    EXPECT_EQ(p.subStep, 6);
    EXPECT_EQ(p.kick.kickFlags & (kKickArmed | kKickPending), 0);

    // Too far and moving away: dropped.
    KickStates k2;
    PlayerState& q = k2.w.players[KickStates::kKicker];
    Player_executeKick(k2.w, KickStates::kKicker, 5, 0);
    k2.w.ball.possessor = -1;
    k2.enter(KickStates::kKicker, 0x300);
    // The distance grew from 150 to 200, so he is moving away from a loose ball and the state
    // drops him to 0.
    q.ballDist = 200;
    q.prevBallDist = 150;
    State300(k2.w, KickStates::kKicker);
    EXPECT_EQ(q.stateId, 0);
}

// After a restart kick that leaves the field: who restarts, and how.
TEST(KickStates, RestartKickOffTheField)
{
    struct Case {
        const char* name;
        int prevState;
        Vec3 ball;
        int bounces;
        int speed;
        int pendingRestart; // -1: still waiting
        int restartTeam;
    };
    // Pitch 2's half width and half length place the ball just past a touch line (x beyond hw) or
    // a goal line (z beyond hl).
    const int hw = Pitch::make(2).halfWidth;
    const int hl = Pitch::make(2).halfLength;
    const Case cases[] = {
        {"corner over the touch line", 0x183, {hw + 300, 0, hl - 100}, 1, 1000, kPhaseThrowIn, 1},
        {"corner over the goal line", 0x183, {100, 0, hl + 50}, 1, 1000, kPhaseGoalKick, 1},
        {"throw-in gone out again", 0x186, {hw + 40, 0, 0}, 1, 1000, kPhaseThrowIn, 0},
        {"still in the air, no bounce", 0x183, {hw + 40, 30, 0}, 0, 1000, -1, -1},
        // A rolled ball never bounces; at rest it must not wait for ever.
        {"rolled out and at rest", 0x186, {hw + 40, 0, 0}, 0, 0, kPhaseThrowIn, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KickStates k;
        World& w = k.w;
        PlayerState& p = w.players[KickStates::kKicker];
        w.match.phase = kPhaseCorner;
        w.match.pendingRestart = -1;
        w.match.restartTeam = -1;
        k.enter(KickStates::kKicker, 0x300);
        p.prevStateId = c.prevState;
        p.subStep = 6;
        w.ball.possessor = -1;
        w.ball.pos = c.ball;
        w.ball.bounceTally = c.bounces;
        w.ball.groundSpeed = c.speed;
        w.ball.velocity = {0, 0, 0};
        State300(w, KickStates::kKicker);
        EXPECT_EQ(w.match.pendingRestart, c.pendingRestart);
        EXPECT_EQ(w.match.restartTeam, c.restartTeam);
        if (c.prevState == 0x183 && c.pendingRestart == kPhaseThrowIn) {
            EXPECT_EQ(w.ball.outPoint.x, hw + w.ball.radius) << "clamped to the line plus the ball";
        }
    }
}

TEST(KickStates, StopAndKnockSideways)
{
    for (int parity = 0; parity < 2; ++parity) {
        SCOPED_TRACE(parity);
        KickStates k;
        World& w = k.w;
        PlayerState& p = w.players[KickStates::kKicker];
        Ball_placeAt(w, Vec3{0, 0, -560}, false, 0);
        w.ball.possessor = KickStates::kKicker;
        k.enter(KickStates::kKicker, 0x305);
        p.ballDist = 40;
        // Picks an RNG state whose next draw has low bit equal to parity, so both sides are
        // covered: parity 1 knocks toward 256 and parity 0 toward -256.
        k.seekDraw([&](uint32_t r) { return static_cast<int>(r & 1) == parity; });
        const Rng before = w.rng;
        State305(w, KickStates::kKicker);
        EXPECT_EQ(p.stateId, 0x300);
        const int dir = parity ? 256 : -256;
        EXPECT_EQ(p.kick.kickClass, 11);
        EXPECT_EQ(geom::signed10(geom::vecAngle(p.kick.kickAim.x, p.kick.kickAim.z)), dir);
        EXPECT_GE(k.stepsSince(before), 1) << "the side is one draw";
    }
}

TEST(KickStates, StopAndKnockAwayFromAnOpponentInFront)
{
    struct Case {
        int oppBallAngle;
        int oppBallDist;
    };
    // Facing +z: an opponent facing the ball from in front sees it near 512.
    const Case cases[] = {
        {512, 300}, {-450, 300}, {412, 300}, {411, 300}, {612, 300}, {613, 300}, {512, 640}, {512, 641},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oppBallAngle);
        KickStates k;
        World& w = k.w;
        PlayerState& p = w.players[KickStates::kKicker];
        Ball_placeAt(w, Vec3{0, 0, -560}, false, 0);
        w.ball.possessor = KickStates::kKicker;
        w.teams[1].controlledPlayer = 15;
        w.players[15].ballAngle = c.oppBallAngle;
        w.players[15].ballDist = c.oppBallDist;
        k.enter(KickStates::kKicker, 0x30C);
        p.ballDist = 40;
        const Rng before = w.rng;
        State30C(w, KickStates::kKicker);
        // The side here comes from the opponent's view of the ball, so no draw may be used.
        EXPECT_EQ(k.stepsSince(before), 0) << "no draw";
        EXPECT_EQ(p.stateId, 0x300);
        // The boundaries are 100 either side of 512 (412 and 612 count, 411 and 613 do not) and a
        // distance below 641. When both hold, the aim is the opponent's ball angle plus 512;
        // otherwise he knocks straight on, angle 0.
        const int want = (c.oppBallDist < 641 && geom::fold(c.oppBallAngle, 512) <= 100)
                             ? geom::signed10(c.oppBallAngle + 512)
                             : 0;
        EXPECT_EQ(geom::signed10(geom::vecAngle(p.kick.kickAim.x, p.kick.kickAim.z)), want);
        EXPECT_EQ(p.kick.kickClass, 11);
    }
}

TEST(KickStates, PossessionEventsNameTheNewHolderOrTheRow)
{
    KickStates k;
    World& w = k.w;
    Ball_placeAt(w, Vec3{0, 0, -560}, false, 0);
    w.ball.possessor = -1;
    // The take posts two events, and the second is checked: data0 is the new holder, data1 is -1
    // because nobody held the ball, and player is the row that acted.
    action::takePossession_W2(w, 3);
    ASSERT_EQ(w.events.size(), 2u);
    EXPECT_EQ(w.events[1].kind, 32);
    EXPECT_EQ(w.events[1].data0, w.ball.possessor);
    EXPECT_EQ(w.events[1].data1, -1);
    EXPECT_EQ(w.events[1].player, 3);

    action::takeBall_W3(w, 3);
    EXPECT_EQ(w.events.size(), 2u) << "no change, no event";
    // A real change of holder posts two more events, naming 14 as new holder and 3 as old; team 1
    // is row 14's side.
    action::takeBall_W3(w, 14);
    ASSERT_EQ(w.events.size(), 4u);
    EXPECT_EQ(w.events[3].data0, 14);
    EXPECT_EQ(w.events[3].data1, 3);
    EXPECT_EQ(w.events[3].team, 1);
}

TEST(KickStates, OpponentAlert)
{
    struct Case {
        uint32_t word;
        bool posted;
    };
    // Words up to 0x3FFFFFFF, including 0, are overwritten with kind 7 and the word 0x20000002.
    // Words 0x40000000 and 0x80000001 are left as they are.
    const Case cases[] = {
        {0, true}, {0x20000002u, true}, {0x3FFFFFFFu, true}, {0x40000000u, false}, {0x80000001u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        KickStates k;
        World& w = k.w;
        w.teams[1].controlledPlayer = 15;
        w.players[15].alertWord = c.word;
        Action_alertOpponent(w, KickStates::kKicker, 7);
        EXPECT_EQ(w.players[15].alertKind, c.posted ? 7 : 0);
        EXPECT_EQ(w.players[15].alertNew, c.posted ? 1 : 0);
        EXPECT_EQ(w.players[15].alertWord, c.posted ? 0x20000002u : c.word);
    }
    KickStates k;
    k.w.teams[1].controlledPlayer = -1;
    Action_alertOpponent(k.w, KickStates::kKicker, 3); // nobody: nothing to post, no crash
}

TEST(KickStates, SlideBeforeContactWithoutAnOpposingKeyPlayer)
{
    KickStates k;
    World& w = k.w;
    PlayerState& p = w.players[KickStates::kKicker];
    w.teams[1].controlledPlayer = -1;
    // animFlags 0 is the action-clip case in which the drift counter is set.
    p.animFlags = 0; // an action clip plays: drift applies
    p.targetDist = 20;
    p.targetDX = 12;
    p.targetDZ = 10;
    EXPECT_EQ(Action_turnToOpponentTarget(w, KickStates::kKicker, 1), 1) << "nobody contests: he stands infinitely far";
    EXPECT_EQ(p.driftTicks, 1);
    // At 40, beyond that reach, the call returns 0.
    p.targetDist = 40; // beyond the reach of 32 for short contacts
    EXPECT_EQ(Action_turnToOpponentTarget(w, KickStates::kKicker, 2), 0);
}

} // namespace

namespace {

// The first-time player's plan: a ball rolling up the pitch, the queued
// player standing off its path by `off`. A rolling ball never bounces, so
// the first estimate of the meeting is the clip's lead + 4 ticks ahead.
struct FirstTime : onballtest::AiWorld {
    // Row 7 is queued as the one-touch player and receiver. The ball starts at z -900 and is
    // kicked at 3 << 16, and the kick plan (type 5) must exist before first() can read its clip's
    // mark.
    static constexpr int kRow = 7;

    explicit FirstTime(int off)
    {
        TeamState& t = w.teams[0];
        ai::oneTouchPlayer(t) = kRow;
        ai::oneTouchKickType(t) = 5;
        t.receiver = kRow;
        words::pendingReceiver(w) = kRow;
        Ball_placeAt(w, Vec3{0, 0, -900}, false, 0);
        Ball_kick(w, 0, 0, 3 << 16, 0, -1);
        // He stands `off` across from where the ball is at the first
        // estimate.
        Player_executeKick(w, kRow, 5, 0);
        const Vec3 P = forecast(first());
        // Row 7 is placed `off` units along x from where the ball will be at the first estimate,
        // in the same z.
        PlayerState& p = at(kRow, P.x + off, P.z);
        p.sprintSpeed = 5 << 16; // the one-touch player sprints
        p.animFlags = 0;
        p.stateId = 0x302;
        p.subStep = p.stateTimer = 0;
    }

    // Returns an absolute path stamp: the ball path's current age plus the clip's lead plus 4.
    int first() const { return w.ball.pathAge + Anim_markFrame0(w, w.players[kRow].kick.kickSeq) + 4; }

    Vec3 forecast(int stamp)
    {
        Vec3 v{};
        // Ball_predictPos takes ticks ahead of now, so the stamp is turned into a lead by
        // subtracting pathAge.
        Ball_predictPos(w, stamp - w.ball.pathAge, true, &v);
        return v;
    }
};

TEST(FirstTimePlay, TheMeetingWaitsInStepsOfTwoAndIsGivenUpAtTheFirstEstimatePlusFifteen)
{
    int lastWait = 0;
    bool gaveUp = false;
    // Offsets grow by 4 up to 400 and stop at the first one at which he gives up and goes to
    // 0x309.
    for (int off = 0; off <= 400 && !gaveUp; off += 4) {
        SCOPED_TRACE(off);
        FirstTime f(off);
        World& w = f.w;
        PlayerState& p = w.players[FirstTime::kRow];
        State302(w, FirstTime::kRow);
        const int first = f.first();
        if (p.stateId == 0x309) {
            gaveUp = true;
            // Waits are even and at most 14, so a give-up must follow an offset that already
            // needed 12 or 14.
            EXPECT_GE(lastWait, 12) << "he gives up only after the last wait the rule allows";
            break;
        }
        ASSERT_EQ(p.stateId, 0x302);
        EXPECT_EQ(p.subStep, 1);
        const int stamp = w.shared.oneTouchStamp[0];
        const int wait = stamp - first;
        EXPECT_EQ(wait % 2, 0) << "in steps of 2";
        EXPECT_GE(wait, lastWait) << "farther never meets earlier";
        EXPECT_LE(wait, 14) << "the first estimate + 15 is never reached";
        EXPECT_EQ(w.shared.oneTouchPoint[0], f.forecast(stamp)) << "where the ball is at the meeting";
        // The meeting is the first of those steps he can run to.
        const Vec3 P = f.forecast(first);
        const int dir = geom::vecAngle(int64_t{P.x} - p.pos.x, int64_t{P.z} - p.pos.z);
        const int need = geom::octDist(p.pos, P);
        // The planned meeting stamp must be reachable, and the one 2 earlier must not be, which
        // makes it the first step he can run to.
        EXPECT_GE(Motion_predictDistance(w, FirstTime::kRow, p.speedCap, dir, stamp - w.ball.pathAge, false, true),
                  need);
        if (wait > 0) {
            EXPECT_LT(Motion_predictDistance(w, FirstTime::kRow, p.speedCap, dir, stamp - 2 - w.ball.pathAge, false,
                                             true),
                      need);
        }
        lastWait = wait;
    }
    EXPECT_TRUE(gaveUp) << "far enough off the path he cannot make it";
}

TEST(KickStates, WithoutTimingTheKickIsStruckOnceTheBallIsWithinReach)
{
    for (int dist : {32, 33}) {
        SCOPED_TRACE(dist);
        KickStates k;
        World& w = k.w;
        PlayerState& p = w.players[KickStates::kKicker];
        Player_executeKick(w, KickStates::kKicker, 5, 0);
        // A contactTick of -1 means no contact mark, so reach alone decides when he strikes.
        p.kick.contactTick = -1;
        p.kick.kickFlags |= kKickArmed;
        // The ball where his clip meets it; how far he takes it to be is
        // what the state decides on.
        const Vec3 here = p.pos;
        Motion_warpTo(w, KickStates::kKicker, &here, nullptr);
        Ball_placeAt(w, Anim_contactPos(w, KickStates::kKicker), false, 0);
        w.ball.possessor = -1;
        w.teams[1].controlledPlayer = -1;
        k.enter(KickStates::kKicker, 0x300);
        // The reach limit here is 32: at 32 the kick event 4 appears in this call, and at 33 he
        // stays on sub-step 2, still armed.
        p.ballDist = p.prevBallDist = dist;
        State300(w, KickStates::kKicker);
        EXPECT_EQ(k.countKind(4), dist <= 32 ? 1 : 0) << "struck at once";
        if (dist > 32) {
            EXPECT_EQ(p.subStep, 2) << "he goes on toward the ball";
            EXPECT_NE(p.kick.kickFlags & kKickArmed, 0) << "still to be struck";
        }
    }
}

TEST(KickStates, AKickOffTakerHoldsBackOnlyWithTeamMatesOnThePitch)
{
    for (int players : {1, 2, 11}) {
        SCOPED_TRACE(players);
        KickStates k;
        World& w = k.w;
        PlayerState& p = w.players[KickStates::kKicker];
        w.teams[0].playersOnPitch = players;
        k.enter(KickStates::kKicker, 0x300);
        // Coming from state 0x180 with sub-step 7 and his clip over, he sets a hold of 60 ticks
        // only when more than one team-mate is on the pitch, then leaves the state.
        p.prevStateId = 0x180;
        p.subStep = 7;
        p.animFlags |= 0x2; // his kick clip has ended
        State300(w, KickStates::kKicker);
        EXPECT_EQ(p.holdTicks, players > 1 ? 60 : 0);
        EXPECT_EQ(p.stateId, 0) << "then he drops";
    }
}

} // namespace
