// The goalkeeper move table built from the synthetic tree's save clips: every
// record has a contact, and the moves cover every band and column of the goal
// mouth.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "keeper_fixture.hpp"
#include "sim/anim/anim.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::keeper;
using namespace vd26::sim::testing;

TEST(KeeperTree, SaveClipsCoverTheGoalMouth)
{
    auto w = keeperWorld(treeData());
    std::set<int> cells9;
    std::set<int> cells15;
    for (int s = kFirstDive; s <= kLastDive; ++s) {
        SCOPED_TRACE(s);
        if (diveI32(*w, s, dive::clipA) >= 100) { // the smothers under 100 keep kick clips
            EXPECT_GT(diveI16(*w, s, dive::contactTicks), 0);
            // A contact event would let a caught ball go on its way.
            if (s < 0x22B) {
                EXPECT_LT(Anim_markFrame1(*w, diveI32(*w, s, dive::clipA)), 0);
            }
        }
        // Clip A is the one he plays for a ball on his left: it reaches
        // there. (The moves without hands share their ids with outfield
        // clips in this tree.)
        if (s < 0x22B && diveI32(*w, s, dive::clipA) != diveI32(*w, s, dive::clipB)) {
            EXPECT_LT(diveI16(*w, s, dive::contactYawA), 0);
            EXPECT_GT(diveI16(*w, s, dive::contactYawB), 0);
        }
        EXPECT_EQ(diveI32(*w, s, dive::clipA), Anim_resolveId(*w, diveI32(*w, s, dive::clipA)));
        cells9.insert(diveByte(*w, s, dive::cell9));
        cells9.insert(diveByte(*w, s, dive::cell9Mirror));
        cells15.insert(diveByte(*w, s, dive::cell15));
        cells15.insert(diveByte(*w, s, dive::cell15Mirror));
    }
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(cells9.count(3 * band + column + 1)) << "9-cell column " << column;
    }
    for (int column = 0; column < 5; ++column)
        EXPECT_TRUE(cells15.count(column + 1) || cells15.count(5 + column + 1) || cells15.count(10 + column + 1))
            << "15-cell column " << column;
    for (int s = kFirstShot; s < kFirstShot + kShotCount; ++s)
        EXPECT_GT(tabI16(*w, shotRecord(s) + shot::contactTicks), 0) << s;
    EXPECT_GT(tabI16(*w, kLowOffset + low::contactTicks), 0);
    EXPECT_GT(tabI16(*w, kRushOffset + rush::contactTicks), 0);
    EXPECT_EQ(tabI16(*w, kRushOffset + rush::contactYawB), -tabI16(*w, kRushOffset + rush::contactYawA))
        << "clip B mirrors clip A";
}

} // namespace
