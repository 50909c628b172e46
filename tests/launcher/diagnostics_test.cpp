/*
 * Checks the launcher's diagnostics: queryVulkan probes a Vulkan loader by library name and fills
 * a VulkanInfo, and diagnostics() turns that, a list of OpenAL device names and a callable that
 * locates the game executable into one text report. The probe is run against this machine's
 * loader, a driver list that does not exist, a missing library, a library without
 * vkGetInstanceProcAddr and a fake loader built for the tests. The version and type formatters are
 * checked on their own. The report's settings section is checked against a temporary home before
 * and after a settings file is saved there, and again when that path is a folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "config/settings.hpp"
#include "fixtures/temp_dir.hpp"
#include "launcher/diagnostics.hpp"
#include "launcher/kit.hpp"

namespace fs = std::filesystem;
using namespace vd26::launcher;
using namespace vd26::launcher_tests;
using vd26::fixtures::ScopedEnv;

namespace {

// Builds a report whose game locator returns the given path; the default empty path is what the
// report shows as NOT FOUND.
std::string reportWith(const VulkanInfo& vulkan, std::vector<std::string> openal = {}, fs::path game = {})
{
    return diagnostics(vulkan, openal, [game] { return game; });
}

// Splits on newlines without keeping them; getline yields no empty last element after a trailing
// newline, so the report's last line is the last element, which the tail check below relies on.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

// Needs a machine whose only Vulkan device is the llvmpipe CPU driver; the uuid pattern asks for
// 32 hex digits, two per byte of a 16-byte id.
TEST(VulkanProbe, DescribesThisMachinesDevices)
{
    const VulkanInfo info = queryVulkan();
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.error, "");
    EXPECT_THAT(info.instanceVersion, testing::MatchesRegex("1\\.[0-9]+\\.[0-9]+"));
    ASSERT_EQ(info.gpus.size(), 1u);
    const std::string report = reportWith(info);
    EXPECT_THAT(report, testing::ContainsRegex("\n  GPU: llvmpipe [^\n]* \\[cpu\\] Vulkan 1\\.[0-9.]+ driver llvmpipe "
                                               "[0-9.]+ \\([^\n]*\\) uuid [0-9a-f]{32}\n"));
}

TEST(VulkanProbe, SaysWhyThereIsNoInstance)
{
    {
        // Pointing the loader at a driver list file that does not exist leaves it no driver, so
        // instance creation itself fails; the report then carries that error and shows neither GPU
        // lines nor the no-devices hint, which belongs to a working instance with nothing in it.
        ScopedEnv icd{{"VK_ICD_FILENAMES", "/nonexistent.json"}};
        const VulkanInfo info = queryVulkan();
        EXPECT_FALSE(info.ok);
        EXPECT_EQ(info.error, "vkCreateInstance failed (-9)");
        EXPECT_TRUE(info.gpus.empty());
        const std::string report = reportWith(info);
        EXPECT_THAT(report, testing::HasSubstr("\nVulkan loader: vkCreateInstance failed (-9) (instance 1."));
        EXPECT_THAT(report, testing::Not(testing::HasSubstr("GPU:")));
        EXPECT_THAT(report, testing::Not(testing::HasSubstr("no Vulkan devices")));
    }
    // A library that cannot be loaded gives an install hint and no instance version, so the
    // report's brackets read "(instance )".
    const VulkanInfo missing = queryVulkan("libvulkan-missing.so.1");
    EXPECT_EQ(missing.error, "libvulkan-missing.so.1 not found: install the Vulkan loader (vulkan-icd-loader / libvulkan1)");
    EXPECT_EQ(missing.instanceVersion, "");
    EXPECT_THAT(reportWith(missing),
                testing::HasSubstr("\nVulkan loader: libvulkan-missing.so.1 not found: install the Vulkan loader "
                                   "(vulkan-icd-loader / libvulkan1) (instance )\nOpenAL"));
    // A library that loads but lacks the loader's entry point is reported by its name together
    // with the missing symbol.
    EXPECT_EQ(queryVulkan("libm.so.6").error, "libm.so.6: vkGetInstanceProcAddr missing");

    // A successful probe with an empty device list is the case that prints the driver install
    // hint.
    VulkanInfo empty;
    empty.ok = true;
    empty.instanceVersion = "1.3.0";
    EXPECT_THAT(reportWith(empty),
                testing::HasSubstr("(instance 1.3.0)\n  no Vulkan devices: install the Mesa (RADV/ANV) or NVIDIA Vulkan "
                                   "driver\n"));
}

TEST(VulkanProbe, WorksWithAnOldLoaderAndStopsCleanlyAtAMissingFunction)
{
    // Held open here too, so its counters outlive the probe's own dlclose.
    void* fake = ::dlopen(VD26_FAKE_VULKAN, RTLD_NOW);
    ASSERT_TRUE(fake) << ::dlerror();
    // The fake's counters are read through this test's own handle; they live in the fake's
    // statics, which last as long as any handle keeps the library loaded.
    const auto destroyed = reinterpret_cast<int (*)()>(::dlsym(fake, "vd26FakeVulkanDestroyed"));
    const auto requested = reinterpret_cast<uint32_t (*)()>(::dlsym(fake, "vd26FakeVulkanRequestedApi"));
    {
        // With VD26_FAKE_VK unset the fake answers every lookup it knows, which never includes
        // vkEnumerateInstanceVersion.
        ScopedEnv mode{{"VD26_FAKE_VK", std::nullopt}};
        const VulkanInfo info = queryVulkan(VD26_FAKE_VULKAN);
        EXPECT_TRUE(info.ok) << info.error;
        // No vkEnumerateInstanceVersion: a 1.0 loader, asked for 1.0, and no
        // driver properties read.
        EXPECT_EQ(info.instanceVersion, "1.0.0");
        EXPECT_EQ(requested(), 1u << 22); // 1.0.0
        ASSERT_EQ(info.gpus.size(), 1u);
        EXPECT_EQ(info.gpus[0].name, "Fake GPU");
        EXPECT_EQ(info.gpus[0].type, "discrete");
        EXPECT_EQ(info.gpus[0].driverVersion, "535.104.5.0");
        EXPECT_EQ(info.gpus[0].driverName, "");
        // Matches the fake's pipelineCacheUUID: first byte 0xAB, every other byte zeroed.
        EXPECT_EQ(info.gpus[0].uuid, "ab000000000000000000000000000000");
        // One destroyed instance shows the probe destroyed the instance it created.
        EXPECT_EQ(destroyed(), 1);
    }
    {
        // With device enumeration withheld the probe fails, yet the counter reaching 2 shows the
        // instance it made is still destroyed.
        ScopedEnv mode{{"VD26_FAKE_VK", "no-devices"}};
        const VulkanInfo info = queryVulkan(VD26_FAKE_VULKAN);
        EXPECT_FALSE(info.ok);
        EXPECT_EQ(info.error, "vkEnumeratePhysicalDevices missing");
        EXPECT_TRUE(info.gpus.empty());
        EXPECT_EQ(destroyed(), 2);
    }
    ::dlclose(fake);
}

TEST(VulkanProbe, DecodesVersionsAndTypes)
{
    // The NVIDIA vendor id selects a 10/8/8/6-bit split, so 0x85DA0140 gives 535, 104, 5 and 0;
    // another vendor gets the standard split with a 7-bit major, so the same value reads
    // 23.416.320.
    EXPECT_EQ(driverVersionText(0x10DE, 0x85DA0140), "535.104.5.0");
    EXPECT_EQ(driverVersionText(0x1002, 0x85DA0140), "23.416.320");
    // Standard packing: major from bit 22, minor from bit 12, patch in the low 12 bits.
    EXPECT_EQ(versionText((1u << 22) | (3u << 12) | 239u), "1.3.239");
    EXPECT_EQ(versionText(0xE0000000u | (1u << 22)), "1.0.0"); // the variant bits are ignored
    // Index 5 lies past the known types 0 to 4 and falls back to "other".
    const char* names[] = {"other", "integrated", "discrete", "virtual", "cpu", "other"};
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(deviceTypeName(type), names[type]) << type;

    VulkanInfo info;
    info.ok = true;
    info.gpus = {{"Old", "discrete", "1.1.0", "", "", "1.2.3", "00ff"}};
    // Without driver properties: two spaces after "driver", empty brackets.
    EXPECT_THAT(reportWith(info, {"Speakers", "Headset"}),
                testing::HasSubstr("  GPU: Old [discrete] Vulkan 1.1.0 driver  1.2.3 () uuid 00ff\n"
                                   "OpenAL devices: 2\n  Speakers\n  Headset\n"));
}

TEST(Report, DescribesTheSettingsAndDataFolders)
{
    TempHome home;
    VulkanInfo none;
    none.error = "e";
    {
        // With no settings file and no executable, the last eight lines are the OpenAL count, the
        // missing executable, the settings section with its defaults and the log folder.
        const auto l = lines(reportWith(none, {}, {}));
        const std::vector<std::string> tail(l.end() - 8, l.end());
        EXPECT_EQ(tail, (std::vector<std::string>{
                            "OpenAL devices: 0",
                            "Game executable: NOT FOUND (expected next to the launcher or in PATH)",
                            "Settings: " + home.settingsFile().native(),
                            "  (not created yet; defaults in use)",
                            "  presentation original, aspect auto, window windowed, msaa 4, device ''",
                            "  game data: NOT SET (Game files page)",
                            "  gameplay options: 0 key(s) (Match options page)",
                            "Logs: " + home.logFolder().native(),
                        }));
        EXPECT_EQ(l[0], "vd26-launcher 0.4.0");
        EXPECT_THAT(l[1], testing::MatchesRegex("SDL [0-9]+\\.[0-9]+\\.[0-9]+ \\(compiled against [0-9.]+\\)"));
    }

    const fs::path iso = home.dir / "cd.iso";
    // ISO9660 keeps its identifier CD001 at byte 32769, after 16 sectors of 2048 bytes and the
    // descriptor's type byte, so this file is detected as an image.
    writeText(iso, std::string(32769, '\0') + "CD001");
    vd26::config::Settings s;
    // One folder and one image: each data entry gets its own line with its detected layout, and
    // the image also gets the advice to extract it.
    s.data = {vd26::fixtures::sharedTree(), iso};
    s.gameplay = {{"stadium", "3"}, {"lang", "1"}};
    s.gpuDevice = "llvmpipe";
    vd26::config::save(home.settingsFile(), s);
    const std::string report = reportWith(none, {}, "/opt/vd26/vd26-native");
    EXPECT_THAT(report, testing::HasSubstr("Game executable: /opt/vd26/vd26-native\n"));
    EXPECT_THAT(report, testing::HasSubstr("device 'llvmpipe'\n  game data: " + vd26::fixtures::sharedTree().native() +
                                           " -> game-tree (ZARNVD.EXE + "));
    EXPECT_THAT(report, testing::HasSubstr(
                            "  game data: " + iso.native() +
                            " -> iso-image (ISO9660 image; extract it with a standard tool and add the folder)\n"
                            "    the game needs a folder: extract the image with a standard tool and add that folder\n"
                            "  gameplay options: 2 key(s) (Match options page)\n"));
    EXPECT_THAT(report, testing::Not(testing::HasSubstr("not created yet")));

    // A settings file that cannot be read: the error, then the log folder.
    fs::remove(home.settingsFile());
    // A folder in place of the settings file makes the read fail with the system's message,
    // printed before the log folder.
    fs::create_directories(home.settingsFile());
    EXPECT_THAT(reportWith(none), testing::HasSubstr("  error: cannot read " + home.settingsFile().native() +
                                                     ": Is a directory\nLogs: "));
}
