// The video player off screen on a real Vulkan driver: what it prints and
// returns for every kind of file, the frame rate it reports from the frames'
// display times, and the pictures its frame description draws.
#include "app/media/video.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"
#include "formats/png.hpp"
#include "kit/gpu.hpp"
#include "video_kit.hpp"

using namespace vd26;
using namespace vd26::video_kit;
namespace fs = std::filesystem;

namespace {

// SetUpTestSuite runs once before the suite's first test. Each test gets its own temporary
// directory.
class Video : public ::testing::Test {
protected:
    static void SetUpTestSuite() { render::kit::pinDriver(); }
    fixtures::TempDir dir;

    // Returns the written file's full path as a string, ready to pass to play.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        writeFile(dir / name, bytes);
        return (dir / name).string();
    }
};

// A file that cannot be played returns 2 off screen and 1 in a window. A movie prints its frame
// count, size and mean of per-frame rates, and returns 0.
TEST_F(Video, WhatThePlayerPrintsAndReturns)
{
    const std::string missing = (dir / "NOPE.DCT").string();
    const std::string text = write("TEXT.DCT", synthtree::bytesOf("just some text, not a movie"));
    // A directory with a movie's name, so opening it fails as not a regular file rather than on
    // its bytes.
    fs::create_directories(dir / "FOLDER.DCT");
    const std::string folder = (dir / "FOLDER.DCT").string();
    const std::string tree = (fixtures::sharedTree() / "VIDEO/INT_QKLB.DCT").string();
    // 7 and 1001 ms are read as 56 ms, while 8 and 1000 are kept, as DisplayTimes checks.
    const std::string rates = write("RATES.DCT", movie({7, 1001, 8, 1000}));
    // Every time here is read as 56 ms, so each frame runs at 1000/56 ≈ 17.86 and the mean prints
    // 17.9.
    const std::string unusable = write("NONE.DCT", movie({0, 7, 1001, 65535, 2}));
    // The last chunk is all header: its display time lies past the file's end.
    auto clipped = movie({100});
    const auto shortChunk = synthtree::DctFrameWriter(16, 16, 100).chunk();
    std::vector<uint8_t> tail(shortChunk.begin(), shortChunk.begin() + 16);
    // Writes 16, 0, 0, 0 into bytes 4 to 7 of the 16 bytes kept, so the chunk ends with them.
    tail[4] = 16;
    tail[5] = tail[6] = tail[7] = 0;
    clipped.insert(clipped.end(), tail.begin(), tail.end());
    // Two frames: 100 ms gives 10 fps, and the clipped one falls back to 56 ms, about 17.86. The
    // mean is 13.9.
    const std::string endOfFile = write("CLIPPED.DCT", clipped);

    struct Case {
        std::string file;
        int offscreen;
        std::string printed;
        int code;
    } cases[] = {
        {missing, 1, "skip: no video file " + missing + "\n", 2},
        {missing, 0, "skip: no video file " + missing + "\n", 1},
        {text, 1, "skip: dct open failed: dct: expected SCHl at 0\n", 2},
        {text, 0, "skip: dct open failed: dct: expected SCHl at 0\n", 1},
        {folder, 1, "skip: dct open failed: not a regular file " + folder + "\n", 2},
        {tree, 1, "VIDEO frames=3 size=64x48 fps=15.2\n", 0},
        // (1000/56 + 1000/56 + 125 + 1) / 4
        {rates, 1, "VIDEO frames=4 size=16x16 fps=40.4\n", 0},
        {unusable, 1, "VIDEO frames=5 size=16x16 fps=17.9\n", 0},
        {endOfFile, 1, "VIDEO frames=2 size=16x16 fps=13.9\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (c.offscreen ? " off screen" : " in a window"));
        const Played r = play(c.file, c.offscreen);
        EXPECT_EQ(r.printed, c.printed);
        EXPECT_EQ(r.code, c.code);
    }
}

// The file is stored upper case in the tree, so matching output shows the lookup ignores letter
// case.
TEST_F(Video, TheMovieIsFoundInAnyLetterCase)
{
    const std::string asked = (fixtures::sharedTree() / "video/int_qklb.dct").string();
    const Played r = play(asked, 1);
    EXPECT_EQ(r.printed, "VIDEO frames=3 size=64x48 fps=15.2\n");
    EXPECT_EQ(r.code, 0);
}

// Per the table, 8, 1000 and 66 are kept, while 7, 1001 and 0 are read as 56.
TEST_F(Video, DisplayTimes)
{
    const auto bytes = movie({7, 8, 1000, 1001, 66, 0});
    const auto frames = formats::dctScan(bytes);
    ASSERT_EQ(frames.size(), 6u);
    const unsigned want[] = {56, 8, 1000, 56, 66, 56};
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(app::videoDisplayMs(bytes, frames[i]), want[i]) << i;
    // Bytes 18-19 must lie inside the file.
    const formats::DctFrameHeader last = frames.back();
    // The last frame's own time is 0, so every cut reads 56. The check below shows 20 bytes past
    // an offset are enough to read a kept time.
    for (size_t cut : {size_t{20}, size_t{19}, size_t{0}}) {
        const std::span<const uint8_t> head(bytes.data(), last.offset + cut);
        formats::DctFrameHeader h = last;
        EXPECT_EQ(app::videoDisplayMs(head, h), 56u) << cut;
    }
    const std::span<const uint8_t> upTo20(bytes.data(), frames[4].offset + 20);
    EXPECT_EQ(app::videoDisplayMs(upTo20, frames[4]), 66u);
}

TEST_F(Video, ThePlayersFrameShowsTheMovieFrameOverTheWholeScreen)
{
    // 64×48: a 16×12 grid of flat 4×4 blocks, each stretched to 40×40.
    constexpr uint16_t kW = 64, kH = 48;
    synthtree::DctFrameWriter w(kW, kH, 66);
    for (int mb = 0; mb < (kW / 8) * (kH / 8); ++mb) {
        w.prefix();
        for (int b = 0; b < 4; ++b)
            w.block({{0, (((mb * 5 + b * 7) % 23) - 11) * 9}});
        w.block({{0, (mb % 5) * 30 - 60}});
        w.block({{0, 60 - (mb % 7) * 20}});
    }
    w.bits(0, 32);
    const auto chunk = w.chunk();
    const formats::DctFrameHeader header{kW, kH, static_cast<uint32_t>(chunk.size()), 0};
    const formats::DctFrame frame = formats::dctDecode(chunk, header);
    std::vector<uint8_t> rgba;
    formats::dctToRgba(frame, rgba);

    // The renderer shares the counter, so it can be read after reset. Destroying the texture and
    // renderer first lets teardown messages count too.
    auto counter = std::make_shared<uint32_t>(0);
    render::RenderSettings settings;
    settings.msaa = true;
    auto renderer = render::kit::makeRenderer(settings, counter);
    const unsigned texture = renderer->createTexture(render::Image{kW, kH, rgba}, render::Wrap::Clamp, "");
    const render::SpriteBatch batch = app::videoBatch(texture);
    const render::Image shot = renderer->renderOffscreen(app::videoFrame(batch), 640, 480);
    renderer->destroyTexture(texture);
    renderer.reset();
    EXPECT_EQ(*counter, 0u) << "validation messages";

    // The PNGs are for looking at by eye; only the pixel checks decide the test.
    const fs::path out = fs::path(VD26_TEST_OUTPUT_DIR) / "video_frame.png";
    writeFile(out, formats::encodePng(shot.width, shot.height, shot.pixels));
    writeFile(fs::path(VD26_TEST_OUTPUT_DIR) / "video_frame-source.png", formats::encodePng(kW, kH, rgba));

    std::vector<render::kit::PixelCheck> checks;
    int distinct = 0;
    render::kit::Rgba previous{};
    for (uint32_t by = 0; by < kH / 4; ++by) {
        for (uint32_t bx = 0; bx < kW / 4; ++bx) {
            // Samples pixel (2, 2) of each 4×4 block. For bx=3 and by=1, that is source (14, 6) at
            // byte (6·64+14)·4 = 1592, checked at screen (140, 60), the centre of its 40×40
            // square.
            const size_t at = (size_t{by * 4 + 2} * kW + bx * 4 + 2) * 4;
            const render::kit::Rgba want{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
            // Counts changes between consecutive blocks in row order, not distinct colours
            // overall.
            distinct += want != previous;
            previous = want;
            checks.push_back({bx * 40 + 20, by * 40 + 20, want, 1});
        }
    }
    // The frame must not be one colour, or the check would prove little.
    EXPECT_GT(distinct, 20);
    render::kit::expectPixels("video_frame", shot, checks);
}

} // namespace
