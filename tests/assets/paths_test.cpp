/*
 * Tests the path helpers and the SHA-256 functions. normalizeGamePath must produce a canonical
 * form or refuse with an empty result, and isExecutableName must accept only listed final
 * extensions. upper must fold ASCII letters only. sha256File is compared with the in-memory digest
 * and with the sha256sum tool at sizes 0, 1 MiB and 1 MiB plus one, and must refuse anything that
 * is no regular file. sha256Read is driven by a scripted reader that serves short reads, EINTR and
 * failures.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "assets/paths.hpp"
#include "fixtures/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace vd26::assets;
using vd26::fixtures::TempDir;

TEST(GamePaths, NormalizeGamePath)
{
    using namespace std::string_view_literals;
    struct Case { std::string_view in; std::string out; };
    // Leading "./" pieces or leading slashes are dropped, backslashes become slashes and a-z fold
    // up, though "/./A" is still refused. An empty, "." or ".." segment, a trailing slash, a colon
    // or a NUL byte anywhere makes the result empty.
    const Case cases[] = {
        {"fe\\pack\\pal.pak", "FE/PACK/PAL.PAK"},
        {"./AUDIO/MUSC/X.BNK", "AUDIO/MUSC/X.BNK"},
        {"///AUDIO/MUSC/X.BNK", "AUDIO/MUSC/X.BNK"},
        {"././a", "A"},
        {"./FE/x.pak", "FE/X.PAK"},
        {"mIxEd/Ünï.bin", "MIXED/ÜNï.BIN"},  // only a-z fold
        {"", ""},
        {"./", ""},
        {"/", ""},
        {"A//B", ""},
        {"A/", ""},
        {"A/./B", ""},
        {"A/../B", ""},
        {"..", ""},
        {"C:/GAME/X", ""},
        {"/./A", ""},
        {"A\\\\B", ""},
        {"FE/X.PAK:STREAM", ""},
        {"A/B\0C"sv, ""},
        {"\0"sv, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(normalizeGamePath(c.in), c.out);
    }
}

TEST(GamePaths, IsExecutableName)
{
    struct Case { std::string_view name; bool executable; };
    // Only the final extension counts, compared without case. "X.EXE.BAK" and "setup.exe.txt" are
    // not executable, while ".vbs", a name that is all extension, is. "DIR.EXE/FILE" and "x.jse"
    // fail because the text after the last dot must equal a listed extension exactly.
    const Case cases[] = {
        {"ZARNVD.EXE", true}, {"setup.bat", true}, {"x.Js", true}, {".vbs", true},
        {"a.dll", true}, {"B.LnK", true}, {"c.msi", true}, {"d.scr", true},
        {"README", false}, {"X.EXE.BAK", false}, {"FILE.", false}, {"DIR.EXE/FILE", false},
        {"setup.exe.txt", false}, {"", false}, {"x.jse", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(isExecutableName(c.name), c.executable);
    }
}

TEST(GamePaths, UpperFoldsOnlyAsciiLetters)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    const std::string u = upper(all);
    ASSERT_EQ(u.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(static_cast<uint8_t>(u[i]), (i >= 'a' && i <= 'z') ? i - 32 : i) << i;
}

TEST(Sha256, KnownVectors)
{
    EXPECT_EQ(sha256Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(sha256Hex(abc, 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

namespace {

std::string sha256sumOf(const fs::path& p)
{
    const std::string cmd = "sha256sum '" + p.native() + "'";
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f)
        return "popen failed";
    char buf[65] = {};
    // sha256sum prints the 64 hex digits before the file name, so reading exactly 64 bytes takes
    // only the digest. The popen failure text can never equal a digest.
    const size_t n = std::fread(buf, 1, 64, f);
    ::pclose(f);
    return std::string(buf, n);
}

} // namespace

TEST(Sha256, FileMatchesMemoryAndSha256sumAcrossTheBufferSize)
{
    TempDir dir;
    // The sizes cover the empty file, a file ending exactly at 1048576 bytes, and one that runs a
    // single byte past it.
    for (size_t size : {size_t{0}, size_t{1} << 20, (size_t{1} << 20) + 1}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
        const fs::path p = dir / ("f" + std::to_string(size));
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        const std::string digest = sha256File(p);
        EXPECT_EQ(digest, sha256Hex(bytes.data(), bytes.size()));
        EXPECT_EQ(digest, sha256sumOf(p));
    }
}

TEST(Sha256, FileRefusesWhatCannotBeOpenedOrIsNoRegularFile)
{
    TempDir dir;
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A FIFO would block a plain open for ever; here it is refused at once.
    for (const fs::path& p : {dir / "missing", fifo, dir.path(), fs::path("/dev/null")}) {
        SCOPED_TRACE(p.native());
        // A missing path, a FIFO, a folder and /dev/null must all give the same "cannot open"
        // message, so refusal and absence look alike to the caller.
        EXPECT_THAT([&] { sha256File(p); },
                    testing::ThrowsMessage<std::runtime_error>(testing::StrEq("cannot open " + p.string())));
    }
}

// A read error part-way is the file's error, never the digest of what came
// before it. The source is scripted: each step serves that many bytes of the
// content, or fails with that errno.
TEST(Sha256, ReadErrorsAreReportedNotDigested)
{
    // 3 MiB is exactly three 1 MiB steps, so "fails after the last byte" delivers the whole
    // content and only then fails; the error must still win over the digest.
    std::vector<uint8_t> content(3u << 20);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    struct Step { size_t bytes; int error; };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // then the end of the content
        const char* error;        // nullptr: the digest of the whole content
    };
    // Messages read "cannot read <name>: " plus the errno text. EINTR steps must be retried rather
    // than reported, so those cases and the short reads must give the whole content's digest.
    const Case cases[] = {
        {"fails at once", {{0, EIO}}, "cannot read fails at once: Input/output error"},
        {"fails part-way", {{1000, 0}, {1u << 20, 0}, {0, ESTALE}}, "cannot read fails part-way: Stale file handle"},
        {"fails after the last byte", {{1u << 20, 0}, {1u << 20, 0}, {1u << 20, 0}, {0, EIO}},
         "cannot read fails after the last byte: Input/output error"},
        {"interrupted, then whole", {{0, EINTR}, {5, 0}, {0, EINTR}, {0, EINTR}}, nullptr},
        {"short reads", {{1, 0}, {2, 0}, {65536, 0}, {1, 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t step = 0, at = 0;
        const ReadSome read = [&](uint8_t* into, size_t size) -> int64_t {
            // Once the script runs out, the source serves as much as asked. At the end of the
            // content that is zero bytes, so every case without an error reaches end of file.
            const Step s = step < c.steps.size() ? c.steps[step++] : Step{size, 0};
            if (s.error) {
                errno = s.error;
                return -1;
            }
            // A read yields the smallest of the scripted count, the caller's buffer and what
            // remains; for example the step {1000, 0} at the start returns 1000 bytes.
            const size_t n = std::min({s.bytes, size, content.size() - at});
            std::copy_n(content.data() + at, n, into);
            at += n;
            return static_cast<int64_t>(n);
        };
        if (c.error) {
            EXPECT_THAT([&] { sha256Read(read, c.name); },
                        testing::ThrowsMessage<std::runtime_error>(testing::StrEq(c.error)));
        } else {
            // Short and interrupted reads must still digest every byte in order, matching the
            // digest taken in one piece.
            EXPECT_EQ(sha256Read(read, c.name), sha256Hex(content.data(), content.size()));
        }
    }
    // A real file that opens as a regular file and refuses to be read.
    EXPECT_THAT([] { sha256File("/proc/self/mem"); },
                testing::ThrowsMessage<std::runtime_error>(
                    testing::StrEq("cannot read /proc/self/mem: Input/output error")));
}
