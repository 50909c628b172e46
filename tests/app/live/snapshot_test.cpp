/*
 * Tests snapshotFromWorld, which reads a sim World and the MatchData team sheets into a
 * presentation MatchSnapshot. It converts fixed-point positions, looks up sheet entries, follows
 * animation instances past fading ones, and derives roles and the ball focus. Fixture
 * heap-allocates both inputs. It gives each team three sheet players (shirts 1 to 3 and 11 to 13),
 * and puts the first 23 rows in slot 1 so no row is a goalkeeper until a test sets slot 0.
 */
#include "app/live/snapshot.hpp"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace vd26::app {
namespace {

struct Fixture {
    std::unique_ptr<sim::World> world = std::make_unique<sim::World>();
    std::unique_ptr<sim::MatchData> data = std::make_unique<sim::MatchData>();

    Fixture()
    {
        for (int t = 0; t < 2; ++t) {
            auto& players = data->sheets[static_cast<size_t>(t)].players;
            players.resize(3);
            for (size_t k = 0; k < players.size(); ++k) {
                players[k].shirtNumber = static_cast<uint8_t>(10 * t + k + 1);
                // lookA 4, 5 and 6 keep only their low bits, giving 0, 1 and 2 as keyLow.
                players[k].lookA = static_cast<uint8_t>(4 + k); // only the low two bits count
            }
        }
        for (int r = 0; r < 23; ++r)
            world->players[static_cast<size_t>(r)].slot = 1;
    }
    // Instances are numbered from 1: instance n lives at slots[n - 1], and 0 means none.
    sim::AnimInstance& slot(int n) { return world->anim.slots[n - 1]; }
    presentation::MatchSnapshot take() const { return snapshotFromWorld(*world, *data); }
};

TEST(Snapshot, UnitsAndDefaults)
{
    Fixture f;
    auto& p = f.world->players[3];
    // Positions are 16.16 fixed point, so 65536 * 100 gives 100.0 and 65536 / 2 gives 0.5. Facing
    // 1034 comes out as 10, and pitchSize 0x103 as pitch type 3.
    p.posX16 = 65536 * 100;
    p.posY16 = 65536 / 2;
    p.posZ16 = -65536 * 7;
    p.facing = 1024 + 10;
    p.team = 0;
    f.world->options.pitchSize = 0x103;
    f.world->pitch.width = 4000;
    f.world->pitch.length = 6000;
    f.world->match.goals[0] = 2;
    f.world->match.goals[1] = 5;
    // The clock shows periodSeconds; totalSeconds does not reach it.
    f.world->match.periodSeconds = 77;
    f.world->match.totalSeconds = 1000;
    f.world->match.periodIndex = 1;
    f.world->teams[1].direction = 1;
    f.world->ball.pos16 = {65536 * 3, 65536 * 4, 65536 * 5};
    f.world->ball.rollFrame = 6;
    // rollFrame 6 gives frame row 2, and heading -2 gives spin 1022, which is -2 + 1024.
    f.world->ball.heading = -2;
    const auto s = f.take();
    EXPECT_EQ(s.players[3].position, glm::vec3(100.0f, 0.5f, -7.0f));
    EXPECT_EQ(s.players[3].facing, 10.0f);
    EXPECT_EQ(s.pitchType, 3);
    EXPECT_EQ(s.pitchSize, glm::vec2(4000.0f, 6000.0f));
    EXPECT_EQ(s.score, (std::array<int32_t, 2>{2, 5}));
    EXPECT_EQ(s.clock, 77.0f);
    EXPECT_EQ(s.period, 1);
    EXPECT_EQ(s.direction, (std::array<int8_t, 2>{1, -1}));
    EXPECT_EQ(s.ball.position, glm::vec3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(s.ball.frameRow, 2);
    EXPECT_EQ(s.ball.spin, 1022.0f);
    // The replay camera values and the marked pair are fixed defaults, not read from this world.
    EXPECT_EQ(s.replayDistance, 1120);
    EXPECT_EQ(s.replayPitch, 1280);
    EXPECT_EQ(s.marked, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_TRUE(s.names[0].empty() && s.names[1].empty());
}

TEST(Snapshot, TeamSheetEntries)
{
    // Team 0 or 1 picks a sheet and squadIndex a player on it. Any miss gives shirt 0 and look
    // 255, while side still follows the team word: 2 gives 0 and -1 gives 1.
    struct Case {
        const char* what;
        int32_t team, squadIndex;
        uint8_t shirt, look, side;
    };
    const Case cases[] = {
        {"team 0, first player", 0, 0, 1, 0, 0},
        {"team 1, third player", 1, 2, 13, 2, 1},
        {"no entry: -1", 0, -1, 0, 255, 0},
        {"no entry: past the sheet", 1, 3, 0, 255, 1},
        {"a team word past 1 names no sheet", 2, 0, 0, 255, 0},
        {"a negative team word names no sheet", -1, 0, 0, 255, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.world->players[4].team = c.team;
        f.world->players[4].squadIndex = c.squadIndex;
        const auto v = f.take().players[4];
        EXPECT_EQ(v.shirtNumber, c.shirt);
        EXPECT_EQ(v.keyLow, c.look);
        EXPECT_EQ(v.side, c.side);
    }
}

TEST(Snapshot, TheShownClipFollowsFadingInstances)
{
    // A slot with flag 0x40 is passed over for its older link. The shown clip time is frameA plus
    // keyFraction / 65536, so 3 + 0x8000 / 65536 = 3.5. Flag bit 1 sets mirror.
    struct Case {
        const char* what;
        std::function<void(Fixture&)> pool;
        int32_t instance;
        int32_t clip;
        float time;
        uint8_t mirror;
    };
    const Case cases[] = {
        {"no instance", [](Fixture&) {}, 0, -1, 0.0f, 0},
        {"the instance itself", [](Fixture& f) {
             f.slot(5) = {};
             f.slot(5).clip = 12;
             f.slot(5).frameA = 3;
             f.slot(5).keyFraction = 0x8000;
             f.slot(5).flags = 1;
         }, 5, 12, 3.5f, 1},
        {"past a fading instance", [](Fixture& f) {
             f.slot(5).flags = 0x40;
             f.slot(5).clip = 1;
             f.slot(5).older = 9;
             f.slot(9).clip = 7;
             f.slot(9).frameA = 2;
         }, 5, 7, 2.0f, 0},
        {"every instance fading", [](Fixture& f) {
             f.slot(5).flags = 0x40;
             f.slot(5).older = 9;
             f.slot(9).flags = 0x41;
             f.slot(9).older = 0;
         }, 5, -1, 0.0f, 0},
        {"a loop of fading instances", [](Fixture& f) {
             f.slot(5).flags = 0x40;
             f.slot(5).older = 9;
             f.slot(9).flags = 0x40;
             f.slot(9).older = 5;
         }, 5, -1, 0.0f, 0},
        {"a link past the pool", [](Fixture& f) {
             f.slot(5).flags = 0x40;
             f.slot(5).older = 70;
         }, 5, -1, 0.0f, 0},
        {"an instance number past the pool", [](Fixture&) {}, 1000, -1, 0.0f, 0},
        {"a negative instance number", [](Fixture&) {}, -3, -1, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.pool(f);
        f.world->players[2].animInstance = c.instance;
        const auto v = f.take().players[2];
        EXPECT_EQ(v.clip, c.clip);
        EXPECT_EQ(v.clipTime, c.time);
        EXPECT_EQ(v.mirror, c.mirror);
    }
}

// Formation slot 0 gives role 1 on either team. Row 22 gets role 2 whatever its team or slot, with
// side 0, yaw 0 and keyLow 255, while its clip still comes from its instance.
TEST(Snapshot, RefereeAndRoles)
{
    Fixture f;
    f.world->players[0].slot = 0;  // a goalkeeper's formation slot
    f.world->players[11].slot = 0;
    auto& ref = f.world->players[22];
    ref.team = 1;
    ref.slot = 0;
    ref.animInstance = 3;
    f.slot(3).clip = 4;
    f.slot(3).yaw = 300;
    const auto s = f.take();
    EXPECT_EQ(s.players[0].role, 1);
    EXPECT_EQ(s.players[11].role, 1);
    EXPECT_EQ(s.players[1].role, 0);
    EXPECT_EQ(s.players[22].role, 2);
    EXPECT_EQ(s.players[22].side, 0);
    EXPECT_EQ(s.players[22].animYaw, 0) << "the referee's yaw stays 0";
    EXPECT_EQ(s.players[22].clip, 4);
    EXPECT_EQ(s.players[22].keyLow, 255);
}

TEST(Snapshot, FocusIsTheHolderElseTheLastKicker)
{
    struct Case {
        const char* what;
        uint32_t ballFlags;
        int32_t possessor, lastKicker, focus;
    };
    // With flag 0x20 set the possessor is the focus, otherwise the last kicker. Row 22, -1 and a
    // row past the 22 players all give -1, even when a valid last kicker exists.
    const Case cases[] = {
        {"held by row 5", 0x20, 5, 9, 5},
        {"loose, kicked by row 9", 0, 5, 9, 9},
        {"loose, kicked by the referee", 0, 5, 22, -1},
        {"loose, kicked by nobody", 0, 5, -1, -1},
        {"held by a row past the players", 0x20, 30, 9, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.world->ball.ballFlags = c.ballFlags;
        f.world->ball.possessor = c.possessor;
        f.world->ball.lastKicker = c.lastKicker;
        EXPECT_EQ(f.take().focus, c.focus);
    }
}

} // namespace
} // namespace vd26::app
