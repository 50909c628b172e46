// The competition, knockout and slot screens of the synthetic tree drawn off
// screen on the driver, each kept as test-output/frontend/<screen>.png for a
// person to look at; a few pixels of each are checked against the colours of
// the tree's art and layouts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/frontend/fe_flow.hpp"
#include "app/frontend/fe_kit.hpp"
#include "app/frontend/fe_tourney.hpp"
#include "core/format.hpp"
#include "fixtures/scoped_env.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree_fe_competition.hpp"
#include "synthtree/tree_frontend.hpp"
#include "kit/gpu.hpp"
#include "render/batches.hpp"

namespace vd26::app {
namespace {

namespace fs = std::filesystem;
using render::kit::PixelCheck;
using render::kit::Rgba;

// Copies the first three channels of the tree's colour and forces alpha to 255, because a pixel
// read back from the picture is always compared as opaque.
Rgba opaque(formats::Rgba c)
{
    return {c[0], c[1], c[2], 255};
}

// An ARGB layout colour as the picture shows it.
Rgba fromArgb(uint32_t argb)
{
    // The casts to uint8_t keep only the low byte of each shift, and the alpha byte is dropped:
    // 0xFF112233 becomes {0x11, 0x22, 0x33, 255}.
    return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), 255};
}

// A batch colour (0xAABBGGRR) blended over an opaque colour.
Rgba over(uint32_t color, Rgba under)
{
    // The top byte is the blend weight, and byte c of the colour goes to channel c of the result.
    // For example, 0x800000FF over black gives a = 128/255 ≈ 0.502, so channel 0 becomes
    // lround(255 × 0.502) = 128 and channels 1 and 2 stay 0.
    const float a = float(color >> 24) / 255.0f;
    Rgba out{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) {
        const float src = float(color >> (8 * c) & 0xFF);
        out[size_t(c)] = uint8_t(std::lround(src * a + float(under[size_t(c)]) * (1.0f - a)));
    }
    return out;
}

// The batch colour of the selection bar: the same value that the quad test expects on the selected
// name's row, blended here over whatever lies under it.
constexpr uint32_t kSelectionBar = 0x3060E0FFu;
// The opaque frame quad colour 0xFF60E0FF, read in the 0xAABBGGRR order that over() uses, as it
// lands in the picture.
const Rgba kFrame = {0xFF, 0xE0, 0x60, 255};
const Rgba kFlagMiddle = {240, 240, 240, 255}; // every flag's middle stripe

// Draws FeFlow screens through the GPU kit's real renderer instead of recording quads, so the
// checks are on pixels of a 640 x 480 image.
class CompetitionPictures : public render::kit::GpuTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, before r() is handed to the new FeFlow.
        GpuTest::SetUp();
        fe = std::make_unique<FeFlow>(r(), fixtures::sharedTree(), "eng");
        // Ids 0..39 with the tree's flags, so the tournament's teams are slots.
        fe->poolIds.clear();
        fe->poolArt.clear();
        for (int i = 0; i < 40; ++i) {
            fe->poolIds.push_back(uint16_t(i));
            fe->poolArt.push_back(vd26::format("F{:03d}", i));
        }
        // One empty name per id keeps poolNames as long as poolIds and poolArt, and poolCount
        // matches all three.
        fe->poolNames.assign(40, "");
        fe->poolCount = 40;
        // The pointer is put inside the 640 x 480 frame, near its right edge.
        fe->pointerX = 620;
        fe->pointerY = 300;
    }
    void TearDown() override
    {
        // The flow is released before the base teardown, which is the reverse of the order in
        // SetUp.
        fe.reset();
        GpuTest::TearDown();
    }

    // Only the UI batch is set on the frame. The PNG is written before the pixel checks, so a
    // failing picture is still on disk to look at.
    void shoot(const std::string& name, const render::SpriteBatch& batch, std::vector<PixelCheck> checks)
    {
        render::Frame frame;
        frame.ui = &batch;
        const render::Image image = r().renderOffscreen(frame, 640, 480);
        const fs::path dir(VD26_TEST_OUTPUT_DIR);
        render::kit::savePng(dir / (name + ".png"), image);
        render::kit::expectPixels(name, image, checks, dir);
    }
    void shootCurrent(const std::string& name, std::vector<PixelCheck> checks)
    {
        render::SpriteBatch batch;
        // Every screen drawn here is expected to place exactly one cursor; the screen name is
        // streamed so a failure says which one.
        const auto stats = fe->drawCurrent(batch);
        EXPECT_EQ(stats.cursors, 1u) << name;
        shoot(name, batch, std::move(checks));
    }
    // Takes a screen number, so 18 means the backdrop colour of screen 18 in the synthetic tree.
    Rgba backdrop(int id) const { return opaque(synthtree::frontendBackdrop(id)); }
    const formats::LayoutObject& object(const formats::ScreenLayout& l, const char* name) const
    {
        return testkit::layoutObject(l, name);
    }
    std::unique_ptr<FeFlow> fe;
};

TEST_F(CompetitionPictures, GroupDrawForTwoCounters)
{
    ASSERT_TRUE(fe->openVdCfg(18));
    const auto& tm00 = object(fe->layout18, "tm00");
    const auto& rand = object(fe->layout18, "rand");
    // Each counter gets its own picture name, so both images are kept side by side.
    for (int counter : {0, 1}) {
        fe->familyCounter18 = counter;
        // The pixel at rand.x + 32 lies inside the 64-wide button shape. At rand.x + 66 it is two
        // pixels past that shape's right edge, so the backdrop shows there.
        shootCurrent(vd26::format("FEFLOW18-counter{}", counter),
                     {
                         // The selection bar at the end of the first name's row.
                         {uint32_t(tm00.x + tm00.width - 4), uint32_t(tm00.y + 9), over(kSelectionBar, backdrop(18)), 2},
                         // The draw button in its shape's own size.
                         {uint32_t(rand.x + 32), uint32_t(rand.y + 12), opaque(synthtree::kBtupFill)},
                         {uint32_t(rand.x + 66), uint32_t(rand.y + 12), backdrop(18)},
                     });
    }
}

TEST_F(CompetitionPictures, LastSixteenAndGroupTable)
{
    ASSERT_TRUE(fe->openVdCfg(23));
    const auto& tf00 = object(fe->layout23, "tf00");
    const auto& strk = object(fe->layout23, "strk");
    // tf00 + (12, 8) is the middle of a 24 x 16 flag. The mark's art is sampled at strk + (39,
    // 24), and strk's top row is the 2-pixel top line of the 79-wide frame.
    shootCurrent("FEFLOW23", {
                                 {uint32_t(tf00.x + 12), uint32_t(tf00.y + 8), kFlagMiddle},
                                 {uint32_t(strk.x + 39), uint32_t(strk.y + 24), opaque(synthtree::kHic1Fill)},
                                 {uint32_t(strk.x + 39), uint32_t(strk.y), kFrame},
                             });

    ASSERT_TRUE(fe->openVdCfg(24));
    // Cursor 1 moves the frame from the first mark onto stsc.
    fe->familyCursor = 1;
    const auto& stsc = object(fe->layout24, "stsc");
    // stsc.x + 78 falls in the frame's right line, which runs from x + 77 and is 2 wide. stsc.x +
    // 81 is past the frame but still inside the 84-wide art.
    shootCurrent("FEFLOW24", {
                                 // A 0-wide mark: the frame is 79 wide, the art its shape's 84.
                                 {uint32_t(stsc.x + 78), uint32_t(stsc.y + 20), kFrame},
                                 {uint32_t(stsc.x + 81), uint32_t(stsc.y + 20), opaque(synthtree::kHic2Fill)},
                                 {uint32_t(stsc.x + 42), uint32_t(stsc.y + 22), opaque(synthtree::kHic2Fill)},
                             });

    ASSERT_TRUE(fe->openVdCfg(35));
    fe->familyCursor = 2;
    // Value 2 picks the third group for the table, and cursor 2 puts the bar on ssn2.
    fe->familyValue35 = 2;
    const auto& ssn2 = object(fe->layout35, "ssn2");
    // The mark is checked at strk's place taken from layout 23.
    shootCurrent("FEFLOW35-family", {
                                 {uint32_t(ssn2.x + ssn2.width - 4), uint32_t(ssn2.y + 9),
                                  over(kSelectionBar, backdrop(35)), 2},
                                 {uint32_t(strk.x + 39), uint32_t(strk.y + 24), opaque(synthtree::kHic1Fill)},
                             });
}

TEST_F(CompetitionPictures, KnockoutBoards)
{
    // Asserting the count of 4 also builds the model that the boards below need.
    ASSERT_EQ(fe->tourneyPresentCount(), 4);
    const Rgba emblem = opaque(synthtree::emblemFill(synthtree::kFirstEmblem));
    for (int index = 0; index < 4; ++index) {
        const formats::ScreenLayout& l = fe->presentLayouts[size_t(index)];
        render::SpriteBatch batch;
        const auto stats = fe->drawTourneyPresent(batch, index);
        EXPECT_EQ(stats.cursors, 1u);
        // x = 3, y = 100 is near the left edge. Board 0 lies on screen 35's backdrop, and boards 1
        // to 3 lie on those of screens 25 to 27.
        std::vector<PixelCheck> checks = {{3, 100, backdrop(index == 0 ? 35 : 24 + index)}};
        if (index > 0) {
            const auto& vdps = object(l, "vdps");
            const auto& tf0 = object(l, "tf0");
            checks.push_back({uint32_t(vdps.x + 24), uint32_t(vdps.y + 24), emblem});
            checks.push_back({uint32_t(tf0.x + 12), uint32_t(tf0.y + 8), kFlagMiddle});
        }
        // Each picture is named after its board, so the name follows the screen that the board
        // draws.
        shoot(fe->tourneyPresentName(index), batch, checks);
    }
}

TEST_F(CompetitionPictures, SlotScreens)
{
    // Both objects live for the whole test, so everything that follows runs with XDG_DATA_HOME
    // pointing at a fresh temporary directory.
    fixtures::TempDir data;
    fixtures::ScopedEnv env{{"XDG_DATA_HOME", data.path().string()}};
    fe->ensureFixtureSlots();

    ASSERT_TRUE(fe->openLoadGame());
    const auto& lstb = object(fe->layout41, "lstb");
    const auto& sbar = object(fe->layout41, "sbar");
    const Rgba panel = fromArgb(0xFF2C3440);
    shootCurrent("FEFLOW41", {
                                 // Row 0 selected, its bar past the end of its text.
                                 {uint32_t(lstb.x + lstb.width - 6), uint32_t(lstb.y + 12), over(0x4660E0FFu, panel), 2},
                                 {uint32_t(lstb.x + lstb.width - 6), uint32_t(lstb.y + 36), panel},
                                 // One page: the thumb at the top of its track.
                                 {uint32_t(sbar.x + 8), uint32_t(sbar.y + 15), over(0xDCFFE6D2u, fromArgb(0xFF404850)), 2},
                                 {uint32_t(sbar.x + 8), uint32_t(sbar.y + 200), fromArgb(0xFF404850)},
                             });
    // Leaves the load screen before the save screen is opened on the same flow.
    fe->back();

    ASSERT_TRUE(fe->openSaveGame());
    const auto& cros = object(fe->layout42, "cros");
    // The same pixel is checked again after saving, where it must then show the bare panel.
    const PixelCheck cross{uint32_t(cros.x + 27), uint32_t(cros.y + 17), opaque(synthtree::kCrossFill)};
    shootCurrent("FEFLOW42-before-save", {cross, {uint32_t(cros.x + 53), uint32_t(cros.y + 33), opaque(synthtree::kCrossFill)}});
    // Stdout is captured around the save alone, so the expected text is exactly one line.
    testing::internal::CaptureStdout();
    fe->saveSelectedSlot();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fe: saved slot 00\n");
    shootCurrent("FEFLOW42-after-save", {{cross.x, cross.y, panel}});
    fe->back();

    fe->openSaveLoad();
    // Slot 2 puts the bar on b002. The checked pixel is 4 to the left of the object, so the bar
    // reaches past its left edge.
    fe->saveLoadSlot = 2;
    const auto& b002 = object(fe->layout89, "b002");
    shootCurrent("FEFLOW89", {{uint32_t(b002.x - 4), uint32_t(b002.y + 10), over(kSelectionBar, fromArgb(0xFF1C2838)), 2}});
}

} // namespace
} // namespace vd26::app
