/*
 * Checks that settings text is parsed into a Settings value with line-numbered warnings and a
 * version, and that load reads a file into the same kind of result. Each parse case states its
 * expected Settings as a change applied to the defaults, so the table lists only what a text
 * alters. The load tests use a temporary folder. A missing path gives plain defaults, a file
 * larger than one read is taken in whole, and a file that exists but cannot be read throws; the
 * permission case runs in a child process as an unprivileged user.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "config/settings.hpp"
#include "config/child.hpp"
#include "fixtures/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace vd26::config;
using Strings = std::vector<std::string>;
using vd26::testing_child::runAsNobody;

TEST(SettingsParse, Cases)
{
    struct Case {
        const char* what;
        std::string text;
        std::function<void(Settings&)> change; // applied to the defaults
        Strings warnings;
        // Zero means no valid version line was read; legacy is then expected to be true.
        int version = 0;
    };
    const std::string guid = "gamepad.030000005e0400008e02000010010000";
    // Warnings count lines from 1, blank and comment lines included. An invalid value keeps the
    // last valid one and names it, but an invalid resolution resets to desktop. msaa takes 08 as
    // 8; volumes take -0 but refuse a sign, a fraction or hex. A version too big for int but
    // within 64 bits saturates to 2147483647. In [game], game_dir goes to the front of data, and
    // an empty game_dir is kept while an empty data line is dropped.
    const Case cases[] = {
        {"empty text", "", nullptr, {}},
        {"case-insensitive keys and sections, values keep case", "[Graphics]\nVSync = NO\nDevice = My GPU\n",
         [](Settings& s) { s.vsync = false; s.gpuDevice = "My GPU"; }, {}},
        {"CRLF reads like LF", "[graphics]\r\nvsync = off\r\nmsaa = 2\r\n",
         [](Settings& s) { s.vsync = false; s.msaa = 2; }, {}},
        {"comment after a value belongs to it", "[graphics]\nvsync = true # note\n", nullptr,
         {"line 2: [graphics] vsync: invalid value 'true # note' (expected true|false), using 'true'"}},
        {"key before any section, counting blank and comment lines", "\n# c\n; c\nfoo = 1\n[]\nbar = 2\n", nullptr,
         {"line 4: 'foo = 1' is not a key = value line inside a section; ignored",
          "line 6: 'bar = 2' is not a key = value line inside a section; ignored"}},
        {"line without '='", "[audio]\n  music 5  \n", nullptr,
         {"line 2: 'music 5' is not a key = value line inside a section; ignored"}},
        {"malformed header keeps the section", "[audio]\n[graphics\nmusic = 10\n",
         [](Settings& s) { s.music = 10; }, {"line 2: malformed section header '[graphics' ignored"}},
        {"resolution with spaces and capital X", "[graphics]\nresolution = 1920 X 1080\n",
         [](Settings& s) { s.width = 1920; s.height = 1080; }, {}},
        {"resolution out of range resets to desktop", "[graphics]\nresolution = 800x600\nresolution = 200x100\n",
         nullptr, {"line 3: [graphics] resolution: invalid value '200x100' (expected WxH or desktop), using desktop"}},
        {"resolution limits", "[graphics]\nresolution = 320x240\n[graphics]\nresolution = 16384x16385\n", nullptr,
         {"line 4: [graphics] resolution: invalid value '16384x16385' (expected WxH or desktop), using desktop"}},
        {"resolution desktop in any case", "[graphics]\nresolution = 640x480\nresolution = DeskTop\n", nullptr, {}},
        {"msaa", "[graphics]\nmsaa = 3\nmsaa = 08\n", [](Settings& s) { s.msaa = 8; },
         {"line 2: [graphics] msaa: invalid value '3' (expected 1|2|4|8), using 4"}},
        {"volumes refuse sign, fraction and range", "[audio]\nmusic = 101\nmusic = +5\nmusic = 5.0\nsfx = -0\ncrowd = 0x10\n",
         [](Settings& s) { s.sfx = 0; },
         {"line 2: [audio] music: invalid value '101' (expected 0..100), using 80",
          "line 3: [audio] music: invalid value '+5' (expected 0..100), using 80",
          "line 4: [audio] music: invalid value '5.0' (expected 0..100), using 80",
          "line 6: [audio] crowd: invalid value '0x10' (expected 0..100), using 100"}},
        {"last valid line wins, an invalid one names it", "[audio]\nmaster = 7\nmaster = 9\nmaster = x\n",
         [](Settings& s) { s.master = 9; },
         {"line 4: [audio] master: invalid value 'x' (expected 0..100), using 9"}},
        {"enums", "[graphics]\naspect = 16:10\nwindow = FullScreen\nfilter = linear\nbackend = auto\naspect = wide\n",
         [](Settings& s) {
             s.aspect = Aspect::Ratio16x10;
             s.windowMode = WindowMode::Fullscreen;
             s.filter = TextureFilter::Linear;
             s.backend = Backend::Auto;
         },
         {"line 6: [graphics] aspect: invalid value 'wide' (expected auto|4:3|16:9|16:10|21:9), using '16:10'"}},
        {"every enum's choices", "[graphics]\npresentation = x\nwindow = x\nfilter = x\nbackend = x\n", nullptr,
         {"line 2: [graphics] presentation: invalid value 'x' (expected original|enhanced), using 'original'",
          "line 3: [graphics] window: invalid value 'x' (expected windowed|borderless|fullscreen), using 'windowed'",
          "line 4: [graphics] filter: invalid value 'x' (expected nearest|linear|anisotropic), using 'nearest'",
          "line 5: [graphics] backend: invalid value 'x' (expected auto|vulkan), using 'vulkan'"}},
        {"booleans", "[graphics]\nvalidation = on\nvsync = 0\n[graphics]\nvalidation = Maybe\n",
         [](Settings& s) { s.validation = true; s.vsync = false; },
         {"line 5: [graphics] validation: invalid value 'Maybe' (expected true|false), using 'true'"}},
        {"empty device strings are values too", "[audio]\ndevice = \n[graphics]\ndevice =\n", nullptr, {}},
        {"keyboard bindings", "[controls.keyboard]\nmove_up =\nmove_down = Nope\nmove_left = Up,,Down\npass = Left Ctrl, Bad, Space\n",
         [](Settings& s) {
             // An empty value clears the list without a warning, empty items between commas are
             // dropped silently, and unknown inputs are skipped one by one; move_down, left with
             // none, keeps its default, so want leaves it alone.
             auto& k = s.bindingSets[0];
             k[Action::MoveUp] = {};
             k[Action::MoveLeft] = {"Up", "Down"};
             k[Action::Pass] = {"Left Ctrl", "Space"};
         },
         {"line 3: [controls.keyboard] move_down: unknown key input 'Nope' ignored",
          "line 3: [controls.keyboard] move_down: no valid input, using default 'Down'",
          "line 5: [controls.keyboard] pass: unknown key input 'Bad' ignored"}},
        {"gamepad default may be empty", "[controls.gamepad]\ntactic_press = leftx\nskill1 = dpup, dpup\n",
         [](Settings& s) { s.bindingSets[1][Action::Skill1] = {"dpup", "dpup"}; },
         {"line 2: [controls.gamepad] tactic_press: unknown gamepad input 'leftx' ignored",
          "line 2: [controls.gamepad] tactic_press: no valid input, using default ''"}},
        {"a pad set copies the gamepad set as it stands at its first line",
         "[controls.gamepad]\npass = x\n[controls." + guid + "]\nshoot = y\n[controls.gamepad]\nlob = a\n",
         [&](Settings& s) {
             // The guid set is copied from the gamepad set at its first line, after pass = x but
             // before the later lob = a, so the copy gets Pass but not Lob, and Shoot is set on
             // the copy alone.
             s.bindingSets[1][Action::Pass] = {"x"};
             DeviceBindings pad = s.bindingSets[1];
             pad.name = guid;
             pad[Action::Shoot] = {"y"};
             s.bindingSets[1][Action::Lob] = {"a"};
             s.bindingSets.push_back(pad);
         },
         {}},
        {"a carried key still creates its set", "[controls.gamepad.x]\nrumble = 1\n[controls.gamepad.]\n",
         [](Settings& s) {
             // rumble is not an action key, yet its line still creates the gamepad.x set from the
             // pad defaults and keeps the entry in preserved; the bare [controls.gamepad.] header,
             // with no line under it, adds no set.
             s.bindingSets.push_back(defaultGamepad());
             s.bindingSets.back().name = "gamepad.x";
             s.preserved = {{"controls.gamepad.x", {{"rumble", "1"}}}};
         },
         {}},
        {"other controls sections are carried whole", "[controls.joystick]\nmove_up = Up\n[controls.]\na = b\n",
         [](Settings& s) {
             // Neither joystick nor the empty suffix names a binding set, so both sections land in
             // preserved with their lines as written.
             s.preserved = {{"controls.joystick", {{"move_up", "Up"}}}, {"controls.", {{"a", "b"}}}};
         },
         {}},
        {"data and the older game_dir", "[game]\ndata = /b\ndata =\ngame_dir = /a\ndata = /c\n",
         [](Settings& s) { s.data = {"/a", "/b", "/c"}; }, {}},
        {"an empty game_dir still counts", "[game]\ngame_dir =\n", [](Settings& s) { s.data = {""}; }, {}},
        {"gameplay keeps duplicates in order", "[gameplay]\nHud_X = 1\nhud_x = 2\nnote = a = b\n",
         [](Settings& s) { s.gameplay = {{"hud_x", "1"}, {"hud_x", "2"}, {"note", "a = b"}}; }, {}},
        {"carried keys by first appearance, empty key kept",
         "[zzz]\na = 1\n[graphics]\nfoo = Bar\n[zzz]\na = 1\n[meta]\n = x\n",
         [](Settings& s) {
             // preserved groups entries by section in order of first appearance: the second [zzz]
             // adds to the first group, duplicates stay, an unknown key in a known section such as
             // graphics is kept, and so is the empty key under meta.
             s.preserved = {{"zzz", {{"a", "1"}, {"a", "1"}}}, {"graphics", {{"foo", "Bar"}}}, {"meta", {{"", "x"}}}};
         },
         {}},
        {"byte-order mark hides the first header", "\xEF\xBB\xBF[audio]\nmusic = 1\n[audio]\nsfx = 2\n",
         [](Settings& s) { s.sfx = 2; },
         {"line 1: '\xEF\xBB\xBF[audio]' is not a key = value line inside a section; ignored",
          "line 2: 'music = 1' is not a key = value line inside a section; ignored"}},
        {"newer version", "[meta]\nversion = 2\n", nullptr,
         {"settings version 2 is newer than this build (1); unknown keys are kept"}, 2},
        {"invalid version", "[meta]\n\nversion = abc\n", nullptr,
         {"line 3: [meta] version: invalid version 'abc', treating as 1"}},
        {"invalid version keeps an earlier valid one", "[META]\nversion = 1\nversion = -1\n", nullptr,
         {"line 3: [meta] version: invalid version '-1', treating as 1"}, 1},
        {"huge version saturates and still reads as newer", "[meta]\nversion = 4294967297\n", nullptr,
         {"settings version 2147483647 is newer than this build (1); unknown keys are kept"}, 2147483647},
        {"version beyond 64 bits is invalid", "[meta]\nversion = 99999999999999999999\n", nullptr,
         {"line 2: [meta] version: invalid version '99999999999999999999', treating as 1"}},
        {"last line without line feed", "[audio]\nmusic = 3", [](Settings& s) { s.music = 3; }, {}},
        {"form feed is no white space", "[audio]\nmusic = 3\f\n", nullptr,
         {"line 2: [audio] music: invalid value '3\f' (expected 0..100), using 80"}},
    };
    // Each case starts from fresh defaults, so a change lambda states only the difference, and a
    // null change means the text leaves every setting at its default.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings want;
        if (c.change)
            c.change(want);
        const LoadResult r = parse(c.text);
        EXPECT_EQ(r.settings, want);
        EXPECT_EQ(r.warnings, c.warnings);
        EXPECT_EQ(r.version, c.version);
        EXPECT_EQ(r.legacy, c.version <= 0);
        EXPECT_TRUE(r.fromFile);
    }
}

// Three kinds of missing path, none of them an error: the file itself, a folder on the way, or a
// regular file used as a folder.
TEST(SettingsLoad, MissingFileGivesDefaults)
{
    vd26::fixtures::TempDir dir;
    for (const fs::path& p : {dir / "none.ini", dir / "no/such/folder.ini", dir / "file/below"}) {
        if (p.filename() == "below")
            std::ofstream(dir / "file") << "x"; // a file where a folder should be: ENOTDIR
        const LoadResult r = load(p);
        EXPECT_EQ(r.settings, Settings{});
        EXPECT_TRUE(r.warnings.empty());
        // Unlike parse of any text, a missing file reports neither fromFile nor legacy, and
        // version stays 0.
        EXPECT_FALSE(r.fromFile);
        EXPECT_FALSE(r.legacy);
        EXPECT_EQ(r.version, 0);
    }
}

TEST(SettingsLoad, ReadsTheWholeFile)
{
    vd26::fixtures::TempDir dir;
    // Larger than one read, so the loop has to continue.
    std::string text = "[meta]\nversion = 1\n[gameplay]\n";
    // Each line adds 105 bytes to the 30-byte header, so the loop stops after 953 lines, at 100095
    // bytes.
    while (text.size() < 100000)
        text += "k = " + std::string(100, 'v') + "\n";
    text += "last = 1\n";
    // Binary mode writes the line feeds as they are, so the file holds exactly the bytes of text.
    std::ofstream(dir / "s.ini", std::ios::binary) << text;
    const LoadResult r = load(dir / "s.ini");
    EXPECT_TRUE(r.fromFile);
    EXPECT_FALSE(r.legacy);
    ASSERT_FALSE(r.settings.gameplay.empty());
    // Only the entry after the filler shows that reading went past the first chunk; Entry compares
    // key and value.
    EXPECT_EQ(r.settings.gameplay.back(), (Entry{"last", "1"}));
}

TEST(SettingsLoad, UnreadableFileThrows)
{
    vd26::fixtures::TempDir dir;
    // A folder opens but cannot be read; taking that for an empty file would
    // let the exit save replace it with defaults.
    fs::create_directory(dir / "settings.ini");
    // The message is "cannot read ", the path, and the system's error text, here for reading a
    // directory.
    EXPECT_THAT([&] { load(dir / "settings.ini"); },
                testing::ThrowsMessage<std::runtime_error>(
                    testing::StrEq("cannot read " + (dir / "settings.ini").native() + ": Is a directory")));

    // Root reads any file, so the refused open runs as an unprivileged user.
    std::ofstream(dir / "locked.ini") << "[audio]\n";
    // perms::none also removes the owner's read bit, so the open is refused to any user but root.
    fs::permissions(dir / "locked.ini", fs::perms::none);
    // The folder keeps search permission for group and others, so the unprivileged child can reach
    // the file and fails on the file itself rather than on the path.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // runAsNobody returns what the child's load threw, or an empty string if it threw nothing, so
    // the check below also fails when the file turned out to be readable.
    const std::string message = runAsNobody([&] { load(dir / "locked.ini"); });
    EXPECT_EQ(message, "cannot read " + (dir / "locked.ini").native() + ": Permission denied");
}
