/*
 * Checks how ScreenLayout::build turns a parsed layout document, plus up to two overlay documents,
 * into a screen: its upper-cased keys, popup flag, highlighted pane, Message lines, numbered
 * [object] sections with integer fields, and an ordered list of warnings. Entries and section
 * headers may carry a {platform} tag, compared without case against the build platform, and
 * entries whose tag differs are skipped. Within a section the last applicable value of a key wins,
 * except the object type, which comes from the first applicable entry of the main document.
 * Overlays are applied after the main document, the second one last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/screen_layout.hpp"

using testing::ElementsAre;
using testing::IsEmpty;
using vd26::formats::layoutObjectTypeName;
using vd26::formats::LayoutDocument;
using vd26::formats::LayoutObject;
using vd26::formats::parseLayoutMessage;
using vd26::formats::ScreenLayout;

namespace {

// Builds for platform PC under the screen name TEST; o1 and o2 are the optional overlay documents,
// null when absent.
ScreenLayout buildPc(const std::string& text, const LayoutDocument* o1 = nullptr, const LayoutDocument* o2 = nullptr)
{
    return ScreenLayout::build("TEST", LayoutDocument::parse(text), o1, o2, "PC");
}

// An object holding one raw property, so intProp and prop can be tried without parsing a document.
LayoutObject withProp(const std::string& key, const std::string& value)
{
    LayoutObject o;
    o.props[key] = value;
    return o;
}

} // namespace

TEST(ScreenLayout, BuildsScreenKeysAndObjects)
{
    // Text before the first section, the comment line and the [other] section add nothing; '=' may
    // have spaces around it, and keys match without case.
    const auto s = buildPc("; menu\n"
                           "top=ignored\n"
                           "[screen]\n"
                           "numobjects=2\n"
                           "HilitePane=Go\n"
                           "[other]\n"
                           "x=1\n"
                           "[object 3]\n"
                           "objecttype=4\n"
                           "objectname=Teams\n"
                           "xposition=10\nYPosition=20\nzposition=-1\nwidth=0x40\nheight=+8\n"
                           "Fname=A.FSH\nsname=pic\n"
                           "[OBJECT 7x]\n"
                           "objecttype = 2\n"
                           "objectname=Go\n");
    EXPECT_EQ(s.name, "TEST");
    EXPECT_FALSE(s.popup);
    EXPECT_EQ(s.hilitePane, "Go");
    // Keys are stored upper-case and listed in sorted order, not file order: HILITEPANE was
    // written after NUMOBJECTS.
    EXPECT_THAT(s.keys, ElementsAre(testing::Pair("HILITEPANE", "Go"), testing::Pair("NUMOBJECTS", "2")));
    EXPECT_THAT(s.warnings, IsEmpty());
    ASSERT_EQ(s.objects.size(), 2u);

    const LayoutObject& list = s.objects[0];
    EXPECT_EQ(list.number, 3);
    EXPECT_EQ(list.type, 4);
    EXPECT_STREQ(layoutObjectTypeName(list.type), "list");
    EXPECT_EQ(list.name, "Teams");
    EXPECT_EQ(list.x, 10);
    EXPECT_EQ(list.y, 20);
    EXPECT_EQ(list.z, -1);
    // width=0x40 is read as hex, 64, and height=+8 as 8.
    EXPECT_EQ(list.width, 64);
    EXPECT_EQ(list.height, 8);
    EXPECT_EQ(list.fname, "A.FSH");
    EXPECT_EQ(list.sname, "pic");
    ASSERT_NE(list.prop("fname"), nullptr);
    EXPECT_EQ(*list.prop("fname"), "A.FSH");
    EXPECT_EQ(list.prop("OBJECTTYPE") ? *list.prop("OBJECTTYPE") : "", "4");
    EXPECT_EQ(list.prop("missing"), nullptr);

    // The digits after the word object give the number and trailing text is dropped, so [OBJECT
    // 7x] gives 7.
    EXPECT_EQ(s.objects[1].number, 7);
    EXPECT_EQ(s.objects[1].type, 2);
    EXPECT_EQ(s.object("GO"), &s.objects[1]);
    EXPECT_EQ(s.object("teams"), &s.objects[0]);
    EXPECT_EQ(s.object("nothing"), nullptr);
}

TEST(ScreenLayout, ObjectNumbersAndSectionNames)
{
    const auto s = buildPc("[screen]\n"
                           "[object abc]\nobjecttype=0\n"
                           "[object]\nobjecttype=0\n"
                           "[objects]\nobjecttype=0\n"
                           "[object ]\nobjecttype=0\n"
                           "[Object -5]\nobjecttype=0\n"
                           "[object 99999999999]\nobjecttype=0\n"
                           "[objectx 1]\nobjecttype=0\n");
    std::vector<int> numbers;
    for (const auto& o : s.objects)
        numbers.push_back(o.number);
    // Only three headers are taken as objects, in file order; the two besides [Object -5] get
    // number 0, one before it and one after.
    EXPECT_THAT(numbers, ElementsAre(0, -5, 0));
    EXPECT_THAT(s.warnings, IsEmpty());
    // Only an empty query finds an object without OBJECTNAME.
    EXPECT_EQ(s.object(""), &s.objects[0]);
}

TEST(ScreenLayout, ObjectTypeFromFirstApplicableEntry)
{
    struct Case {
        const char* body;
        int type;
        const char* warning; // empty for none
    };
    // The type is read from the first applicable entry, whatever its key. A Message line there, a
    // value without leading digits, or a leading + gives -1 with a warning; trailing text after
    // the digits is dropped; a negative number is kept but still warned as not a type. 16 and 99
    // are kept but warned as unknown; 16 is one of the numbers layoutObjectTypeName leaves without
    // a name.
    const Case cases[] = {
        {"objecttype=4\n", 4, ""},
        {"anything=17\n", 17, ""},                                 // the key plays no part
        {"Message=a,b,c,d,e,f,g\nobjecttype=2\n", -1, "[object 1] first key is not an object type"},
        {"objecttype=button\n", -1, "[object 1] first key is not an object type"},
        {"objecttype=-3\n", -3, "[object 1] first key is not an object type"},
        {"objecttype=16\n", 16, "[object 1] unknown objecttype 16"},
        {"objecttype=99\n", 99, "[object 1] unknown objecttype 99"},
        {"objecttype=+2\n", -1, "[object 1] first key is not an object type"},
        {"objecttype=2x\n", 2, ""},
        {"{PSX} objecttype=7\nobjecttype=3\n", 3, ""},            // skipped: not for this platform
        {"{pc} objecttype=7\nobjecttype=3\n", 7, ""},
        {"", -1, "[object 1] first key is not an object type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto s = buildPc(std::string("[screen]\n[object 1]\n") + c.body);
        ASSERT_EQ(s.objects.size(), 1u);
        EXPECT_EQ(s.objects[0].type, c.type);
        if (*c.warning)
            EXPECT_THAT(s.warnings, ElementsAre(c.warning));
        else
            EXPECT_THAT(s.warnings, IsEmpty());
    }
}

TEST(ScreenLayout, TypeNames)
{
    // Types 0 to 22 in order; 16 has no name and reads as the empty string.
    const std::vector<std::string> named = {"image", "text", "button", "animseq", "list", "bar", "scrollbar",
                                            "animation", "animbutton", "slider", "checkbox", "sbar", "filledrect",
                                            "framerect", "edit", "formation", "", "bracket", "video", "knobbar",
                                            "type20", "chat", "fadetext"};
    for (int t = 0; t < static_cast<int>(named.size()); ++t)
        EXPECT_EQ(layoutObjectTypeName(t), named[t]) << t;
    const std::pair<int, const char*> high[] = {{32, "tbb"}, {37, "flg"}, {42, "menu"}, {43, "box"},
                                                {44, "kt"},  {45, "btn"}, {47, "sliderbtn"}};
    int namedHigh = 0;
    // Across 23 to 48 only the seven types listed in high have names; the rest, 46 among them,
    // give the empty string, as do negative values and values past the table.
    for (int t = 23; t <= 48; ++t)
        namedHigh += *layoutObjectTypeName(t) != '\0';
    EXPECT_EQ(namedHigh, 7);
    for (const auto& [t, name] : high)
        EXPECT_STREQ(layoutObjectTypeName(t), name);
    EXPECT_STREQ(layoutObjectTypeName(-1), "");
    EXPECT_STREQ(layoutObjectTypeName(46), "");
    EXPECT_STREQ(layoutObjectTypeName(1000), "");
}

TEST(ScreenLayout, IntPropReadings)
{
    struct Case {
        const char* value;
        int expected;
    };
    // A reading that fails returns the default 77. Hex needs a 0x or 0X prefix and at least one
    // hex digit, takes up to 32 significant bits and wraps them to a signed value, so 0xFFFFFFFF
    // gives -1. Decimal stops at the first non-digit and fails past the int range, and surrounding
    // blanks are skipped. One leading + may come before a sign, so +-1 gives -1 while ++1 fails.
    const Case cases[] = {
        {"0x1F", 31},
        {"0XFFFFFFFF", -1},
        {"0x000000001", 1},
        {"0x1FFFFFFFF", 77},  // 33 significant bits
        {"0x", 77},
        {"0xg", 77},
        {"0x0g", 0},
        {"0x-1", 77},
        {"+12", 12},
        {"-12", -12},
        {"12px", 12},
        {"+", 77},
        {"-", 77},
        {"2147483648", 77},
        {"-2147483648", -2147483647 - 1},
        {"  42 \t", 42},
        {"", 77},
        {"   ", 77},
        {"++1", 77},
        {"+-1", -1},
        {"0", 0},
        {"007", 7},
        {" 0x10", 16},
        {"abc", 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(withProp("WIDTH", c.value).intProp("width", 77), c.expected);
    }
    EXPECT_EQ(LayoutObject{}.intProp("WIDTH", 5), 5);
}

TEST(ScreenLayout, RepeatedKeysLastApplicableWins)
{
    const auto s = buildPc("[screen]\n[object 0]\nobjecttype=0\n"
                           "width=10\nWIDTH=20\n{PSX} width=30\n{pc}Height=4\nheight=5\n");
    ASSERT_EQ(s.objects.size(), 1u);
    const auto& o = s.objects[0];
    // width=10 and WIDTH=20 share one upper-cased key and the later one wins; the PSX-tagged 30 is
    // skipped for PC, and a tag spelled {pc} still applies.
    EXPECT_EQ(o.width, 20);
    EXPECT_EQ(o.height, 5);
    EXPECT_EQ(o.props.count("WIDTH"), 1u);
    EXPECT_EQ(o.props.count("width"), 0u);
    EXPECT_EQ(*o.prop("Width"), "20");
}

TEST(ScreenLayout, PlatformRules)
{
    const auto s = buildPc("{PSX}[screen]\n"
                           "numobjects=3\n"
                           "{PSX} ispopup=1\n"
                           "{pc} hilitepane=A\n"
                           "[object 0]\nobjecttype=0\n"
                           "{PSX}[object 1]\nobjecttype=0\n"
                           "{Pc}[object 2]\nobjecttype=0\n");
    // The first screen section counts whatever its tag; its entries still obey theirs.
    EXPECT_FALSE(s.popup);
    EXPECT_EQ(s.hilitePane, "A");
    std::vector<int> numbers;
    for (const auto& o : s.objects)
        numbers.push_back(o.number);
    // Object headers obey their own tags: {PSX}[object 1] is dropped and {Pc}[object 2] is kept.
    EXPECT_THAT(numbers, ElementsAre(0, 2));
    // numobjects is compared with the object sections actually kept, 2 here, not 3.
    EXPECT_THAT(s.warnings, ElementsAre("numobjects=3 but 2 [object] sections"));

    // Built for another platform, the tags flip.
    const auto psx = ScreenLayout::build("T", LayoutDocument::parse("[screen]\n{PSX} ispopup=1\n"), nullptr, nullptr,
                                         "psx");
    EXPECT_TRUE(psx.popup);
}

TEST(ScreenLayout, PopupAndNumObjectsReadLikeTheCLibrary)
{
    struct Case {
        const char* value;
        bool popup;
    };
    // ispopup is true for any nonzero atoi-style reading: leading blanks and a sign are allowed,
    // while 0x1 stops at the x and gives 0.
    const Case cases[] = {{"1", true},  {"2", true},   {"-1", true},  {" +3", true},
                          {"0", false}, {"no", false}, {"0x1", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(buildPc(std::string("[screen]\nispopup=") + c.value + "\n").popup, c.popup);
    }

    EXPECT_THAT(buildPc("[screen]\nnumobjects=5\n[object 0]\nobjecttype=0\n[object 1]\nobjecttype=0\n"
                        "[object 2]\nobjecttype=0\n[object 3]\nobjecttype=0\n")
                    .warnings,
                ElementsAre("numobjects=5 but 4 [object] sections"));
    // abc reads as 0, which matches zero objects, so no warning is given.
    EXPECT_THAT(buildPc("[screen]\nnumobjects=abc\n").warnings, IsEmpty());
    // Words after the digits are ignored, so the value 1 matches the one object.
    EXPECT_THAT(buildPc("[screen]\nnumobjects= 1 objects\n[object 0]\nobjecttype=0\n").warnings, IsEmpty());
    // x1 reads as 0 because no digit leads, which disagrees with the one object.
    EXPECT_THAT(buildPc("[screen]\nnumobjects=x1\n[object 0]\nobjecttype=0\n").warnings,
                ElementsAre("numobjects=x1 but 1 [object] sections"));
}

TEST(ScreenLayout, MissingScreenSection)
{
    const auto s = buildPc("[object 0]\nobjecttype=1\nobjectname=T\n");
    EXPECT_THAT(s.keys, IsEmpty());
    EXPECT_FALSE(s.popup);
    EXPECT_THAT(s.warnings, ElementsAre("LAY has no [screen] section"));
    ASSERT_EQ(s.objects.size(), 1u);
    EXPECT_EQ(s.objects[0].name, "T");
}

TEST(ScreenLayout, MessageLines)
{
    struct Case {
        const char* text;
        std::vector<std::string> fields; // empty for nullopt
    };
    // parseLayoutMessage splits on commas with no quoting, trims each field, and always yields
    // nine fields: short lines are padded with empty strings and fields past nine are dropped. It
    // returns nothing for a,b,c,d,e,f,,, and for an empty line, whose seventh field is blank or
    // missing, while a blank second field is accepted.
    const Case cases[] = {
        {"a,b,c,d,e,f,g", {"a", "b", "c", "d", "e", "f", "g", "", ""}},
        {" a , b ,c,d,e,f,g,h", {"a", "b", "c", "d", "e", "f", "g", "h", ""}},
        {"1,2,3,4,5,6,7,8,9,10,11,12", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"a,,c,d,e,f,g", {"a", "", "c", "d", "e", "f", "g", "", ""}},
        {"a,b,c,d,e,f,,,", {}},
        {"a,b,c,d,e,f,g, , ,", {"a", "b", "c", "d", "e", "f", "g", "", ""}},
        {"\"a,b\",c,d,e,f,g", {"\"a", "b\"", "c", "d", "e", "f", "g", "", ""}}, // no quoting
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto m = parseLayoutMessage(c.text);
        if (c.fields.empty()) {
            EXPECT_FALSE(m.has_value());
            continue;
        }
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(std::vector<std::string>(m->fields.begin(), m->fields.end()), c.fields);
        EXPECT_EQ(m->platform, "");
    }

    // In a build, Message lines go to messages instead of keys; the {pc} line records its platform
    // as PC, and the {psx} line is skipped before it is checked, so its single field raises no
    // warning.
    const auto s = buildPc("[screen]\n"
                           "{pc} message=a,b,c,d,e,f,g\n"
                           "Message=1,2,3,4,5,6,7\n"
                           "{psx} Message=x\n"
                           "[object 0]\nobjecttype=2\n"
                           "MESSAGE=a,b,c,d,e,f,,,\n"
                           "message=o,p,q,r,s,t,u\n");
    ASSERT_EQ(s.messages.size(), 2u);
    EXPECT_EQ(s.messages[0].platform, "PC");
    EXPECT_EQ(s.messages[1].platform, "");
    EXPECT_EQ(s.messages[1].fields[0], "1");
    EXPECT_EQ(s.keys.count("MESSAGE"), 0u);
    ASSERT_EQ(s.objects.size(), 1u);
    ASSERT_EQ(s.objects[0].messages.size(), 1u);
    EXPECT_EQ(s.objects[0].messages[0].fields[6], "u");
    EXPECT_THAT(s.warnings, ElementsAre("[object 0] line 7: Message with fewer than 7 fields"));
}

TEST(ScreenLayout, Overlays)
{
    const auto main = LayoutDocument::parse("[screen]\nispopup=0\nnumobjects=2\nhilitepane=A\n"
                                            "[object 0]\nobjecttype=2\nobjectname=Ok\nxposition=10\n"
                                            "[object 1]\nobjecttype=1\nobjectname=Label\nxposition=5\n");
    const auto o1 = LayoutDocument::parse("[screen]\nhilitepane=B\n"
                                          "[Scrn]\nispopup=1\nMessage=s,c,r,n,1,2,3\n"
                                          "[OK]\nxposition=50\nobjecttype=9\nMessage=a,b,c,d,e,f\n"
                                          "[ok]\nxposition=60\n");
    const auto o2 = LayoutDocument::parse("[screen]\nhilitepane=C\n"
                                          "{PSX}[Ok]\nxposition=70\n"
                                          "{pc}[ok]\nwidth=3\n");
    const auto s = ScreenLayout::build("T", main, &o1, &o2, "PC");

    // The overlay's scrn section wins over its screen section; o2 has only screen.
    EXPECT_TRUE(s.popup);
    // Main gives A, o1 contributes only its [Scrn] section, which has no hilitepane, and o2's
    // [screen] sets C last.
    EXPECT_EQ(s.hilitePane, "C");
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].fields[0], "s");

    // Overlay object sections are named by OBJECTNAME without case, so [OK] and [ok] both name the
    // object Ok.
    const LayoutObject* ok = s.object("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->x, 50);    // first matching section of o1 only; o2's PSX one is skipped
    EXPECT_EQ(ok->width, 3); // o2's PC-tagged section applies
    EXPECT_EQ(ok->type, 2);  // the type comes from the main document alone
    EXPECT_EQ(*ok->prop("OBJECTTYPE"), "9");
    EXPECT_EQ(s.object("Label")->x, 5);
    EXPECT_THAT(s.warnings, ElementsAre("[OK] line 9: Message with fewer than 7 fields"));

    // An overlay screen section that does not apply adds nothing, and no
    // fallback to its plain screen section is tried.
    const auto tagged = LayoutDocument::parse("{PSX}[scrn]\nispopup=1\n[screen]\nispopup=1\n");
    EXPECT_FALSE(ScreenLayout::build("T", main, &tagged, nullptr, "PC").popup);
    EXPECT_TRUE(ScreenLayout::build("T", main, &tagged, nullptr, "PSX").popup);
}

TEST(ScreenLayout, WarningsInStepOrder)
{
    const auto overlay = LayoutDocument::parse("[scrn]\nMessage=1\n[Named]\nMessage=2\n");
    const auto doc = LayoutDocument::parse("[other]\n"
                                           "[object 0]\nobjecttype=50\nobjectname=Named\nMessage=3\n"
                                           "[object 1]\nbutton=yes\n"
                                           "[Screen]\nnumobjects=7\nMessage=4\n");
    const auto s = ScreenLayout::build("T", doc, &overlay, nullptr, "PC");
    // Warnings follow build steps, not file order: screen Message checks of the main document then
    // the overlay, object Message checks of the main document then the overlay, object type
    // checks, then the numobjects count. Line numbers are per document, and [Screen] matches
    // without case though it is the last section.
    EXPECT_THAT(s.warnings, ElementsAre("[Screen] line 10: Message with fewer than 7 fields",
                                        "[scrn] line 2: Message with fewer than 7 fields",
                                        "[object 0] line 5: Message with fewer than 7 fields",
                                        "[Named] line 4: Message with fewer than 7 fields",
                                        "[object 0] unknown objecttype 50",
                                        "[object 1] first key is not an object type",
                                        "numobjects=7 but 2 [object] sections"));
}

TEST(ScreenLayout, CopiesAndMovesKeepContent)
{
    auto s = buildPc("[screen]\nnumobjects=1\n[object 0]\nobjecttype=1\nobjectname=T\ntext=hi\n");
    // A copy of one object and a move of the whole layout must both keep props, and object() must
    // still find entries in the layout moved into.
    const LayoutObject copy = s.objects[0];
    ScreenLayout moved;
    moved = std::move(s);
    EXPECT_EQ(*moved.object("t")->prop("TEXT"), "hi");
    EXPECT_EQ(*copy.prop("text"), "hi");
}
