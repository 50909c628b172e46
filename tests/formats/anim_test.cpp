/*
 * Exercises the ANIM clip reader and the joint-pose helpers built on it. Clips are built by
 * writeAnim from an AnimSpec, read back with AnimClip::parse, AnimHeader::read or
 * readAnimBaseKeys, and compared with the frames that were written. Malformed clips are made by
 * patching little-endian 16-bit fields of a good clip and matching the FormatError text. The Rig
 * fixture builds a PlayerRig from a synthetic player model and poses single keys with localPose; a
 * later test chains those poses with compose into world space for skinMesh. The last tests read
 * the shared synthetic tree and put a bound on the memory a parse may take.
 */
#include "fixtures/temp_dir.hpp"
#include "formats/anim.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/files.hpp"
#include "core/format_error.hpp"
#include "fixtures/allocations.hpp"
#include "fixtures/expect.hpp"
#include "synthtree/anim_writer.hpp"
#include "synthtree/pcmd_writer.hpp"
#include "formats/big.hpp"
#include "formats/pcmd.hpp"
#include "formats/refpack.hpp"

namespace vd26::formats {
namespace {

using synthtree::AnimSpec;
using synthtree::playerKey;
using synthtree::playerQuatChannel;
using synthtree::writeAnim;
using testing::ElementsAre;
using testing::FloatEq;
using testing::FloatNear;

using Bytes = std::vector<uint8_t>;
using Frames = std::vector<std::vector<int32_t>>;
using vd26::fixtures::throwsFormat;

// Stores the low 16 bits little-endian and drops the bits above them; at() makes an offset past
// the buffer throw std::out_of_range instead of writing out of bounds.
void setLe16(Bytes& b, size_t at, uint32_t v)
{
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

std::function<void()> parsing(const Bytes& b)
{
    // The lambda holds its own copy of the bytes, so the matcher can call it after the caller's
    // buffer is gone; the parsed clip is discarded because only whether it throws matters.
    return [b] { (void)AnimClip::parse(b); };
}

// One triplet: channels 0..8 whole, 9..11 as deltas.
AnimSpec tripletClip(Frames frames, std::vector<uint8_t> widths = {})
{
    // An empty widths vector is passed through as it is, leaving the widths to writeAnim; the
    // "smallest widths" case below relies on that.
    AnimSpec spec;
    spec.triplets = 1;
    spec.bitWidths = std::move(widths);
    spec.frames = std::move(frames);
    return spec;
}

// Fills the 12 channels of a one-triplet key, with channels 1 to 8 counting up from base; key12(1,
// 2, 3, 4, 5) gives {1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4, 5}.
std::vector<int32_t> key12(int32_t ch0, int32_t base, int32_t c9, int32_t c10, int32_t c11)
{
    return {ch0, base, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, base + 7, c9, c10, c11};
}

TEST(Anim, EmptyClipAndKeyCount)
{
    AnimSpec spec;
    spec.deltaKeys = false;
    const Bytes empty = writeAnim(spec);
    // With no keys and no delta widths the clip is the bare 36-byte header, whose channel field is
    // 9 + 3*0 + 4*0.
    ASSERT_EQ(empty.size(), 36u);
    EXPECT_TRUE(AnimClip::isAnim(empty));
    const AnimClip clip = AnimClip::parse(empty);
    EXPECT_EQ(clip.channels, 9);
    EXPECT_EQ(clip.flags, 0x8000);
    EXPECT_TRUE(clip.bitWidths.empty());
    EXPECT_TRUE(clip.frames.empty());

    Bytes claimsOne = empty;
    // Offset 6 holds the key count; declaring one key when there are no key blocks must fail once
    // decoding finds none.
    setLe16(claimsOne, 6, 1);
    EXPECT_THAT(parsing(claimsOne), throwsFormat("ANIM: decoded 0 keys, header says 1"));
}

TEST(Anim, ReadsHeaderFields)
{
    AnimSpec spec = tripletClip({key12(1, 2, 3, 4, 5)});
    spec.header4 = 0x1234;
    spec.mark0 = -5;
    spec.mark1 = 7;
    spec.mark2 = -32768;
    spec.flags = 1;
    spec.header18 = 0xBEEF;
    const AnimClip clip = AnimClip::parse(writeAnim(spec));
    // The header size is the 36 fixed bytes plus one width byte for each of the 12 channels.
    EXPECT_EQ(clip.headerSize, 36 + 12);
    EXPECT_EQ(clip.header4, 0x1234);
    EXPECT_EQ(clip.keyCount, 1);
    EXPECT_EQ(clip.mark0, -5);
    EXPECT_EQ(clip.mark1, 7);
    EXPECT_EQ(clip.mark2, -32768);
    EXPECT_EQ(clip.flags, 1);
    EXPECT_EQ(clip.channels, 12);
    EXPECT_EQ(clip.header18, 0xBEEF);
    EXPECT_EQ(clip.triplets, 1);
    EXPECT_EQ(clip.quaternions, 0);
    EXPECT_EQ(clip.bitWidths.size(), 12u);
}

TEST(Anim, DecodesTheDeltaExample)
{
    // Widths 3 and 5 on channels 9 and 10: -3 is 101, -16 is 10000, packed
    // from the top of the first stream word: 1011 0000 0000 0000 = 0xB000.
    const Bytes b = writeAnim(tripletClip({key12(0, 0, 10, 20, 30), key12(0, 0, 7, 4, 30)},
                                          {0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, 0}));
    // The single stream word is stored little-endian, so 0xB000 appears as the bytes 00 B0 at the
    // end of the clip.
    EXPECT_THAT((Bytes{b.end() - 2, b.end()}), ElementsAre(0x00, 0xB0));
    const AnimClip clip = AnimClip::parse(b);
    ASSERT_EQ(clip.frames.size(), 2u);
    // Each delta is added to the previous key: 10 - 3 = 7 and 20 - 16 = 4, while channel 11 has
    // width 0 and keeps 30.
    EXPECT_EQ(clip.frames[1][9], 7);
    EXPECT_EQ(clip.frames[1][10], 4);
    EXPECT_EQ(clip.frames[1][11], 30);
}

TEST(Anim, RoundTripsKeys)
{
    // Deltas that cross word boundaries, the full i16 range, and repeats.
    const Frames walk = {key12(0x8005, -3, -32768, 32767, 0), key12(6, 100, -32767, 32000, 0),
                         key12(7, -100, 0, 0, 0), key12(0x7FFF, 5, 1000, -32768, 0)};
    struct Case {
        const char* what;
        AnimSpec spec;
    };
    // Whole keys store every channel outright, so neither widths nor a bitstream take part.
    AnimSpec whole = tripletClip(walk);
    whole.deltaKeys = false;
    // The last case changes only channels 0 to 8, which are stored whole, so zero-width deltas on
    // channels 9 to 11 must reproduce the repeated 9, -9, 99.
    Case cases[] = {
        {"whole keys", whole},
        {"smallest widths", tripletClip(walk)},
        {"width 16 everywhere", tripletClip(walk, std::vector<uint8_t>(12, 16))},
        {"width 0 repeats", tripletClip({key12(1, 1, 9, -9, 99), key12(2, 2, 9, -9, 99), key12(3, 3, 9, -9, 99)},
                                        std::vector<uint8_t>(12, 0))},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AnimClip clip = AnimClip::parse(writeAnim(c.spec));
        ASSERT_EQ(clip.frames.size(), c.spec.frames.size());
        for (size_t k = 0; k < clip.frames.size(); ++k) {
            auto want = c.spec.frames[k];
            want[0] &= 0x7FFF; // the top bit of channel 0 is not part of it
            EXPECT_EQ(clip.frames[k], want) << "key " << k;
        }
    }
    // Channel 0 written as 0x8005 reads back as 5 through the full decode.
    EXPECT_EQ(AnimClip::parse(writeAnim(tripletClip(walk))).frames[0][0], 5);
}

TEST(Anim, BaseKeysAsStored)
{
    // The base-channel walk keeps channel 0 whole (the decode drops its top
    // bit), stops after the keys asked for, and keeps what it took when the
    // blocks run out.
    const Frames walk = {key12(0x8005, -3, -32768, 32767, 0), key12(6, 100, -32767, 32000, 0),
                         key12(7, -100, 0, 0, 0)};
    const auto bytes = writeAnim(tripletClip(walk));
    const AnimHeader h = AnimHeader::read(bytes);
    EXPECT_EQ(h.keyCount, 3);
    std::vector<std::array<int16_t, 9>> keys;
    // Returns true when it collected as many keys as were asked for.
    EXPECT_TRUE(readAnimBaseKeys(bytes, 3, keys));
    ASSERT_EQ(keys.size(), 3u);
    // Compared as unsigned so the kept top bit shows: 0x8005 here, where AnimClip::parse gives 5.
    EXPECT_EQ(static_cast<uint16_t>(keys[0][0]), 0x8005);
    for (size_t k = 0; k < 3; ++k)
        for (size_t c = 1; c < 9; ++c)
            EXPECT_EQ(keys[k][c], walk[k][c]) << k << " " << c;
    keys.clear();
    EXPECT_TRUE(readAnimBaseKeys(bytes, 2, keys));
    EXPECT_EQ(keys.size(), 2u);
    keys.clear();
    // Asking for four keys of a three-key clip reports false, yet the three keys already read stay
    // in the vector.
    EXPECT_FALSE(readAnimBaseKeys(bytes, 4, keys));
    EXPECT_EQ(keys.size(), 3u);
    // Fifteen bytes are too few for the fixed header.
    EXPECT_THROW(AnimHeader::read(std::span(bytes).first(15)), FormatError);
}

TEST(Anim, RejectsMalformedClips)
{
    const Frames two = {key12(0, 0, 0, 0, 0), key12(0, 0, -20000, -1, 0)};
    const std::vector<uint8_t> widths = {0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 1, 0}; // 17 bits: two stream words
    const Bytes good = writeAnim(tripletClip(two, widths));
    // The first key block starts after the 36-byte header and the 12-byte width table.
    const size_t firstBlock = 36 + 12;
    // The first block is its 2-byte size field plus 12 whole channels of 2 bytes each, so the
    // second block starts at 48 + 26 = 74.
    const size_t secondBlock = firstBlock + 2 + 24;
    auto edited = [](Bytes b, const std::function<void(Bytes&)>& edit) {
        edit(b);
        return b;
    };
    // Cuts `words` stream words off the last key and shrinks its block to match.
    auto shortStream = [&](const Bytes& clip, size_t words) {
        return edited(clip, [&](Bytes& b) {
            b.resize(b.size() - 2 * words);
            // The block size written counts from the block's own size field to the end of the
            // clip, so the block stays consistent and only the stream comes up short.
            setLe16(b, secondBlock, static_cast<uint32_t>(b.size() - secondBlock));
        });
    };
    const Bytes oneWord = writeAnim(tripletClip({key12(0, 0, 0, 0, 0), key12(0, 0, -10000, -1, 0)},
                                                {0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 1, 0}));
    AnimSpec wholeSpec = tripletClip({key12(0, 0, 0, 0, 0)});
    wholeSpec.deltaKeys = false;
    const Bytes whole = writeAnim(wholeSpec);

    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    // In "channel count wraps 16 bits" the header claims 0 triplets and 16384 quaternions: 9 +
    // 4*16384 = 65545, which is 9 modulo 65536, so only a sum kept wider than 16 bits shows the
    // mismatch. "header too small" sets 47 where 36 + 12 = 48 is needed, and "width 17" patches
    // channel 10's width byte.
    const Case cases[] = {
        {"35 bytes", Bytes(good.begin(), good.begin() + 35), "ANIM: bad magic (expected 01 0B)"},
        {"wrong magic", edited(good, [](Bytes& b) { b[1] = 0x0C; }), "ANIM: bad magic (expected 01 0B)"},
        {"channel count", edited(good, [](Bytes& b) { setLe16(b, 16, 13); }), "ANIM: 13 channels != 9 + 3*1 + 4*0"},
        {"channel count wraps 16 bits",
         edited(whole, [](Bytes& b) { setLe16(b, 16, 9); setLe16(b, 20, 0); setLe16(b, 22, 0x4000); }),
         "ANIM: 9 channels != 9 + 3*0 + 4*16384"},
        {"header too small", edited(good, [](Bytes& b) { setLe16(b, 2, 47); }),
         "ANIM: header too small for bit-width table"},
        {"width 17", edited(good, [](Bytes& b) { b[36 + 10] = 17; }), "ANIM: bit width > 16"},
        {"header past end", edited(whole, [](Bytes& b) { setLe16(b, 2, 200); }), "seek to 200 past end (62)"},
        {"block size 3", edited(good, [&](Bytes& b) { setLe16(b, firstBlock, 3); }),
         "ANIM: bad key block size 3 at 48"},
        {"block past end", Bytes(good.begin(), good.end() - 1), "ANIM: bad key block size 24 at 74"},
        {"whole key too short", edited(whole, [](Bytes& b) { b.erase(b.end() - 2, b.end()); setLe16(b, 36, 22); }),
         "read of 2 bytes at 20 past end (20)"},
        {"delta key too short for base channels", shortStream(oneWord, 2), "read of 2 bytes at 16 past end (16)"},
        {"one stream word too few", shortStream(good, 1), "ANIM: delta key bitstream overruns its block"},
        {"no stream at all", shortStream(oneWord, 1), "ANIM: delta key bitstream overruns its block"},
        {"more keys than the header", edited(good, [](Bytes& b) { setLe16(b, 6, 1); }),
         "ANIM: decoded 2 keys, header says 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(parsing(c.bytes), throwsFormat(c.message));
    }
    // The unedited clip parses, so each failure above comes from its edit alone.
    EXPECT_NO_THROW(AnimClip::parse(good));
}

TEST(JointPoses, QuaternionArithmetic)
{
    const float h = std::sqrt(0.5f);
    // Quaternions are laid out x, y, z, w, so this is a quarter turn about Z.
    const std::array<float, 4> aboutZ = {0, 0, h, h}; // 90 degrees
    EXPECT_THAT(rotate(aboutZ, {1, 0, 0}), ElementsAre(FloatNear(0, 1e-6f), FloatNear(1, 1e-6f), FloatNear(0, 1e-6f)));
    // Squaring the quarter turn gives the half turn about Z, (0, 0, 1, 0).
    EXPECT_THAT(multiply(aboutZ, aboutZ), ElementsAre(FloatNear(0, 1e-6f), FloatNear(0, 1e-6f), FloatNear(1, 1e-6f),
                                                      FloatNear(0, 1e-6f)));
    // i * j = k in the Hamilton convention.
    EXPECT_THAT(multiply({1, 0, 0, 0}, {0, 1, 0, 0}), ElementsAre(0, 0, 1, 0));
    // rotate does not normalise: a quaternion of length 2 makes four times
    // the change, (-1, 1, 0) becoming (-4, 4, 0).
    EXPECT_THAT(rotate({0, 0, 0, 2}, {1, 2, 3}), ElementsAre(1, 2, 3));
    // The change (0, 1, 0) - (1, 0, 0) = (-1, 1, 0) is quadrupled to (-4, 4, 0) and added to (1,
    // 0, 0), giving (-3, 4, 0).
    EXPECT_THAT(rotate({0, 0, 2 * h, 2 * h}, {1, 0, 0}),
                ElementsAre(FloatNear(-3, 1e-5f), FloatNear(4, 1e-5f), FloatNear(0, 1e-5f)));

    JointPose parent;
    parent.rotation = aboutZ;
    parent.translation = {5, 0, 0};
    parent.scale = 2;
    JointPose child;
    child.translation = {3, 0, 0};
    child.scale = 1.5f;
    // The child's offset is scaled by the parent (3 * 2 = 6), turned by the quarter turn to (0, 6,
    // 0) and added to (5, 0, 0), giving (5, 6, 0); scales multiply to 3, and the child's default
    // rotation leaves the parent's unchanged.
    const JointPose world = compose(parent, child);
    EXPECT_THAT(world.translation, ElementsAre(FloatNear(5, 1e-5f), FloatNear(6, 1e-5f), FloatNear(0, 1e-5f)));
    EXPECT_EQ(world.scale, 3);
    EXPECT_EQ(world.rotation, aboutZ);
}

class Rig : public testing::Test {
protected:
    // The model goes through writePcmd and PcmdModel::parse first, so the rig is built from parsed
    // bytes rather than from the in-memory model.
    PlayerRig rig = PlayerRig::fromModel(PcmdModel::parse(synthtree::writePcmd(synthtree::playerModel())));

    // Clips for this rig need 5 triplets and 14 quaternions, 9 + 15 + 56 = 80 channels per key.
    static AnimClip clipOf(Frames frames)
    {
        AnimSpec spec;
        spec.triplets = 5;
        spec.quaternions = 14;
        spec.frames = std::move(frames);
        return AnimClip::parse(writeAnim(spec));
    }
};

TEST_F(Rig, TakesJointsAndOffsetsFromTheModel)
{
    const PcmdModel model = synthtree::playerModel();
    EXPECT_TRUE(PlayerRig::isPlayerModel(model));
    for (size_t j = 0; j < PlayerRig::kJoints; ++j) {
        EXPECT_EQ(rig.jointNodes[j], j);
        // Joint 3, the neck, is the one rest offset not copied from the model.
        if (j != 3) {
            EXPECT_EQ(rig.restOffsets[j], model.nodes[j].translation) << "joint " << j;
        }
    }
    // The neck ignores the model: the model says (0, 20, 0).
    EXPECT_EQ(model.nodes[3].translation, (std::array<float, 3>{0, 20, 0}));
    EXPECT_EQ(rig.restOffsets[3], (std::array<float, 3>{64.77f, 0, 0}));
}

TEST_F(Rig, RefusesModelsWithoutThePlayerJoints)
{
    PcmdModel meshAt5 = synthtree::playerModel();
    meshAt5.nodes[5].type = PcmdNodeType::Mesh;
    PcmdModel shortName = synthtree::playerModel();
    shortName.nodes[4].name = "Hea";
    PcmdModel renamed = synthtree::playerModel();
    renamed.nodes[0].name = "torsoChn";
    PcmdModel fourteen = synthtree::playerModel();
    fourteen.nodes.resize(14);
    // Each variant breaks one requirement: a mesh node at joint 5, a name cut to "Hea", a renamed
    // first node, or one node too few; isPlayerModel and fromModel must agree on all four.
    for (const PcmdModel* m : {&meshAt5, &shortName, &renamed, &fourteen}) {
        EXPECT_FALSE(PlayerRig::isPlayerModel(*m));
        EXPECT_THAT([m] { (void)PlayerRig::fromModel(*m); },
                    throwsFormat("player rig: model does not start with the 15 player joints"));
    }
}

TEST_F(Rig, PosesAKey)
{
    auto key = playerKey();
    key[3] = 40;
    key[4] = 999; // not used
    key[5] = -8;
    key[9] = 4;
    key[10] = 100;
    key[11] = 12;
    // Channels 12 to 23 hold triplets 1 to 4; channel 12 gets 48 and joint 5 receives 12 below, so
    // triplet values are divided by 4.
    for (size_t i = 12; i < 24; ++i)
        key[i] = static_cast<int32_t>(4 * i);
    // Quaternion 0 gets z = 3 and w = 4, length 5; quaternion 13 gets x = -8 and w = 6, length 10.
    key[playerQuatChannel(0, 2)] = 3;
    key[playerQuatChannel(0, 3)] = 4;
    key[playerQuatChannel(13, 0)] = -8;
    key[playerQuatChannel(13, 3)] = 6;
    const auto pose = rig.localPose(clipOf({playerKey(), key}), 1);

    EXPECT_THAT(pose[0].translation, ElementsAre(11, 25, 1));
    EXPECT_THAT(pose[0].rotation, ElementsAre(0, 0, 0, 1));
    // Quaternion 0 drives joint 1: (0, 0, 3, 4) divided by its length 5 and with its vector part
    // negated gives (0, 0, -0.6, 0.8); quaternion 13 drives joint 14 the same way, (-8, 0, 0, 6)
    // becoming (0.8, 0, 0, 0.6).
    EXPECT_THAT(pose[1].rotation, ElementsAre(FloatEq(0), FloatEq(0), FloatEq(-0.6f), FloatEq(0.8f)));
    EXPECT_THAT(pose[14].rotation, ElementsAre(FloatEq(0.8f), FloatEq(0), FloatEq(0), FloatEq(0.6f)));
    // Joint 7 keeps the rotation from the default playerKey.
    EXPECT_THAT(pose[7].rotation, ElementsAre(FloatEq(0), FloatEq(0), FloatEq(0), FloatEq(1)));
    // Triplets 1 to 4 replace the rest offsets of joints 5, 7, 12 and 9.
    EXPECT_THAT(pose[5].translation, ElementsAre(12, 13, 14));
    EXPECT_THAT(pose[7].translation, ElementsAre(15, 16, 17));
    EXPECT_THAT(pose[12].translation, ElementsAre(18, 19, 20));
    EXPECT_THAT(pose[9].translation, ElementsAre(21, 22, 23));
    // Joints that no triplet drives keep their rest offsets.
    for (size_t j : {1, 2, 3, 4, 6, 8, 10, 11, 13, 14})
        EXPECT_EQ(pose[j].translation, rig.restOffsets[j]) << "joint " << j;
    for (const auto& p : pose)
        EXPECT_EQ(p.scale, 1);
}

TEST_F(Rig, QuaternionLengthMatters)
{
    auto zero = playerKey();
    // A quaternion with every component zero has no length to divide by and is refused.
    zero[playerQuatChannel(6, 3)] = 0;
    EXPECT_THAT([&] { (void)rig.localPose(clipOf({zero}), 0); },
                throwsFormat("player rig: zero quaternion"));
    auto five = playerKey();
    five[playerQuatChannel(6, 3)] = 5;
    // Quaternion 6 drives joint 7; with w = 5 and the rest zero it normalises to the identity, so
    // the stored length is divided out.
    EXPECT_THAT(rig.localPose(clipOf({five}), 0)[7].rotation, ElementsAre(0, 0, 0, 1));
}

TEST_F(Rig, RefusesClipsAndKeysThatDoNotFit)
{
    // Key 1 of a one-key clip is an index error, not a FormatError.
    EXPECT_THROW((void)rig.localPose(clipOf({playerKey()}), 1), std::out_of_range);

    AnimSpec spec;
    spec.triplets = 4;
    spec.quaternions = 14;
    spec.frames = {std::vector<int32_t>(synthtree::animChannels(4, 14), 0)};
    const AnimClip fourTriplets = AnimClip::parse(writeAnim(spec));
    // The clip's shape is reported even though key 7 does not exist either, so the shape check
    // comes before the key index.
    EXPECT_THAT([&] { (void)rig.localPose(fourTriplets, 7); },
                throwsFormat("player rig: clip has 4 triplets / 14 quaternions, need 5 / 14"));
}

TEST_F(Rig, PosedModelSkinsAlongTheBones)
{
    // Rest pose through the rig: the head quad sits above the neck joint.
    const PcmdModel model = synthtree::playerModel();
    const auto local = rig.localPose(clipOf({playerKey()}), 0);
    std::vector<JointPose> world(PlayerRig::kJoints);
    for (size_t j = 0; j < PlayerRig::kJoints; ++j)
        world[j] = PlayerRig::kParent[j] < 0 ? local[j] : compose(world[PlayerRig::kParent[j]], local[j]);
    const auto skinned = skinMesh(model, synthtree::kPlayerMeshNode, world);
    // skinMesh yields four vertices per joint.
    ASSERT_EQ(skinned.size(), 4 * PlayerRig::kJoints);
    // Head = root (0,0,0) + lower torso + upper torso + neck (64.77,0,0) + head.
    const auto& head = world[4].translation;
    EXPECT_THAT(head, ElementsAre(FloatEq(64.77f), FloatEq(50), FloatEq(0)));
    // Vertex 2 of joint 4's quad sits at the head joint plus (2, 8, 0).
    EXPECT_THAT(skinned[4 * 4 + 2], ElementsAre(FloatEq(head[0] + 2), FloatEq(head[1] + 8), FloatEq(0)));
}

TEST(TreeModels, PlayerModelAndClipsFitTheRig)
{
    const auto& root = fixtures::sharedTree();
    const auto modelPath = findCaseInsensitive(root, synthtree::kTreePlayerModel);
    ASSERT_FALSE(modelPath.empty());
    const PlayerRig rig = PlayerRig::fromModel(PcmdModel::parse(readFile(modelPath)));

    const auto archivePath = findCaseInsensitive(root, synthtree::kTreeAnimArchive);
    ASSERT_FALSE(archivePath.empty());
    const auto archiveBytes = readFile(archivePath);
    const auto archive = BigArchive::parse(archiveBytes);
    const auto& names = synthtree::treeClipNames();
    // The match data appends its contact clips after these.
    ASSERT_GE(archive.entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(archive.entries[i].name);
        // Base name: after the last separator, before the first dot.
        std::string base = archive.entries[i].name;
        // With no separator find_last_of gives npos and npos + 1 wraps to 0, keeping the whole
        // name; with no dot find gives npos and substr keeps the rest.
        base = base.substr(base.find_last_of("/\\") + 1);
        base = base.substr(0, base.find('.'));
        EXPECT_EQ(base, names[i]);
        // Stored payloads may be RefPack-compressed; once decompressed they must equal the
        // generator's bytes.
        const auto bytes = refpack::decompressIfNeeded(BigArchive::payload(archiveBytes, archive.entries[i]));
        EXPECT_EQ(bytes, synthtree::treeClips()[i].bytes);
        const AnimClip clip = AnimClip::parse(bytes);
        ASSERT_FALSE(clip.frames.empty());
        EXPECT_FALSE(clip.bitWidths.empty());
        // Every key of every tree clip must pose without throwing.
        for (size_t k = 0; k < clip.frames.size(); ++k)
            EXPECT_NO_THROW((void)rig.localPose(clip, k));
    }
}

TEST(Anim, KeysPastTheDeclaredCountAreNotHeld)
{
    // Many triplets of zero-width deltas: each 20-byte key block would cost
    // its 3009 channels, 12 KB, if every key were kept.
    constexpr uint16_t kTriplets = 1000;
    AnimSpec spec;
    spec.triplets = kTriplets;
    // 9 + 3 * 1000 = 3009 channels per key.
    const size_t channels = synthtree::animChannels(kTriplets, 0);
    spec.frames = Frames(2, std::vector<int32_t>(channels, 0));
    spec.bitWidths.assign(channels, 0);
    const Bytes two = writeAnim(spec);
    ASSERT_EQ(AnimClip::parse(two).frames.size(), 2u);
    // Subtracting the header and the first key's block (a 2-byte size plus 2 bytes per whole
    // channel) from the total leaves the one delta key block.
    const size_t block = two.size() - AnimClip::parse(two).headerSize - 2 * channels - 2;  // the delta key
    // Appends copies of the delta block until there are `keys` keys, then writes `declared` into
    // the key-count field at offset 6.
    auto repeated = [&](size_t keys, uint16_t declared) {
        Bytes b = two;
        for (size_t i = 2; i < keys; ++i)
            b.insert(b.end(), two.end() - static_cast<long>(block), two.end());
        setLe16(b, 6, declared);
        return b;
    };
    Bytes overrunWidths = repeated(3, 1);
    overrunWidths[36 + 9] = 16;  // channel 9 now wants 16 bits its delta blocks lack

    struct Case { const char* what; Bytes bytes; std::string message; };
    // In the last case 20000 keys of 3009 channels are 60,180,000 int32 values, over 240 MB
    // against a 64 MiB limit, so a clip whose count is honest is still refused.
    const Case cases[] = {
        {"ten thousand keys, one declared", repeated(10000, 1), "ANIM: decoded 10000 keys, header says 1"},
        {"none declared", repeated(5, 0), "ANIM: decoded 5 keys, header says 0"},
        {"damage in a surplus key is still reported", overrunWidths, "ANIM: delta key bitstream overruns its block"},
        {"twenty thousand keys declared and present", repeated(20000, 20000),
         "ANIM: 20000 keys of 3009 channels decode to more than 67108864 bytes from a " +
             std::to_string(repeated(20000, 20000).size()) + "-byte clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the allocation high-water mark so that each case measures only its own parse.
        fixtures::resetLargestAllocation();
        EXPECT_THAT(parsing(c.bytes), throwsFormat(c.message));
        // One key, the list of keys, or the input itself: never all keys.
        EXPECT_LE(fixtures::largestAllocation(), 2 * c.bytes.size());
    }
    // Seven keys declared and present are all kept.
    EXPECT_EQ(AnimClip::parse(repeated(7, 7)).frames.size(), 7u);
}

} // namespace
} // namespace vd26::formats
