// The match demo without a sound device (OpenAL finds no driver), on a tree
// without the phrase bank and with the scoreboard moved by the settings: the
// match plays on silent and the picture follows the settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/match_demo.hpp"
#include "core/files.hpp"
#include "demo_runs.hpp"
#include "fixtures/temp_dir.hpp"
#include "synthtree/tree.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vd26;
using namespace vd26::app;
using namespace vd26::app::demo_runs;
using testing::HasSubstr;

const fs::path kOutput = VD26_TEST_OUTPUT_DIR;

TEST(MatchDemoSilent, PlaysOnWithoutDeviceOrPhraseBank)
{
    fixtures::TempDir dir;
    synthtree::TreeBuilder builder(dir / "tree");
    writeSyntheticTree(builder);
    fs::remove(findCaseInsensitive(builder.root(), "AUDIO/PHRS/PHRS.PBK"));

    // A number with a unit reads as the number; a word is no number.
    const DemoOutput o = play((kOutput / "match_demo_silent").string(), builder.root(),
                              "[gameplay]\nhud_sb_x = 300px\nhud_sb_y = wide\n");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_THAT(o.out, testing::StartsWith("commentary: no audio device ("));
    EXPECT_THAT(o.out, HasSubstr(")\ncommentary: AUDIO/PHRS/PHRS.PBK unavailable, queue idle\n"));
    EXPECT_THAT(o.out, testing::EndsWith("\ncommentary: 0 sentence(s), 0 segment decode(s)\n"));
    EXPECT_THAT(o.out, testing::Not(HasSubstr(" -> phrase ")));
    EXPECT_THAT(o.out, testing::Not(HasSubstr("settings: ")));
    for (const char* label : {"kickoff", "midplay", "sprint"}) {
        SCOPED_TRACE(label);
        const Picture p = readPng(kOutput / (std::string("match_demo_silent_") + label + ".png"));
        ASSERT_EQ(p.width, 640u);
        expectScoreboardAt(p, 300);
    }
}

} // namespace
