// The stand-in tree's formation tables as the formation code places players
// from them: the shape of a football team, with and without the ball.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/team/formation.hpp"
#include "sim/team_fixture.hpp"
#include "sim/world/world.hpp"
#include "synthtree/gen4_writer.hpp"

using namespace vd26::sim;
using vd26::sim::testing::TeamWorld;

namespace {

constexpr int kZones = 299;

struct TreeTables : TeamWorld {
    TreeTables()
    {
        const auto t = vd26::synthtree::syntheticGen4Tables();
        data->pl = t.pl;
        data->fk = t.fk;
        data->ko = t.ko;
        data->pk = t.pk;
        w.teams[1].direction = 1;
    }

    // Where the row stands on its slot with the ball in the zone (seen from
    // the row's end), his team with or without the ball; argument 0 takes the
    // attacking point itself.
    Vec3 at(int row, int slot, int zone, bool inPossession)
    {
        seat(row, slot);
        w.teams[w.players[row].team].teamFlags = inPossession ? 0x2 : 0;
        Vec3 out{};
        Formation_slotPosition(w, row, out, zone, 0);
        return out;
    }
};

} // namespace

// With the ball, the forwards stand where the other side's back line stands
// without it: on its defensive line, wherever the ball is along the pitch.
TEST(TreeFormation, ForwardsWithTheBallStandOnTheDefensiveLine)
{
    TreeTables t;
    for (int zone = 0; zone < kZones; ++zone) {
        SCOPED_TRACE(zone);
        // Team 0 attacks +z; team 1 sees the same ball from the other end.
        const Vec3 forward = t.at(0, 14, zone, true);
        const Vec3 defender = t.at(kTeamPlayers, 4, kZones - 1 - zone, false);
        EXPECT_LE(std::abs(forward.z - defender.z), 1) << "forward " << forward.z << ", back line " << defender.z;
    }
}

// Keeper, sweeper, back line, midfield and attack stand in that order up the
// pitch in every zone, with the ball and without it, and none of them beyond
// the far goal line.
TEST(TreeFormation, LinesKeepTheirOrderInEveryZone)
{
    TreeTables t;
    const int middleSlot[] = {0, 1, 4, 9, 14};
    for (bool inPossession : {false, true})
        for (int zone = 0; zone < kZones; ++zone) {
            SCOPED_TRACE(::testing::Message() << "zone " << zone << (inPossession ? " with" : " without") << " the ball");
            int behind = -t.w.pitch.halfLength - 1;
            for (int slot : middleSlot) {
                const Vec3 p = t.at(0, slot, zone, inPossession);
                EXPECT_GT(p.z, behind) << "slot " << slot;
                EXPECT_LT(p.z, t.w.pitch.halfLength) << "slot " << slot;
                behind = p.z;
            }
        }
}
