// The synthetic tree's sound and video files read back as the game reads them.
#include <gtest/gtest.h>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/big.hpp"
#include "formats/bnk.hpp"
#include "formats/dct.hpp"
#include "formats/phrase_bank.hpp"
#include "formats/refpack.hpp"
#include "formats/schl.hpp"

using namespace vd26;
using namespace vd26::formats;

namespace {

// Finds a file in the shared synthetic tree by a case-insensitive path; a miss fails the test, but
// reading still goes on.
std::vector<uint8_t> treeFile(const char* rel)
{
    const auto path = findCaseInsensitive(fixtures::sharedTree(), rel);
    EXPECT_FALSE(path.empty()) << rel;
    return readFile(path);
}

} // namespace

TEST(TreeAudio, SoundBanks)
{
    const auto sfx = treeFile("AUDIO/SFXS/GAME00.BNK");
    const auto bank = Bnk::parse(sfx);
    EXPECT_EQ(bank.version, 4);
    ASSERT_NE(bank.find(23), nullptr);
    ASSERT_NE(bank.find(81), nullptr);
    EXPECT_EQ(Bnk::decode(sfx, *bank.find(23)).samples.size(), 2205u);
    EXPECT_EQ(Bnk::decode(sfx, *bank.find(81)).samples.size(), 8820u);

    const auto crowdBytes = treeFile("AUDIO/CRWD/CROWD.BNK");
    const auto crowd = Bnk::parse(crowdBytes);
    ASSERT_NE(crowd.find(2), nullptr);
    const auto loop = Bnk::decode(crowdBytes, *crowd.find(2));
    // samples holds every channel's values, so a two-channel loop counts 2 × 22050 entries.
    EXPECT_EQ(loop.channels, 2u);
    EXPECT_EQ(loop.samples.size(), 2u * 22050u);
}

TEST(TreeAudio, PhraseBankSentencesArePlayable)
{
    const auto bytes = treeFile("AUDIO/PHRS/PHRS.PBK");
    const auto bank = PhraseBank::parse(bytes, false);
    EXPECT_EQ(bank.segments.size(), 4u);
    EXPECT_EQ(bank.phrases.size(), 10u);
    for (const auto& p : bank.phrases) {
        SCOPED_TRACE(p.phraseId);
        // Bytes 4 and 5 of each prefix, little-endian, hold segment * 16 + 4; segment 2, for
        // example, gives 36.
        EXPECT_EQ(p.prefix[4] | p.prefix[5] << 8, static_cast<int>(p.segment * 16 + 4));
        // A phrase plays by decompressing its segment when needed, reading it as a BIG archive and
        // decoding the member the phrase names.
        const auto segment = refpack::decompressIfNeeded(bank.segments[p.segment]);
        const auto archive = BigArchive::parse(segment);
        const auto member = BigArchive::payload(segment, archive.entries.at(p.member));
        const auto pcm = decodePlayTrack(member, 20);
        EXPECT_EQ(pcm.channels, 1u);
        // Lengths grow by 432 samples per member index: member 0 has 432 and member 2 has 1296.
        EXPECT_EQ(pcm.samples.size(), 432u * (1 + p.member));
        EXPECT_NE(p.phraseClass, '?');
    }
}

TEST(TreeAudio, MenuMusicAndMovie)
{
    const auto music = treeFile("AUDIO/MUSC/FE_SYNT.ASF");
    const auto streams = scanSchl(music);
    ASSERT_EQ(streams.size(), 1u);
    const auto pcm = decodeSchl(music, streams[0]);
    EXPECT_EQ(pcm.samples.size(), 2u * 8u * 5512u);

    const auto movie = treeFile("VIDEO/INT_QKLB.DCT");
    const auto frames = dctScan(movie);
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& f : frames) {
        // Bytes 18 and 19 of each frame, read big-endian, must equal 66 in this tree.
        EXPECT_EQ(movie[f.offset + 18] << 8 | movie[f.offset + 19], 66);
        // Each frame is decoded from its own byte range, offset and size taken from the scan;
        // (height - 1) * width + width - 1 below is the last luma sample.
        const auto frame = dctDecode(std::span(movie).subspan(f.offset, f.size), f);
        // Every macroblock was coded, so the last one's area is not the initial 0.
        EXPECT_NE(frame.y[(f.height - 1) * f.width + f.width - 1], 0);
    }
}
