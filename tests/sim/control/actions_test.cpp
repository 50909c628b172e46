// Context selection, the human actions and the per-step receiver pick.
#include <cstring>

#include <gtest/gtest.h>

#include "sim/ai/team_words.hpp"
#include "sim/control/control_fixture.hpp"
#include "sim/control/control_words.hpp"
#include "sim/control/input_tables.hpp"
#include "sim/kicks/kick.hpp"

using namespace vd26::sim;
using namespace vd26::sim::control;
using controltest::ControlWorld;

namespace {

// Row of the player every test here drives through the fixture; his team's words are read from
// teams[1] throughout.
constexpr int kRow = ControlWorld::kRow;
// Button bits passed to k.step: both together select context 3, kSkill1 alone 1 and kSkill2 alone
// 2 while he holds the ball.
constexpr uint32_t kSkill1 = 0x400, kSkill2 = 0x800;

// Ball at his feet in open play.
void giveBall(ControlWorld& k, int row = kRow)
{
    // Puts the ball on the ground at his x and z and makes him the possessor; his controller state
    // is left untouched.
    PlayerState& p = k.w.players[row];
    k.placeBall(p.pos.x, 0, p.pos.z);
    k.w.ball.possessor = row;
}

} // namespace

TEST(Contexts, SkillButtonsOfTheHolder)
{
    ControlWorld k;
    giveBall(k);
    k.step(0);
    EXPECT_EQ(k.ctl().context, 0);
    k.step(kSkill1 | kSkill2);
    EXPECT_EQ(k.ctl().context, 3);
    k.step(kSkill1);
    EXPECT_EQ(k.ctl().context, 1);
    // Context 1 also sets player flag 0x20000, and the return to context 0 below clears it again.
    EXPECT_NE(k.w.players[kRow].flags & 0x20000, 0);
    k.step(kSkill2);
    EXPECT_EQ(k.ctl().context, 2);
    // Back to context 0: the skill slots keep their state.
    k.ctl().slots[6].state = 3;
    k.step(0);
    EXPECT_EQ(k.ctl().context, 0);
    EXPECT_EQ(k.w.players[kRow].flags & 0x20000, 0);
    // Slot 6 was set by hand before the step, so this shows that leaving a skill context does not
    // reset the skill slots.
    EXPECT_EQ(k.ctl().slots[6].state, 3);

    // Without controller flag 0x2 a held skill button leaves him in context 0.
    k.ctl().flags &= ~0x2u;
    k.step(kSkill1);
    EXPECT_EQ(k.ctl().context, 0);

    // A shoot-out period gives no tactics context and no tactics.
    k.w.match.periodKind = kPeriodShootout;
    // In a shoot-out period both skill buttons together must not reach context 3, and the tactic
    // codes 69 and 70 below leave the formation and the tactic controller unchanged.
    k.step(kSkill1 | kSkill2);
    EXPECT_NE(k.ctl().context, 3);
    const int formation = k.w.teams[1].formationIndex;
    Input_runAction(k.w, kRow, 69, -1);
    Input_runAction(k.w, kRow, 70, -1);
    EXPECT_EQ(k.w.teams[1].formationIndex, formation);
    EXPECT_EQ(ai::tacticController(k.w.teams[1]), 0);
}

TEST(Contexts, BySituation)
{
    struct Case {
        const char* what;
        void (*setup)(ControlWorld&);
        int context;
    };
    // Each case sets one situation on the neutral start below and names the context
    // Input_selectContext must choose; -1 is expected where no context applies. The pathAge pair
    // marks the limit: at age 20 his own kick still gives -1, and at 21 it falls through to
    // context 7.
    const Case cases[] = {
        {"opponent holds", [](ControlWorld& k) { k.w.ball.possessor = 3; }, 5},
        {"low loose ball", [](ControlWorld& k) { k.placeBall(0, 10, 0); }, 7},
        {"high loose ball", [](ControlWorld& k) { k.placeBall(0, 120, 0); }, 4},
        {"apex counts as high", [](ControlWorld& k) { k.w.ball.nextApexHeight = 85; }, 4},
        {"team-mate holds, low", [](ControlWorld& k) { k.w.ball.possessor = 12; }, 7},
        {"designated receiver", [](ControlWorld& k) { k.w.teams[1].designatedReceiver = kRow; }, 6},
        {"pending receiver", [](ControlWorld& k) { k.w.match.pendingReceiver = kRow; }, 6},
        {"his team's pass target is the offside judgement's, not the pending receiver",
         [](ControlWorld& k) { k.w.teams[1].passTarget = kRow; }, 7},
        {"receiver word", [](ControlWorld& k) { k.w.teams[1].receiver = kRow; }, 9},
        {"decided", [](ControlWorld& k) {
             k.w.match.outcome = 16;
             k.w.match.status |= 0x10u;
         }, 10},
        {"after the first half the next period plays on: he holds the ball",
         [](ControlWorld& k) {
             k.w.match.outcome = 14;
             k.w.ball.possessor = kRow;
         },
         0},
        {"shoot-out after a drawn extra time: his armed kick",
         [](ControlWorld& k) {
             k.w.match.outcome = 14;
             k.w.match.phase = kPhaseShootoutKick;
             k.w.players[kRow].stateId = 0x189;
             k.w.ball.possessor = kRow;
             setPieceArmed(k.w) = 1;
         },
         13},
        {"goal show", [](ControlWorld& k) { k.w.match.phase = kPhaseGoalShow; }, 10},
        {"kick-off taker", [](ControlWorld& k) { k.w.players[kRow].stateId = 0x180; }, -1},
        {"armed kick", [](ControlWorld& k) { k.w.players[kRow].kick.kickFlags = kKickArmed; }, -1},
        {"restart, not armed", [](ControlWorld& k) { k.w.match.phase = kPhaseThrowIn; }, 5},
        {"restart, armed, team-mate at stage 2",
         [](ControlWorld& k) {
             k.w.match.phase = kPhaseCorner;
             setPieceArmed(k.w) = 1;
             setPieceStage(k.w) = 2;
             k.w.ball.possessor = 13;
         },
         8},
        {"restart, armed, team-mate at stage 1",
         [](ControlWorld& k) {
             k.w.match.phase = kPhaseCorner;
             setPieceArmed(k.w) = 1;
             setPieceStage(k.w) = 1;
             k.w.ball.possessor = 13;
         },
         11},
        {"his own kick just left, own half",
         [](ControlWorld& k) {
             k.w.ball.lastKicker = kRow;
             k.w.ball.pathAge = 20;
         },
         -1},
        {"his own kick, old path", 
         [](ControlWorld& k) {
             k.w.ball.lastKicker = kRow;
             k.w.ball.pathAge = 21;
         },
         7},
        {"goalkeeper holding in 0x201", [](ControlWorld& k) { k.w.players[kRow].stateId = 0x201; }, 12},
        {"penalty taker, not armed",
         [](ControlWorld& k) {
             k.w.match.phase = kPhasePenalty;
             k.w.players[kRow].stateId = 0x185;
         },
         -1},
        {"penalty taker, armed, holding",
         [](ControlWorld& k) {
             k.w.match.phase = kPhasePenalty;
             k.w.players[kRow].stateId = 0x185;
             k.w.ball.possessor = kRow;
             setPieceArmed(k.w) = 1;
         },
         13},
        {"goalkeeper of the other side at a penalty",
         [](ControlWorld& k) {
             k.w.match.phase = kPhaseShootoutKick;
             k.w.match.restartTeam = 0;
             k.w.players[kRow].slot = 0;
         },
         -1},
        {"presentation phase, undecided, opponent holds",
         [](ControlWorld& k) {
             k.w.match.phase = kPhasePresentation;
             k.w.ball.possessor = 2;
         },
         5},
        {"goalkeeper holding in his hands outside 0x201",
         [](ControlWorld& k) {
             k.w.players[kRow].slot = 0;
             k.w.ball.possessor = kRow;
             k.w.ball.ballFlags = 0x20;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlWorld k;
        // No possessor and the ball far off at z -2000, so each setup changes only what it names
        // before the context is chosen.
        k.w.ball.possessor = -1;
        k.placeBall(0, 0, -2000);
        c.setup(k);
        Input_selectContext(k.w, kRow, 1, 0);
        EXPECT_EQ(k.ctl().context, c.context);
    }
}

TEST(Contexts, CallingTheGoalkeeper)
{
    ControlWorld k;
    k.w.ball.possessor = 3;
    k.step(kSkill2);
    // kSkill2 while an opponent holds the ball sets the keeper request for team 1 and leaves him
    // with no context; the next step without the button sets the request back to 0.
    EXPECT_EQ(k.w.shared.keeperShared[1].humanRequest, 1);
    EXPECT_EQ(k.ctl().context, -1);
    k.step(0);
    EXPECT_EQ(k.w.shared.keeperShared[1].humanRequest, 0);
}

TEST(Actions, PassStrengthFromTheHold)
{
    // Duration of the triggering gesture -> the 16.16 hold factor.
    const std::pair<int, int32_t> cases[] = {{0, 0x10000}, {11, 0x10000}, {12, 65536}, {26, 85196 - 42598},
                                             {40, 19660}, {41, 19660}, {0x10000 + 5, 0x10000}};
    // The hold factor is 16.16. Durations 0, 11 and 12 give 1.0 (0x10000), 26 gives 42598 (about
    // 0.65), and 40 and 41 both give 19660 (about 0.3). A duration far out of range goes back to
    // 1.0. Each pass puts him in state 0x300.
    for (auto [d, factor] : cases) {
        SCOPED_TRACE(d);
        ControlWorld k;
        giveBall(k);
        k.ctl().slots[0].duration = d;
        Input_runAction(k.w, kRow, 1, 0);
        EXPECT_EQ(k.w.players[kRow].onBallScratch[0], factor);
        EXPECT_EQ(k.w.players[kRow].stateId, 0x300);
    }
}

TEST(Actions, KickRequests)
{
    // Action 5 in his own half: kick 18, and he is no longer free, so a
    // second request in the step does nothing.
    ControlWorld k, twin;
    // Both worlds get the same position and ball, so the kick block that action 5 writes can be
    // compared byte for byte with a direct kick-18 request made on the twin.
    for (ControlWorld* c : {&k, &twin}) {
        c->w.players[kRow].pos = {0, 0, 500}; // team 1 defends +z
        giveBall(*c);
    }
    PlayerState& p = k.w.players[kRow];
    Input_runAction(k.w, kRow, 5, -1);
    Player_requestKick(twin.w, kRow, 18);
    EXPECT_EQ(p.stateId, 0x300);
    EXPECT_EQ(std::memcmp(&p.kick, &twin.w.players[kRow].kick, sizeof p.kick), 0);
    // A second request in the same step leaves the kick block as it was, because he is already in
    // 0x300 and no longer free.
    Input_runAction(k.w, kRow, 2, -1);
    EXPECT_EQ(std::memcmp(&p.kick, &twin.w.players[kRow].kick, sizeof p.kick), 0);

    // A loose ball 160 away or nearer: nothing; farther: chase with the type.
    ControlWorld far;
    PlayerState& q = far.w.players[kRow];
    far.placeBall(q.pos.x + 160, 0, q.pos.z);
    // ballDist is written by hand, so the limit can be tested exactly: 160 leaves him in state 0,
    // and 161 starts the chase, state 0x30A with type 8 in the low half of the dribble word.
    q.ballDist = 160;
    Input_runAction(far.w, kRow, 9, -1);
    EXPECT_EQ(q.stateId, 0);
    q.ballDist = 161;
    Input_runAction(far.w, kRow, 9, -1);
    EXPECT_EQ(q.stateId, 0x30A);
    EXPECT_EQ(q.dribbleWord & 0xFFFF, 8);
}

TEST(Actions, FirstTimeQueueAndVolley)
{
    ControlWorld k;
    TeamState& t = k.w.teams[1];
    k.placeBall(0, 0, 0);
    k.w.ball.possessor = 12;
    k.w.ball.landingPoint = k.w.players[kRow].pos;
    // Already the one-touch player outside context 7: refused.
    ai::oneTouchPlayer(t) = kRow;
    k.ctl().context = 6;
    // Context 6, with him already the one-touch player, refuses code 26 and the one-touch ticks
    // stay 0. In context 7 the same code gives 100 ticks, kick type 6 and the match's pending
    // receiver.
    Input_runAction(k.w, kRow, 26, -1);
    EXPECT_EQ(ai::oneTouchTicks(t), 0);
    k.ctl().context = 7;
    Input_runAction(k.w, kRow, 26, -1);
    EXPECT_EQ(ai::oneTouchTicks(t), 100);
    EXPECT_EQ(ai::oneTouchKickType(t), 6);
    EXPECT_EQ(k.w.match.pendingReceiver, kRow) << "the match's pending receiver";

    // A volley found while the nearest player's clip is busy waits in his
    // controller's queue as its own code.
    ControlWorld v;
    v.w.ball.descent85Pos = v.w.players[kRow].pos;
    // With the clip busy, code 17 is not run. It is stored as one queued action, code 17, in his
    // controller.
    v.w.players[kRow].animFlags = kClipBusy;
    v.ctl().context = 4;
    Input_runAction(v.w, kRow, 17, -1);
    ASSERT_EQ(v.ctl().queueCount, 1);
    EXPECT_EQ(v.ctl().queuedActions[0], 17);
}

TEST(Actions, ChangePenaltyTakerWalksTheListOnce)
{
    ControlWorld k;
    TeamState& t = k.w.teams[1];
    k.w.match.pendingRestart = kPhasePenalty;
    k.w.match.phase = kPhaseShootoutKick;
    // Only goalkeepers but him: he takes it again after one round.
    for (int j = 0; j < kTeamPlayers; ++j)
        k.w.players[11 + j].slot = 0;
    // He is the only player not in slot 0, so one walk of the list comes back to him and he is put
    // in 0x185 again, the state the penalty-taker contexts use.
    k.w.players[kRow].slot = 4;
    k.w.players[kRow].positionIndex = 4;
    Input_runAction(k.w, kRow, 96, -1);
    EXPECT_EQ(k.w.players[kRow].stateId, 0x185);
    (void)t;
}

TEST(ReceiverPick, StickDirectionAndWords)
{
    ControlWorld k;
    PlayerState& p = k.w.players[kRow];
    p.pos = {0, 0, 0};
    p.facing = 0;
    k.w.players[16].pos = {0, 0, -500};  // straight along -z
    k.w.players[17].pos = {500, 0, 0};   // along +x
    k.w.players[18].pos = {-500, 0, 0};  // along -x
    struct Case {
        int dirX, dirZ, expected;
    };
    // Team-mates sit 500 away along -z, +x and -x. A stick pointing at one picks that row. A
    // centred stick with facing 0, or a stick along +z where no one stands, picks -1.
    const Case cases[] = {{0, -1, 16}, {1, 0, 17}, {-1, 0, 18}, {0, 0, -1}, {0, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        k.ctl().dirX = c.dirX;
        k.ctl().dirZ = c.dirZ;
        // The marker is reset before each pick, and afterwards pickedReceiver and pickingPlayer
        // must report the stored result and the row that asked.
        k.w.match.frameMarker = 99;
        EXPECT_EQ(pickOffBall(k.w, kRow, p.pos, 0), c.expected);
        EXPECT_EQ(pickedReceiver(k.w), c.expected);
        EXPECT_EQ(pickingPlayer(k.w), kRow);
    }
    // Centred stick: his facing.
    k.ctl().dirX = k.ctl().dirZ = 0;
    // With the stick centred the pick follows his facing: 256 finds player 17 on +x, where facing
    // 0 found no one.
    p.facing = 256;
    EXPECT_EQ(pickOffBall(k.w, kRow, p.pos, 0), 17);
    // Row 30 gets -1 from the same position and facing.
    EXPECT_EQ(pickOffBall(k.w, 30, p.pos, 0), -1);
}

TEST(Actions, TacticButtons)
{
    struct Case {
        int code, tactic;
    };
    for (const Case c : {Case{70, 1}, Case{73, 4}}) {
        SCOPED_TRACE(c.code);
        ControlWorld k;
        // The controller number is what tacticController must report once the tactic is set.
        k.ctl().controllerNumber = 2; // what the team word copies
        Input_runAction(k.w, kRow, c.code, -1);
        EXPECT_EQ(k.w.teams[1].activeTactic, c.tactic);
        EXPECT_EQ(ai::tacticController(k.w.teams[1]), 2);
        // Outside open play nothing.
        ControlWorld restart;
        // In a throw-in phase the same codes leave activeTactic at 0.
        restart.w.match.phase = kPhaseThrowIn;
        Input_runAction(restart.w, kRow, c.code, -1);
        EXPECT_EQ(restart.w.teams[1].activeTactic, 0);
    }
    // With scheme 1 the tactic keys act straight from context selection.
    ControlWorld k;
    // With scheme 1 the key bit in the step sets the tactic while the context is chosen, without a
    // call to Input_runAction.
    k.ctl().scheme = 1;
    k.step(0x100000); // tactic_offside
    EXPECT_EQ(k.w.teams[1].activeTactic, 1);
}
