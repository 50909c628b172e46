// The smaller on-ball decisions on the synthetic tree: the lone thrower's
// throw-in, the header that finds nothing to do and the contact re-aim that
// only touches lofted kicks to a designated receiver.
#include <gtest/gtest.h>

#include "sim/ai/onball_fixture.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/players/motion.hpp"

using namespace vd26::sim;

namespace {

// AiWorld with one row, 7, used by every test in this file; alone() cuts team 0's on-pitch list
// down to that row, so the decisions have no team-mate to pick.
struct Decisions : onballtest::AiWorld {
    static constexpr int kRow = 7;

    // His team is he alone.
    void alone()
    {
        TeamState& t = w.teams[0];
        t.onPitch[0] = kRow;
        t.playersOnPitch = 1;
        // The row's own team index is set as well, so he is both listed in team 0 and belongs to
        // it.
        w.players[kRow].teamIndex = 0;
    }
};

// Angles run from +z toward +x with a quarter turn of 256: (0,9) gives 0, (7,0) gives 256, (0,-5)
// gives 512, (-3,0) gives -256 and (5,-5) gives 384. The origin (0,0) comes out as 128, the same
// as the (5,5) diagonal.
TEST(Atan2i, Cases)
{
    struct Case {
        int x, z, angle;
    };
    const Case cases[] = {{0, 0, 128}, {0, -5, 512}, {-3, 0, -256}, {5, 5, 128}, {5, -5, 384}, {0, 9, 0}, {7, 0, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(atan2i(c.x, c.z), c.angle) << c.x << "," << c.z;
}

TEST(OnBallWon, LoneThrowerThrowsUpTheLineTowardHisSide)
{
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side);
        Decisions d;
        World& w = d.w;
        d.alone();
        // The phase is set before onBallWon is called, and the decision reads it there.
        w.match.phase = kPhaseThrowIn;
        // On the touch line at halfway, on the left (-halfWidth) or right. The throw is expected
        // up the line with x of ±600 toward his own side, z of 1200, power 55 + 171, and no
        // designated receiver.
        d.at(Decisions::kRow, side * w.pitch.halfWidth, 0);
        TeamAI_onBallWon_4DC614(w, Decisions::kRow, 1);
        const KickBlock& k = w.players[Decisions::kRow].kick;
        EXPECT_EQ(k.kickClass, 9);
        EXPECT_EQ(k.kickPower, 55 + 171);
        EXPECT_EQ(k.kickAim.x, side < 0 ? -600 : 600);
        EXPECT_EQ(k.kickAim.z, 1200);
        EXPECT_EQ(w.teams[0].designatedReceiver, -1);
        EXPECT_EQ(w.players[Decisions::kRow].stateId, 0x300);
    }
}

TEST(HeaderPass, NothingToPlayPlansNothing)
{
    Decisions d;
    World& w = d.w;
    d.alone();
    d.at(Decisions::kRow, 0, -400);
    w.players[Decisions::kRow].kick.kickFlags = 0;
    // With kick flags cleared and no team-mate, the call returns 0 and must not set the pending
    // bit.
    EXPECT_EQ(TeamAI_tryHeaderPass_4DF2CC(w, Decisions::kRow, 85), 0);
    EXPECT_EQ(w.players[Decisions::kRow].kick.kickFlags & kKickPending, 0);
}

TEST(ReplanShot, OnlyLoftedKicksToADesignatedReceiver)
{
    struct Case {
        int launchKind;
        int receiver;
        bool replanned;
    };
    // Launch kinds 4 and 6 with a receiver are re-aimed to kind 5. Kind 5, kind 2, or no receiver
    // (-1) leave the block as it was.
    const Case cases[] = {{4, 9, true}, {6, 9, true}, {5, 9, false}, {2, 9, false}, {4, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.launchKind << " " << c.receiver);
        Decisions d;
        World& w = d.w;
        d.at(Decisions::kRow, 0, 0);
        // Row 9, the designated receiver in the re-aimed cases.
        d.at(9, 100, 500);
        w.teams[0].designatedReceiver = c.receiver;
        KickBlock& k = w.players[Decisions::kRow].kick;
        k.launchKind = c.launchKind;
        k.kickPower = 0;
        k.kickHeading = 0;
        k.kickFoot = 0;
        // A re-aim sets y to -192, while an untouched block keeps this 2.
        k.kickTarget = {1, 2, 3};
        TeamAI_replanShot_4DCE94(w, Decisions::kRow);
        if (c.replanned) {
            EXPECT_EQ(k.launchKind, 5);
            EXPECT_EQ(k.kickTarget.y, -192);
        } else {
            EXPECT_EQ(k.launchKind, c.launchKind);
            EXPECT_EQ(k.kickTarget.y, 2);
        }
    }
}

} // namespace
