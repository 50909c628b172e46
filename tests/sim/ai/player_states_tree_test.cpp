// Player states on the synthetic tree's clips: the tackle state's approach
// starts a real tackle clip and its contact is resolved on it (each path
// makes its own number of generator steps, which replays depend on); a
// player lying down gets up first; the appeal clip.
#include <gtest/gtest.h>

#include "sim/ai/ai_fixture.hpp"
#include "sim/ai/onball_fixture.hpp"
#include "sim/ai/player_states_idle.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/rng.hpp"

namespace vd26::sim {
namespace {

using testing::AiWorld;
using testing::drawsBetween;

using onballtest::treeData;

constexpr int kTackler = 14; // team 1
constexpr int kVictim = 7;   // team 0

struct TreeWorld : AiWorld {
    TreeWorld()
    {
        w.matchData = &treeData();
        Anim_initTables_4CC6B0(w);
        Ball_init(w);
        for (int row = 0; row < kRowCount; ++row)
            w.players[row].skillDir = 0;
    }
};

struct TreeTackle : TreeWorld {
    // How the test steers the contact: the tackler's tackling (attribute
    // 45, 255 always wins the possession draw), the rows' flag bit 0 (no
    // possession draw: the ball is knocked loose) and their clean-tackle
    // share (byte 30, percent).
    TreeTackle(bool target, int tackling, bool knockLoose, int clean)
    {
        Tackle_buildMoves(w);
        for (auto& row : w.shared.tackleRows) {
            row[kTackleFlags] = static_cast<uint8_t>((row[kTackleFlags] & ~1) | (knockLoose ? 1 : 0));
            row[29] = 0;
            row[30] = static_cast<uint8_t>(clean);
        }
        w.attrs[w.players[kTackler].attrIndex].attrBytes[45 - kAttrFirst] = static_cast<uint8_t>(tackling);
        w.attrs[w.players[kTackler].attrIndex].attrBytes[50 - kAttrFirst] = 0;
        place(kTackler, 0, 200);
        place(kVictim, 0, 60);
        PlayerState& p = w.players[kTackler];
        p.facing = p.heading = 512; // toward -z, at the victim
        for (int row : {kTackler, kVictim})
            Anim_init(w, row, true);
        if (target) {
            Ball_placeAt(w, w.players[kVictim].pos, false, 0);
            Ball_takePossession(w, kVictim, 0);
        } else {
            Ball_placeAt(w, Vec3{0, 0, 120}, false, 0);
        }
        ballAt(w.ball.pos.x, w.ball.pos.z);
        // A kind-0 row; the time for the approach is up and his target is
        // near, so the clip starts from where he stands.
        p.stateId = 0x100;
        p.subStep = 1;
        p.stateData = p.stateArg1 = 0;
        p.stateTimer = 45;
        p.targetDist = 0;
    }

    // The contact tick: the ball (or the victim with it) where the clip's
    // contact point is.
    void contact()
    {
        const Vec3 c = Anim_contactPos(w, kTackler);
        if (w.ball.possessor == kVictim) {
            w.players[kVictim].pos = {c.x, 0, c.z};
            w.ball.pos = c;
        } else {
            Ball_placeAt(w, c, false, 0);
        }
        State100(w, kTackler);
    }
};

TEST(TackleOnTree, ApproachWithATargetDrawsOnceForTheAimAndStartsTheClip)
{
    for (bool target : {false, true}) {
        SCOPED_TRACE(target);
        TreeTackle t(target, 255, false, 0);
        const Rng before = t.w.rng;
        State100(t.w, kTackler);
        EXPECT_EQ(drawsBetween(before, t.w.rng), target ? 1 : 0);
        EXPECT_EQ(t.w.players[kTackler].subStep, 2);
        EXPECT_NE(t.w.players[kTackler].animSeq, 0);
    }
}

TEST(TackleOnTree, ContactDrawsPerPath)
{
    struct Case {
        const char* what;
        bool target;
        int tackling;
        bool knockLoose;
        int clean;
        int draws;
        bool won; // the tackler holds the ball afterwards
    };
    // The victim's fall: one draw for a clean tackle; the clean roll, the
    // hard roll and the foul kind when he goes down.
    const Case cases[] = {
        {"loose ball taken", false, 255, false, 0, 1, true},
        {"loose ball knocked on by the row", false, 255, true, 0, 1, false},
        {"loose ball knocked on after a lost draw", false, 0, false, 0, 2, false},
        {"ball won, clean tackle", true, 255, false, 100, 2, true},
        {"ball won, the victim falls", true, 255, false, 0, 4, true},
        {"ball knocked loose by the row, clean tackle", true, 255, true, 100, 2, false},
        {"ball knocked loose by the row, the victim falls", true, 255, true, 0, 4, false},
        {"ball knocked loose after a lost draw, the victim falls", true, 0, false, 0, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TreeTackle t(c.target, c.tackling, c.knockLoose, c.clean);
        World& w = t.w;
        State100(w, kTackler); // the approach starts the clip
        ASSERT_EQ(w.players[kTackler].subStep, 2);
        if (c.tackling == 0) {
            // A generator state whose possession draw (r % 20 <= 0) loses.
            for (Rng peek = w.rng; Rng_step(peek) % 20 == 0; peek = w.rng)
                Rng_step(w.rng);
        }
        const Rng before = w.rng;
        t.contact();
        EXPECT_EQ(drawsBetween(before, w.rng), c.draws);
        EXPECT_EQ(w.players[kTackler].subStep, 3);
        EXPECT_EQ(w.ball.possessor == kTackler, c.won);
        if (c.target) {
            // He falls (0x081) unless the tackle was clean.
            EXPECT_EQ(w.players[kVictim].stateId == 0x081 || w.players[kVictim].stateId == 0x080, c.clean == 0);
        }
        if (!c.won) {
            EXPECT_EQ(w.ball.possessor, -1);
            EXPECT_EQ(w.ball.lastPossessor, kTackler) << "he counts as the last on the ball";
        }
    }
}

TEST(GetUpOnTree, APlayerLyingDownGetsUpBeforeAnythingElse)
{
    TreeWorld t;
    World& w = t.w;
    constexpr int kRow = 5;
    PlayerState& p = w.players[kRow];
    Anim_init(w, kRow, true);
    p.facing = 300;
    ASSERT_GE(Anim_start(w, kRow, 38, 0, p.facing), 0);
    ASSERT_EQ(p.animSeq - 1, 38);
    p.runSpeed = 40000;
    p.speedCap = 0;
    const Vec3 nowhere{9999, 0, 9999};
    p.target = nowhere;
    State004(w, kRow);
    EXPECT_EQ(p.animSeq - 1, 39);
    EXPECT_EQ(p.speedCap, 0) << "nothing else that tick";
    EXPECT_EQ(p.target, nowhere);
    State004(w, kRow);
    EXPECT_EQ(p.animSeq - 1, 39) << "the get-up clip is not started again";
    EXPECT_NE(p.target, nowhere) << "getting up, he positions as usual";
}

TEST(AppealOnTree, WaitsForTheTurnThenDrawsOneOfTheTwoClips)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        TreeWorld t;
        World& w = t.w;
        Rng_seed(w.rng, seed);
        constexpr int kRow = 5;
        PlayerState& p = w.players[kRow];
        Anim_init(w, kRow, true);
        const int idle = p.animSeq;
        p.facing = 100;
        p.wantedHeading = 200;
        p.moveResult = 0;
        Rng before = w.rng;
        EXPECT_FALSE(appealAnim(w, kRow));
        EXPECT_EQ(drawsBetween(before, w.rng), 0);
        EXPECT_EQ(p.animSeq, idle);

        p.wantedHeading = p.facing;
        before = w.rng;
        Rng peek = w.rng;
        const int clip = (Rng_step(peek) & 1) != 0 ? 63 : 62;
        EXPECT_TRUE(appealAnim(w, kRow));
        EXPECT_EQ(drawsBetween(before, w.rng), 1);
        EXPECT_EQ(p.animSeq - 1, clip);
    }
}

// In open play a player already at his place keeps running on while he
// sprints, but an exhausted player's sprint (attribute flag 0x40) does not
// count: he is left to stop.
TEST(PositioningOnTree, KeepsRunningOnlyWhileSprintingAndNotExhausted)
{
    struct Case {
        const char* what;
        int32_t sprintTicks;
        int32_t attrFlags;
        bool runsOn;
    };
    const Case cases[] = {
        {"not sprinting", 0, 0, false},
        {"sprinting", 10, 0, true},
        {"sprinting but exhausted", 10, 0x40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeWorld t;
        World& w = t.w;
        constexpr int kRow = 5;
        PlayerState& p = w.players[kRow];
        Anim_init(w, kRow, true);
        w.match.phase = kPhaseOpenPlay;
        p.runSpeed = 40000;
        State004(w, kRow);
        const Vec3 place = p.target;
        Motion_warpTo(w, kRow, &place, nullptr);
        State004(w, kRow);
        ASSERT_LE(p.targetDist, 144) << "at his place";
        p.moveResult = 0x1;
        p.ballDist = 1000;
        p.moveFlags = 0;
        PlayerAttr& a = w.attrs[p.attrIndex];
        a.sprintTicks = c.sprintTicks;
        a.attrFlags = c.attrFlags;
        State004(w, kRow);
        EXPECT_EQ((p.moveFlags & 0x4000001) == 0x4000001, c.runsOn);
    }
}

// Before a kick-off a player of the kicking side walks to his place with the
// walking flag up, which holds the restart back; once there he stands and the
// flag stays down, so the restart goes on without waiting out the 900 ticks.
TEST(KickOffLineUpOnTree, AWalkerHoldsTheRestartUpOnlyUntilHeIsInPlace)
{
    TreeWorld t;
    World& w = t.w;
    constexpr int kRow = 5;
    PlayerState& p = w.players[kRow];
    Anim_init(w, kRow, true);
    w.match.phase = kPhaseKickOff;
    w.match.runFlags = 0x23;
    const int ownSide = w.teams[0].direction == 1 ? 1 : -1;
    const Vec3 far{-900, 0, ownSide * 1500};
    Motion_warpTo(w, kRow, &far, nullptr);
    p.runSpeed = 40000;
    State004(w, kRow);
    ASSERT_NE(p.flags & 0x80, 0) << "still walking into place";
    const Vec3 place = p.target;
    ASSERT_NE(place, far);
    EXPECT_EQ(place.z * ownSide >= 0, true) << "his place is in his own half";

    Motion_warpTo(w, kRow, &place, nullptr);
    for (int tick = 0; tick < 3; ++tick) {
        State004(w, kRow);
        EXPECT_EQ(p.flags & 0x80, 0) << "in place at tick " << tick;
    }
    EXPECT_LE(p.stateTimer, 900);
}

} // namespace
} // namespace vd26::sim
