// Sound banks, the phrase bank, menu music and a short intro movie for the
// synthetic tree. Tones and noise are generated with integer arithmetic so the
// files are the same on every machine.
#include <cstdint>
#include <vector>

#include "synthtree/audio_writer.hpp"
#include "synthtree/bank_writer.hpp"
#include "synthtree/big_writer.hpp"
#include "synthtree/refpack_writer.hpp"
#include "synthtree/tree.hpp"
#include "formats/qkxa.hpp"

namespace vd26::synthtree {

namespace {

// A triangle wave of the given period and peak, fading out linearly.
std::vector<int16_t> tone(size_t samples, int period, int peak)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i < samples; ++i) {
        const int phase = static_cast<int>(i % static_cast<size_t>(period));
        const int tri = phase < period / 2 ? phase * 4 - period : 3 * period - phase * 4;
        const int64_t fade = static_cast<int64_t>(samples - i);
        out.push_back(static_cast<int16_t>(int64_t{tri} * peak / period * fade / static_cast<int64_t>(samples)));
    }
    return out;
}

// Smoothed white noise, as a stand-in for a crowd.
std::vector<int16_t> noise(size_t samples, uint32_t seed, int peak)
{
    std::vector<int16_t> out;
    int32_t smooth = 0;
    for (size_t i = 0; i < samples; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const int32_t white = static_cast<int32_t>(seed % 65536) - 32768;
        smooth += (white - smooth) / 4;
        out.push_back(static_cast<int16_t>(int64_t{smooth} * peak / 32768));
    }
    return out;
}

std::vector<uint8_t> stereoFrames(size_t samples, uint32_t seed, int peak)
{
    return qkxaStereoFromMono(formats::qkxa::encodeMono(noise(samples, seed, peak)),
                              formats::qkxa::encodeMono(noise(samples, seed * 7 + 1, peak)));
}

std::vector<uint8_t> sfxBank()
{
    BnkWriter bank(4);
    for (int slot = 0; slot <= 81; ++slot) {
        if (slot == 23)  // the kick: a short low thump in plain PCM
            bank.sound(PtWriter().channels(1).rate(22050).count(2205), le16s(tone(2205, 180, 20000)));
        else if (slot == 81)  // the whistle: a high tone in QK-XA
            bank.sound(PtWriter().channels(1).rate(22050).codec1(7).count(8820),
                       formats::qkxa::encodeMono(tone(8820, 8, 12000)));
        else
            bank.empty();
    }
    return bank.build();
}

std::vector<uint8_t> crowdBank()
{
    const size_t samples = 22050;
    return BnkWriter(2)
        .empty()
        .empty()
        .sound(PtWriter().v2().channels(2).rate(22050).codec1(7).count(samples), stereoFrames(samples, 5, 6000))
        .build();
}

// A phrase: prefix (sentence word at 4-5, id at 18-19), PT header, speech.
std::vector<uint8_t> phrase(int sentence, uint16_t id, char cls, int frames)
{
    LoquelWriter speech;
    speech.header(false, 0, 2, 10);
    for (int f = 0; f < frames; ++f) {
        speech.coefficients({40 + f % 3, 28, 34, 31, 33, 30, 32, 32, 31, 33, 32, 32});
        for (int s = 0; s < 4; ++s) {
            speech.subframe(60 + 20 * s, 6, 3);
            for (int i = 0; i < 108; ++i)
                speech.residual((i * (id + s)) % 3 - 1);
        }
    }
    std::vector<uint8_t> out(20, 0);
    out[4] = static_cast<uint8_t>(sentence * 16 + 4);
    out[5] = static_cast<uint8_t>((sentence * 16 + 4) >> 8);
    out[18] = static_cast<uint8_t>(id);
    out[19] = static_cast<uint8_t>(id >> 8);
    const auto sound = ptSound(PtWriter().record(6, static_cast<uint8_t>(cls)).codec1(9).rate(22050).count(
                                   static_cast<uint32_t>(frames * 432)),
                               speech.payload(), 20);
    out.insert(out.end(), sound.begin(), sound.end());
    return out;
}

std::vector<uint8_t> phraseBank()
{
    const char classes[] = {'a', 'b', 'c', 'd'};
    BigWriter bank;
    for (int sentence = 0; sentence < 4; ++sentence) {
        BigWriter segment;
        for (int p = 0; p < 2 + sentence % 2; ++p) {
            const uint16_t id = static_cast<uint16_t>(100 + sentence * 10 + p);
            segment.add("P" + std::to_string(id), phrase(sentence, id, classes[(sentence + p) % 4], 1 + p));
        }
        const auto bytes = segment.build();
        bank.add("S" + std::to_string(sentence), sentence % 2 ? refpackCompress(bytes) : bytes);
    }
    return bank.build();
}

std::vector<uint8_t> menuMusic()
{
    // Two seconds of stereo in quarter-second blocks, each with its history.
    const size_t block = 5512, blocks = 8;
    SchlWriter w;
    w.header(PtWriter().channels(2).rate(22050).codec1(7).count(static_cast<uint32_t>(block * blocks)))
        .count(static_cast<uint32_t>(blocks));
    const int16_t history[4] = {0, 0, 0, 0};
    for (size_t b = 0; b < blocks; ++b)
        w.block(static_cast<uint32_t>(block),
                qkxaBlockPayload(history, stereoFrames(block, static_cast<uint32_t>(11 + b), 9000)));
    return w.end().build();
}

std::vector<uint8_t> introMovie()
{
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 3; ++f) {
        DctFrameWriter w(64, 48, 66);
        for (int mb = 0; mb < 8 * 6; ++mb) {
            w.prefix(mb % 5 == 0);
            for (int b = 0; b < 4; ++b)
                w.block({{0, 4 + (mb + f * 7) % 20}, {b, 1}});
            w.block({{0, (mb % 8) * 3 - 10}});
            w.block({{0, 12 - (mb / 8) * 4}, {1, 2}});
        }
        w.bits(0, 32);
        frames.push_back(w.chunk());
    }
    return dctFile(frames);
}

} // namespace

void addAudio(TreeBuilder& tree)
{
    tree.file("AUDIO/SFXS/GAME00.BNK", sfxBank());
    tree.file("AUDIO/CRWD/CROWD.BNK", crowdBank());
    tree.file("AUDIO/PHRS/PHRS.PBK", phraseBank());
    // FE_SYNT.ASF keeps its upper-case spelling on disk.
    tree.file("AUDIO/MUSC/FE_SYNT.ASF", menuMusic());
    tree.file("VIDEO/INT_QKLB.DCT", introMovie());
    // The second intro film, played after the first.
    tree.file("VIDEO/INT_ZARN.DCT", introMovie());
}

} // namespace vd26::synthtree
