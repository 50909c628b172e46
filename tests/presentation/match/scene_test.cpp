#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "core/format.hpp"
#include "fixtures/big_writer.hpp"
#include "fixtures/ffn_writer.hpp"
#include "fixtures/fsh_writer.hpp"
#include "fixtures/pcmd_writer.hpp"
#include "fixtures/tree_scene.hpp"
#include "kit/recording_renderer.hpp"
#include "kit/scene_fixture.hpp"
#include "presentation/match/game_data.hpp"
#include "presentation/match/hud_layout.hpp"
#include "presentation/match/pose.hpp"
#include "presentation/match/scene.hpp"
#include "presentation/match/scene_rules.hpp"

using namespace vd26;
using namespace vd26::presentation;
using testkit::RecordingRenderer;
using testkit::VariantTree;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

const GameData& sharedData()
{
    static const GameData data(fixtures::sharedTree());
    return data;
}

// Everything a scene over the default tree creates while it is built, in order.
std::vector<std::string> expectedLoadNames()
{
    std::vector<std::string> n = {"white", "player:z4", "checker"};
    for (int k = 0; k < 12; ++k)
        n.push_back(vd26::format("misc16:bl{:02}", k));
    for (const char* tag : {"post", "net2", "net3", "flag", "pole", "mshd", "lshd", "ball"})
        n.push_back(std::string("misc8:") + tag);
    n.insert(n.end(), {"turf1:TT01", "runoff", "grass"});
    // Goal pieces carry one material each: posts, back net, side nets.
    const std::pair<const char*, const char*> goals[] = {
        {"net.pc", "00"}, {"net_b.pc", "01"}, {"net_l.pc", "02"}, {"net_r.pc", "02"}};
    for (const auto& [name, material] : goals)
        for (int end = 0; end < 2; ++end)
            n.push_back(vd26::format("models2:{}#{}#{}", name, end, material));
    for (int corner = 0; corner < 4; ++corner)
        for (const char* material : {"01", "00"}) // pole first, then flag
            n.push_back(vd26::format("models2:cflag.pc#{}#{}", corner, material));
    // Parts in the order the boxes first use each material: shorts, shirt,
    // face, sleeves, socks, boots.
    for (const char* stem : {"SHI_10", "HIG_30", "MED_70", "LOW_90"})
        for (const char* material : {"01", "00", "05", "03", "04", "02", "06"})
            n.push_back(vd26::format("models:{}#{}", stem, material));
    n.push_back("models:SHADOW.PC#tint");
    n.push_back("hud:font");
    for (const char* tag : {"rpit", "rpi2", "rsp0", "rsp1", "rsp2", "rsp3", "rsp4", "rpl0", "rpl1", "ball", "sb00"})
        n.push_back(std::string("hud:") + tag);
    return n;
}

TEST(SceneLoad, CreatesNamedObjectsInOrderAndASecondSceneNothing)
{
    RecordingRenderer r;
    MatchScene scene(r, sharedData(), testkit::defaultSetup());
    EXPECT_THAT(r.created, ElementsAreArray(expectedLoadNames()));
    EXPECT_EQ(scene.teamIds(), (std::pair<uint16_t, uint16_t>{300, 307}));

    const auto before = r.created.size();
    MatchScene second(r, sharedData(), testkit::defaultSetup());
    EXPECT_EQ(r.created.size(), before);
}

} // namespace
