/*
 * Tests that LayoutDocument::parse splits INI-like text into top-level entries, named sections
 * with their own entries, a header comment on line one and line-numbered warnings; it also tests
 * iequals and section lookup. The helpers turn each entry into "key=value{platform}@line" and each
 * section head into "[name]{platform}@line". This lets gmock matchers, or one vector comparison
 * through dump, check a whole document at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/layout.hpp"

using testing::ElementsAre;
using vd26::formats::iequals;
using vd26::formats::LayoutDocument;
using vd26::formats::LayoutEntry;
using vd26::formats::LayoutSection;

namespace {

// One entry as "key=value{platform}@line", so whole documents compare in one line.
std::string show(const LayoutEntry& e)
{
    return e.key + "=" + e.value + "{" + e.platform + "}@" + std::to_string(e.line);
}

std::vector<std::string> show(const std::vector<LayoutEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(show(e));
    return out;
}

std::vector<std::string> sectionHeads(const LayoutDocument& d)
{
    std::vector<std::string> out;
    for (const auto& s : d.sections)
        out.push_back("[" + s.name + "]{" + s.platform + "}@" + std::to_string(s.line));
    return out;
}

// Everything a document holds, flattened for equality checks.
std::vector<std::string> dump(const LayoutDocument& d)
{
    // The header comes first, so documents that differ only in their header comment still compare
    // unequal.
    std::vector<std::string> out{"header:" + d.header};
    for (auto& e : show(d.entries))
        out.push_back(e);
    for (const auto& s : d.sections) {
        out.push_back("[" + s.name + "]{" + s.platform + "}@" + std::to_string(s.line));
        for (auto& e : show(s.entries))
            out.push_back(e);
    }
    // Warnings come last, each prefixed, so they cannot be mistaken for entries.
    for (const auto& w : d.warnings)
        out.push_back("warn:" + w);
    return out;
}

} // namespace

TEST(Iequals, FoldsAsciiLettersOnly)
{
    EXPECT_TRUE(iequals("Screen", "SCREEN"));
    EXPECT_TRUE(iequals("", ""));
    EXPECT_FALSE(iequals("screen", "screens"));
    // These bytes also differ by 0x20, yet iequals must treat them as different because they are
    // not ASCII letters.
    EXPECT_FALSE(iequals("\xe9", "\xc9")); // accented letters keep their case
    EXPECT_FALSE(iequals("[", "{"));       // 0x5B and 0x7B differ by 0x20 too
    // Embedded NULs take part in the comparison because both strings are given an explicit length
    // of 3.
    EXPECT_TRUE(iequals(std::string("a\0b", 3), std::string("A\0B", 3)));
}

TEST(LayoutDocument, SectionsEntriesAndPlatformTags)
{
    const auto d = LayoutDocument::parse("top=1\n"
                                         "[Screen]\n"
                                         "numobjects = 2\n"
                                         "{pc} width=10\n"
                                         "{PSX}[object 3]\n"
                                         "a = b = c\n"
                                         "{PC}\n"
                                         "[ object 4 ] trailing words\n"
                                         "[]\n"
                                         "x=\n");
    EXPECT_THAT(d.entries, testing::SizeIs(1));
    EXPECT_THAT(show(d.entries), ElementsAre("top=1{}@1"));
    // Section names are trimmed inside the brackets, and an empty "[]" still makes a section.
    EXPECT_THAT(sectionHeads(d), ElementsAre("[Screen]{}@2", "[object 3]{PSX}@5", "[object 4]{}@8", "[]{}@9"));
    // A lower-case {pc} tag is stored as PC.
    EXPECT_THAT(show(d.sections[0].entries), ElementsAre("numobjects=2{}@3", "width=10{PC}@4"));
    // An entry inside a tagged section keeps its own (empty) tag.
    EXPECT_THAT(show(d.sections[1].entries), ElementsAre("a=b = c{}@6"));
    EXPECT_THAT(show(d.sections[3].entries), ElementsAre("x={}@10"));
    EXPECT_TRUE(d.warnings.empty());
}

TEST(LayoutDocument, QuotesAndComments)
{
    struct Case {
        const char* line;
        const char* value;
    };
    // A value loses its quotes only when it both starts and ends with one and is at least two
    // characters long; ';' outside quotes starts a comment.
    const Case cases[] = {
        {"k=\"a;b\"", "a;b"},                   // ';' inside quotes is text
        {"k=\"a;b\" ; comment", "a;b"},
        {"k=\"open; still text", "\"open; still text"},
        {"k=\"\"", ""},
        {"k=\"", "\""},
        {"k=\"in \"inner\" out\"", "in \"inner\" out"}, // one pair only
        {"k=plain ; comment", "plain"},
        {"k=a\"b", "a\"b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Putting each line under [s] makes its entry the only one in section 0.
        const auto d = LayoutDocument::parse(std::string("[s]\n") + c.line);
        ASSERT_EQ(d.sections.size(), 1u);
        ASSERT_EQ(d.sections[0].entries.size(), 1u);
        EXPECT_EQ(d.sections[0].entries[0].value, c.value);
        EXPECT_TRUE(d.warnings.empty());
    }
}

TEST(LayoutDocument, OnlySpaceTabAndCarriageReturnAreTrimmed)
{
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    // Trimming affects key and value separately; vertical tab and form feed survive it.
    const Case cases[] = {
        {" \t key \t= \t value \t\r", "key", "value"},
        {"k=\v1\f", "k", "\v1\f"},         // vertical tab and form feed are text
        {"\fk\v=1", "\fk\v", "1"},
        {"k= \"\tq\t\" ", "k", "\tq\t"}, // quotes go after trimming, their inside stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto d = LayoutDocument::parse(c.line);
        ASSERT_EQ(d.entries.size(), 1u);
        EXPECT_EQ(d.entries[0].key, c.key);
        EXPECT_EQ(d.entries[0].value, c.value);
    }
    // A vertical tab in front of a header keeps the line from being one.
    const auto vt = LayoutDocument::parse("\v[screen]");
    EXPECT_TRUE(vt.sections.empty());
    EXPECT_THAT(vt.warnings, ElementsAre("line 1: no key=value: \v[screen]"));
}

TEST(LayoutDocument, MalformedLinesWarnInLineOrderAndAreSkipped)
{
    const std::string longWords(100, 'w');
    const auto d = LayoutDocument::parse("[screen]\n"
                                         "[screen\n"       // 2
                                         "just words\n"    // 3
                                         "=5\n"            // 4
                                         "  = 6\n"         // 5
                                         "{PC\n"           // 6
                                         "{PC} [other\n"   // 7
                                         "{pc} no value\n" // 8
                                         + longWords + "\n" +
                                         "after=1\n");
    EXPECT_THAT(d.warnings, ElementsAre("line 2: unterminated section header", "line 3: no key=value: just words",
                                        "line 4: no key=value: =5", "line 5: no key=value: = 6",
                                        "line 6: unterminated platform prefix",
                                        "line 7: unterminated section header", "line 8: no key=value: no value",
                                        "line 9: no key=value: " + longWords.substr(0, 40)));
    // An entry after a failed header lands in the previous section.
    ASSERT_EQ(d.sections.size(), 1u);
    EXPECT_THAT(show(d.sections[0].entries), ElementsAre("after=1{}@10"));
}

TEST(LayoutDocument, HeaderCommentOnlyOnLineOne)
{
    // The ';' and the spaces around the comment text are removed.
    EXPECT_EQ(LayoutDocument::parse("  ; Main menu screen  \n[s]").header, "Main menu screen");
    EXPECT_EQ(LayoutDocument::parse(";\n").header, "");
    const auto second = LayoutDocument::parse("[s]\n; Main menu screen\n");
    // A ';' line anywhere else is a comment and is dropped silently.
    EXPECT_EQ(second.header, "");
    EXPECT_TRUE(second.warnings.empty());
    // A blank first line means the document has no header, even if line two is a comment.
    EXPECT_EQ(LayoutDocument::parse("\n; Main menu screen\n").header, "");
}

TEST(LayoutDocument, LineEndsAndNulPadding)
{
    const std::string lf = "; head\n[screen]\nnumobjects=1\n{pc}[object 0]\nobjecttype=2\nbad\n";
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // CR is trimmed from each line, so a CRLF text parses exactly like the LF one.
    EXPECT_EQ(dump(LayoutDocument::parse(crlf)), dump(LayoutDocument::parse(lf)));

    // CR alone is no line break: the whole text is one line, a header comment.
    const auto cr = LayoutDocument::parse("; a\r[screen]\rk=v\r");
    // Trailing CR is trimmed, but the inner CRs stay in the header text.
    EXPECT_EQ(cr.header, "a\r[screen]\rk=v");
    EXPECT_TRUE(cr.sections.empty());

    // Line numbers count every line, including a trailing empty one.
    const auto numbered = LayoutDocument::parse("\n\n[s]\n\nk=v\n\nbad\n");
    EXPECT_THAT(numbered.warnings, ElementsAre("line 7: no key=value: bad"));

    // Trailing NUL bytes are dropped before parsing.
    const std::vector<unsigned char> padded = {'a', '=', '1', 0, 0, 0, 0};
    EXPECT_EQ(dump(LayoutDocument::parse(std::span<const unsigned char>(padded))),
              dump(LayoutDocument::parse("a=1")));
    const std::vector<unsigned char> inner = {'a', '=', '1', 0, 'x', 0};
    const auto kept = LayoutDocument::parse(std::span<const unsigned char>(inner));
    ASSERT_EQ(kept.entries.size(), 1u);
    // Only trailing NULs go: the inner NUL stays in the value, and the final one after 'x' is
    // removed.
    EXPECT_EQ(kept.entries[0].value, std::string("1\0x", 3));
    // An empty span gives a document with no entries.
    EXPECT_TRUE(LayoutDocument::parse(std::span<const unsigned char>()).entries.empty());
}

TEST(LayoutDocument, SectionLookupIgnoresCaseAndPlatform)
{
    const auto d = LayoutDocument::parse("{PSX}[screen]\na=1\n[Screen]\na=2\n");
    const LayoutSection* s = d.section("SCREEN");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->line, 1);
    EXPECT_EQ(LayoutDocument::parse("[Screen]").section("SCREEN")->name, "Screen");
    // Names must match in full; a prefix does not find the section.
    EXPECT_EQ(d.section("scree"), nullptr);
}
