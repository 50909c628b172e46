/*
 * Checks how the frame is laid out for a window size, and the camera's projection and view
 * matrices. computeLayout takes a presentation setting and a window size and returns five
 * width-height pairs that the cases pin down by value. The Camera tests check matrix elements for
 * both right- and left-handed conventions, with depth mapped to 0 at the near plane and 1 at the
 * far plane.
 */
#include <gtest/gtest.h>

#include "render/camera.hpp"
#include "render/types.hpp"

using namespace vd26::render;

TEST(Layout, ThreePresentationsAndTheFit)
{
    struct Case { const char* what; RenderSettings s; unsigned w, h; FrameLayout want; };
    // The first RenderSettings field picks original (0) or enhanced (1), and the second asks for
    // wide. In 1920x1080 the 4:3 area is 1440x1080 with a (1920 - 1440) / 2 = 240 margin. Original
    // keeps a 640x480 picture, enhanced a 1440x1080 one, and wide covers the whole 1920x1080 with
    // the 4:3 area 240 in.
    const RenderSettings original{0, 0, false}, enhanced{1, 0, false}, wide{1, 1, false}, originalWide{0, 1, false};
    // A 1000x1000 window fits 1000x750 with (1000 - 750) / 2 = 125 above. A 645-wide one leaves
    // (645 - 640) / 2 = 2.5, kept as 2. 4000000000 x 3 already overflows 32 bits, so the fit must
    // be computed in 64 bits.
    const Case cases[] = {
        {"1920x1080 original", original, 1920, 1080, {{640, 480}, {0, 0}, {640, 480}, {240, 0}, {1440, 1080}}},
        {"wide ignored in original", originalWide, 1920, 1080, {{640, 480}, {0, 0}, {640, 480}, {240, 0}, {1440, 1080}}},
        {"1920x1080 enhanced", enhanced, 1920, 1080, {{1440, 1080}, {0, 0}, {1440, 1080}, {240, 0}, {1440, 1080}}},
        {"1920x1080 wide", wide, 1920, 1080, {{1920, 1080}, {240, 0}, {1440, 1080}, {0, 0}, {1920, 1080}}},
        {"tall window", enhanced, 1000, 1000, {{1000, 750}, {0, 0}, {1000, 750}, {0, 125}, {1000, 750}}},
        {"zero size is 4x3", enhanced, 0, 0, {{4, 3}, {0, 0}, {4, 3}, {0, 0}, {4, 3}}},
        {"odd margin drops remainder", enhanced, 645, 480, {{640, 480}, {0, 0}, {640, 480}, {2, 0}, {640, 480}}},
        {"huge sizes in 64 bits", enhanced, 4000000000u, 3000000000u,
         {{4000000000u, 3000000000u}, {0, 0}, {4000000000u, 3000000000u}, {0, 0}, {4000000000u, 3000000000u}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(computeLayout(c.s, c.w, c.h), c.want);
    }
    // fit4x3 returns x, y, width, height of the centred 4:3 box. Unlike computeLayout, it gives an
    // empty box for an empty window.
    EXPECT_EQ(fit4x3(1000, 1000), (std::array<uint32_t, 4>{0, 125, 1000, 750}));
    EXPECT_EQ(fit4x3(0, 0), (std::array<uint32_t, 4>{0, 0, 0, 0})); // no minimum size here
}

TEST(Camera, ProjectionElementsRightAndLeftHanded)
{
    Camera c;
    c.fovY = 90.0f;
    c.nearZ = 1.0f;
    c.farZ = 101.0f;
    for (bool left : {false, true}) {
        SCOPED_TRACE(left);
        c.leftHanded = left;
        // With fovY 90, tan 45° = 1, so p[1][1] = 1 and p[0][0] = 1 / aspect = 0.5. With near 1
        // and far 101, z's scale is far / (near - far) = -1.01 right-handed or +1.01 left-handed.
        // The offset is -far*near / (far - near) = -1.01 either way.
        const glm::mat4 p = c.projection(2.0f);
        EXPECT_NEAR(p[0][0], 0.5f, 1e-6f);
        EXPECT_NEAR(p[1][1], 1.0f, 1e-6f);
        EXPECT_NEAR(p[3][2], -101.0f / 100.0f, 1e-6f);
        EXPECT_NEAR(p[2][2], left ? 101.0f / 100.0f : -101.0f / 100.0f, 1e-6f);
        EXPECT_EQ(p[2][3], left ? 1.0f : -1.0f);
        // Every element other than the first three diagonal terms, the depth offset and the w term
        // must be exactly zero.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                const bool set = (col == row && col < 3) || (col == 3 && row == 2) || (col == 2 && row == 3);
                if (!set) {
                    EXPECT_EQ(p[col][row], 0.0f) << col << "," << row;
                }
            }
        // Near plane at depth 0, far plane at 1 (w divides).
        const glm::vec4 nearPoint = p * glm::vec4(0, 0, left ? 1.0f : -1.0f, 1);
        const glm::vec4 farPoint = p * glm::vec4(0, 0, left ? 101.0f : -101.0f, 1);
        // Right-handed, near gives -1.01*(-1) - 1.01 = 0 over w 1. Far gives -1.01*(-101) - 1.01 =
        // 101 over w 101, which is 1.
        EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
        EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5f);
    }
}

TEST(Camera, ViewRowsAndAxes)
{
    Camera c;
    c.eye = {1, 2, 3};
    c.target = {1, 2, -7};
    c.up = {0, 1, 0};
    c.leftHanded = false;
    // Forward f is (0,0,-1), so s = f x up = (1,0,0) and u = s x f = (0,1,0). The translation is
    // (-s·eye, -u·eye, f·eye) = (-1,-2,-3), which puts the target 10 ahead at view z -10.
    glm::mat4 v = c.view();
    // Right-handed: rows s, u, -f; forward is -z in view space.
    EXPECT_EQ(glm::vec3(v[0][0], v[1][0], v[2][0]), glm::vec3(1, 0, 0));
    EXPECT_EQ(glm::vec3(v[0][1], v[1][1], v[2][1]), glm::vec3(0, 1, 0));
    EXPECT_EQ(glm::vec3(v[0][2], v[1][2], v[2][2]), glm::vec3(0, 0, 1));
    EXPECT_EQ(glm::vec3(v[3]), glm::vec3(-1, -2, -3));
    EXPECT_NEAR((v * glm::vec4(c.target, 1)).z, -10.0f, 1e-5f);

    c.leftHanded = true;
    // Now s = (0,1,0) x (0,0,-1) = (-1,0,0), the mirror of the right-handed case, and the target
    // lands at +10.
    v = c.view();
    // Left-handed: rows s = up x f, u = f x s, f; forward is +z.
    EXPECT_EQ(glm::vec3(v[0][0], v[1][0], v[2][0]), glm::vec3(-1, 0, 0));
    EXPECT_EQ(glm::vec3(v[0][1], v[1][1], v[2][1]), glm::vec3(0, 1, 0));
    EXPECT_EQ(glm::vec3(v[0][2], v[1][2], v[2][2]), glm::vec3(0, 0, -1));
    EXPECT_NEAR((v * glm::vec4(c.target, 1)).z, 10.0f, 1e-5f);
    // axes() gives the same right and up as the left-handed view's first two rows.
    const auto [right, up] = c.axes();
    EXPECT_EQ(right, glm::vec3(-1, 0, 0));
    EXPECT_EQ(up, glm::vec3(0, 1, 0));
}

TEST(Camera, HorizontalField)
{
    Camera c;
    c.fovY = 45.0f;
    // 2*atan(tan 22.5° * 4/3) = 2*atan(0.5523) ≈ 57.82°; at aspect 1 the horizontal field equals
    // fovY.
    EXPECT_NEAR(c.horizontalFovDeg(4.0f / 3.0f), 57.82f, 0.01f);
    EXPECT_NEAR(c.horizontalFovDeg(1.0f), 45.0f, 1e-4f);
}
