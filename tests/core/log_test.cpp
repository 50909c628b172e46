/*
 * Tests for log::write and the formatting helpers. Each line on stderr is "[level] text\n", and
 * debug prints nothing. The templates fill "{}" placeholders, and a string_view is printed to its
 * length, not to a terminator.
 */
#include <gtest/gtest.h>

#include "core/log.hpp"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(Log, PrintsLevelNameAndTextAtOrAboveInfo)
{
    struct Case { vd26::log::Level level; std::string expected; };
    const Case cases[] = {
        {vd26::log::Level::debug, ""},
        {vd26::log::Level::info, "[info] hello\n"},
        {vd26::log::Level::warn, "[warn] hello\n"},
        {vd26::log::Level::error, "[error] hello\n"},
    };
    for (const auto& c : cases) {
        CaptureStderr();
        vd26::log::write(c.level, "hello");
        EXPECT_EQ(GetCapturedStderr(), c.expected);
    }
}

TEST(Log, TemplatesFormatAndTextNeedsNoTerminator)
{
    CaptureStderr();
    vd26::log::warn("stadium art disabled: {}", "no file");
    vd26::log::debug("never {}", 1);
    // The view holds "ab" but the bytes after it are not a terminator; only "ab" is printed.
    vd26::log::write(vd26::log::Level::error, std::string_view("abcdef").substr(0, 2));
    EXPECT_EQ(GetCapturedStderr(), "[warn] stadium art disabled: no file\n[error] ab\n");
}
