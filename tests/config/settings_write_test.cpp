/*
 * Tests for serialize, parse and defaultPath. One test pins the exact default file text. Others
 * check where unknown keys and sections land after a read and rewrite, that line feeds inside
 * values become spaces, and how carried sections are grouped. A seeded generator builds 300
 * settings within the reader's limits; each one must serialize, parse back equal with no warnings,
 * and serialize to identical text. The last test checks the order in which environment variables
 * decide the settings path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "config/settings.hpp"
#include "fixtures/scoped_env.hpp"

using namespace vd26::config;
using vd26::fixtures::ScopedEnv;

TEST(SettingsWrite, DefaultFile)
{
    // Exact byte-for-byte text: any change to a default value, a key name or the key order must be
    // made here too.
    const std::string want =
        "# Vendaro native settings. Written by vd26-native; unknown keys are preserved.\n"
        "[meta]\nversion = 1\n"
        "\n[game]\ndata = \n"
        "\n[graphics]\npresentation = original\nresolution = desktop\naspect = auto\nwindow = windowed\n"
        "vsync = true\nmsaa = 4\nfilter = nearest\ndevice = \nvalidation = false\nbackend = vulkan\n"
        "\n[audio]\nmaster = 100\nmusic = 80\nsfx = 100\ncommentary = 100\ncrowd = 100\ndevice = \n"
        "\n[controls.keyboard]\nmove_up = Up\nmove_down = Down\nmove_left = Left\nmove_right = Right\n"
        "pass = S\nshoot = D\nsprint = W\nlob = A\nevade = Q\nthrough_pass = E\n"
        "skill1 = Left Ctrl, Right Ctrl\nskill2 = Left Alt, Right Alt\nigm = Space\n"
        "tactic_offside = C\ntactic_press = V\ntactic_through_run = X\ntactic_wing_back = Z\npause = Escape\n"
        "\n[controls.gamepad]\nmove_up = dpup, lefty-\nmove_down = dpdown, lefty+\nmove_left = dpleft, leftx-\n"
        "move_right = dpright, leftx+\npass = a\nshoot = b\nsprint = y\nlob = x\nevade = leftshoulder\n"
        "through_pass = rightshoulder\nskill1 = lefttrigger\nskill2 = righttrigger\nigm = back\n"
        "tactic_offside = \ntactic_press = \ntactic_through_run = \ntactic_wing_back = \npause = start\n";
    EXPECT_EQ(serialize(Settings{}), want);
}

TEST(SettingsWrite, RewritesWhatWasRead)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> contains;
        std::vector<std::string> lacks;
    };
    // Each text is parsed and serialized again; every string in contains must appear in the output
    // and none in lacks.
    const Case cases[] = {
        {"unknown keys after their section, unknown sections at the end",
         "[graphics]\nfoo = Bar\nvsync = false\n[zzz]\na = 1\n",
         {"vsync = false\n", "backend = vulkan\nfoo = Bar\n\n[audio]\n", "pause = start\n\n[zzz]\na = 1\n"},
         {}},
        {"the older folder key becomes data", "[game]\ngame_dir = /old\n", {"[game]\ndata = /old\n\n"}, {"game_dir"}},
        {"resolution", "[graphics]\nresolution = 1920x1080\n", {"resolution = 1920x1080\n"}, {}},
        {"gameplay only when present", "[gameplay]\nhud = 1\n", {"pause = start\n\n[gameplay]\nhud = 1\n"}, {}},
        {"no gameplay section when empty", "", {}, {"[gameplay]"}},
        {"comments dropped", "# mine\n[audio]\n; also\nmusic = 5\n", {"music = 5\n"}, {"# mine", "; also"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The "unknown keys" case expects foo right after backend, the last graphics key, and the
        // unknown [zzz] after pause, the last line of [controls.gamepad].
        const std::string out = serialize(parse(c.text).settings);
        for (const auto& part : c.contains)
            EXPECT_THAT(out, testing::HasSubstr(part));
        for (const auto& part : c.lacks)
            EXPECT_THAT(out, testing::Not(testing::HasSubstr(part)));
        // Every output, even from empty input, ends with a line feed.
        EXPECT_EQ(out.back(), '\n');
    }
    Settings s;
    s.width = 0;
    s.height = 600; // the height is not looked at without a width
    // A width of 0 is written as desktop, whatever the height holds.
    EXPECT_THAT(serialize(s), testing::HasSubstr("resolution = desktop\n"));
}

TEST(SettingsWrite, LineFeedsCannotAddLines)
{
    // A device name comes from a driver; a line feed in it must not become a
    // line of its own.
    Settings s;
    s.gpuDevice = "GPU\nvalidation = true";
    s.audioDevice = "Out\n[meta]\nversion = 9";
    s.data = {"/games/a\nb"};
    s.gameplay = {{"hud\nx", "1\n2"}};
    s.preserved = {{"zzz\n[graphics]", {{"vsync", "false"}}}};
    s.bindingsFor("gamepad.a\nb")[Action::Pass] = {"a\nvalidation = true"};
    // Values are written, then read back; each line feed in the written value must come back as a
    // space, so the injected key lines and section headers have no effect.
    const LoadResult r = parse(serialize(s));
    // The injected "validation = true", "vsync = false" and "version = 9" lines stay inside
    // values, so validation, vsync and the version keep their defaults.
    EXPECT_FALSE(r.settings.validation);
    EXPECT_TRUE(r.settings.vsync);
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.settings.gpuDevice, "GPU validation = true");
    EXPECT_EQ(r.settings.audioDevice, "Out [meta] version = 9");
    EXPECT_EQ(r.settings.data, std::vector<std::filesystem::path>{"/games/a b"});
    EXPECT_EQ(r.settings.gameplay, (std::vector<Entry>{{"hud x", "1 2"}}));
    // The set added through bindingsFor comes back third, with the line feed in its name turned
    // into a space.
    ASSERT_EQ(r.settings.bindingSets.size(), 3u);
    EXPECT_EQ(r.settings.bindingSets[2].name, "gamepad.a b");
    // The flattened pad input is not a known name, so it is dropped with a warning and the action
    // falls back to its default.
    EXPECT_THAT(r.warnings,
                testing::ElementsAre(
                    testing::EndsWith(": [controls.gamepad.a b] pass: unknown gamepad input 'a validation = true' ignored"),
                    testing::EndsWith(": [controls.gamepad.a b] pass: no valid input, using default 'a'")));
    ASSERT_EQ(r.settings.preserved.size(), 1u);
    EXPECT_EQ(r.settings.preserved[0].name, "zzz [graphics]");
}

TEST(SettingsWrite, CarriedSectionsReturnGroupedBehindTheirSections)
{
    Settings s;
    s.preserved = {{"zzz", {{"a", "1"}}},
                   {"controls.gamepad", {{"rumble", "on"}}},
                   {"graphics", {{"hdr", "yes"}}},
                   {"controls.gamepad.gone", {{"pass", "a"}}}, // its set no longer exists
                   {"aaa", {{"b", "2"}}},
                   {"meta", {{"by", "launcher"}}},
                   {"empty", {}}};
    // The expected order: meta, graphics and controls.gamepad follow the order of their own
    // sections in the file, then zzz and aaa keep their given order. The entry-less "empty"
    // section does not come back, and no warnings are raised.
    const LoadResult r = parse(serialize(s));
    EXPECT_TRUE(r.warnings.empty());
    std::vector<std::string> names;
    for (const auto& sec : r.settings.preserved)
        names.push_back(sec.name);
    EXPECT_EQ(names, (std::vector<std::string>{"meta", "graphics", "controls.gamepad", "zzz", "aaa"}));
    // The orphaned pad section comes back as the pad's set.
    ASSERT_EQ(r.settings.bindingSets.size(), 3u);
    // The section for a pad set with no binding set is read as that set's bindings, not kept as a
    // carried section.
    EXPECT_EQ(r.settings.bindingSets[2].name, "gamepad.gone");
}

namespace {

// Settings inside the limits the reader enforces: every value comes back.
class Generator {
public:
    // A fixed seed gives the same sequence of settings on every run, so a failure can be
    // reproduced.
    explicit Generator(uint32_t seed) : rng_(seed) {}

    Settings make()
    {
        Settings s;
        for (int i = pick(0, 3); i > 0; --i)
            s.data.emplace_back("/" + text(1, 12));
        // Each pick range has to stay within the values the enum can hold, or the value would not
        // come back equal.
        s.presentation = static_cast<Presentation>(pick(0, 1));
        // Half the time width and height keep their defaults, which are written as desktop.
        if (pick(0, 1)) {
            s.width = static_cast<uint32_t>(pick(320, 16384));
            s.height = static_cast<uint32_t>(pick(240, 16384));
        }
        s.aspect = static_cast<Aspect>(pick(0, 4));
        s.windowMode = static_cast<WindowMode>(pick(0, 2));
        s.vsync = pick(0, 1);
        // Gives 1, 2, 4 or 8.
        s.msaa = 1u << pick(0, 3);
        s.filter = static_cast<TextureFilter>(pick(0, 2));
        s.gpuDevice = text(0, 20);
        s.validation = pick(0, 1);
        s.backend = static_cast<Backend>(pick(0, 1));
        for (int* v : {&s.master, &s.music, &s.sfx, &s.commentary, &s.crowd})
            *v = pick(0, 100);
        s.audioDevice = text(0, 20);

        for (int i = pick(0, 2); i > 0; --i) {
            // A gamepad set name is "gamepad." plus 32 hex digits; bindingsFor adds the set.
            std::string guid = "gamepad.";
            for (int d = 0; d < 32; ++d)
                guid += "0123456789abcdef"[pick(0, 15)];
            s.bindingsFor(guid);
        }
        // Every action list, default sets included, is replaced by zero to three names taken from
        // the pool that matches the set's device kind.
        for (auto& set : s.bindingSets)
            for (auto& list : set.inputs) {
                list.clear();
                const auto& pool = set.kind() == DeviceKind::Gamepad ? kPadNames : kKeyNames;
                for (int i = pick(0, 3); i > 0; --i)
                    list.push_back(pool[pick(0, static_cast<int>(pool.size()) - 1)]);
            }

        for (int i = pick(0, 3); i > 0; --i)
            s.gameplay.push_back({key(), text(0, 10)});

        // Carried sections in the order a read gives them back: those behind a
        // recognised section first, in file order, then the unknown ones.
        std::vector<std::string> names = {"meta", "game", "graphics", "audio"};
        for (const auto& set : s.bindingSets)
            names.push_back("controls." + set.name);
        // Unknown section names such as "x2z..." that no recognised section uses.
        for (int i = pick(0, 2); i > 0; --i)
            names.push_back("x" + std::to_string(i) + key());
        for (const auto& n : names) {
            // pick(0, 2) is non-zero two times in three, so each name is kept with a chance of one
            // in three.
            if (pick(0, 2))
                continue;
            Section sec{n, {}};
            // At least one entry, since a carried section without entries does not come back from
            // a read.
            for (int i = pick(1, 3); i > 0; --i)
                sec.entries.push_back({key(), text(0, 10)});
            s.preserved.push_back(sec);
        }
        return s;
    }

private:
    // Both bounds are inclusive, so pick(0, 1) yields 0 or 1.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // No outer white space, no line feed; anything else goes, "=" and "#" too.
    std::string text(int minLen, int maxLen)
    {
        // Bytes are picked one at a time, so the two high bytes at the end may appear alone or in
        // either order.
        static constexpr std::string_view chars = "abcXYZ019 .,:/#;=[]-_\t\xC3\xA9";
        std::string out;
        for (int i = pick(minLen, maxLen); i > 0; --i)
            out += chars[static_cast<size_t>(pick(0, static_cast<int>(chars.size()) - 1))];
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
            out.pop_back();
        while (!out.empty() && (out.front() == ' ' || out.front() == '\t'))
            out.erase(0, 1);
        return out;
    }

    std::string lowerText(int minLen, int maxLen)
    {
        std::string out;
        for (int i = pick(minLen, maxLen); i > 0; --i)
            out += "abcxyz09_ ."[pick(0, 10)];
        return out;
    }

    // Lower case, no "="; "z" keeps it clear of every recognised key.
    std::string key()
    {
        // The leading "z" keeps the key non-empty, so back() always has a character to look at
        // while trailing spaces are trimmed.
        std::string k = "z" + lowerText(0, 8);
        while (k.back() == ' ')
            k.pop_back();
        return k;
    }

    std::mt19937 rng_;
    const std::vector<std::string> kKeyNames = {"Up",     "A",     "Space",    "Left Ctrl", "Escape",
                                                "F1",     "Return", "Keypad 5", "Right Shift", "Tab"};
    const std::vector<std::string> kPadNames = {"a",      "b",         "dpup",   "leftx-",      "righty+",
                                                "lefttrigger", "start", "misc1", "leftshoulder", "touchpad"};
};

} // namespace

TEST(SettingsWrite, GeneratedSettingsSurviveARoundTrip)
{
    Generator gen(2026);
    for (int i = 0; i < 300; ++i) {
        const Settings s = gen.make();
        const std::string text = serialize(s);
        const LoadResult r = parse(text);
        // The serialized text is printed on failure so the failing case can be read.
        ASSERT_EQ(r.settings, s) << text;
        // The streamed message is only evaluated when the assertion fails, and then warnings is
        // non-empty, so front() has an element.
        ASSERT_TRUE(r.warnings.empty()) << text << r.warnings.front();
        ASSERT_EQ(r.version, 1);
        ASSERT_FALSE(r.legacy);
        // Serializing the parsed settings must give identical text, so the output is stable over
        // repeated saves.
        ASSERT_EQ(serialize(r.settings), text);
    }
}

// VD26_CONFIG is used exactly as given when it is non-empty. Otherwise the path is
// XDG_CONFIG_HOME/vd26-native/settings.ini, or HOME/.config/vd26-native/settings.ini when that is
// unset too.
TEST(SettingsPath, EnvironmentDecides)
{
    using Opt = std::optional<std::string>;
    struct Case {
        const char* what;
        Opt config, xdg, home;
        const char* want;
    };
    const Case cases[] = {
        {"explicit file", "/tmp/x.ini", "/c", "/h", "/tmp/x.ini"},
        {"explicit relative file stays relative", "rel/x.ini", "/c", "/h", "rel/x.ini"},
        {"empty means unset", "", "/c", "/h", "/c/vd26-native/settings.ini"},
        {"unset", {}, {}, "/h", "/h/.config/vd26-native/settings.ini"},
        {"explicit file needs no home", "/x.ini", {}, {}, "/x.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each entry sets the variable for the scope, and nullopt unsets it.
        ScopedEnv env{{"VD26_CONFIG", c.config}, {"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}};
        EXPECT_EQ(defaultPath().native(), c.want);
    }
    ScopedEnv env{{"VD26_CONFIG", {}}, {"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
    EXPECT_THAT([] { defaultPath(); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq("neither XDG_CONFIG_HOME nor HOME is set")));
}
