// The engine on the synthetic tree's animation data, loaded by the game's
// loader: locomotion by speed and turn, a kick clip's contact, the posed
// skeleton.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "sim/anim/anim.hpp"
#include "sim/anim/anim_detail.hpp"
#include "sim/anim/anim_fixture.hpp"
#include "sim/doubles/seam_calls.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::testing;
using ::testing::ElementsAre;

constexpr int kRow = 7;
constexpr int kPass = 5; // plays the tree's PASS clip

MatchData const& treeData()
{
    static const MatchData data = [] {
        MatchData d;
        std::string why;
        if (!loadMatchAnimData(d, vd26::fixtures::sharedTree(), &why))
            ADD_FAILURE() << why;
        return d;
    }();
    return data;
}

TEST(AnimOnTree, GaitFollowsSpeedAndTurn)
{
    // Locomotion follows the heading, is moved by the player's motion and
    // loops; clips with a mark are phase-matched.
    for (const auto& row : treeData().locomotion)
        for (const LocomotionEntry& e : row)
            EXPECT_EQ(treeData().animData.sequences[e.seq].flags & 0x20007u, 0x20007u) << e.seq;
    auto w = animWorld(treeData());
    PlayerState& p = w->players[kRow];
    Anim_init(*w, kRow, true);
    struct Step {
        const char* what;
        int speed, turnClass, gait;
    };
    const Step steps[] = {
        {"stand", 0, 0, 0},
        {"walk", 0x10000, 0, 1},
        {"jog, once the walk's hold is over", 0x30000, 0, 2},
        {"run", 0x50000, 0, 3},
        {"sprint", 0x90000, 0, 4},
        {"turn with the heading right of the facing", 0x90000, 1, 8},
    };
    std::vector<int> played;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        p.velocity.speed = s.speed;
        p.turnClass = s.turnClass;
        for (int t = 0; t < 60 && !(p.skillDir == s.gait && p.animSeq - 1 == w->matchData->locomotion[0][s.gait].seq);
             ++t)
            frame(*w, kRow, 1);
        EXPECT_EQ(p.skillDir, s.gait);
        if (played.empty() || played.back() != p.animSeq - 1)
            played.push_back(p.animSeq - 1);
    }
    EXPECT_THAT(played, ElementsAre(358, 442, 235, 324, 357, 329));
    // Every player holds at most two slots.
    EXPECT_GE(w->anim.freeCount, kAnimSlots - 2);
}

TEST(AnimOnTree, KickMeetsTheBallWhenTheQueryPredicts)
{
    auto w = animWorld(treeData());
    w->players[kRow].pos = {40, 0, -30};
    Anim_init(*w, kRow, true);
    frame(*w, kRow, 3);
    int dist = 0;
    int yaw = 0;
    const int contactTicks = Anim_contactInfo(*w, kPass, 0, 0, kAnimAtContact, 1, &dist, &yaw);
    ASSERT_GT(contactTicks, 0);
    ASSERT_GT(dist, 0);

    doubles::clearSeamCalls();
    const uint32_t startTick = w->timing.tickCount;
    w->ball.possessor = kRow;
    w->ball.pendingKicker = kRow;
    w->shared.currentRow = kRow;
    Anim_start(*w, kRow, kPass, 0, 0);
    int contactAt = -1;
    for (int t = 0; t < 20; ++t) {
        frame(*w, kRow, 1);
        if (contactAt < 0 && w->ball.pendingKicker == -1)
            contactAt = static_cast<int>(w->timing.tickCount);
    }
    EXPECT_TRUE(doubles::seamCalls().empty());
    EXPECT_EQ(contactAt, static_cast<int>(startTick) + contactTicks) << "the contact hook ends the pending kick";
    // The first mark lets the ball follow the kicking foot: at the contact
    // tick it is where the clip's contact point is then, from where the
    // root started (1/16 units; heights below 8 are the turf).
    const AnimData& anim = treeData().animData;
    const AnimClip& clip = anim.clips.at(static_cast<size_t>(anim.sequences[kPass].clip));
    const auto& first = clip.rootTrack.front();
    const auto& met = clip.rootTrack.at(static_cast<size_t>(contactTicks / 2));
    const int height = met[7] < 128 ? 0 : (met[7] >> 4) - 8;
    EXPECT_EQ(w->ball.dribbleTarget, (Vec3{40 + ((met[6] - first[3]) >> 4), height, -30 + ((met[8] - first[5]) >> 4)}));
    // The clip ends and chains to standing.
    EXPECT_EQ(w->players[kRow].animSeq - 1, 358);
}

TEST(AnimOnTree, SkeletonPosesTheRigOrStands)
{
    auto w = animWorld(treeData());
    PlayerState& p = w->players[kRow];
    p.pos = {100, 0, 200};
    p.facing = 256;
    Anim_start(*w, kRow, kPass, 0, 0);
    frame(*w, kRow, 3);
    Vec3 posed[kBodyPoints];
    Anim_evalSkeleton(*w, kRow, posed);
    // Centred on the player: point 0 stands on his position.
    EXPECT_EQ(posed[0].x, 100 << 16);
    EXPECT_EQ(posed[0].z, 200 << 16);

    // Without the rig: the standing figure, which ignores the facing.
    MatchData noRig;
    noRig.animData = treeData().animData;
    auto v = animWorld(noRig);
    v->players[kRow].pos = {100, 0, 200};
    v->players[kRow].facing = 256;
    Anim_start(*v, kRow, kPass, 0, 0);
    Vec3 standing[kBodyPoints];
    Anim_evalSkeleton(*v, kRow, standing);
    EXPECT_EQ(standing[3], (Vec3{100 << 16, 84 << 16, 200 << 16}));
    EXPECT_EQ(standing[12], (Vec3{89 << 16, 3 << 16, 211 << 16}));
    EXPECT_NE(std::vector<Vec3>(posed, posed + kBodyPoints), std::vector<Vec3>(standing, standing + kBodyPoints));

    // A clip without its decoded payload stands too, and so does one the rig
    // refuses (a joint without rotation).
    for (const bool dropPayload : {true, false}) {
        SCOPED_TRACE(dropPayload ? "no payload" : "zero quaternion");
        MatchData broken;
        broken.animData = treeData().animData;
        broken.playerRig = treeData().playerRig;
        broken.playerRigLoaded = true;
        for (AnimClip& c : broken.animData.clips) {
            if (dropPayload || !c.payload) {
                c.payload.reset();
                continue;
            }
            auto copy = std::make_shared<vd26::formats::AnimClip>(*c.payload);
            for (auto& key : copy->frames)
                for (size_t k = 0; k < 4; ++k)
                    key[24 + k] = 0; // joint 1's quaternion
            c.payload = copy;
        }
        auto u = animWorld(broken);
        u->players[kRow].pos = {100, 0, 200};
        Anim_start(*u, kRow, kPass, 0, 0);
        Vec3 bare[kBodyPoints];
        Anim_evalSkeleton(*u, kRow, bare);
        EXPECT_EQ(std::vector<Vec3>(bare, bare + kBodyPoints), std::vector<Vec3>(standing, standing + kBodyPoints));
    }
}

TEST(AnimOnTree, SkeletonBlendsOnlyBetweenTheEnds)
{
    auto w = animWorld(treeData());
    Anim_init(*w, kRow, true);
    frame(*w, kRow, 2);
    Anim_start(*w, kRow, kPass, 0, 0);
    AnimInstance& now = instanceOf(*w, kRow);
    ASSERT_NE(now.older, 0) << "the kick blends in over standing";
    auto points = [&] {
        std::vector<Vec3> out(kBodyPoints);
        Anim_evalSkeleton(*w, kRow, out.data());
        return out;
    };
    const int older = now.older;
    now.older = 0;
    const auto alone = points();
    now.older = older;
    for (const int weight : {0, 0x10000}) {
        now.weight = weight;
        EXPECT_EQ(points(), alone) << weight;
    }
    now.weight = 0x4000;
    EXPECT_NE(points(), alone);
}

TEST(AnimOnTree, PosedBodyHasTheStandingFigureSize)
{
    // Every player clip of the tree posed by the rig at its first key, one
    // sequence each: the head and the pelvis stand where the standing figure
    // has them (84 and 45 units up), or the head lower for the clips that
    // begin crouched (a slide, the goalkeeper ready to save or throw) or
    // lying.
    constexpr int kHead = 3;
    constexpr int kPelvis = 0;
    constexpr int kNear = 3; // units
    const std::set<std::string> kLow = {"SLIDE",   "LIE",    "GETUP",    "KRISE", "KCATCH",  "KDIVELO", "KDIVEHI",
                                         "KDIVEFAR", "KTIP", "KSMOTHER", "KCLAIM", "KGATHER", "KTHROW"};
    MatchData data;
    data.animData.clips = treeData().animData.clips;
    data.playerRig = treeData().playerRig;
    data.playerRigLoaded = treeData().playerRigLoaded;
    ASSERT_TRUE(data.playerRigLoaded);
    auto& seqs = data.animData.sequences;
    for (size_t c = 0; c < data.animData.clips.size(); ++c) {
        AnimSeq s;
        s.clip = static_cast<int32_t>(c);
        s.wordA = s.fallback = static_cast<AnimSeqId>(c);
        seqs.push_back(s);
    }
    std::set<std::string> lowSeen;
    int posed = 0;
    for (size_t c = 0; c < data.animData.clips.size(); ++c) {
        const AnimClip& clip = data.animData.clips[c];
        if (!clip.payload)
            continue;
        SCOPED_TRACE(clip.name);
        auto w = animWorld(data);
        w->players[kRow].pos = {300, 0, -200};
        Anim_start(*w, kRow, static_cast<int>(c), 0, 0);
        Vec3 body[kBodyPoints];
        Anim_evalSkeleton(*w, kRow, body);
        const int head = body[kHead].y >> 16;
        const int pelvis = body[kPelvis].y >> 16;
        ++posed;
        if (kLow.count(clip.name)) {
            lowSeen.insert(clip.name);
            EXPECT_LT(head, 84 - kNear);
            EXPECT_LE(pelvis, 45 + kNear);
        } else {
            EXPECT_NEAR(head, 84, kNear);
            EXPECT_NEAR(pelvis, 45, kNear);
        }
    }
    EXPECT_GT(posed, 20);
    EXPECT_EQ(lowSeen, kLow) << "every low clip is in the tree";
}

} // namespace
