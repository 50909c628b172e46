// Match sounds and menu music: what plays, at which gain, read off a loopback
// device, on the null output, and without a mixer.
#include "app/media/match_audio.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/bank_writer.hpp"
#include "media_kit.hpp"

using namespace vd26;
using namespace vd26::app;
using namespace vd26::media_kit;
namespace fs = std::filesystem;

namespace {

// The number of final frames that expectLevel reads: with the 4410-frame renders used below, that
// is frames 3310 to 4409, well after the loopback device's 22-frame start delay.
constexpr size_t kSettled = 1100;

sim::SimEvent event(int kind)
{
    sim::SimEvent e;
    e.kind = static_cast<uint8_t>(kind);
    return e;
}

// Header of a mono PCM sound at kRate holding `frames` frames; writeSoundTree and the crowd banks
// below pair it with samples from constant.
synthtree::PtWriter mono(uint32_t frames)
{
    return synthtree::PtWriter().channels(1).rate(kRate).count(frames);
}

// `frames` samples, all equal to `value`, as little-endian 16-bit bytes, so a rendered sound sits
// at one level rather than swinging.
std::vector<uint8_t> constant(uint32_t frames, int16_t value = kLoud)
{
    return synthtree::le16s(std::vector<int16_t>(frames, value));
}

// GAME00.BNK with the kick in slot 23 and the whistle in 81, and CROWD.BNK
// with the crowd in slot 2: constant sounds of 20000, spelt in mixed case.
void writeSoundTree(const fs::path& root, uint32_t crowdFrames = kRate / 2)
{
    synthtree::TreeBuilder tree(root);
    synthtree::BnkWriter game(4);
    // Slots are written in order from 0, so the two sounds land at indices 23 and 81 only because
    // every other slot up to 81 is written empty.
    for (int slot = 0; slot <= 81; ++slot) {
        if (slot == 23 || slot == 81)
            game.sound(mono(kRate), constant(kRate));
        else
            game.empty();
    }
    tree.file("AUDIO/SFXS/GAME00.BNK", game.build());
    // The default crowdFrames is kRate / 2, i.e. 11025 frames or half a second, which
    // TheCrowdStartsOnceAndLoops relies on to see a loop.
    tree.file("AUDIO/CRWD/CROWD.BNK",
              synthtree::BnkWriter(2).empty().empty().sound(mono(crowdFrames), constant(crowdFrames)).build());
}

// Both the lowest and the highest left sample must lie within 3 of the expected level, so the
// output must be flat; e.g. gain 0.8 expects 0.8 × 11913 ≈ 9530.
void expectLevel(const std::vector<int16_t>& out, double gain, const std::string& what)
{
    const Span s = lastFrames(out, kSettled);
    EXPECT_NEAR(s.lo, kMonoLevel * gain, 3.0) << what;
    EXPECT_NEAR(s.hi, kMonoLevel * gain, 3.0) << what;
}

// Sizes are sample counts, interleaved for the stereo crowd: 2 × 22050 is one second of two
// channels.
TEST(MatchAudio, FindsItsSoundsInTheTreeInAnyLetterCase)
{
    const MatchAudio a(fixtures::sharedTree());
    EXPECT_EQ(a.whistle.channels, 1u);
    EXPECT_EQ(a.whistle.samples.size(), 8820u);
    EXPECT_EQ(a.kick.channels, 1u);
    EXPECT_EQ(a.kick.samples.size(), 2205u);
    EXPECT_EQ(a.crowd.channels, 2u);
    EXPECT_EQ(a.crowd.samples.size(), 2u * 22050);
}

// GAME00.BNK holds only text, so whistle and kick stay empty; CROWD.BNK is well formed but its
// slot 2 is empty, so a sound in slot 1 does not stand in for the crowd.
TEST(MatchAudio, MissingOrDamagedBanksLeaveTheirSoundsEmpty)
{
    fixtures::TempDir tree;
    synthtree::TreeBuilder b(tree.path());
    b.text("AUDIO/SFXS/GAME00.BNK", "BNKl but nothing else");
    // Slot 2 is empty here, slot 1 holds a sound.
    b.file("AUDIO/CRWD/CROWD.BNK", synthtree::BnkWriter(2).empty().sound(mono(10), constant(10)).empty().build());
    const MatchAudio a(tree.path());
    for (const auto* pcm : {&a.whistle, &a.kick, &a.crowd}) {
        EXPECT_EQ(pcm->channels, 0u);
        EXPECT_TRUE(pcm->samples.empty());
    }
}

// With no mixer, startCrowd leaves crowdVoice at 0, yet trigger still counts: of kinds 0 to 40 and
// 255 only 0, 2 and 3 whistle and only 6 kicks.
TEST(MatchAudio, CountsEventsWithoutAMixer)
{
    fixtures::TempDir tree;
    writeSoundTree(tree.path());
    MatchAudio a(tree.path());
    a.startCrowd();
    EXPECT_EQ(a.crowdVoice, 0u);
    for (int kind = 0; kind <= 40; ++kind)
        a.trigger(event(kind));
    a.trigger(event(255));
    a.trigger(event(3));
    EXPECT_EQ(a.whistles, 4u);  // 0, 2, 3 and 3 again
    EXPECT_EQ(a.kicks, 1u);
}

// Each case gets a fresh mixer and MatchAudio, and simultaneous effects add: whistle 1.0 plus shot
// 0.8 gives 1.8, about 21443 on the left channel.
TEST(MatchAudio, EffectsPlayAtTheirOwnGains)
{
    fixtures::TempDir tree;
    writeSoundTree(tree.path());
    struct Case {
        const char* name;
        std::vector<int> kinds;
        double gain;
    } cases[] = {
        {"kick-off whistle", {0}, 1.0},
        {"period whistle", {2}, 1.0},
        {"final whistle", {3}, 1.0},
        {"shot", {6}, 0.8},
        {"two whistles sum", {0, 2}, 2.0},
        {"whistle and shot", {3, 6}, 1.8},
        {"no sound for other kicks or kind 1", {1, 4, 5, 7, 8, 9, 10, 11, 33}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio::Mixer m(kRate);
        MatchAudio a(tree.path());
        a.mixer = &m;
        for (int kind : c.kinds)
            a.trigger(event(kind));
        expectLevel(render(m, 4410), c.gain, c.name);
    }
}

// The second startCrowd keeps the first voice id. The render of 3 × 22050 + 2205 frames outlasts
// the 11025-frame crowd six times over, so a flat 0.6 level (about 7148) and a live voice show it
// loops.
TEST(MatchAudio, TheCrowdStartsOnceAndLoops)
{
    fixtures::TempDir tree;
    writeSoundTree(tree.path());
    audio::Mixer m(kRate);
    MatchAudio a(tree.path());
    a.mixer = &m;
    a.startCrowd();
    const unsigned voice = a.crowdVoice;
    ASSERT_NE(voice, 0u);
    a.startCrowd();
    EXPECT_EQ(a.crowdVoice, voice);
    // Half a second of sound, looped: one voice at 0.6 after three seconds.
    const auto out = render(m, 3 * kRate + 2205);
    expectLevel(out, 0.6, "after 3 s");
    EXPECT_TRUE(m.playing(voice));
}

// The effects volume scales whistle and kick, the crowd volume the crowd; a
// silenced sound still plays, so its counter and the crowd's voice stay.
TEST(MatchAudio, ThePlayersVolumesScaleTheFixedGains)
{
    fixtures::TempDir tree;
    writeSoundTree(tree.path());
    struct Case {
        const char* name;
        float sfx, crowd;
        bool crowdOn;
        std::vector<int> kinds;
        double gain;
    } cases[] = {
        {"whistle at half", 0.5f, 1.0f, false, {0}, 0.5},
        {"shot at half", 0.5f, 1.0f, false, {6}, 0.4},
        {"effects off", 0.0f, 1.0f, false, {0, 6}, 0.0},
        {"crowd at a fifth", 1.0f, 0.2f, true, {}, 0.12},
        {"crowd off beside a full whistle", 1.0f, 0.0f, true, {3}, 1.0},
        {"crowd at a fifth, effects off", 0.0f, 0.2f, true, {2, 6}, 0.12},
    };
    // Gains multiply: a shot at sfx volume 0.5 gives 0.8 × 0.5 = 0.4, and the crowd at 0.2 gives
    // 0.6 × 0.2 = 0.12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio::Mixer m(kRate);
        MatchAudio a(tree.path());
        a.mixer = &m;
        a.sfxVolume = c.sfx;
        a.crowdVolume = c.crowd;
        if (c.crowdOn) {
            a.startCrowd();
            EXPECT_NE(a.crowdVoice, 0u);
        }
        for (int kind : c.kinds)
            a.trigger(event(kind));
        expectLevel(render(m, 4410), c.gain, c.name);
        // One voice per triggered kind plus the crowd, even when a volume is 0, so a silenced
        // sound is still started.
        EXPECT_EQ(audio::MixerTestAccess::voices(m).size(), c.kinds.size() + (c.crowdOn ? 1 : 0));
    }
}

TEST(MatchAudio, EffectsEndOnTheNullOutput)
{
    // A default-constructed mixer is the null output, so voices end in real time and the loop
    // below polls for up to 20 seconds.
    audio::Mixer m;
    MatchAudio a(fixtures::sharedTree());
    a.mixer = &m;
    a.startCrowd();
    a.trigger(event(0));
    a.trigger(event(6));
    // Voice ids count from 1: the crowd, the whistle, the kick.
    EXPECT_EQ(a.crowdVoice, 1u);
    EXPECT_TRUE(m.playing(2));
    EXPECT_TRUE(m.playing(3));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((m.playing(2) || m.playing(3)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(m.playing(2));
    EXPECT_FALSE(m.playing(3));
    // The crowd loops, so voice 1 is still playing after both effects have ended.
    EXPECT_TRUE(m.playing(1));
}

// Menu music.

std::vector<int16_t> musicPattern(size_t frames)
{
    // Interleaved stereo whose left value (i × 37 mod 16000) − 8000 and right value (i × 11 mod
    // 12000) − 6000 change frame by frame, so a misplaced frame shows; e.g. i = 1000 gives left
    // −3000, right −1000.
    std::vector<int16_t> s;
    for (size_t i = 0; i < frames; ++i) {
        s.push_back(static_cast<int16_t>(static_cast<int>(i * 37 % 16000) - 8000));
        s.push_back(static_cast<int16_t>(static_cast<int>(i * 11 % 12000) - 6000));
    }
    return s;
}

// A PCM stream in blocks of 1000 frames; no blocks at all when frames is 0.
std::vector<uint8_t> musicStream(size_t frames)
{
    synthtree::SchlWriter w;
    w.header(synthtree::PtWriter().channels(2).rate(kRate).count(static_cast<uint32_t>(frames)));
    const auto s = musicPattern(frames);
    // For 2500 frames this writes blocks of 1000, 1000 and 500; the subspan offsets are doubled
    // because the samples are interleaved.
    for (size_t at = 0; at < frames; at += 1000) {
        const size_t n = std::min<size_t>(1000, frames - at);
        w.pcmBlock(2, std::span<const int16_t>(s).subspan(2 * at, 2 * n));
    }
    return w.end().build();
}

void put(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    writeFile(folder / name, bytes);
}

// `chosen` is the name startMenuMusic is expected to report, or "unchanged" when it must leave the
// caller's string as it was.
struct MusicCase {
    const char* name;
    std::vector<std::pair<std::string, bool>> files;  // name, holds a stream
    const char* folder = "AUDIO/MUSC";
    bool plays;
    const char* chosen;
};

TEST(MenuMusic, PicksTheFirstPlayableFeTune)
{
    // FE_BOYY.ASF wins although FE_TUBU.ASF and FE_FLUK.ASF are written before it, so writing
    // order does not decide; the expected choices match the first playable FE_*.ASF name in
    // alphabetical order.
    const MusicCase cases[] = {
        {"the CD's four", {{"FE_TUBU.ASF", true}, {"BE_PAU1.ASF", true}, {"FE_FLUK.ASF", true},
                           {"FE_BOYY.ASF", true}, {"FE_HARD.ASF", true}}, "AUDIO/MUSC", true, "FE_BOYY.ASF"},
        {"first without a stream", {{"FE_BOYY.ASF", false}, {"FE_FLUK.ASF", true}, {"FE_HARD.ASF", true}},
         "AUDIO/MUSC", true, "FE_FLUK.ASF"},
        {"lower-cased copy", {{"fe_boyy.asf", true}, {"fe_fluk.asf", true}}, "audio/musc", true, "fe_boyy.asf"},
        {"FE_ alone is no tune", {{"FE_", true}, {"FE_.ASF", true}}, "AUDIO/MUSC", true, "FE_.ASF"},
        {"only other names", {{"FE_", true}, {"BE_PAU1.ASF", true}, {"FE_BOYY.WAV", true}}, "AUDIO/MUSC", false,
         "unchanged"},
        {"none holds a stream", {{"FE_BOYY.ASF", false}}, "AUDIO/MUSC", false, "unchanged"},
        {"empty folder", {}, "AUDIO/MUSC", false, "unchanged"},
        {"no folder", {}, "AUDIO/SFXS", false, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempDir tree;
        const fs::path folder = tree / c.folder;
        fs::create_directories(folder);
        for (const auto& [name, stream] : c.files)
            put(folder, name, stream ? musicStream(2000) : synthtree::bytesOf("no stream in here, just text"));
        audio::Mixer m(kRate);
        std::string chosen = "unchanged";
        EXPECT_EQ(startMenuMusic(m, tree.path(), &chosen), c.plays);
        EXPECT_EQ(chosen, c.chosen);
        // Voice 1 is the first voice a fresh mixer hands out, so it tells whether the music
        // started.
        EXPECT_EQ(m.playing(1), c.plays);
    }
}

// A regular file where the folder should be gives false rather than an exception.
TEST(MenuMusic, AFileInPlaceOfTheFolderIsNoMusic)
{
    fixtures::TempDir tree;
    writeFile(tree / "AUDIO/MUSC", synthtree::bytesOf("a file"));
    audio::Mixer m(kRate);
    EXPECT_FALSE(startMenuMusic(m, tree.path(), nullptr));
}

TEST(MenuMusic, TheOutputFollowsTheStreamAcrossItsLoopSeam)
{
    constexpr size_t kFrames = 2500;
    fixtures::TempDir tree;
    put(tree / "AUDIO/MUSC", "FE_SEAM.ASF", musicStream(kFrames));
    fs::create_directories(tree / "AUDIO/MUSC");
    audio::Mixer m(kRate);
    ASSERT_TRUE(startMenuMusic(m, tree.path(), nullptr));
    // 8000 frames cross the 2500-frame stream's end three times.
    const auto out = render(m, 3 * kFrames + 500);
    const auto want = musicPattern(kFrames);
    // Output frame n carries stream frame (n − 22) mod 2500 after the loopback delay; e.g. n =
    // 2522 is stream frame 0 again, just past the seam.
    for (size_t n = 22; n < out.size() / 2; ++n) {
        const size_t i = (n - 22) % kFrames;
        ASSERT_NEAR(out[2 * n], want[2 * i], 3.0) << "left, frame " << n;
        ASSERT_NEAR(out[2 * n + 1], want[2 * i + 1], 3.0) << "right, frame " << n;
    }
}

// A stream with a header but no blocks still counts as chosen and starts, and its voice is gone
// within 64 frames.
TEST(MenuMusic, AStreamWithoutBlocksStartsAndItsVoiceEnds)
{
    fixtures::TempDir tree;
    put(tree / "AUDIO/MUSC", "FE_NONE.ASF", musicStream(0));
    audio::Mixer m(kRate);
    std::string chosen;
    ASSERT_TRUE(startMenuMusic(m, tree.path(), &chosen));
    EXPECT_EQ(chosen, "FE_NONE.ASF");
    render(m, 64);
    EXPECT_FALSE(m.playing(1));
}

TEST(MenuMusic, TheTreeTunePlays)
{
    audio::Mixer m(kRate);
    std::string chosen;
    ASSERT_TRUE(startMenuMusic(m, fixtures::sharedTree(), &chosen));
    EXPECT_EQ(chosen, "FE_SYNT.ASF");
    const auto out = render(m, 4410);
    const Span s = lastFrames(out, 2205);
    // A spread over 1000 across the last 2205 frames shows the tune is not silent.
    EXPECT_GT(s.hi - s.lo, 1000);
}

} // namespace
