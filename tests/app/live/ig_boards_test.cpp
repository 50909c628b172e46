// The boards without a device: opening by name, pages and highlight, and
// what each painter puts on a small layout, read back as words, colours and
// rectangles.
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/live/ig_boards.hpp"
#include "app/live/ig_paint.hpp"
#include "app/live/match_boot.hpp"
#include "board_texts.hpp"
#include "core/files.hpp"
#include "core/format.hpp"
#include "fixtures/temp_dir.hpp"
#include "formats/layout.hpp"
#include "formats/screen_layout.hpp"
#include "synthtree/tree_database.hpp"
#include "synthtree/tree_ingame.hpp"
#include "synthtree/tree_texts.hpp"
#include "presentation/compositor/objects.hpp"
#include "presentation/compositor/recording_renderer.hpp"
#include "presentation/compositor/widgets.hpp"
#include "render/batches.hpp"
#include "sim/world/world.hpp"

namespace vd26::app {
namespace {

// The tree's text of a string id.
std::string word(int id)
{
    // Expected words come from the tree's own text table rather than literals, so every check
    // follows whatever the synthetic tree holds for an id.
    return vd26::synthtree::syntheticText(id);
}

namespace fs = std::filesystem;
using presentation::testkit::layoutObject;
using testing::BoardRead;
using testing::readBoard;

// The colour expectText assumes by default: the colour plain board captions are expected in.
constexpr uint32_t kText = 0xFFBEECFFu;
// The colour expected for highlighted captions, and for the camera boards' marker rectangle, which
// is found by asking the read-back for plain rectangles of this colour.
constexpr uint32_t kHot = 0xFF5AECFFu;

// Wraps layoutObject with a leading 1 and a default size of zero; list and slider objects
// elsewhere call layoutObject with 4 or 9 directly.
formats::LayoutObject obj(std::string name, int x, int y, int w = 0, int h = 0)
{
    return layoutObject(1, std::move(name), x, y, w, h);
}

// Each test fills boards.layout by hand or through open, draws into batch, then decodes batch back
// into words, colours and rectangles with read(); renderer records what the painters ask of it.
class Boards : public ::testing::Test {
protected:
    // boards is built from renderer, which works only because renderer is declared above boards:
    // members initialise in declaration order, not initialiser-list order.
    Boards() : boards(renderer, fixtures::sharedTree()) {}

    // Puts a layout built in code up as the open board.
    void show(int kind, std::vector<formats::LayoutObject> objects, int page = 0)
    {
        // Clears the whole layout first, so objects or names left by an earlier show or open
        // cannot leak into this board.
        boards.layout = {};
        boards.layout.objects = std::move(objects);
        boards.boardKind = kind;
        boards.page = page;
        // Without emptying the batch, read() would also decode the vertices of the previous draw
        // in the same test.
        batch = {};
    }
    // Decoding uses the board's own text faces, so glyph runs are turned back into the same
    // strings the painter was given.
    BoardRead read() const { return readBoard(batch, *boards.text, renderer); }
    // The cell height of the list rows' font (slot 4) and the row labels' one
    // (slot 0), which the tree gives the same height.
    float cell() const
    {
        // cell() serves rows painted in either font, so both faces must agree; a mismatch fails
        // here rather than as an odd y further down.
        EXPECT_EQ(boards.text->face(0)->cellHeight, boards.text->face(4)->cellHeight);
        return float(boards.text->face(4)->cellHeight);
    }

    // A text is where and how the board means it: the centre of its glyphs,
    // its line and its colour.
    void expectText(const BoardRead& r, const std::string& s, float cx, float cy, uint32_t color = kText) const
    {
        // Failures inside this helper are tagged with the expected word, since one test calls it
        // many times.
        SCOPED_TRACE(s);
        // Of equal words, the one nearest to where it is expected.
        const testing::BoardText* t = nullptr;
        // The same word can be painted more than once, such as the score "2" in the practice
        // header and in its count, so the candidate with the smallest distance in x plus distance
        // in y is taken.
        for (const auto& candidate : r.texts)
            if (candidate.text == s && (!t || std::abs(candidate.cx - cx) + std::abs(candidate.cy - cy) <
                                                  std::abs(t->cx - cx) + std::abs(t->cy - cy)))
                t = &candidate;
        // ASSERT returns from this helper only; the listing of every decoded text shows what was
        // painted instead.
        ASSERT_NE(t, nullptr) << dump(r);
        // Glyphs land on whole pixels: a centre moves by half a pixel at most.
        EXPECT_NEAR(t->cx, cx, 0.5f);
        // y is compared exactly: captions sit on whole-pixel lines, unlike x, which is half a
        // pixel off for centred runs of odd width.
        EXPECT_FLOAT_EQ(t->cy, cy);
        EXPECT_EQ(t->color, color);
    }
    // One line per decoded text with its centre, used as the failure message.
    static std::string dump(const BoardRead& r)
    {
        std::string out;
        for (const auto& t : r.texts)
            out += "\"" + t.text + "\" @" + std::to_string(t.cx) + "," + std::to_string(t.cy) + "\n";
        return out;
    }

    // Declared before boards on purpose; see the constructor.
    presentation::testkit::RecordingRenderer renderer;
    IgBoards boards;
    render::SpriteBatch batch;
};

// Covers opening by name, case-insensitively, and what open keeps or resets on success, on a
// non-board layout and on a missing one.
TEST_F(Boards, OpenByNameFromEitherArchiveOrALooseFile)
{
    EXPECT_TRUE(boards.open("IGSTATS"));
    EXPECT_EQ(boards.boardKind, 1);
    const auto objects = boards.layout.objects.size();
    // A non-zero page before reopening shows that a successful open resets page to 0; the equal
    // object count shows both spellings load the same layout.
    boards.page = 1;
    EXPECT_TRUE(boards.open("igstats"));
    EXPECT_EQ(boards.layout.objects.size(), objects);
    EXPECT_EQ(boards.page, 0);

    // Every kind opens: one from LAYOUTS.BIG, one loose, the rest from IGLAY.BIG.
    for (size_t k = 1; k < kBoardLayouts.size(); ++k) {
        // The index in kBoardLayouts is the board kind open reports, starting at 1; every board
        // layout carries a PANEL object.
        SCOPED_TRACE(kBoardLayouts[k]);
        EXPECT_TRUE(boards.open(kBoardLayouts[k]));
        EXPECT_EQ(boards.boardKind, static_cast<int>(k));
        EXPECT_NE(ig::layObj(boards.layout, "PANEL"), nullptr);
    }

    // A readable layout that is no board: its screen, kind 0, false.
    EXPECT_FALSE(boards.open("SYNTEST"));
    // Kind 0 means not a board; the layout is still replaced, as the Backdrop object of the screen
    // shows.
    EXPECT_EQ(boards.boardKind, 0);
    EXPECT_NE(ig::layObj(boards.layout, "Backdrop"), nullptr);

    // No layout at all: the previous board stays, page and all.
    ASSERT_TRUE(boards.open("igteam80"));
    // row is set after a successful open, so the failed open that follows must leave it and kind
    // 13 untouched.
    boards.row = 4;
    EXPECT_FALSE(boards.open("igteam99"));
    EXPECT_EQ(boards.boardKind, 13);
    EXPECT_EQ(boards.row, 4);
}

TEST_F(Boards, PagesAndHighlight)
{
    struct Case {
        const char* what;
        int kind, page, hl;
        int move; // movePage by this, or moveHl by it when count is given
        int count;
        int page2, hl2;
    };
    // count -1 selects movePage, otherwise moveHl with that entry count. The rows trace the rules:
    // on kinds 5 and 16 a page step moves hl by 10 (hl 4 becomes 14), a step back from hl 3 clamps
    // at 0, moveHl wraps at either end (0 minus 1 of 4 entries gives 3), page follows hl in tens
    // (hl 9 to 10 gives page 1), and count 0 changes nothing.
    const Case cases[] = {
        {"statistics page flips", 1, 0, 0, +1, -1, 1, 0},
        {"and flips back", 1, 1, 0, +1, -1, 0, 0},
        {"summary page flips down too", 4, 0, 0, -1, -1, 1, 0},
        {"team pages have none", 9, 0, 0, +1, -1, 0, 0},
        {"no board has none", 0, 0, 0, +1, -1, 0, 0},
        {"highlight page back from 3 stops at 0", 5, 0, 3, -1, -1, 0, 0},
        {"a page forward has no upper bound", 5, 0, 0, +1, -1, 1, 10},
        {"camera boards page the same way", 16, 0, 4, +1, -1, 1, 14},
        {"moveHl wraps up from 0", 5, 0, 0, -1, 4, 0, 3},
        {"moveHl wraps down at the end", 6, 1, 11, +1, 12, 0, 0},
        {"moveHl into the second page", 6, 0, 9, +1, 12, 1, 10},
        {"moveHl with no entries does nothing", 5, 2, 21, +1, 0, 2, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boards.boardKind = c.kind;
        boards.page = c.page;
        boards.hl = c.hl;
        // movePage takes only the step; moveHl also needs the entry count to wrap.
        if (c.count < 0)
            boards.movePage(c.move);
        else
            boards.moveHl(c.move, c.count);
        EXPECT_EQ(boards.page, c.page2);
        EXPECT_EQ(boards.hl, c.hl2);
    }
}

TEST_F(Boards, CentredTextIsCutToItsWidthButNeverEmpty)
{
    const presentation::FeText* text = boards.text.get();
    render::SpriteBatch b;
    // paintCentered returns how many characters it drew; 1000 pixels hold all ten.
    EXPECT_EQ(ig::paintCentered(text, b, "ABCDEFGHIJ", 320, 100, 1000, kText), 10);
    // 30 pixels hold the longest start of the text that is no wider.
    const auto& font = *text->face(ig::kBoardFont);
    // The expected cut is worked out independently: the longest prefix of the board font that is
    // no wider than 30 pixels.
    const std::string letters = "ABCDEFGHIJ";
    size_t fits = letters.size();
    while (fits > 1 && presentation::textWidthPx(font, letters.substr(0, fits), presentation::fontSize(font)) > 30)
        --fits;
    // These guards keep the check meaningful: 30 pixels must cut the word, but not down to a
    // single letter.
    ASSERT_GT(fits, 1u);
    ASSERT_LT(fits, letters.size());
    EXPECT_EQ(ig::paintCentered(text, b, letters, 320, 100, 30, kText), int(fits));
    // Even one pixel of width draws one character; only an empty string or a missing text draws
    // none.
    EXPECT_EQ(ig::paintCentered(text, b, "ABCDEFGHIJ", 320, 100, 1, kText), 1);
    EXPECT_EQ(ig::paintCentered(text, b, "", 320, 100, 100, kText), 0);
    EXPECT_EQ(ig::paintCentered(nullptr, b, "A", 320, 100, 100, kText), 0);
    // boardText looks an id up in the text table; an unknown id gives the fallback, empty when
    // none is passed, and a missing text always gives the fallback.
    EXPECT_EQ(ig::boardText(text, 1382), word(1382));
    EXPECT_EQ(ig::boardText(text, 100000), "");
    EXPECT_EQ(ig::boardText(text, 100000, "PAGE"), "PAGE");
    EXPECT_EQ(ig::boardText(nullptr, 1382, "PAGE"), "PAGE");
}

TEST(BoardRecords, PossessionAndGoalList)
{
    struct Share {
        int64_t a, b;
        int32_t p0, p1;
    };
    for (const Share s : {Share{0, 0, 50, 50}, Share{1, 999, 1, 99}, Share{999, 1, 99, 1}, Share{57, 43, 57, 43},
                          Share{1, 2, 33, 67}, Share{1, 1, 50, 50}}) {
        // In every row the two shares add up to 100; 0/0 splits evenly, and 1 against 999 still
        // shows 1 rather than 0.
        int32_t p[2];
        possessionPercent(s.a, s.b, p);
        EXPECT_EQ(p[0], s.p0) << s.a << "/" << s.b;
        EXPECT_EQ(p[1], s.p1) << s.a << "/" << s.b;
    }

    // 23:10 team 0 own goal by #4; an empty word; 61:05 team 1 penalty by
    // #9; 75:59 team 0 flagged penalty and own goal by #12.
    const int32_t words[] = {int32_t(1390u << 16 | 4u << 8 | 2u), 0, int32_t(3665u << 16 | 9u << 8 | 5u),
                             int32_t(4559u << 16 | 12u << 8 | 6u), int32_t(60u << 16 | 1u << 8)};
    // The count covers only the first four words, so the fifth is never read; the zero word gives
    // no goal, leaving three. The first word packs 1390 seconds, which is 23:10, shirt 4 above,
    // and flags 2 below. Team 0's own goal counts for the other side, giving 0-1. The penalty for
    // team 1 makes it 0-2, and the flagged own goal of team 0 makes it 0-3.
    const auto goals = goalListOf(words, 4);
    ASSERT_EQ(goals.size(), 3u);
    EXPECT_EQ(goals[0].minute, 23);
    EXPECT_EQ(goals[0].second, 10);
    EXPECT_EQ(goals[0].shirt, 4);
    EXPECT_EQ((std::array{goals[0].runningScore[0], goals[0].runningScore[1]}), (std::array{0, 1}));
    EXPECT_EQ(goals[1].team, 1);
    EXPECT_EQ(goals[1].penalty, 1);
    EXPECT_EQ((std::array{goals[1].runningScore[0], goals[1].runningScore[1]}), (std::array{0, 2}));
    EXPECT_EQ((std::array{goals[2].runningScore[0], goals[2].runningScore[1]}), (std::array{0, 3}));
    // Zero and negative counts both give an empty list rather than reading the array.
    EXPECT_EQ(goalListOf(words, 0).size(), 0u);
    EXPECT_EQ(goalListOf(words, -5).size(), 0u);
}

// stats[t][i] is 10 × (t + 1) + i, so team 0 holds 10..15 and team 1 holds 20..25. Any number on
// the board therefore names its team and its stat.
IgMatchData matchRecord()
{
    IgMatchData m;
    m.teamName[0] = "Home";
    m.teamName[1] = "Away";
    m.flagName[0] = "F000";
    m.flagName[1] = "F026";
    m.score[0] = 2;
    m.score[1] = 1;
    m.possession[0] = 57;
    m.possession[1] = 43;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 6; ++i)
            m.stats[t][i] = 10 * (t + 1) + i;
    return m;
}

// The statistics layout: two header names, two flags, the home score in box4 and the away one in
// nmb2 (no box5), five rows typ3, TYP4, typ5, ty10 and ty11, and two buttons with their boxes.
// TYP4 in capitals still fills its row, so object names match whatever their case.
std::vector<formats::LayoutObject> statsObjects()
{
    return {obj("titl", 120, 24, 400, 24), obj("typ1", 60, 56), obj("typ2", 380, 56),   obj("flg1", 48, 60),
            obj("flg2", 568, 60),         obj("box4", 282, 56), obj("nmb1", 290, 58),   obj("nmb2", 326, 58),
            obj("typ3", 80, 150),         obj("TYP4", 80, 180), obj("typ5", 80, 210),   obj("ty10", 80, 240),
            obj("ty11", 80, 270),         obj("box6", 150, 400), obj("box7", 330, 400), obj("btn1", 150, 428),
            obj("btn2", 330, 428)};
}

TEST_F(Boards, StatisticsColumnsPagesAndHeader)
{
    const IgMatchData m = matchRecord();
    struct Case {
        int kind;
        float label, team0, team1;
        int title;
    };
    // Kinds 1 and 2 share the layout but place the label and the two team columns differently and
    // use different title ids; the rows' y is each object's y + 8.
    for (const Case c : {Case{1, 346, 232, 460, 28}, Case{2, 340.5f, 218, 463, 858}}) {
        SCOPED_TRACE(c.kind);
        // Row one is possession as a percentage; the next four show stats 0 to 3, so ty11 at y 270
        // shows 13 and 23 at y 278.
        show(c.kind, statsObjects());
        boards.draw(batch, m);
        const BoardRead r = read();
        expectText(r, word(c.title), 320, 32);
        expectText(r, word(1382), c.label, 158);
        expectText(r, "57%", c.team0, 158);
        expectText(r, "43%", c.team1, 158);
        expectText(r, word(516), c.label, 188);
        expectText(r, "10", c.team0, 188); // stats[0][0]
        expectText(r, "20", c.team1, 188);
        expectText(r, word(354), c.label, 278);
        expectText(r, "13", c.team0, 278); // stats[0][3]
        // Header names sit at the name object's x + 50 and y + 8: typ1 at 60 gives 110, and typ2
        // at 380 gives 430.
        expectText(r, "Home", 110, 64);
        expectText(r, "Away", 430, 64);
        expectText(r, "2", 282 + 13, 65); // box4 + 13
        expectText(r, "1", 326 + 6, 65);  // no box5: nmb2 + 6
        // On page 0 the first button's caption is hot, centred at box6 + 84. The #btnd art goes on
        // btn1, and the second caption stays plain at box7 + 84.
        expectText(r, word(1771), 234, 408, kHot);
        expectText(r, word(329), 414, 408, kText);
        EXPECT_EQ(r.art("#btnd").size(), 1u);
        EXPECT_EQ(r.art("#btnd")[0]->x, 150);
        EXPECT_EQ(r.art("#f000").size(), 2u);
    }

    // Page 1: only the first two rows, with the last two values; ty10 and
    // ty11 keep whatever the screen has.
    show(1, statsObjects(), 1);
    // Page 1 reuses the first two row objects for stats 4 and 5 (14 and 24, 15 and 25). Page 0's
    // captions are gone, and the highlight moves to the second button at 330.
    boards.draw(batch, m);
    const BoardRead r = read();
    expectText(r, word(781), 346, 158);
    expectText(r, "14", 232, 158);
    expectText(r, "24", 460, 158);
    expectText(r, word(1708), 346, 188);
    expectText(r, "15", 232, 188);
    EXPECT_EQ(r.find(word(758)), nullptr);
    EXPECT_EQ(r.find(word(1382)), nullptr);
    expectText(r, word(329), 414, 408, kHot);
    EXPECT_EQ(r.art("#btnd")[0]->x, 330);
}

TEST_F(Boards, SummaryGoalLists)
{
    IgMatchData m = matchRecord();
    // Three lists at y 200, 160 high, one of them only 20 wide, and a title. There are no flag
    // objects, so no flag art is asked for.
    const std::vector<formats::LayoutObject> objects = {
        layoutObject(4, "lst1", 100, 200, 100, 160), layoutObject(4, "lst2", 260, 200, 20, 160),
        layoutObject(4, "lst3", 440, 200, 100, 160), obj("titl", 120, 24)};

    show(4, objects);
    // Kind 4 with an empty goal list draws only the three list headers and the title; the text
    // count pins that.
    auto stats = boards.draw(batch, m);
    BoardRead r = read();
    // Headers at y 143 whatever the lists' y; a narrow list centres on 45 / 2.
    expectText(r, word(1862), 150, 143);
    // The 20-wide list is centred as if 45 wide, at 260 + 22.5, while the 100-wide ones centre at
    // x + 50.
    expectText(r, word(1351), 260 + 22.5f, 143);
    expectText(r, word(1603), 490, 143);
    expectText(r, word(1553), 320, 32);
    EXPECT_EQ(r.texts.size(), 4u) << dump(r);
    EXPECT_EQ(stats.missingArt, 0u); // no flags asked for without their objects

    // The third goal's flags differ from the record above: it lifts team 0's own count, so the
    // running score goes 0-1, 0-2, 1-2.
    const int32_t words[] = {int32_t(1390u << 16 | 4u << 8 | 2u), int32_t(3665u << 16 | 9u << 8 | 5u),
                             int32_t(4559u << 16 | 12u << 8 | 7u)};
    m.goalList = goalListOf(words, 3);
    show(3, objects);
    boards.draw(batch, m);
    r = read();
    // Rows of 160 / 3 pixels; captions 2 pixels in, in the list's white.
    const float row = 160 / 3;
    for (const auto& [s, x, n] : {std::tuple{"23'", 100, 0}, {"61'", 100, 1}, {"75'", 100, 2}, {"#4 og", 260, 0},
                                  {"#9 pen", 260, 1}, {"#12 pen", 260, 2}, {"0-1", 440, 0}, {"0-2", 440, 1},
                                  {"1-2", 440, 2}}) {
        SCOPED_TRACE(s);
        const testing::BoardText* t = r.find(s);
        ASSERT_NE(t, nullptr) << dump(r);
        // The nth caption's centre is the list top plus n rows plus half a cell, because captions
        // are drawn from each row's top.
        EXPECT_FLOAT_EQ(t->cy, 200 + row * float(n) + cell() / 2);
        EXPECT_EQ(t->color, 0xFFFFFFFFu);
    }
    expectText(r, word(776), 320, 32);
}

TEST_F(Boards, HeaderFlagsWithoutArtAndKindZero)
{
    IgMatchData m = matchRecord();
    // F999 has no art and counts as one missing piece; an empty flag name asks for nothing, so
    // missingArt is 1, not 2.
    m.flagName[0] = "F999";
    m.flagName[1] = "";
    show(1, statsObjects());
    const auto stats = boards.draw(batch, m);
    EXPECT_EQ(stats.missingArt, 1u);
    EXPECT_EQ(read().art("#f000").size(), 0u);

    show(0, statsObjects());
    // Kind 0 paints nothing at all and returns zeroed statistics.
    EXPECT_EQ(boards.draw(batch, m), presentation::FeDrawStats{});
    EXPECT_TRUE(batch.vertices.empty());
}

// Home starters and substitutes get shirts 1, 2, … with names H1, H2, … and condition 90. Away
// starters get shirts from 40 with names A0, A1, …. Home positions run from -128 up and from 127
// down in steps of 17 over 16 slots.
IgMgmtData teams(int homeStarters, int homeSubs, int awayStarters)
{
    IgMgmtData d;
    d.teams[0].teamName = "Home";
    d.teams[1].teamName = "Away";
    d.teams[0].kit = {0, 3, 9, 22};
    // Index i below homeStarters goes to starters, the rest to substitutes, so shirt numbers
    // continue across both lists.
    for (int i = 0; i < homeStarters + homeSubs; ++i) {
        IgSquadRow row{i + 1, "H" + std::to_string(i + 1), 90};
        (i < homeStarters ? d.teams[0].starters : d.teams[0].substitutes).push_back(row);
    }
    for (int i = 0; i < awayStarters; ++i)
        d.teams[1].starters.push_back({40 + i, "A" + std::to_string(i), 100});
    d.teams[0].avgCondition = 90;
    for (int k = 0; k < 16; ++k) {
        d.teams[0].posX[k] = -128 + 17 * k;
        d.teams[0].posZ[k] = 127 - 17 * k;
    }
    return d;
}

TEST_F(Boards, TeamPages)
{
    const IgMgmtData d = teams(11, 3, 11);
    // Captions are drawn from a row's top, so a row's text centre is its top plus half a cell.
    const float rowCy = cell() / 2; // captions are drawn from the row's top
    {
        SCOPED_TRACE("formation marks: p001 and P002, not p1; equal y ordered by x");
        // p001 and P002 are formation marks whatever their case; p1 and p0003 are not. Only two
        // marks exist, so only #1 and #2 are labelled, #1 on P002 at x 100 and #2 on p001 at x
        // 300.
        show(8, {obj("vit0", 60, 36), obj("p001", 300, 200, 32, 32), obj("P002", 100, 200, 32, 32),
                 obj("p1", 200, 100, 32, 32), obj("p0003", 10, 10, 32, 32)});
        boards.draw(batch, d);
        const BoardRead r = read();
        // vit0 at 60,36 puts the team name at x + 84 and the average condition at x + 152, both 7
        // below its y.
        expectText(r, "Home", 144, 43);
        expectText(r, "90%", 212, 43);
        expectText(r, word(748), 400, 26);
        expectText(r, "#1", 116, 216);
        expectText(r, "#2", 316, 216);
        EXPECT_EQ(r.find("#3"), nullptr);
        // Dots spread over the box of the two marks: 100..332 by 200..232.
        const auto dots = r.plain(0xDC60E0FFu);
        // One 6-pixel dot per starter, with its centre at the mark box's left + (posX + 128) / 256
        // × its width. Dot 0 has posX -128, so x is 100 - 3. Dot 10 has posX 42, so 170 / 256 of
        // 232. y uses posZ + 128 the same way over the 32-pixel height.
        ASSERT_EQ(dots.size(), 11u);
        EXPECT_FLOAT_EQ(dots[0]->x, 100 + 0.0f / 256 * 232 - 3);
        EXPECT_FLOAT_EQ(dots[0]->y, 200 + 255.0f / 256 * 32 - 3);
        EXPECT_FLOAT_EQ(dots[10]->x, 100 + 170.0f / 256 * 232 - 3);
        EXPECT_EQ(dots[0]->w, 6);
    }
    {
        SCOPED_TRACE("substitution page, row 1");
        // The substitution page with row 1. pn00 shows starter 1, pln0 and pln1 show starters 9
        // and 10, and pls0 and pls1 show substitutes 0 and 1.
        show(9, {obj("pn00", 60, 70, 240, 19), obj("pln1", 340, 104, 220, 19), obj("pls0", 340, 160, 220, 19),
                 obj("pls1", 340, 184, 220, 19), obj("pln0", 340, 80, 220, 19), obj("ab00", 310, 80),
                 obj("ab01", 310, 104, 30, 20), obj("yc", 340, 300), obj("rc", 400, 300)});
        boards.row = 1;
        boards.draw(batch, d);
        const BoardRead r = read();
        EXPECT_NE(r.find("#2 H2"), nullptr);       // pn00: starter 1
        EXPECT_NE(r.find("#11 H11"), nullptr);     // pln1: starter 10
        EXPECT_NE(r.find("#10 H10"), nullptr);     // pln0: starter 9
        EXPECT_NE(r.find("#12 H12"), nullptr);     // pls0: substitute 0
        // Row 1 selects the pln1 and pls1 entries, #11 and #13; pls0 stays in its normal colour.
        EXPECT_EQ(r.find("#11 H11")->color, presentation::kSelectedRowColor);
        EXPECT_EQ(r.find("#13 H13")->color, presentation::kSelectedRowColor);
        EXPECT_NE(r.find("#12 H12")->color, presentation::kSelectedRowColor);
        EXPECT_FLOAT_EQ(r.find("#11 H11")->cy, 104 + rowCy);
        // The ab object of the selected row is filled in one colour at its own size. The other ab
        // object, with no size, is filled in a second colour as 24 by 24.
        const auto on = r.plain(0xE6DC785Au);
        ASSERT_EQ(on.size(), 1u);
        EXPECT_EQ((std::array{on[0]->x, on[0]->y, on[0]->w, on[0]->h}), (std::array{310.f, 104.f, 30.f, 20.f}));
        const auto off = r.plain(0x96DC785Au);
        ASSERT_EQ(off.size(), 1u);
        EXPECT_EQ((std::array{off[0]->w, off[0]->h}), (std::array{24.f, 24.f}));
        // yc and rc each show a count of 0 from the defaults; the yellow one centres at yc + 8, yc
        // + 6.
        expectText(r, "0", 348, 306);
        EXPECT_EQ(r.count("0"), 2);
    }
    {
        SCOPED_TRACE("attitude 30: 30 of 100, and 2 of 8");
        IgMgmtData a = d;
        a.teams[0].attitude = 30;
        // The thumb travels 240 - 20 pixels. Kind 11 maps attitude 30 on 100 to 66 pixels; kind 12
        // maps it to 2 on 8, giving 55.
        for (const auto& [kind, offset] : {std::pair{11, 66.0f}, std::pair{12, 55.0f}}) {
            show(kind, {layoutObject(9, "s001", 200, 120, 240, 16)});
            boards.draw(batch, a);
            const BoardRead r = read();
            const auto thumb = r.plain(presentation::kSliderThumbColor);
            ASSERT_EQ(thumb.size(), 1u);
            EXPECT_FLOAT_EQ(thumb[0]->x, 200 + offset); // (240 - 20) x value / maximum
            // The two end labels are drawn 120 pixels left of the slider's left and 40 right of
            // its right, 16 above it.
            expectText(r, word(573), 80, 104);
            expectText(r, word(249), 480, 104);
        }
    }
    {
        SCOPED_TRACE("a row without a name: the number and a blank");
        IgMgmtData n = d;
        // A starter with no name shows only its number.
        n.teams[0].starters[1].name.clear();
        show(10, {obj("pr00", 60, 80, 240, 19), obj("kt00", 340, 80, 200, 19), obj("kt01", 340, 108, 200, 19),
                  obj("kt02", 340, 136, 200, 19), obj("vit3", 60, 260)});
        boards.row = 0;
        const auto stats = boards.draw(batch, n);
        const BoardRead r = read();
        EXPECT_NE(r.find("#2"), nullptr) << dump(r);
        // vit3 at 60,260 shows the selected starter's shirt, name and condition at x + 84, y + 7.
        expectText(r, "#1 H1 90", 144, 267);
        // Kit squares: team 0's kit on kt00, colour 0 three times on kt01.
        EXPECT_EQ(r.plain(presentation::kitColor(0)).size(), 3u);
        // The kit's colour 3 shows on pr00 and kt00, while colour 0 shows three times.
        EXPECT_EQ(r.plain(presentation::kitColor(3)).size(), 2u); // pr00 and kt00
        EXPECT_GT(stats.texts, 0u);
    }
}

TEST_F(Boards, MarkingListHubAndDefaults)
{
    struct Case {
        int starters, subs;
        int row;
        float thumbY; // sbar 132..212, thumb 10 high
        std::vector<std::string> shown;
        const char* selected;
    };
    // Each case gives the squad sizes, the selected row, the expected thumb y and the rows shown
    // from the top of sbar. With fourteen players, row 5 shows #6 to #10 with the thumb halfway
    // down its 70 pixels of travel. Row 12 shows the last four with the thumb at the bottom. Five
    // players all fit, so the thumb stays at the top.
    const Case cases[] = {
        {11, 3, 5, 132 + 70 * 0.5f, {"#6 H6", "#7 H7", "#8 H8", "#9 H9", "#10 H10"}, "#6 H6"},
        {11, 3, 12, 132 + 70 * 1.0f, {"#11 H11", "#12 H12", "#13 H13", "#14 H14"}, "#13 H13"},
        {5, 0, 3, 132, {"#1 H1", "#2 H2", "#3 H3", "#4 H4", "#5 H5"}, "#4 H4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starters + c.subs);
        const IgMgmtData d = teams(c.starters, c.subs, 11);
        // Kind 15 with a scroll bar and two marking objects mm00 and mm02.
        show(15, {layoutObject(9, "sbar", 400, 132, 12, 80), obj("mm00", 60, 260), obj("mm02", 60, 320)});
        boards.row = c.row;
        boards.draw(batch, d);
        const BoardRead r = read();
        std::vector<std::string> rows;
        for (const auto& t : r.texts)
            if (t.text.starts_with("#"))
                rows.push_back(t.text);
        EXPECT_EQ(rows, c.shown);
        // The first shown row always lands at the top of sbar, whichever row is scrolled to.
        EXPECT_FLOAT_EQ(r.find(c.shown.front())->cy, 132 + cell() / 2);
        EXPECT_EQ(r.find(c.selected)->color, presentation::kSelectedRowColor);
        const auto thumb = r.plain(presentation::kSliderThumbColor);
        ASSERT_EQ(thumb.size(), 1u);
        EXPECT_FLOAT_EQ(thumb[0]->y, c.thumbY);
        expectText(r, word(1025), 400, 26);
        if (c.starters == 11) {
            // mm00 pairs home starter index 9 with away starter 0; with only five home starters
            // that index does not exist and nothing is drawn.
            expectText(r, "H10 <-> A0", 210, 269);
            EXPECT_EQ(r.find("H12 <-> A2"), nullptr); // 9 + 2 is no starter of eleven
        } else {
            EXPECT_EQ(r.find("H10 <-> A0"), nullptr);
        }
    }

    // The hub has two buttons; row 2 selects b002, and b000, having no size, centres the first
    // caption at x + 131.
    show(14, {obj("b000", 189, 100), obj("b002", 189, 188, 200, 30)});
    boards.row = 2;
    boards.draw(batch, teams(11, 3, 11));
    BoardRead r = read();
    // b002's caption centres on its box: 189 + 100 by 188 + 15.
    expectText(r, word(748), 189 + 131, 112);
    expectText(r, word(1379), 289, 203);
    const auto bar = r.plain(presentation::kHighlightBarColor);
    ASSERT_EQ(bar.size(), 1u);
    // The highlight bar wraps the selected button by 3 pixels on each side: 189 - 3 and 200 + 6.
    EXPECT_EQ((std::array{bar[0]->x, bar[0]->y, bar[0]->w, bar[0]->h}), (std::array{186.f, 186.f, 206.f, 34.f}));
    EXPECT_EQ(r.find("MANAGEMENT"), nullptr); // the hub has no title

    // Nothing built yet: no rows, no dots, full condition.
    show(8, {obj("vit0", 60, 36), obj("vit1", 360, 36), obj("p001", 300, 200, 32, 32)});
    // With default data both condition captions read 100%, and no formation dots or shirt labels
    // are drawn.
    boards.draw(batch, IgMgmtData{});
    r = read();
    EXPECT_EQ(r.count("100%"), 2);
    EXPECT_TRUE(r.plain(0xDC60E0FFu).empty());
    EXPECT_EQ(r.find("#1"), nullptr);
}

TEST_F(Boards, CameraAndPractice)
{
    const IgMatchData m = matchRecord();
    // Only three controls, so rows past the third have no caption, yet the marker goes to row 4
    // anyway.
    IgCamData cam;
    cam.controls = {"Left Stick", "Right Stick", "Shoulder L"};
    {
        SCOPED_TRACE("three controls; the marker follows row 4 all the same");
        show(16, {obj("menu", 160, 140, 320, 180), obj("back", 100, 420), obj("forw", 444, 420)});
        boards.row = 4;
        boards.draw(batch, m, cam);
        const BoardRead r = read();
        expectText(r, word(353), 320, 39);
        // Control rows are 34 pixels apart: the third control sits 68 below the first, and the
        // marker for row 4 is 136 below row 0's.
        expectText(r, word(1468), 250, 154);
        expectText(r, "Shoulder L", 470, 154 + 68);
        EXPECT_EQ(r.find(word(1546)), nullptr);
        const auto marker = r.plain(kHot);
        ASSERT_EQ(marker.size(), 1u);
        // The marker sits 8 in from menu's left edge, and its row 0 is 6 above menu's y + 14.
        EXPECT_EQ((std::array{marker[0]->x, marker[0]->y}), (std::array{168.f, 146.f + 136}));
        EXPECT_EQ(r.art("#btnd").size(), 1u); // page 0: forw is the highlighted one
        EXPECT_EQ(r.art("#btnd")[0]->x, 444);
    }
    {
        SCOPED_TRACE("camera select: the marker follows the mode");
        // On kind 17 the marker and the hot caption follow cam.mode, not row: mode 6 puts both 96
        // pixels, 16 per mode, below their row 0 places.
        cam.mode = 6;
        show(17, {obj("menu", 116, 180)});
        boards.row = 0;
        boards.draw(batch, m, cam);
        const BoardRead r = read();
        expectText(r, word(1711), 320, 180 + 8 + 96, kHot);
        expectText(r, word(175), 320, 188);
        const auto marker = r.plain(kHot);
        ASSERT_EQ(marker.size(), 1u);
        EXPECT_EQ((std::array{marker[0]->x, marker[0]->y}), (std::array{120.f, 180.f + 2 + 96}));
    }
    IgPracData prac;
    // One layout used by kinds 19 and 20: a short header, the page buttons, box6 and box9, typ8,
    // the on and off buttons and btn1.
    const std::vector<formats::LayoutObject> practice = {
        obj("typ1", 60, 56), obj("nmb1", 290, 58), obj("box4", 282, 56), obj("back", 100, 420),
        obj("forw", 444, 420), obj("box6", 150, 380, 150, 24), obj("box9", 250, 126, 140, 24),
        obj("typ8", 180, 257), obj("on", 300, 330), obj("off", 400, 330), obj("btn1", 48, 330)};
    {
        SCOPED_TRACE("kind 19: header, buttons, tabs, box9 at 167 and one count");
        // Page 1 highlights forw, and the two page buttons also draw #btnn art between them.
        show(19, practice, 1);
        boards.draw(batch, m, prac);
        const BoardRead r = read();
        // The box9 caption and the count are both drawn at y 167, not at box9's own y of 126.
        expectText(r, word(1249), 320, 167);
        expectText(r, "Home", 110, 64);
        // The short header shows the home score at nmb1 + 6 and ignores box4, unlike the
        // statistics header.
        expectText(r, "2", 296, 65); // the short header: nmb1 + 6, box4 not looked at
        expectText(r, "2", 320, 167);
        expectText(r, word(295), 225, 389);
        EXPECT_EQ(r.find(word(1920)), nullptr);
        // Exactly two "2"s: the header score and the count; expectText tells them apart by
        // position.
        EXPECT_EQ(r.count("2"), 2) << dump(r);
        EXPECT_EQ(r.art("#btnd")[0]->x, 444); // page 1: forw
        EXPECT_EQ(r.art("#btnn").size(), 1u);
    }
    {
        SCOPED_TRACE("kind 20: options and the on and off buttons");
        prac.option1 = true;
        // With option1 set and row 1, the typ8 option captions show at 265 and 288, the first one
        // hot. The on and off buttons add two more #btnn, and page 2 highlights neither page
        // button.
        show(20, practice, 2);
        boards.row = 1;
        boards.draw(batch, m, prac);
        const BoardRead r = read();
        expectText(r, word(1920), 250, 265, kHot);
        expectText(r, word(374), 250, 288);
        EXPECT_EQ(r.count(word(1267)), 2);
        expectText(r, word(1249), 320, 167);
        EXPECT_EQ(r.art("#btnd").size(), 0u); // page 2: neither
        EXPECT_EQ(r.art("#btnn").size(), 4u); // back, forw, on, off; btn1 is kind 18's
    }
}

TEST_F(Boards, HighlightRowsAndSelection)
{
    // Fourteen rows; index 3 is marked absent and index 6 loses its name, and both are skipped,
    // leaving twelve valid rows.
    IgHlData h;
    for (int i = 0; i < 14; ++i)
        h.rows.push_back({i + 1, vd26::format("rply{:04d}.dat", i + 1), true});
    h.rows[3].exists = false;
    h.rows[6].name.clear();
    const IgMatchData m = matchRecord();
    {
        SCOPED_TRACE("12 valid rows, hl 11: page 1 holds valid rows 10 and 11");
        h.match = nullptr;
        // Rows on kind 6 go ten to a page.
        show(6, {layoutObject(4, "lst1", 80, 140, 300, 200), obj("box6", 400, 150), obj("box8", 400, 190),
                 obj("typ1", 60, 56)});
        boards.hl = 11;
        boards.draw(batch, h);
        // Drawing itself moves page to follow hl: valid index 11 is on page 1. Page 1 holds valid
        // indices 10 and 11, file rows 13 and 14 once the two skipped rows are counted.
        EXPECT_EQ(boards.page, 1);
        const BoardRead r = read();
        EXPECT_EQ(r.find("Home"), nullptr); // no match record, no header
        EXPECT_NE(r.find("rply0013.dat"), nullptr);
        EXPECT_NE(r.find("rply0014.dat"), nullptr);
        EXPECT_EQ(r.find("rply0012.dat"), nullptr);
        const auto bar = r.plain(presentation::kHighlightBarColor);
        ASSERT_EQ(bar.size(), 1u);
        // Two rows share lst1's 200 pixels, so each is 100 high; the bar of the second starts at
        // 140 + 100.
        EXPECT_FLOAT_EQ(bar[0]->y, 240); // the second of two rows of 100
        // The selected row's slot number is printed with four digits next to box6, at x + 70, y +
        // 9.
        expectText(r, "SLOT 0014", 470, 159, 0xFF200808u);
    }
    {
        SCOPED_TRACE("hl -3 of 5 valid rows is 2; kind 5 shows the chosen one");
        // Seven rows remain, of which five are valid once indices 3 and 6 are skipped.
        h.rows.resize(7);
        show(5, {obj("box3", 120, 90), obj("box6", 100, 200), obj("box8", 100, 240), obj("typ5", 240, 300),
                 obj("typ7", 420, 340)});
        // A negative hl wraps into the valid range: -3 + 5 is 2, the third valid row,
        // rply0003.dat.
        boards.hl = -3;
        boards.draw(batch, h);
        EXPECT_EQ(boards.hl, 2);
        EXPECT_EQ(boards.page, 0);
        const BoardRead r = read();
        expectText(r, "rply0003.dat", 200, 209, 0xFF200808u);
        expectText(r, "SLOT 0003", 167, 249, 0xFF200808u);
        expectText(r, word(899), 320, 100);
        expectText(r, word(1484), 240, 306);
        expectText(r, word(885), 416, 346);
    }
    {
        SCOPED_TRACE("no rows: nothing chosen");
        h.rows.clear();
        show(5, {obj("box6", 100, 200), obj("box8", 100, 240)});
        // With no rows hl falls back to 0, and the slot shows a row of dashes instead of a number.
        boards.hl = 7;
        boards.draw(batch, h);
        EXPECT_EQ(boards.hl, 0);
        expectText(read(), "--------", 167, 249, 0xFF200808u);
        // With a match record the header comes back, yet still no slot line is drawn for an empty
        // list.
        h.match = &m;
        show(6, {layoutObject(4, "lst1", 80, 140, 300, 200), obj("box6", 400, 150), obj("typ1", 60, 56)});
        boards.draw(batch, h);
        const BoardRead r = read();
        EXPECT_NE(r.find("Home"), nullptr);
        EXPECT_EQ(r.find("SLOT 0000"), nullptr);
    }
}

TEST(TeamManagement, BuiltFromTheMatchAsItStands)
{
    // Home takes the first 14 roster players found in the league database and away the first 11.
    const auto& league = synthtree::syntheticLeague();
    MatchBoot boot;
    boot.teamName = {"Home Town", "Away Town"};
    boot.homeTeam = 3;
    boot.awayTeam = 26;
    for (int t = 0; t < 2; ++t) {
        const auto& team = league.db.teams[t == 0 ? 3 : 26];
        auto& sheet = boot.matchData.sheets[static_cast<size_t>(t)];
        sheet.team = team;
        for (uint16_t id : team.roster) {
            for (const auto& p : league.db.players)
                if (p.id == id)
                    sheet.players.push_back(p);
            if (sheet.players.size() == (t == 0 ? 14u : 11u))
                break;
        }
    }
    // The id of roster entry 12 is changed to one not in the database, so that substitute has no
    // name.
    boot.matchData.sheets[0].players[12].id = 9; // no such player: no name

    sim::World w;
    w.pitch.halfWidth = 2000;
    w.pitch.halfLength = 3000;
    // Places world row 'row' as squad member 'squad' of 'team', with attribute row 'attr' and a
    // position in 16.16 fixed point.
    auto put = [&](int row, int team, int squad, int attr, int32_t x, int32_t z) {
        sim::PlayerState& p = w.players[static_cast<size_t>(row)];
        p.team = team;
        p.squadIndex = squad;
        p.attrIndex = attr;
        p.posX16 = x;
        p.posZ16 = z;
    };
    // Squad index 30 lies past every roster, so unset rows belong to nobody.
    for (int row = 0; row < 22; ++row)
        put(row, row / 11, 30, row, 0, 0); // nobody in the roster by default
    // Positions scale by the pitch halves to -128..127: x at -halfWidth gives -128, and z at
    // +halfLength gives 127.
    put(0, 0, 0, 0, -2000 * 65536, 3000 * 65536);
    put(1, 0, 1, 1, 0, 0);
    // Squad 12 on the pitch fills position slot 12, so positions are indexed by squad number,
    // substitutes included.
    put(2, 0, 12, 2, 2000 * 65536, -3000 * 65536); // a substitute on the pitch
    put(3, 0, 13, 3, 1000 * 65536, 1500 * 65536);
    put(11, 1, 0, 22, 500 * 65536, 0);
    // Stamina above 100 is capped at 100 and lower values show as they are; starters not on the
    // pitch count as 100.
    w.attrs[0].stamina = 250;
    w.attrs[1].stamina = 40;
    w.attrs[1].attrFlags = 0x02;
    w.attrs[2].attrFlags = 0x20;
    w.attrs[3].attrFlags = 0x0A; // a yellow and a red
    w.players[22].team = 0; // the referee's row is not looked at
    w.players[22].squadIndex = 4;
    w.players[22].attrIndex = 1;

    // Built from the shared tree, which holds the database that the names come from.
    const IgMgmtData d = buildTeamMgmt(fixtures::sharedTree(), boot, w);
    const IgTeamMgmt& home = d.teams[0];
    EXPECT_EQ(home.teamName, "Home Town");
    EXPECT_EQ(home.flagShape, "F003");
    EXPECT_EQ(d.teams[1].flagShape, "F026");
    EXPECT_EQ(home.kit, league.db.teams[3].kit);
    ASSERT_EQ(home.starters.size(), 11u);
    ASSERT_EQ(home.substitutes.size(), 3u);
    EXPECT_EQ(d.teams[1].starters.size(), 11u);
    EXPECT_TRUE(d.teams[1].substitutes.empty());
    EXPECT_EQ(home.starters[0].shirt, boot.matchData.sheets[0].players[0].shirtNumber);
    // The expected name is entry 3 × 20 + 0 of the league's name list for team 3's first player.
    EXPECT_EQ(home.starters[0].name, league.playerNames[3 * 20 + 0]);
    EXPECT_EQ(home.substitutes[1].name, ""); // roster entry 12
    EXPECT_EQ(home.starters[0].condition, 100); // 250 capped
    EXPECT_EQ(home.starters[1].condition, 40);
    EXPECT_EQ(home.starters[2].condition, 100); // not on the pitch
    EXPECT_EQ(home.starters[4].condition, 100);
    // The average covers the eleven starters: ten at 100 and one at 40, so 1040 / 11 = 94.
    EXPECT_EQ(home.avgCondition, (100 * 10 + 40) / 11);
    EXPECT_EQ(home.yellowCards, 2);
    EXPECT_EQ(home.redCards, 2);
    EXPECT_EQ((std::array{home.posX[0], home.posZ[0]}), (std::array{-128, 127}));
    EXPECT_EQ((std::array{home.posX[1], home.posZ[1]}), (std::array{0, 0}));
    // Substitute 12 at x = +halfWidth and z = -halfLength gives 127 and -128. Player 13 at half of
    // each half gives 64, 64.
    EXPECT_EQ((std::array{home.posX[12], home.posZ[12]}), (std::array{127, -128}));
    EXPECT_EQ((std::array{home.posX[13], home.posZ[13]}), (std::array{64, 64}));
    // Away starter 0 at x = 500 of 2000 gives 128 / 4 = 32.
    EXPECT_EQ(d.teams[1].posX[0], 32);

    // A zero half-size gives 0. Extremes clamp to -128..127, and division rounds toward zero, so
    // -1/2000 of a half gives 0, not -1.
    EXPECT_EQ(scaledPitchPos(5 * 65536, 0), 0);
    EXPECT_EQ(scaledPitchPos(INT32_MAX, 1), 127);
    EXPECT_EQ(scaledPitchPos(INT32_MIN, 1), -128);
    EXPECT_EQ(scaledPitchPos(-1 * 65536, 2000), 0); // toward zero
}

TEST(TeamManagement, ATreeWithoutTheDatabaseGivesNoNames)
{
    fixtures::TempDir dir;
    MatchBoot boot;
    formats::FcdbPlayer p;
    p.id = 1000;
    p.shirtNumber = 7;
    // Twelve players split into eleven starters and one substitute.
    boot.matchData.sheets[0].players.assign(12, p);
    // An empty directory stands in for a tree with no database, so no name can be found.
    const IgMgmtData d = buildTeamMgmt(dir.path(), boot, sim::World{});
    ASSERT_EQ(d.teams[0].starters.size(), 11u);
    EXPECT_EQ(d.teams[0].substitutes.size(), 1u);
    EXPECT_EQ(d.teams[0].starters[0].name, "");
    // The shared tree's database is held apart from this tree's absence.
    EXPECT_EQ(buildTeamMgmt(fixtures::sharedTree(), boot, sim::World{}).teams[0].starters[0].name,
              synthtree::syntheticLeague().playerNames[0]);
}

// The header centres a name on its object's x + 50 and lets it grow to 130
// wide: on every board of the tree that has the header, the widest name
// leaves its side's flag and both scores clear.
TEST(TreeBoards, TeamNamesClearTheFlagsAndTheScores)
{
    // The header centres a name at x + 50 and lets it grow to 130, so it spans x - 15 to x + 115.
    constexpr int kNameCentre = 50;
    constexpr int kNameMax = 130;
    int boards = 0;
    for (const auto& board : synthtree::ingameBoardLayouts()) {
        const formats::LayoutDocument doc = formats::LayoutDocument::parse(board.text);
        // Each of the tree's in-game board layouts is parsed and built the way a screen is; only
        // those with a typ1 header take part.
        const formats::ScreenLayout layout = formats::ScreenLayout::build(board.name, doc, nullptr, nullptr, "");
        if (layout.object("typ1") == nullptr)
            continue;
        ++boards;
        for (int t = 0; t < 2; ++t) {
            SCOPED_TRACE(board.name + (t == 0 ? ", home" : ", away"));
            const formats::LayoutObject* name = layout.object(t == 0 ? "typ1" : "typ2");
            ASSERT_NE(name, nullptr);
            const int from = name->x + kNameCentre - kNameMax / 2;
            const int to = name->x + kNameCentre + kNameMax / 2;
            EXPECT_GE(from, synthtree::kPanelX);
            EXPECT_LE(to, synthtree::kPanelX + synthtree::kPanelW);
            // Each of that side's flag, box4 and box5 must lie wholly left of the name's span or
            // wholly right of it; touching at an edge is allowed.
            for (const char* other : {t == 0 ? "flg1" : "flg2", "box4", "box5"}) {
                const formats::LayoutObject* o = layout.object(other);
                ASSERT_NE(o, nullptr) << other;
                EXPECT_TRUE(o->x + o->width <= from || o->x >= to)
                    << other << " at " << o->x << ".." << o->x + o->width << " under a name from " << from << " to "
                    << to;
            }
        }
    }
    // At least four boards must carry the header, so the check cannot pass vacuously on a tree
    // without one.
    EXPECT_GE(boards, 4);
}

} // namespace
} // namespace vd26::app
