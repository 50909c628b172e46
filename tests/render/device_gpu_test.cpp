/*
 * Checks how the Vulkan renderer starts up on a real driver. It covers the startup log and
 * defaults of an off-screen renderer, the building and caching of pipelines by kind and sample
 * count, the errors for a missing driver, physical device or validation layer, and how the
 * validation environment variable is read. ScopedEnv changes one environment variable per case, so
 * the loader sees a chosen ICD or layer path, and puts the old value back afterwards. Each
 * renderer is destroyed before its shared validation counter is read.
 */
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/temp_dir.hpp"
#include "kit/gpu.hpp"
#include "render/probe.hpp"

using namespace vd26::render;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Sets an environment variable for one scope, restoring the old value.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the string passed in must outlive the object; the
    // literals used here do.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // The old value is kept only when the variable was set, so the destructor can tell an
        // unset variable from an empty one.
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // Puts back the earlier value, or removes the variable when there was none, leaving the
        // environment as it was before construction.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(VulkanDevice, OffscreenConstructionLogsDeviceAndValidation)
{
    // The counter is shared with the renderer, which adds validation messages to it, and it can
    // still be read after the renderer is gone.
    auto counter = std::make_shared<uint32_t>(0);
    // Stderr is captured only across construction, which is when the device and validation lines
    // are logged.
    testing::internal::CaptureStderr();
    auto r = kit::makeRenderer({}, counter);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("[info] vulkan: validation layer enabled\n"));
    EXPECT_THAT(log, ContainsRegex("\\[info\\] vulkan: using llvmpipe \\(LLVM [0-9.]+, [0-9]+ bits\\) "
                                   "\\(API 1\\.3\\.[0-9]+\\)"));
    // The device named in the log is the same string that deviceName() returns.
    EXPECT_THAT(log, HasSubstr("vulkan: using " + r->deviceName() + " (API"));
    EXPECT_EQ(Probe::depthFormat(*r), 126u); // VK_FORMAT_D32_SFLOAT
    EXPECT_EQ(Probe::msaaSamples(*r), 4u);
    EXPECT_EQ(Probe::pipelineCount(*r), 0u) << "pipelines are built on first use";
    EXPECT_EQ(Probe::textureLevels(*r, 0), 1u); // the white texture
    // The first field reads back as presentation and the last as msaa.
    RenderSettings s{1, 1, true};
    r->setSettings(s);
    EXPECT_EQ(r->settings().presentation, 1);
    EXPECT_TRUE(r->settings().msaa);
    // A renderer built without a surface refuses present() with a logic_error instead of drawing.
    EXPECT_THAT([&] { r->present(Frame{}); },
                ThrowsMessage<std::logic_error>(StrEq("present() on a renderer created without a surface")));
    r.reset();
    EXPECT_EQ(*counter, 0u);
}

TEST(VulkanDevice, EveryKindBuildsAtOneAndFourSamplesOnce)
{
    auto counter = std::make_shared<uint32_t>(0);
    auto r = kit::makeRenderer({}, counter);
    // Six kinds at two sample counts give 12 pipelines, one for each pair.
    for (uint32_t samples : {1u, 4u})
        for (uint32_t k = 0; k < 6; ++k)
            Probe::buildPipeline(*r, Kind(k), samples);
    EXPECT_EQ(Probe::pipelineCount(*r), 12u);
    // A kind and sample count already built are found in the cache, so the count stays at 12.
    Probe::buildPipeline(*r, Kind::Skinned, 4); // cached
    EXPECT_EQ(Probe::pipelineCount(*r), 12u);
    EXPECT_EQ(r->validationMessageCount(), 0u);
    r.reset();
    EXPECT_EQ(*counter, 0u);
}

TEST(VulkanDevice, MissingDriverOrDevice)
{
    {
        // With the loader pointed at an ICD manifest that does not exist there is no driver, and
        // the Vulkan error name appears in the message.
        ScopedEnv icd("VK_ICD_FILENAMES", "/nonexistent/vd26_icd.json");
        EXPECT_THAT([] { createVulkanRenderer({}, {}); },
                    ThrowsMessage<NoVulkanDevice>(StrEq("no Vulkan driver (VK_ERROR_INCOMPATIBLE_DRIVER)")));
    }
    const std::filesystem::path intel = "/usr/share/vulkan/icd.d/intel_icd.x86_64.json";
    // A driver manifest that exists on machines without that hardware: construction then finds no
    // physical device; where it succeeds, the case cannot be tested and is skipped.
    if (!std::filesystem::exists(intel))
        GTEST_SKIP() << "no " << intel;
    ScopedEnv icd("VK_ICD_FILENAMES", intel.string());
    try {
        createVulkanRenderer({}, {});
        GTEST_SKIP() << "an Intel GPU is present";
    } catch (const NoVulkanDevice& e) {
        EXPECT_STREQ(e.what(), "no Vulkan physical device");
    }
}

TEST(VulkanDevice, ValidationWithoutTheLayer)
{
    // An empty folder as the only layer path leaves the loader with no layers at all.
    const auto empty = std::filesystem::path(testing::TempDir()) / "vd26_no_layers";
    std::filesystem::create_directories(empty);
    ScopedEnv layers("VK_LAYER_PATH", empty.string());
    VulkanConfig config;
    config.validation = true;
    EXPECT_THAT([&] { createVulkanRenderer(config, {}); },
                ThrowsMessage<std::runtime_error>(
                    StrEq("validation requested but VK_LAYER_KHRONOS_validation is not installed")));
}

TEST(VulkanDevice, ValidationRequestedByEnvIsExactlyOne)
{
    struct Case { const char* value; bool want; };
    // Only the exact string "1" turns validation on; "11", "yes", "0" and the empty string all
    // leave it off.
    const Case cases[] = {{"1", true}, {"0", false}, {"", false}, {"11", false}, {"yes", false}};
    for (const auto& c : cases) {
        ScopedEnv v("VD26_VK_VALIDATION", c.value);
        EXPECT_EQ(validationRequestedByEnv(), c.want) << '"' << c.value << '"';
    }
    // A variable that is not set at all also reads as false.
    unsetenv("VD26_VK_VALIDATION");
    EXPECT_FALSE(validationRequestedByEnv());
    // A variable with a similar name is ignored; only the exact name counts.
    ScopedEnv shells("VD26_VK_VALIDATE", "1");
    EXPECT_FALSE(validationRequestedByEnv());
}
