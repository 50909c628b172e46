/*
 * Tests how animation sequence tables and clip archives are loaded into match data. Most tests use
 * AnimTree to write a sequence table and a clip archive with the fixture writers, call
 * loadMatchAnimData, and then check clips, marks, locomotion speeds and skill-move tables.
 * clipBytes builds clips whose root moves a fixed stride per key, so root tracks and speeds come
 * out to known numbers. setLe16 and keyBlock damage those bytes in place. Failing loads must leave
 * the MatchData they were given unchanged. The last test loads a whole shared fixture tree,
 * including team sheets and formation tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "synthtree/aiseqs_writer.hpp"
#include "synthtree/anim_writer.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/tree.hpp"
#include "synthtree/tree_clips.hpp"
#include "synthtree/tree_matchdata.hpp"
#include "sim/data/data.hpp"

using namespace vd26::sim;
namespace fx = vd26::synthtree;
using testing::HasSubstr;

namespace {

// The sequence id used as the standing entry: the loader is expected to place it in
// locomotion[0][0], and the locomotion tests check for it there.
constexpr uint16_t kStand = 358;

// A player clip whose root steps `stride` (1/16 unit) along z per key.
std::vector<uint8_t> clipBytes(size_t keys, int32_t stride, int16_t mark0 = -1, int16_t mark1 = -1,
                               uint16_t flags = 0)
{
    // The triplet and quaternion counts are passed to writeAnim unchanged; only the frames, marks
    // and flags vary between tests.
    fx::AnimSpec spec;
    spec.triplets = 5;
    spec.quaternions = 14;
    spec.mark0 = mark0;
    spec.mark1 = mark1;
    spec.flags = flags;
    for (size_t k = 0; k < keys; ++k) {
        auto key = fx::playerKey();
        // Channel 5 is the one the loader copies into the root track: with stride 3, key 3 holds
        // 9, which DamagedClipsAreNotLoaded reads back as rootTrack[3][5].
        key[5] = stride * static_cast<int32_t>(k);
        spec.frames.push_back(std::move(key));
    }
    return fx::writeAnim(spec);
}

void setLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t v)
{
    // Little-endian, low byte first: 0x1234 writes 0x34 at `at` and 0x12 at `at + 1`. The caller
    // must keep `at + 1` inside the vector.
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Offset of key block k of an ANIM clip.
size_t keyBlock(const std::vector<uint8_t>& bytes, size_t k)
{
    // The 16-bit little-endian word at offset 2 is the offset of block 0. Each block starts with
    // its own 16-bit length, and the loop adds that length k times to reach block k.
    size_t at = bytes[2] | bytes[3] << 8;
    for (; k > 0; --k)
        at += bytes[at] | bytes[at + 1] << 8;
    return at;
}

// Returns the first index holding `name`, so with duplicate names it always finds the earlier
// entry. It throws when the name is absent, which fails the calling test.
size_t clipIndex(const fx::AiSeqTable& table, const std::string& name)
{
    for (size_t i = 0; i < table.clipNames.size(); ++i)
        if (table.clipNames[i] == name)
            return i;
    throw std::logic_error("no clip " + name);
}

// A tree holding only a sequence table and a clip archive of the given members.
struct AnimTree {
    vd26::fixtures::TempDir dir;
    // Starts from the fixture's full table, so the locomotion and skill ids the loader looks up
    // are present unless a test removes them.
    fx::AiSeqTable table = fx::syntheticSeqTable();
    // Archive members as (name, bytes), written in this order; the order decides which of several
    // same-named clips each member fills.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;

    // Points sequence `id` at a clip that the table names `name` (added when new).
    void useClip(uint16_t id, const std::string& name)
    {
        // Linear search for the first clip with this name; when none is found, i ends at size()
        // and the name is appended.
        size_t i = 0;
        while (i < table.clipNames.size() && table.clipNames[i] != name)
            ++i;
        if (i == table.clipNames.size())
            table.clipNames.push_back(name);
        // The record index is not range-checked, so `id` must lie below table.records.size().
        table.records[id].clip = static_cast<int32_t>(i);
    }

    std::filesystem::path write()
    {
        fx::TreeBuilder tree(dir / "tree");
        fx::BigWriter big;
        for (const auto& [name, bytes] : members)
            big.add(name, bytes);
        // Only these two files are written; the paths are the ones loadMatchAnimData looks for
        // under the returned root.
        tree.file("COMMON/ANIM.MO", big.build());
        tree.file("COMMON/AISEQS.TBI", fx::writeAiSeqs(table));
        return tree.root();
    }

    MatchData load()
    {
        MatchData data;
        std::string why;
        // A failed load fails the test but still returns the data, so later expectations report
        // what went wrong.
        EXPECT_TRUE(loadMatchAnimData(data, write(), &why)) << why;
        return data;
    }

    const AnimClip& clip(const MatchData& data, const std::string& name) const
    {
        // Clips are indexed in table-name order, so the name is turned into its table index first;
        // `at` throws if the loader produced fewer clips.
        return data.animData.clips.at(clipIndex(table, name));
    }
};

TEST(AnimSeqTable, ParsesRecordsAndNames)
{
    fx::AiSeqTable t;
    t.clipNames = {"WALK", "ABCDEFGHIJKL", "", "AFTER"};
    t.records.resize(5);
    // The fifth value sets the record's clip index to 1 and the empty optional leaves its raw
    // reference unset, so the writer derives the reference from the index.
    t.records[0] = {1, 2, 3, 4, 1, std::nullopt, 5, 6, 0x8001};
    t.records[1].clip = 2;                               // the empty entry ended the list
    t.records[2].clipRef = fx::aiSeqClipRef(t, 0) + 1;   // not on an entry
    t.records[3].clipRef = fx::aiSeqNameTable(t) - 24;   // before the table
    t.records[4].clip = 0;

    AnimData anim;
    // Only names before the first empty one count, so "AFTER" is dropped and two clips remain.
    ASSERT_TRUE(parseAnimSeqTable(anim, fx::writeAiSeqs(t)));
    ASSERT_EQ(anim.clips.size(), 2u);
    EXPECT_EQ(anim.clips[0].name, "WALK");
    // Names are cut to 10 characters: the 12-character "ABCDEFGHIJKL" becomes "ABCDEFGHIJ".
    EXPECT_EQ(anim.clips[1].name, "ABCDEFGHIJ");
    // A clip named in the table but not yet read from the archive starts unloaded, with mark0 at
    // -1.
    EXPECT_FALSE(anim.clips[1].loaded);
    EXPECT_EQ(anim.clips[1].mark0, -1);
    ASSERT_EQ(anim.sequences.size(), 5u);
    const AnimSeq& s = anim.sequences[0];
    EXPECT_EQ(std::tuple(s.wordA, s.wordB, s.fallback, s.wordC, s.clip, s.markA, s.markB, s.flags),
              std::tuple(1, 2, 3, 4, 1, 5, 6, 0x8001u));
    // A reference to the ending empty name, to a spot between entries, or to a spot before the
    // name table gives clip -1. A reference that points at an entry keeps its index.
    EXPECT_EQ(anim.sequences[1].clip, -1);
    EXPECT_EQ(anim.sequences[2].clip, -1);
    EXPECT_EQ(anim.sequences[3].clip, -1);
    EXPECT_EQ(anim.sequences[4].clip, 0);
}

TEST(AnimSeqTable, RefusesTablesShorterThanTheirCounts)
{
    fx::AiSeqTable t;
    t.clipNames = {"WALK"};
    t.records.resize(3);
    const auto good = fx::writeAiSeqs(t);
    auto recordsPastEnd = good;
    // The record count is in byte 0.
    recordsPastEnd[0] = 60; // 60 records of 20 bytes do not fit
    auto namesPastEnd = good;
    // The word at offset 4 places the name table one byte past the end of the file.
    setLe16(namesPastEnd, 4, static_cast<uint16_t>(good.size() + 1));
    auto hugeCount = good;
    // All four leading bytes set to 0xFF make the counts too large for any real file.
    for (size_t i = 0; i < 4; ++i)
        hugeCount[i] = 0xFF;
    const std::vector<std::vector<uint8_t>> cases = {
        std::vector<uint8_t>(good.begin(), good.begin() + 7), recordsPastEnd, namesPastEnd, hugeCount};

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        AnimData anim;
        // The pre-filled sequence is the marker: a refused table must not clear or resize the
        // existing data.
        anim.sequences.resize(1);
        anim.sequences[0].wordA = 77;
        EXPECT_FALSE(parseAnimSeqTable(anim, cases[i]));
        ASSERT_EQ(anim.sequences.size(), 1u);
        EXPECT_EQ(anim.sequences[0].wordA, 77);
    }
}

TEST(MatchAnimData, MissingFilesLeaveTheDataAlone)
{
    // Each pass writes exactly one of the two required files, so the other one is always missing.
    for (const char* present : {"COMMON/AISEQS.TBI", "COMMON/ANIM.MO"}) {
        SCOPED_TRACE(present);
        vd26::fixtures::TempDir dir;
        fx::TreeBuilder tree(dir / "tree");
        tree.text(present, "x");
        MatchData data;
        data.animData.sequences.resize(3);
        std::string why;
        EXPECT_FALSE(loadMatchAnimData(data, tree.root(), &why));
        EXPECT_THAT(why, HasSubstr("not found under " + tree.root().string()));
        // The sequences already there and the default locomotion entry (seq 0) stay as they were
        // when the load fails.
        EXPECT_EQ(data.animData.sequences.size(), 3u);
        EXPECT_EQ(data.locomotion[0][0].seq, 0);
    }
}

TEST(MatchAnimData, MatchesMembersToClipsByBaseName)
{
    AnimTree t;
    // Appended after the fixture's own names; clipIndex of "ABCDEFGHI" gives the first of them,
    // and the checks below reach the rest by adding to it.
    t.table.clipNames.insert(t.table.clipNames.end(), {"ABCDEFGHI", "ABCDEFGHIJ", "TWIN", "TWIN", "Short", "NoKeys"});
    t.members = {
        {"some/dir\\abcdefghijk.anm", clipBytes(3, 0)}, // 11 characters: only the 10-character name
        {"Twin.ANM", clipBytes(4, 0)},
        {"x/TWIN.one.two", clipBytes(5, 0)},
        {"SHORT.ANM", std::vector<uint8_t>(17, 0)},
        {"nokeys.anm", clipBytes(0, 0)},
        {"UNKNOWN.ANM", clipBytes(2, 0)},
    };
    const MatchData data = t.load();
    const auto& clips = data.animData.clips;
    const size_t first = clipIndex(t.table, "ABCDEFGHI");
    // An 11-character member name is cut to 10, so it matches only "ABCDEFGHIJ" and never the
    // 9-character name.
    EXPECT_FALSE(clips[first].loaded);
    EXPECT_TRUE(clips[first + 1].loaded);
    EXPECT_EQ(clips[first + 1].frameCount, 3);
    EXPECT_EQ(clips[first + 1].rootTrack.size(), 3u);
    ASSERT_TRUE(clips[first + 1].payload);
    EXPECT_EQ(clips[first + 1].payload->keyCount, 3);
    // Matching ignores case and the directory, and stops the base name at the first dot:
    // "x/TWIN.one.two" is the second member named TWIN and fills the second TWIN clip.
    EXPECT_EQ(clips[first + 2].frameCount, 4) << "members fill same-named clips in archive order";
    EXPECT_EQ(clips[first + 3].frameCount, 5);
    // The member named UNKNOWN.ANM matches no table name; no check reads it.
    EXPECT_FALSE(clips[first + 4].loaded) << "17 bytes";
    EXPECT_TRUE(clips[first + 5].loaded) << "no keys";
    EXPECT_TRUE(clips[first + 5].rootTrack.empty());
}

TEST(MatchAnimData, DamagedClipsAreNotLoaded)
{
    AnimTree t;
    t.table.clipNames.insert(t.table.clipNames.end(), {"CUT", "BADMAGIC", "ZEROBLOCK"});
    auto cut = clipBytes(4, 3, 6, 8);
    // keyBlock(cut, 3) is where the fourth key starts, so only three whole keys remain.
    cut.resize(keyBlock(cut, 3) + 19); // the last key's base channels end one byte early
    auto badMagic = clipBytes(4, 3, 6, 8);
    badMagic[0] = 0x7F;
    auto zeroBlock = clipBytes(4, 3);
    // Block 0's length is set to zero.
    setLe16(zeroBlock, keyBlock(zeroBlock, 0), 0);
    t.members = {{"CUT", cut}, {"BADMAGIC", badMagic}, {"ZEROBLOCK", zeroBlock}};
    const MatchData data = t.load();

    const AnimClip& c = t.clip(data, "CUT");
    EXPECT_FALSE(c.loaded);
    // The header is read before the key blocks, so frameCount keeps the claimed 4 and the track
    // holds the three keys that were read.
    EXPECT_EQ(c.frameCount, 4) << "header words stay written";
    EXPECT_EQ(c.rootTrack.size(), 3u);

    const AnimClip& b = t.clip(data, "BADMAGIC");
    EXPECT_FALSE(b.loaded) << "a clip that does not parse is not played";
    EXPECT_FALSE(b.payload);
    EXPECT_EQ(b.rootTrack.size(), 4u);
    // The root track is still read from a clip whose magic byte is wrong: key 3 with stride 3
    // gives 9. The marks are read too.
    EXPECT_EQ(b.rootTrack[3][5], 9);
    EXPECT_EQ(std::tuple(b.mark0, b.mark1), std::tuple(6, 8));

    EXPECT_FALSE(t.clip(data, "ZEROBLOCK").loaded);
}

TEST(MatchAnimData, ClampsMarksToTheClip)
{
    AnimTree t;
    struct Case {
        int16_t mark0, mark1;
        uint16_t markA, markB;
        uint16_t wantA, wantB;
        bool hasMark;
    };
    // Each clip has 11 keys at 512 time units per key step: 5120 units, 20 ticks. With no marks,
    // markA and markB above 10 come down to 10 (case 0); 7 and 9 stay (case 4). hasMark is set
    // when the clip has a mark0 or mark1 of 0 or more.
    const Case cases[] = {
        {-1, -1, 15, 13, 10, 10, false},
        {30, -1, 40, 3, 30, 3, true},
        {30, -1, 15, 3, 15, 3, true},
        {-1, 25, 15, 30, 10, 22, true}, // a contact inside the clip bounds the second mark
        {-1, -1, 7, 9, 7, 9, false}, // within half the clip: untouched
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "MARK" + std::to_string(i);
        const auto id = static_cast<uint16_t>(10 + i);
        // Records 10 to 14 each get their own clip, so the cases do not share marks.
        t.useClip(id, name);
        t.table.records[id].markA = cases[i].markA;
        t.table.records[id].markB = cases[i].markB;
        t.members.emplace_back(name, clipBytes(11, 0, cases[i].mark0, cases[i].mark1));
    }
    // Always playable, although its clip's member is missing.
    t.useClip(20, "ABSENT");
    // Flagged always playable, so the sequence is measured and clamped even though its archive
    // member is absent.
    t.table.records[20].flags = kSeqAlwaysPlayable;
    t.table.records[20].markA = 500;
    const MatchData data = t.load();

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const AnimSeq& s = data.animData.sequences[10 + i];
        EXPECT_EQ(s.markA, cases[i].wantA);
        EXPECT_EQ(s.markB, cases[i].wantB);
        EXPECT_EQ((s.flags & kSeqClipHasMark) != 0, cases[i].hasMark);
    }
    // No keys: the clip spans -512 time units, below mark 0 (-1), which the mark
    // takes with bit 0 cleared.
    EXPECT_EQ(data.animData.sequences[20].markA, 0xFFFE);
}

TEST(MatchAnimData, MeasuresLocomotionSpeed)
{
    AnimTree t;
    t.useClip(kStand, "MEASURED");
    // Every record falls back to the measured stand, so a locomotion entry whose own clip is not
    // loaded resolves to kStand.
    for (auto& r : t.table.records)
        r.fallback = kStand;
    // Six keys at 32 per key step: 5 × 32 = 160 sixteenths, 10 units. Five steps of 512 time units
    // make 2560 units, 10 ticks. (10 × 65536 / 10) >> 5 gives the 2048 checked below.
    t.members = {{"MEASURED.ANM", clipBytes(6, 32)}}; // 10 units over 10 ticks
    const MatchData data = t.load();
    EXPECT_EQ(data.locomotion[0][0].seq, kStand);
    EXPECT_EQ(data.locomotion[0][0].speed, 2048);
    // Walk (442) has no clip here and falls back to the measured stand.
    EXPECT_EQ(data.locomotion[0][1].seq, kStand);
    EXPECT_EQ(data.locomotion[0][1].speed, 2048);
    EXPECT_EQ(data.locomotionTurnNeg[0][1], kStand);
}

TEST(MatchAnimData, SpeedOfAClipLongEnoughToWrapTheDivisorIsZero)
{
    for (const uint16_t flags : {0, 1}) {
        SCOPED_TRACE(flags);
        AnimTree t;
        t.useClip(kStand, "LONG");
        t.table.records[kStand].flags |= kSeqAlwaysPlayable;
        // The header claims 2^15 + 1 keys (2^14 + 1 at 4 ticks a key): 2^24 time
        // units, which times 256 is 2^32. Only one key is stored.
        auto bytes = clipBytes(2, 16, -1, -1, flags);
        // Offset 6 holds the key count. Flag bit 0 doubles the time per key to 1024 units, so
        // 16385 keys reach the same 2^24 units that 32769 keys reach at 512.
        setLe16(bytes, 6, flags ? 16385 : 32769);
        t.members = {{"LONG", bytes}};
        const MatchData data = t.load();
        EXPECT_FALSE(t.clip(data, "LONG").loaded);
        EXPECT_EQ(data.locomotion[0][0].seq, kStand);
        // The wrapped divisor yields speed 0 instead of a division by zero. The clip is not
        // loaded, yet it is still measured because of the always-playable flag.
        EXPECT_EQ(data.locomotion[0][0].speed, 0);
    }
}

TEST(MatchAnimData, AlwaysPlayableSequenceIsMeasuredFromAnUnloadedClip)
{
    AnimTree t;
    t.useClip(kStand, "CUT");
    t.table.records[kStand].flags |= kSeqAlwaysPlayable;
    auto cut = clipBytes(6, 32); // six keys claimed, the last one cut short
    // keyBlock(cut, 5) is the sixth key, and 19 bytes of it are kept, so five keys are read while
    // the header still claims six (10 ticks).
    cut.resize(keyBlock(cut, 5) + 19);
    t.members = {{"CUT.ANM", cut}};
    const MatchData data = t.load();
    const AnimClip& clip = t.clip(data, "CUT");
    EXPECT_FALSE(clip.loaded);
    // The fifth key sits at 4 × 32 = 128 sixteenths, 8 units, which gives the expected speed of (8
    // × 65536 / 10) >> 5 = 1638.
    ASSERT_EQ(clip.rootTrack.size(), 5u);
    EXPECT_EQ(data.locomotion[0][0].seq, kStand) << "playable by its flag alone";
    // The sample at the clip's end holds the fifth key: 8 units over 10 ticks.
    EXPECT_EQ(data.locomotion[0][0].speed, (8 * 65536 / 10) >> 5);
}

TEST(MatchAnimData, SkillMovesNeverNameLocomotion)
{
    AnimTree t;
    t.members = {{"DRIBBLE.ANM", clipBytes(8, 12, 2, 8)}};
    // 386 has no clip and falls back to the standing locomotion.
    t.table.records[386].clip = -1;
    // The DRIBBLE clip has marks 2 and 8. Skill-table entries whose sequence resolves to a
    // locomotion sequence are expected to come out as kNoSkillMove.
    const MatchData data = t.load();
    EXPECT_EQ(data.skillMoves[0][0], 29);
    EXPECT_EQ(data.skillMoves[1][2], kNoSkillMove);
    EXPECT_EQ(data.skillMoves[0][6], kNoSkillMove);
}

TEST(MatchAnimData, IdsOutsideTheTableFailTheLoad)
{
    struct Case {
        const char* what;
        void (*damage)(fx::AiSeqTable&);
        const char* message;
    };
    // The fixture table has 453 records. A fallback of 453 is rejected just as 9999 is, so valid
    // ids run from 0 to 452.
    const Case cases[] = {
        {"short table", [](fx::AiSeqTable& t) { t.records.resize(400); },
         "AISEQS.TBI: locomotionTurnNeg[0][1] names sequence 414, but the sequence table has 400 records"},
        {"fallback past the end",
         [](fx::AiSeqTable& t) {
             t.records[442].clip = -1;
             t.records[442].fallback = 9999;
         },
         "AISEQS.TBI: sequence 442 falls back to sequence 9999, but the sequence table has 453 records"},
        {"skill fallback past the end",
         [](fx::AiSeqTable& t) {
             t.records[29].clip = -1;
             t.records[29].fallback = 453;
         },
         "AISEQS.TBI: sequence 29 falls back to sequence 453, but the sequence table has 453 records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnimTree t;
        t.members = {{"STAND.ANM", clipBytes(4, 0)}, {"DRIBBLE.ANM", clipBytes(4, 0)}};
        // Each case starts from a fresh tree, so only one damage applies at a time.
        c.damage(t.table);
        MatchData data;
        data.animData.sequences.resize(2);
        std::string why;
        EXPECT_FALSE(loadMatchAnimData(data, t.write(), &why));
        EXPECT_EQ(why, c.message);
        // A failed validation leaves the existing sequences and the empty clip list unchanged.
        EXPECT_EQ(data.animData.sequences.size(), 2u);
        EXPECT_TRUE(data.animData.clips.empty());
    }
}

} // namespace

namespace {

// Loads the shared fixture tree the way a match does: database, both team sheets, formation
// tables, then animation data.
TEST(SyntheticTree, LoadsAWholeMatch)
{
    const auto& root = vd26::fixtures::sharedTree();
    MatchData data;
    const auto db = loadFcdb(root);
    data.sheets = {makeTeamSheet(db, 0), makeTeamSheet(db, 1)};
    ASSERT_TRUE(loadFormationTables(data, root));
    std::string why;
    ASSERT_TRUE(loadMatchAnimData(data, root, &why)) << why;

    EXPECT_GE(data.sheets[0].players.size(), 11u);
    EXPECT_GE(data.sheets[1].players.size(), 11u);
    EXPECT_EQ(data.prefix, "G98");
    EXPECT_TRUE(data.playerRigLoaded);
    const AnimData& anim = data.animData;
    // The table is expected to end at kNoSkillMove, so that id is the last valid sequence.
    EXPECT_EQ(anim.sequences.size(), size_t{kNoSkillMove} + 1);
    // One clip for each fixture tree clip, contact clip and sequence clip; every one of them must
    // load and be posable.
    EXPECT_EQ(anim.clips.size(), fx::treeClipNames().size() + fx::contactClips().size() + fx::sequenceClips().size());
    for (const AnimClip& c : anim.clips) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.loaded);
        EXPECT_TRUE(c.payload);
    }
    for (const auto& c : fx::contactClips()) {
        const AnimClip& clip = anim.clips.at(clipIndex(fx::syntheticSeqTable(), c.name));
        EXPECT_GE(clip.mark0, 0) << c.name;
        EXPECT_GT(clip.mark1, clip.mark0) << c.name;
        ASSERT_TRUE(clip.payload);
        // Posing the last frame checks that the payload holds every key the header counts.
        EXPECT_NO_THROW((void)data.playerRig.localPose(*clip.payload, clip.frameCount - 1u)) << c.name;
    }

    auto playsLoadedClip = [&](uint16_t id) {
        const AnimSeq& s = anim.sequences.at(id);
        return s.clip >= 0 && anim.clips.at(static_cast<size_t>(s.clip)).loaded;
    };
    for (int r = 0; r < kAnimRows; ++r)
        for (int c = 0; c < kAnimColumns; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            const LocomotionEntry& loco = data.locomotion[r][c];
            EXPECT_EQ(loco.seq, kInitialLocomotion[r][c]) << "every locomotion id plays its own clip";
            EXPECT_TRUE(playsLoadedClip(loco.seq));
            // Only sequences whose clip is named STAND have zero speed; every other locomotion
            // clip moves its root.
            EXPECT_EQ(loco.speed == 0, anim.clips[anim.sequences[loco.seq].clip].name == "STAND");
            EXPECT_EQ(data.locomotionTurnNeg[r][c], kInitialLocomotionTurnNeg[r][c]);
            EXPECT_EQ(data.locomotionTurnPos[r][c], kInitialLocomotionTurnPos[r][c]);
            EXPECT_EQ(data.skillMoves[r][c], kInitialSkillMoves[r][c]);
            EXPECT_EQ(data.skillMovesAlt[r][c], kInitialSkillMovesAlt[r][c]);
            for (uint16_t skill : {data.skillMoves[r][c], data.skillMovesAlt[r][c]})
                EXPECT_TRUE(skill == kNoSkillMove || playsLoadedClip(skill));
        }
    // Kicks, traps and tackles meet the ball at a contact mark.
    EXPECT_NE(anim.sequences[5].flags & kSeqClipHasMark, 0u);
}

} // namespace
