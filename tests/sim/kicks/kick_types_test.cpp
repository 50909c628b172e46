// Kick types and aiming: the aim of each type, the lead of a pass, the
// goal-mouth aim with its draws.
#include <gtest/gtest.h>

#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_words.hpp"

using namespace vd26::sim;

namespace {

// Row 3 stands at the origin with the ball at his feet as its possessor, so each kick type is
// planned from the same spot.
struct AimWorld : kicktest::KickWorld {
    AimWorld()
    {
        // Row 3 kicks the ball at his feet, all others stand far off.
        at(3, 0, 0).ballDist = 0;
        placeBall(0, 0, 0);
        w.ball.possessor = 3;
    }
    KickBlock const& kick() const { return w.players[3].kick; }
};

TEST(KickTypes, ZeroAimGoesAlongAngle128)
{
    AimWorld k;
    // Type 0 with zero aim goes along angle 128, so x and z come out equal at 339. Power is 96 +
    // 480/44 = 106 in integer division, and no receiver is set.
    Player_executeKick(k.w, 3, 0, 0);
    EXPECT_EQ(k.kick().kickAim.x, 339);
    EXPECT_EQ(k.kick().kickAim.z, 339);
    EXPECT_EQ(k.kick().kickTarget, (Vec3{339, 0, 339}));
    EXPECT_EQ(k.kick().kickClass, 1);
    EXPECT_EQ(k.kick().kickPower, 96 + 480 / 44);
    EXPECT_EQ(k.kick().kickParam, 1600);
    EXPECT_EQ(k.w.teams[0].designatedReceiver, -1);
}

TEST(KickTypes, UnknownTypesTakeTheDefaultRow)
{
    // Unknown types, negative ones included, fall to the default row: class 1, param 5760, power
    // 160 + 21 = 181.
    for (int type : {24, 26, 0xFFFF, -1}) {
        SCOPED_TRACE(type);
        AimWorld k;
        Player_executeKick(k.w, 3, type, 0);
        EXPECT_EQ(k.kick().kickClass, 1);
        EXPECT_EQ(k.kick().kickParam, 5760);
        EXPECT_EQ(k.kick().kickPower, 160 + 480 / 22);
        EXPECT_EQ(k.kick().kickTarget.y, 0);
        k.w.players[3].stateId = 0x182;
        Player_executeKick(k.w, 3, type, 0);
        EXPECT_EQ(k.kick().kickTarget.y, 85) << "a throw-in lifts it";
    }
}

TEST(KickTypes, ShortTapAlongFacing)
{
    AimWorld k;
    k.w.players[3].facing = 256;
    // Facing 256 (+x), the tap's target is (48, 114, 0) at power 194, and he becomes his own
    // designated receiver.
    Player_executeKick(k.w, 3, 3, 0);
    EXPECT_EQ(k.kick().kickTarget, (Vec3{48, 114, 0}));
    EXPECT_EQ(k.kick().kickPower, 194);
    EXPECT_EQ(k.w.teams[0].designatedReceiver, 3);
}

TEST(KickTypes, PassToTheSetPieceReceiver)
{
    AimWorld k;
    k.at(5, 0, 600);
    // Type 25 passes to the row in setPiece[7]. With lead kind 0 the target is the receiver's own
    // spot, (0, 600).
    k.w.match.setPiece[7] = 5; // the set piece's receiver
    Player_executeKick(k.w, 3, 25, 0);
    EXPECT_EQ(k.w.teams[0].designatedReceiver, 5);
    EXPECT_EQ(k.kick().kickReceiver, 5);
    EXPECT_EQ(k.kick().kickClass, 9);
    EXPECT_EQ(k.kick().kickTarget.x, 0);
    EXPECT_EQ(k.kick().kickTarget.z, 600) << "no lead for lead kind 0";
}

TEST(KickAim, HumanStickIsRememberedForTheReplan)
{
    AimWorld k;
    World& w = k.w;
    PlayerState& p = w.players[3];
    // Controller 1 reads controllers[0]. A centred stick aims along his facing and is remembered
    // as 0.
    p.controller = 1;
    p.facing = 0;
    Player_executeKick(w, 3, 5, 0);
    EXPECT_EQ(p.kick.deferredAim, 0) << "centred: along his facing";
    EXPECT_EQ(p.kick.kickAim.heading, 0);
    w.controllers[0].dirX = 1;
    Player_executeKick(w, 3, 5, 0);
    EXPECT_EQ(p.kick.deferredAim, 256);
    EXPECT_EQ(p.kick.kickAim.heading, 256);
    w.controllers[0].dirX = 0;
    const int flags = p.kick.kickFlags;
    // The re-plan runs with the stick centred, yet it aims along the remembered 256 (+x). It then
    // resets the remembered aim and leaves the flags as they were.
    Player_executeKickDeferred(w, 3, 5, 0);
    EXPECT_GT(p.kick.kickTarget.x, 0) << "the re-plan keeps the remembered direction";
    EXPECT_EQ(p.kick.kickTarget.z, 0);
    EXPECT_EQ(p.kick.deferredAim, kNoDeferredAim);
    EXPECT_EQ(p.kick.kickFlags, flags) << "a re-plan leaves the clip and flags";
}

TEST(KickAim, BoundaryRuleAlongAnAxis)
{
    AimWorld k;
    World& w = k.w;
    w.players[3].facing = 0;
    KickVec out{};
    w.shared.aimRequest = 0;
    // Facing +z from the origin, the aim length is 1280.
    EXPECT_EQ(Kick_aimTo(w, 3, &out, 0, 2, 0, -1), -1);
    EXPECT_EQ(out.length, 1280) << "the touch line it never meets is not the nearer";
    EXPECT_EQ(out.x, 0);
    w.players[3].facing = 256;
    k.at(3, 500, 0);
    k.placeBall(500, 0, 0);
    EXPECT_EQ(Kick_aimTo(w, 3, &out, 0, 2, 0, -1), -1);
    // Facing +x from x = 500 the length is 1324 − 448 = 876, and from x = 1500 it is 960.
    EXPECT_EQ(out.length, 1324 - 448);
    k.at(3, 1500, 0);
    k.placeBall(1500, 0, 0);
    EXPECT_EQ(Kick_aimTo(w, 3, &out, 0, 2, 0, -1), -1);
    EXPECT_EQ(out.length, 960);
}

TEST(KickAim, NearTheGoalLineAskForTheGoalMouth)
{
    for (int type : {5, 9}) {
        SCOPED_TRACE(type);
        AimWorld k;
        World& w = k.w;
        // At z = 2000 facing the goal, type 5 asks for the goal mouth (request 2, class 2). Type 9
        // leaves the request at -1 and launches with kind 5.
        k.at(3, 0, 2000);
        k.placeBall(0, 0, 2000);
        w.players[3].facing = 0;
        Player_executeKick(w, 3, type, 0);
        if (type == 5) {
            EXPECT_EQ(w.shared.aimRequest, 2);
            EXPECT_EQ(w.players[3].kick.kickClass, 2);
        } else {
            EXPECT_EQ(w.shared.aimRequest, -1) << "never asked with a request of -1";
            EXPECT_EQ(w.players[3].kick.launchKind, 5);
        }
    }
}

TEST(KickAim, LeadOfAPass)
{
    AimWorld k;
    World& w = k.w;
    PlayerState& r = k.at(5, 0, 500);
    r.heading = 256;
    KickVec out{};
    w.match.phase = kPhaseThrowIn;
    // At a throw-in the receiver at (0, 500) heading +x is led 32 along his heading.
    EXPECT_EQ(Kick_aimTo(w, 3, &out, 0, 2, 0, 5), 5);
    EXPECT_EQ(out.x, 32) << "a slow receiver at a throw-in: 32 along his heading";
    EXPECT_EQ(out.z, 500);
    w.match.phase = kPhaseOpenPlay;
    EXPECT_EQ(Kick_aimTo(w, 3, &out, 0, 0, 0, 5), 5);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.z, 500);
    EXPECT_EQ(Kick_aimTo(w, 3, &out, 1, 1, 0, 5), 5);
    // Worked example: (500·0x1999 + 0x8000) >> 16 = 50, plus 192, gives x = 242.
    EXPECT_EQ(out.x, 0 + ((500 * 0x1999 + 0x8000) >> 16) + 192);

    // The team's receiver word overrules: another receiver is refused.
    w.teams[0].receiver = 7;
    // out is filled first so the refused call can be seen leaving length and heading untouched.
    out = {1, 2, 3, 4};
    EXPECT_EQ(Kick_aimTo(w, 3, &out, 0, 0, 0, 5), -1);
    EXPECT_EQ(out.length, 1);
    EXPECT_EQ(out.heading, 4);
}

TEST(KickAimSetPiece, DrawsByMode)
{
    struct Case { int mode; int draws; };
    // Draws per mode: 0, 2 and 5 take 9, mode 3 takes 4, mode 6 takes 8, and a bottom-row cell in
    // mode 5 may add one more. Modes other than 2 and 3 return power -1.
    for (Case c : {Case{0, 9}, {3, 4}, {2, 9}, {6, 8}, {5, 9}}) {
        SCOPED_TRACE(c.mode);
        AimWorld k;
        KickVec out{};
        int power = 0, height = 0;
        const Rng before = k.w.rng;
        Kick_aimSetPiece(k.w, 3, &out, &power, &height, c.mode, 65536);
        const int bottom = c.mode == 5 ? 1 : 0; // one more draw for a bottom-row cell
        EXPECT_GE(k.stepsSince(before), c.draws);
        EXPECT_LE(k.stepsSince(before), c.draws + bottom);
        if (c.mode != 2 && c.mode != 3) {
            EXPECT_EQ(power, -1);
        }
    }
}

TEST(KickAimSetPiece, ModeSevenWithoutAKeeperAimsAsAtTheMiddle)
{
    AimWorld k;
    World& w = k.w;
    w.players[11].slot = 4; // team 1 has no goalkeeper
    k.seekDraw([](uint32_t r) { return (r & 7) != 0; });
    KickVec out{};
    int power = 0, height = 0;
    const Rng before = w.rng;
    Kick_aimSetPiece(w, 3, &out, &power, &height, 7, 65536);
    // Row 11 with slot 4 leaves team 1 with no slot-0 player. Mode 7 then takes 1 + 1 + 2 + 5 = 9
    // draws.
    EXPECT_EQ(k.stepsSince(before), 1 + 1 + 2 + 5);
}

TEST(KickAimSetPiece, PenaltyBelowTheGroundHasHeightZero)
{
    AimWorld k;
    World& w = k.w;
    PlayerState& p = k.at(3, 0, 1968);
    k.placeBall(0, 0, 1968);
    p.controller = 1;
    p.stateId = 0x185;
    w.match.phase = kPhasePenalty;
    // A bottom-row cell with attribute 55 at 19, no error per the comment, aims below the ground;
    // the height is kept at 0 and the kick is class 4.
    w.controllers[0].dirIndex = 2; // a bottom-row cell
    w.attrs[p.attrIndex].attrBytes[55 - kAttrFirst] = 19; // no error
    Player_executeKick(w, 3, 14, 0);
    EXPECT_EQ(p.kick.kickTarget.y, 0);
    EXPECT_EQ(p.kick.kickClass, 4);
}

TEST(KickAimSetPiece, OutOfRangeAttributesAreClamped)
{
    AimWorld k;
    World& w = k.w;
    PlayerState& p = w.players[3];
    // Attributes of 200 and 255 are clamped, so slot 0 gets the longest goalkeeper aim: 30·16 +
    // 1440 = 1920.
    w.attrs[p.attrIndex].attrBytes[55 - kAttrFirst] = 200;
    w.attrs[p.attrIndex].attrBytes[56 - kAttrFirst] = 255;
    p.slot = 0;
    KickVec out{};
    int power = 0, height = 0;
    Kick_aimSetPiece(w, 3, &out, &power, &height, 3, 65536);
    w.shared.aimRequest = -1;
    EXPECT_EQ(Kick_aimTo(w, 3, &out, 2, 0, 0, -1), -1);
    EXPECT_EQ(out.length, 30 * 16 + 1440) << "the strongest goalkeeper's kick";
}

} // namespace
