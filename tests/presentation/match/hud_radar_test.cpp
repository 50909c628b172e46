// The radar of the pitch: its size from the pitch, where figures land on it
// and which markers it draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "presentation/match/hud_layout.hpp"
#include "presentation/match/snapshot.hpp"

namespace vd26::presentation {
namespace {

constexpr std::array<float, 4> kUv{0, 0, 1, 1};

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
        EXPECT_EQ(quads[0].dst[0], 533);
        EXPECT_EQ(quads[0].dst[1], 67);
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
        {"centre spot, +1", {0, 0, 0}, 1, 533 + w / 2, 67 + h / 2},
        {"centre spot, -1", {0, 0, 0}, -1, 533 + w / 2, 67 + h / 2},
        {"far end, +1: right edge", {0, 0, 2400}, 1, 533 + w, 67 + h / 2},
        {"far end, -1: left edge", {0, 0, 2400}, -1, 533, 67 + h / 2},
        {"+x side: the top", {1800, 0, -2400}, 1, 533, 67},
        {"-x side: the bottom, height ignored", {-1800, 300, -1200}, -1, 533 + 0.75f * w, 67 + h},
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
    EXPECT_FLOAT_EQ(centre(quads[1])[0], 533 + (2832.0f - 200) / 5664 * 180);
    EXPECT_FLOAT_EQ(centre(quads[1])[1], 67 + (1 - (2040.0f + 100) / 4080) * 120);
    EXPECT_EQ(centre(quads[5]), centre(quads[3]));
    EXPECT_FLOAT_EQ(centre(quads[4])[0], 533 + (2832.0f + 400) / 5664 * 180);

    for (const auto& marked : {std::array<int32_t, 2>{-1, 22}, std::array<int32_t, 2>{-7, 1000}}) {
        s.marked = marked;
        EXPECT_EQ(layoutRadar(s, pitch, g).size(), 4u);
    }
}

} // namespace
} // namespace vd26::presentation
