// Every sequence the player, goalkeeper and team code starts, checked on the
// synthetic tree through the engine's own clip queries: it plays its own
// clip (never a fallback), and that clip carries the marks, contact point,
// root travel and flags its users read.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "fixtures/clip_bands.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_clips.hpp"
#include "sim/anim/anim.hpp"
#include "sim/anim/anim_fixture.hpp"
#include "sim/data/data.hpp"
#include "sim/data/data_tables.hpp"
#include "sim/doubles/headless_run.hpp"

using namespace vd26::sim;
namespace fx = vd26::synthtree;

namespace {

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

std::string describe(const fx::TreeSeq& s)
{
    return std::to_string(s.id) + " (" + s.use->name + ")";
}

// Ticks of a clip from its first key to its last.
int clipTicks(const AnimClip& c)
{
    return ((512 << (c.flags & 1)) * (c.frameCount - 1)) >> 8;
}

TEST(TreeClips, EverySequenceStartedPlaysAClipWithWhatItsUsersRead)
{
    auto w = vd26::sim::testing::animWorld(treeData());
    const AnimData& anim = treeData().animData;
    std::map<uint16_t, const char*> clipOf; // the first entry of an id names its clip
    for (const fx::TreeSeq& s : fx::treeSequences())
        clipOf.emplace(s.id, fx::treeSeqClip(s));

    for (const fx::TreeSeq& s : fx::treeSequences()) {
        SCOPED_TRACE(describe(s));
        const fx::ClipUse& use = *s.use;
        const vd26::fixtures::ClipBand& band = vd26::fixtures::clipBand(use);
        ASSERT_LT(s.id, anim.sequences.size());
        const AnimSeq& seq = anim.sequences[s.id];
        EXPECT_NE(s.id, fx::kTreeFallbackSeq);
        EXPECT_EQ(Anim_resolveId(*w, s.id), s.id) << "plays its own clip, not the fallback";
        if ((use.reads & fx::kReadNoClip) != 0) {
            EXPECT_LT(seq.clip, 0);
            EXPECT_NE(seq.flags & fx::kSeqAlwaysPlayable, 0u);
            EXPECT_EQ(Anim_clipFrames(*w, s.id), 0);
            continue;
        }
        if (seq.clip < 0) {
            // The sequence without a clip, which ends at once, serves its
            // other users only when they read nothing from a clip.
            EXPECT_EQ(use.reads & ~fx::kReadEnds, 0u);
            continue;
        }
        const AnimClip& clip = anim.clips.at(static_cast<size_t>(seq.clip));
        EXPECT_TRUE(clip.loaded);
        EXPECT_TRUE(clip.payload) << "posable";
        if (clipOf[s.id] != nullptr) {
            EXPECT_EQ(clip.name, clipOf[s.id]);
        }
        const int ticks = clipTicks(clip);
        ASSERT_GT(ticks, 0);
        // Marks lie inside the clip.
        for (int mark : {int{clip.mark0}, clip.mark1 - 2, int{clip.mark2}})
            EXPECT_LT(mark, ticks);

        int dist = 0;
        int yaw = 0;
        if ((use.reads & fx::kReadMark0) != 0) {
            EXPECT_GE(Anim_markFrame0(*w, s.id), 0);
            EXPECT_GE(Anim_contactInfo(*w, s.id, 0, 1, kAnimAtMark0, 1, &dist, &yaw), 0);
        }
        if ((use.reads & fx::kReadContact) != 0) {
            const int contact = Anim_markFrame1(*w, s.id);
            EXPECT_GE(contact, 0);
            EXPECT_GE(contact, Anim_markFrame0(*w, s.id)) << "the ball follows before it is met";
        }
        // The contact point where the users read it: at -98 for tackles and
        // saves, at mark 0 for kicks.
        const int at = (use.reads & fx::kReadMark2) != 0 ? kAnimAtMark2 : kAnimAtMark0;
        if ((use.reads & (fx::kReadMark0 | fx::kReadMark2)) != 0) {
            EXPECT_GE(Anim_contactInfo(*w, s.id, 0, 0, at, 1, &dist, &yaw), 0);
            EXPECT_GE(dist, band.minReach);
            EXPECT_LE(dist, band.maxReach);
            const int height = Anim_boneHeightAt(*w, s.id, at);
            EXPECT_GE(height, band.minHeight);
            EXPECT_LE(height, band.maxHeight);
        }
        ASSERT_GE(Anim_contactInfo(*w, s.id, 0, 0, kAnimAtEnd, 0, &dist, &yaw), 0);
        EXPECT_GE(dist, band.minTravel) << "root travel";
        EXPECT_LE(dist, band.maxTravel) << "root travel";

        if ((use.reads & fx::kReadGait) != 0) {
            EXPECT_EQ(seq.flags & fx::kSeqLocomotion, fx::kSeqLocomotion);
        }
        if ((use.reads & fx::kReadLoops) != 0) {
            EXPECT_NE(seq.flags & fx::kSeqLooping, 0u);
        }
        if ((use.reads & fx::kReadEnds) != 0) {
            EXPECT_EQ(seq.flags & fx::kSeqLooping, 0u) << "ends, so the state waiting for it goes on";
        }
    }
}

// The dribbler follows a ball farther out than 66, and one coming back to
// him farther out than 47; in between he touches it, turning with it through
// the row of the skill table his new heading falls in. A touch rolls the ball
// to its clip's contact point at mark 0, where his foot takes it on: that
// reach lies in the band he touches a ball in (nearer, the touch pulls a ball
// back; farther, it throws the ball away), on the line he leaves on, and the
// clip's own yaw turns him onto that line.
TEST(TreeClips, EveryDribbleTouchMeetsTheBallOnHisNewLineWhereHeTouchesIt)
{
    constexpr int kFollowsBeyond = 66;
    constexpr int kFollowsComingBackBeyond = 47;
    // The new headings, relative to his facing (10-bit, signed), the
    // dribbler hands to each row; row 0 runs straight on.
    struct Turn {
        size_t row;
        int lo, hi;
    };
    constexpr Turn kTurns[] = {{0, -8, 8}, {1, -341, -200}, {2, 200, 341}, {3, -511, -342}, {4, 342, 512}};
    auto w = vd26::sim::testing::animWorld(treeData());
    const auto touches = [&](const SeqTable& table, bool turnsWithTheClip) {
        for (const Turn& t : kTurns)
            for (const uint16_t id : table[t.row]) {
                if (id == kNoSkillMove)
                    continue;
                SCOPED_TRACE("row " + std::to_string(t.row) + ", sequence " + std::to_string(id));
                int reach = 0;
                int yaw = 0;
                ASSERT_GE(Anim_contactInfo(*w, id, 0, 0, kAnimAtMark0, 1, &reach, &yaw), 0);
                EXPECT_GT(reach, kFollowsComingBackBeyond);
                EXPECT_LE(reach, kFollowsBeyond);
                if (!turnsWithTheClip)
                    continue;
                EXPECT_GE(yaw, t.lo) << "the ball met on his new line";
                EXPECT_LE(yaw, t.hi) << "the ball met on his new line";
                const int end = Anim_yawAt(*w, id, kAnimAtEnd);
                EXPECT_GE(end, t.lo) << "the clip turns him onto it";
                EXPECT_LE(end, t.hi) << "the clip turns him onto it";
            }
    };
    touches(kInitialSkillMoves, true);
    // The second table's tricks turn the ball by the push the move gives it.
    touches(kInitialSkillMovesAlt, false);
}

TEST(TreeClips, StartingASequencePlaysItAndAMissingClipShows)
{
    const MatchData& data = treeData();
    auto w = vd26::sim::testing::animWorld(data);
    constexpr int kRow = 3;
    Anim_init(*w, kRow, true);
    for (const fx::TreeSeq& s : fx::treeSequences()) {
        if ((s.use->reads & fx::kReadGait) != 0)
            continue; // the engine puts the gait it chooses in their place
        SCOPED_TRACE(describe(s));
        w->players[kRow].animSeq = 0;
        EXPECT_EQ(Anim_start(*w, kRow, s.id, 0, 0), s.id);
        if ((s.use->reads & fx::kReadNoClip) == 0) {
            EXPECT_EQ(w->players[kRow].animSeq - 1, s.id);
        } else {
            EXPECT_EQ(w->players[kRow].animSeq - 1, 358) << "ended at once and chained to standing";
        }
    }

    // Every sequence falls back to one nobody starts, which stands.
    for (size_t id = 0; id < data.animData.sequences.size(); ++id)
        EXPECT_EQ(data.animData.sequences[id].fallback, id == fx::kTreeFallbackSeq ? 358 : fx::kTreeFallbackSeq);
    EXPECT_EQ(Anim_resolveId(*w, fx::kTreeFallbackSeq), fx::kTreeFallbackSeq);
    MatchData broken = data;
    const int tackle = 374;
    broken.animData.clips.at(static_cast<size_t>(broken.animData.sequences[tackle].clip)).loaded = false;
    auto v = vd26::sim::testing::animWorld(broken);
    Anim_init(*v, kRow, true);
    EXPECT_EQ(Anim_start(*v, kRow, tackle, 0, 0), fx::kTreeFallbackSeq);
}

TEST(TreeClips, MirroredSidesOfAGoalkeeperMoveReachOppositeWays)
{
    auto w = vd26::sim::testing::animWorld(treeData());
    int distA = 0, yawA = 0, distB = 0, yawB = 0;
    ASSERT_GE(Anim_contactInfo(*w, 179, 0, 0, kAnimAtMark2, 1, &distA, &yawA), 0);
    ASSERT_GE(Anim_contactInfo(*w, 180, 0, 0, kAnimAtMark2, 1, &distB, &yawB), 0);
    EXPECT_EQ(distA, distB);
    EXPECT_EQ(yawA, -yawB);
    EXPECT_NE(yawA, 0);
}

// The whole-match run counts the starts that fell back: none on the tree, and
// every one once a clip the players start is missing.
TEST(TreeClips, WholeMatchCountsFallbackStarts)
{
    auto data = std::make_unique<MatchData>();
    std::string why;
    ASSERT_TRUE(headless::loadTreeData(*data, vd26::fixtures::sharedTree(), 0, 1, why)) << why;
    Options options = headless::defaultOptions();
    options.halfMinutes = 1;
    const headless::Result played = headless::runMatch(*data, options, 11898, 2000000);
    EXPECT_TRUE(played.finished);
    EXPECT_EQ(played.fallbackStarts, 0);
    std::set<int> listed;
    for (const fx::TreeSeq& s : fx::treeSequences())
        listed.insert(s.id);
    for (int seq : played.sequencesPlayed)
        EXPECT_TRUE(listed.count(seq)) << seq << " was played but is not in the clip table";

    data->animData.sequences[358].clip = -1; // standing, which every player starts in
    const headless::Result broken = headless::runMatch(*data, options, 11898, 600);
    EXPECT_GE(broken.fallbackStarts, kRowCount);
}

} // namespace
