// The radar of the pitch: its size from the pitch, where figures land on it
// and which markers it draws; and the HUD's defaults on a 640x480 screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "fixtures/temp_dir.hpp"
#include "formats/fcdb_names.hpp"
#include "formats/ffn.hpp"
#include "presentation/match/game_data.hpp"
#include "presentation/match/hud_layout.hpp"
#include "presentation/match/snapshot.hpp"
#include "presentation/match/text.hpp"

namespace vd26::presentation {
namespace {

constexpr std::array<float, 4> kUv{0, 0, 1, 1};
// The radar's top left at the defaults.
const float kX = HudGeometry{}.radarX;
const float kY = HudGeometry{}.radarY;

// Centre of a quad.
std::array<float, 2> centre(const HudQuad& q)
{
    return {q.dst[0] + q.dst[2] / 2, q.dst[1] + q.dst[3] / 2};
}

// Nothing on the pitch but what a case puts there.
MatchSnapshot emptyPitch()
{
    MatchSnapshot s;
    for (auto& p : s.players)
        p.visible = 0;
    s.ball.visible = 0;
    return s;
}

TEST(Radar, SizeFollowsThePitch)
{
    struct Case { const char* what; glm::vec2 pitch; float w; float h; };
    const Case cases[] = {
        {"5664 long, 4080 wide: full size", {4080, 5664}, 180, 120},
        {"4800 long, 3600 wide", {3600, 4800}, 4800.0f / 5300 * 180, 108},
        {"no size", {0, 0}, 180.0f / 5300, 120.0f / 4000},
        {"negative size", {-5, -7}, 180.0f / 5300, 120.0f / 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto quads = layoutRadar(emptyPitch(), c.pitch, HudGeometry{});
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].tag, "rpit");
        EXPECT_EQ(quads[0].dst[0], kX);
        EXPECT_EQ(quads[0].dst[1], kY);
        EXPECT_FLOAT_EQ(quads[0].dst[2], c.w);
        EXPECT_FLOAT_EQ(quads[0].dst[3], c.h);
        EXPECT_EQ(quads[0].uv, kUv);
        EXPECT_EQ(quads[0].argb, 0xFFFFFFFFu);
    }
    EXPECT_NEAR(4800.0f / 5300 * 180, 163.02f, 0.01f);
}

TEST(Radar, LengthRunsAlongSideZerosAttack)
{
    const glm::vec2 pitch{3600, 4800};
    const float w = 4800.0f / 5300 * 180;
    const float h = 108;
    struct Case { const char* what; glm::vec3 at; int8_t direction; float x; float y; };
    const Case cases[] = {
        {"centre spot, +1", {0, 0, 0}, 1, kX + w / 2, kY + h / 2},
        {"centre spot, -1", {0, 0, 0}, -1, kX + w / 2, kY + h / 2},
        {"far end, +1: right edge", {0, 0, 2400}, 1, kX + w, kY + h / 2},
        {"far end, -1: left edge", {0, 0, 2400}, -1, kX, kY + h / 2},
        {"+x side: the top", {1800, 0, -2400}, 1, kX, kY},
        {"-x side: the bottom, height ignored", {-1800, 300, -1200}, -1, kX + 0.75f * w, kY + h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSnapshot s = emptyPitch();
        s.direction = {c.direction, static_cast<int8_t>(-c.direction)};
        s.players[3].visible = 1;
        s.players[3].position = c.at;
        const auto quads = layoutRadar(s, pitch, HudGeometry{});
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(centre(quads[1])[0], c.x);
        EXPECT_FLOAT_EQ(centre(quads[1])[1], c.y);
    }
}

TEST(Radar, BallDotsAndMarkersInOrder)
{
    HudGeometry g;
    g.dotHalf = 3;
    MatchSnapshot s = emptyPitch();
    s.ball.visible = 1;
    s.ball.position = {100, 50, -200};
    s.players[0].visible = 1;
    s.players[0].side = 0;
    s.players[12].visible = 1;
    s.players[12].side = 1;
    s.players[12].position = {10, 0, 20};
    s.players[5].visible = 1;
    s.players[5].side = 7; // not a side: left out
    s.players[22].visible = 1; // the referee: never shown
    s.players[7].position = {-300, 0, 400}; // invisible, but marked
    s.marked = {7, 12};

    const glm::vec2 pitch{4080, 5664};
    const auto quads = layoutRadar(s, pitch, g);
    std::vector<std::string> tags;
    for (const auto& q : quads)
        tags.push_back(q.tag);
    EXPECT_THAT(tags, testing::ElementsAre("rpit", "ball", "rpl0", "rpl1", "rsp0", "rsp1"));
    EXPECT_EQ(quads[1].dst[2], 8);
    EXPECT_EQ(quads[1].dst[3], 8);
    for (size_t i = 2; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].dst[2], 6) << i;
        EXPECT_EQ(quads[i].dst[3], 6) << i;
        EXPECT_EQ(quads[i].argb, 0xFFFFFFFFu);
        EXPECT_EQ(quads[i].uv, kUv);
    }
    // side 0 attacks +z by default: z = -200 is left of the centre, x = 100 above it.
    EXPECT_FLOAT_EQ(centre(quads[1])[0], kX + (2832.0f - 200) / 5664 * 180);
    EXPECT_FLOAT_EQ(centre(quads[1])[1], kY + (1 - (2040.0f + 100) / 4080) * 120);
    EXPECT_EQ(centre(quads[5]), centre(quads[3]));
    EXPECT_FLOAT_EQ(centre(quads[4])[0], kX + (2832.0f + 400) / 5664 * 180);

    for (const auto& marked : {std::array<int32_t, 2>{-1, 22}, std::array<int32_t, 2>{-7, 1000}}) {
        s.marked = marked;
        EXPECT_EQ(layoutRadar(s, pitch, g).size(), 4u);
    }
}

// Top, bottom, left and right of the quads from `first` to `last`.
struct Extent {
    float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
};
Extent extentOf(const std::vector<HudQuad>& quads, size_t first, size_t last)
{
    Extent e;
    for (size_t i = first; i < last; ++i) {
        const auto& d = quads[i].dst;
        e.top = std::min(e.top, d[1]);
        e.bottom = std::max(e.bottom, d[1] + d[3]);
        e.left = std::min(e.left, d[0]);
        e.right = std::max(e.right, d[0] + d[2]);
    }
    return e;
}

bool overlap(const Extent& a, const Extent& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(HudDefaults, ScoreboardTextStaysApartInsideTheBox)
{
    const HudGeometry g;
    // Whatever the font, the text cells (size high, centred) keep apart and
    // inside the box: names and score 8 below the box top, size 14; the
    // clock, size 12, clear of the bottom frame bar.
    const float textCy = g.sbY + 8;
    EXPECT_LE(textCy + 14 / 2.0f, g.clockCy - 12 / 2.0f) << "score cell above the clock cell";
    EXPECT_GE(textCy - 14 / 2.0f, g.sbY);
    EXPECT_LE(g.clockCy + 12 / 2.0f, g.sbY + g.sbH - 2);

    // And the glyphs of the tree's font, with the default match's team
    // abbreviations, a two-digit score and the longest clock of a match.
    const GameData data(fixtures::sharedTree());
    const auto font = formats::FfnFont::parse(data.file("FE/ERAS10.FFN"));
    const auto names = formats::FcdbNames::parse(data.file("COMMON/FCDB_ENG.DBI"));
    ASSERT_GE(names.teamNames.size(), 2u);
    HudView view;
    view.names = {names.teamNames[0].abbreviation, names.teamNames[1].abbreviation};
    view.score = {10, 10};
    view.clock = 5999;
    const auto quads = layoutScoreboard(view, font, g);
    // Box and frame, then each piece of text: its glyphs counted by laying
    // it out alone.
    const auto upper = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        return t;
    };
    const std::pair<const char*, std::string> texts[] = {
        {"home name", upper(view.names[0])}, {"away name", upper(view.names[1])}, {"score", "10-10"}, {"clock", "99:59"}};
    size_t at = 5;
    std::vector<std::pair<const char*, Extent>> pieces;
    for (const auto& [what, text] : texts) {
        const size_t n = layoutText(font, text, 0, 0, 14, 0).size();
        ASSERT_GT(n, 0u) << what;
        pieces.push_back({what, extentOf(quads, at, at + n)});
        at += n;
    }
    ASSERT_EQ(at, quads.size());
    for (const auto& [what, e] : pieces) {
        SCOPED_TRACE(what);
        EXPECT_GE(e.top, g.sbY);
        EXPECT_LE(e.bottom, g.sbY + g.sbH);

    }
    // The clock clears the row above it. (How wide the names may be beside
    // the score is the font's and the abbreviations' business.)
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_FALSE(overlap(pieces[i].second, pieces.back().second)) << pieces[i].first << " and the clock";
}

TEST(HudDefaults, RadarStaysOnTheScreenForEveryPitch)
{
    const HudGeometry g;
    for (int type = 0; type <= 4; ++type) {
        const glm::vec2 pitch = pitchDimensions(type);
        for (int8_t direction : {int8_t(1), int8_t(-1)}) {
            SCOPED_TRACE(testing::Message() << "pitch type " << type << ", direction " << int(direction));
            // Figures and the ball on the four corners, where the dots
            // overhang the radar's edges.
            MatchSnapshot s = emptyPitch();
            s.direction = {direction, static_cast<int8_t>(-direction)};
            const glm::vec3 corners[4] = {{pitch.x / 2, 0, pitch.y / 2}, {-pitch.x / 2, 0, pitch.y / 2},
                                          {pitch.x / 2, 0, -pitch.y / 2}, {-pitch.x / 2, 0, -pitch.y / 2}};
            for (int i = 0; i < 4; ++i) {
                s.players[size_t(i)].visible = 1;
                s.players[size_t(i)].side = uint8_t(i & 1);
                s.players[size_t(i)].position = corners[i];
            }
            s.ball.visible = 1;
            s.ball.position = corners[1];
            const auto quads = layoutRadar(s, pitch, g);
            ASSERT_EQ(quads.size(), 6u);
            const Extent e = extentOf(quads, 0, quads.size());
            // The scoreboard's margin from the top edge, kept on the right.
            EXPECT_GE(e.left, 0);
            EXPECT_LE(e.right, 640 - g.sbY);
            EXPECT_GE(e.top, 0);
            EXPECT_LE(e.bottom, 480);
        }
    }
}

} // namespace
} // namespace vd26::presentation
