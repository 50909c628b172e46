/*
 * Runs the live loop offscreen on a GPU fixture and checks what it prints. A 600-frame scripted
 * run must give identical output and hash when repeated, whichever frames are kept as pictures.
 * Recorded replays must land in the tree's user folder and replay to a match, and when the folder
 * is a file the loss is reported but the match still finishes. A tree without COMMON/FCDB.DBI ends
 * with status 2 and a skip line. lineStarting picks single lines out of the output by their
 * prefix.
 */
#include <string>
#include <vector>

#include "app/live/replay.hpp"
#include "core/files.hpp"

#include <gtest/gtest.h>

#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "live_offscreen.hpp"

namespace vd26::app {
namespace {

using testing::runOffscreen;

std::string lineStarting(const std::string& text, const std::string& prefix)
{
    // Walks the text one line at a time. A last line without a newline is still checked.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // rfind at position 0 is a prefix test. The line comes back without its newline, and an
        // empty string means no match, which the tests compare against "".
        if (line.rfind(prefix, 0) == 0)
            return line;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

class LiveLoop : public render::kit::GpuTest {};

TEST_F(LiveLoop, ScriptedRunOnTheSyntheticTreeIsRepeatable)
{
    // 600 frames, keeping pictures of frames 0, 40 and 300, which is why three are expected in
    // `kept`.
    const auto first = runOffscreen(r(), fixtures::sharedTree(), 600, {0, 40, 300});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(lineStarting(first.out, "live: sim advanced clock 0 -> "), "") << first.out;
    EXPECT_NE(first.out.find("<prefix>: live match ran 600 frames\n"), std::string::npos) << first.out;
    EXPECT_EQ(first.err, "");
    for (const auto& [n, image] : first.kept)
        testing::keepPicture(image, "loop-frame-" + std::to_string(n) + ".png");
    EXPECT_EQ(first.kept.size(), 3u);

    // This run keeps only frame 599, yet its output and hash must equal the first run's.
    const auto second = runOffscreen(r(), fixtures::sharedTree(), 600, {599});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.hash, first.hash);
    std::printf("final hash %016llx\n", static_cast<unsigned long long>(first.hash));
}

TEST_F(LiveLoop, RecordedReplaysAreSavedOrTheLossIsReported)
{
    fixtures::TempDir dir;
    const auto tree = dir / "tree";
    std::filesystem::copy(fixtures::sharedTree(), tree, std::filesystem::copy_options::recursive);
    {
        SCOPED_TRACE("saved into the tree's user folder");
        const auto result = runOffscreen(r(), tree, 8, {}, true);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(lineStarting(result.out, "replay: recorded 8 ticks -> user/rply"), "") << result.out;
        const std::string line = lineStarting(result.out, "replay: recorded");
        // "user/" is five characters long. The name that follows is read as twelve characters, the
        // length of a name such as rply0001.dat.
        const size_t name = line.find("user/") + 5;
        ASSERT_LT(name, line.size());
        const auto check = replayFile(tree, userFolderOf(tree) / line.substr(name, 12));
        EXPECT_EQ(check.steps, 8u);
        EXPECT_TRUE(check.match);
    }
    {
        SCOPED_TRACE("a user folder that is a file");
        const auto user = userFolderOf(tree);
        // The user folder is replaced by a one-byte file, so the next save cannot write into it.
        std::filesystem::remove_all(user);
        writeFile(user, std::vector<uint8_t>{1});
        const auto result = runOffscreen(r(), tree, 8, {}, true);
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(lineStarting(result.err, "replay: not saved ("), "") << result.err;
        EXPECT_NE(result.out.find("<prefix>: live match ran 8 frames\n"), std::string::npos) << result.out;
    }
}

TEST_F(LiveLoop, ATreeThatCannotBootSkips)
{
    fixtures::TempDir empty;
    // An empty folder lacks the database, so the run ends with status 2 instead of failing.
    const auto r2 = runOffscreen(r(), empty.path(), 10);
    EXPECT_EQ(r2.status, 2);
    EXPECT_EQ(r2.err, "skip: missing COMMON/FCDB.DBI\n");
}

} // namespace
} // namespace vd26::app
