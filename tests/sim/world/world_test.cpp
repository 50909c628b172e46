/*
 * Checks that World's constructor defines every byte it hashes and sets its defaults, that
 * Pitch::make picks and derives the measures for each size, and that the controller and attribute
 * records keep fixed byte offsets. WorldOver builds a World over storage filled with a chosen
 * byte, so a field the constructor skips shows up as that byte.
 */
#include "sim/world/world.hpp"

#include <cstring>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "sim/world/hash.hpp"

using namespace vd26::sim;

namespace {

// A World built in storage that held the given byte everywhere.
struct WorldOver {
    // Aligned raw storage is filled with the garbage byte before placement new, so the constructor
    // runs over known leftover content.
    explicit WorldOver(uint8_t garbage)
        : storage(static_cast<std::byte*>(::operator new(sizeof(World), std::align_val_t{alignof(World)})))
    {
        std::memset(storage, garbage, sizeof(World));
        world = new (storage) World;
    }
    // The destructor is called by hand because the object came from placement new; the aligned
    // delete matches the aligned allocation.
    ~WorldOver()
    {
        world->~World();
        ::operator delete(storage, std::align_val_t{alignof(World)});
    }
    // A copy would be a second owner of the same storage, destroying and freeing it again.
    WorldOver(const WorldOver&) = delete;
    WorldOver& operator=(const WorldOver&) = delete;

    std::byte* storage;
    World* world;
};

bool samePitch(const Pitch& a, const Pitch& b)
{
    return std::memcmp(&a, &b, sizeof(Pitch)) == 0;
}

} // namespace

TEST(World, ConstructionDefinesEveryHashedByte)
{
    // The fill bytes 0x00, 0xAA and 0x55 set each bit both ways; equal hashes mean no hashed byte
    // keeps what the storage held.
    const WorldOver a(0x00), b(0xAA), c(0x55);
    EXPECT_EQ(stateHash(*a.world), stateHash(*b.world));
    EXPECT_EQ(stateHash(*a.world), stateHash(*c.world));
    EXPECT_EQ(b.world->matchData, nullptr);
    EXPECT_TRUE(b.world->events.empty());
}

TEST(World, ConstructionDefaults)
{
    // With 0xA5 everywhere beforehand, each zero or default checked here was written by the
    // constructor.
    const WorldOver over(0xA5);
    const World& w = *over.world;

    EXPECT_EQ(w.options.halfMinutes, 4);
    EXPECT_EQ(w.options.pitchSize, 2);
    EXPECT_EQ(w.options.rules, 3);
    EXPECT_EQ(w.options.strictness, 50);
    EXPECT_EQ(w.options.scoreTargets[5], 0xFFFFFFFFu);
    EXPECT_EQ(w.options.teamSize[1], 11);

    // The fixed measures are there; the size-dependent ones wait for make().
    EXPECT_EQ(w.pitch.width, 0);
    EXPECT_EQ(w.pitch.boxWidth, 2112);
    EXPECT_EQ(w.pitch.spare64, 64);
    EXPECT_EQ(w.pitch.boxHalfWidth, 0);

    // Entries 0 to 19 are linked both ways, with -1 ending each direction, while the head is -1.
    EXPECT_EQ(w.timing.splitPrev[0], -1);
    EXPECT_EQ(w.timing.splitPrev[19], 18);
    EXPECT_EQ(w.timing.splitNext[0], 1);
    EXPECT_EQ(w.timing.splitNext[19], -1);
    EXPECT_EQ(w.timing.splitHead, -1);

    EXPECT_EQ(w.match.seqWrite, 1);
    EXPECT_EQ(w.match.seqWords[1], 1);
    EXPECT_EQ(w.match.seqWords[3], 0);
    EXPECT_EQ(w.match.cutSceneFlags, 1u);
    EXPECT_EQ(w.match.foulWord[0], -1);
    EXPECT_EQ(w.match.setPiece[6], 0);
    EXPECT_EQ(w.match.setPiece[7], -1);
    EXPECT_EQ(w.match.skillMoveRow, -1);
    EXPECT_EQ(w.match.scorer, -1);

    EXPECT_EQ(w.ball.boardsOn, 1);
    EXPECT_EQ(w.ball.radius, 5);
    // The pool is all zero until its reset links the free list.
    EXPECT_EQ(w.anim.slots[68].clip, 0);
    EXPECT_EQ(w.anim.freeCount, 0);
    EXPECT_EQ(w.players[kRefereeRow].stateId, 0);
    EXPECT_EQ(w.attrs[43].attrFlags, 0);
}

TEST(World, ResettingARecordRestoresItsDefaults)
{
    auto w = std::make_unique<World>();
    w->match.seqWrite = 4;
    w->match.goals[1] = 3;
    // Sets the period and copies it, so it can be put back after the record is reset.
    const auto keep = w->match.periods[0] = {3, 120, 1, 0};
    w->match = MatchState{};
    w->match.periods[0] = keep;
    EXPECT_EQ(w->match.seqWrite, 1);
    EXPECT_EQ(w->match.goals[1], 0);
    EXPECT_EQ(w->match.periods[0].length, 120);
}

TEST(Pitch, DimensionsBySize)
{
    struct Case {
        int size;
        int32_t width, length;
    };
    // Sizes 0 to 3 have their own measures; 4, 7 and -1 all fall back to size 2.
    const Case cases[] = {
        {0, 4080, 5664}, {1, 3840, 5376}, {2, 3648, 5088}, {3, 3600, 4800},
        {4, 3648, 5088}, {7, 3648, 5088}, {-1, 3648, 5088},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const Pitch p = Pitch::make(c.size);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.length, c.length);
    }
    EXPECT_TRUE(samePitch(Pitch::make(7), Pitch::make(2)));
    EXPECT_TRUE(samePitch(Pitch::make(-1), Pitch::make(2)));
}

TEST(Pitch, DerivedMeasuresOfTheDefaultPitch)
{
    // Derived values truncate: 3648 / 5 is 729.6 and gives 729, 5088 / 5 gives 1017, 5088 / 3
    // gives 1696, and thirdLine is half of that, ±848.
    const Pitch p = Pitch::make(2); // W 3648, L 5088
    EXPECT_EQ(p.outerLength, 7680);
    EXPECT_EQ(p.outerWidth, 5760);
    EXPECT_EQ(p.halfWidth, 1824);
    EXPECT_EQ(p.halfLength, 2544);
    EXPECT_EQ(p.boxLine, 1680);
    EXPECT_EQ(p.goalAreaLine, 2256);
    EXPECT_EQ(p.spotLine, 1968);
    EXPECT_EQ(p.goalLineZ[0], -2544);
    EXPECT_EQ(p.goalLineZ[1], 2544);
    EXPECT_EQ(p.widthFifth, 729);
    EXPECT_EQ(p.lengthFifth, 1017);
    EXPECT_EQ(p.widthQuarter, 912);
    EXPECT_EQ(p.lengthThird, 1696);
    EXPECT_EQ(p.spare432, 432);
    EXPECT_EQ(p.invHalfLength, 25);
    EXPECT_EQ(p.outerHalfWidth, 2880);
    EXPECT_EQ(p.outerHalfLength, 3840);
    EXPECT_EQ(p.entryPoint[0], (Vec3{2544, 0, -80}));
    EXPECT_EQ(p.entryPoint[1], (Vec3{2544, 0, 80}));
    EXPECT_EQ(p.sidePoint[1], (Vec3{1344, 0, 112}));
    EXPECT_EQ(p.spotZ[0], -1968);
    EXPECT_EQ(p.thirdLine[0], -848);
    EXPECT_EQ(p.thirdLine[1], 848);
    EXPECT_EQ(p.boxWidth, 2112);
    EXPECT_EQ(p.goalHalfWidth, 228);
}

TEST(World, ControllerRecordMatchesTheReplayLayout)
{
    // Replays carry this record byte for byte; check a filled one lands where
    // a reader of the file expects each word.
    ControllerState c;
    // Slots start at byte 92, 24 bytes each, with tapCountAtEvent 20 bytes in; queued snapshots
    // start at 356, 12 bytes each, with the field at 8; actionWord sits at 420 of the 424 bytes.
    c.controllerNumber = 3;
    c.slots[7].tapCountAtEvent = 0x11;
    c.queuedSnapshots[3].tapCountAtEvent = 0x22;
    c.actionWord = 0x33;
    uint8_t bytes[424];
    std::memcpy(bytes, &c, sizeof bytes);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[92 + 24 * 7 + 20], 0x11);
    EXPECT_EQ(bytes[356 + 12 * 3 + 8], 0x22);
    EXPECT_EQ(bytes[420], 0x33);
}

TEST(World, AttributeIdIsTheBytePosition)
{
    PlayerAttr a;
    // An attribute's id is its byte offset in PlayerAttr, so id 54 is stored at attrBytes[54 -
    // kAttrFirst]; attrFlags sits at byte 64.
    a.attrBytes[54 - kAttrFirst] = 3;
    a.attrFlags = 0x10;
    uint8_t bytes[sizeof(PlayerAttr)];
    std::memcpy(bytes, &a, sizeof bytes);
    EXPECT_EQ(bytes[54], 3);
    EXPECT_EQ(bytes[64], 0x10);
}
