/*
 * Checks the input configuration: each action's file key, label and controller bit, which input
 * names validInput accepts for keyboards and gamepads, and the built-in keyboard and gamepad sets.
 * It also checks how Settings finds or creates a binding set by name. A set's kind comes from its
 * name alone, and both lookup and creation treat names beginning with "gamepad." as single pads
 * that fall back on the common "gamepad" set. The last test pins the defaults of a fresh Settings
 * and shows that copying one copies its binding lists too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/settings.hpp"

using namespace vd26::config;
using namespace std::string_literals;
using vd26::input::actionBit;

TEST(Actions, KeysLabelsAndControllerBits)
{
    EXPECT_EQ(actionKey(Action::MoveUp), "move_up");
    EXPECT_EQ(actionLabel(Action::TacticThroughRun), "Tactic: through-ball run");
    EXPECT_EQ(actionKey(Action::Pause), "pause");

    struct Case {
        Action action;
        uint32_t bit;
    };
    // The simulation reads these bits; left and right are not in reading order.
    const Case cases[] = {
        {Action::MoveUp, 0x1},           {Action::MoveDown, 0x2},       {Action::MoveLeft, 0x8},
        {Action::MoveRight, 0x4},        {Action::Lob, 0x10},           {Action::Pass, 0x20},
        {Action::TacticOffside, 0x100000}, {Action::TacticPress, 0x200000}, {Action::TacticThroughRun, 0x80000},
        {Action::TacticWingBack, 0x40000}, {Action::Pause, 0x2000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(actionBit(c.action), c.bit) << actionKey(c.action);
    // Casting 18 and -1 to Action must give 0, so actionBit has to map such values to no
    // controller bit at all.
    EXPECT_EQ(actionBit(static_cast<Action>(18)), 0u);
    EXPECT_EQ(actionBit(static_cast<Action>(-1)), 0u);

    uint32_t all = 0;
    for (const auto& a : kActions) {
        // x & (x - 1) clears the lowest set bit, so the result is zero only when at most one bit
        // is set: 0x20 & 0x1F is 0, while 0x30 & 0x2F is 0x20.
        EXPECT_EQ(a.bit & (a.bit - 1), 0u) << a.key << " has one bit";
        // all gathers the bits of the entries checked so far, so any overlap means two entries
        // would set the same bit.
        EXPECT_EQ(all & a.bit, 0u) << a.key << " shares a bit";
        all |= a.bit;
    }
    EXPECT_EQ(all & 0xFFC3C000u, 0u) << "bits 14 to 17 and 22 to 31 stay free";
}

TEST(Bindings, ValidInputNames)
{
    const auto K = DeviceKind::Keyboard;
    const auto G = DeviceKind::Gamepad;
    struct Case {
        DeviceKind kind;
        std::string name;
        bool valid;
    };
    // The gamepad rows show the accepted forms: a button name such as "a" or "dpup", a trigger
    // name written exactly, or a stick axis with exactly one trailing + or -.
    const Case cases[] = {
        {K, "Left Ctrl", true},
        {K, "Up", true},
        {K, "up", true}, // SDL's lookup ignores case
        {K, "", false},
        {K, "dpup", false},
        {K, "Nope", false},
        {K, "A\0B"s, false}, // SDL would see only "A"
        {G, "dpup", true},
        {G, "a", true},
        {G, "misc1", true},
        {G, "misc2", false}, // newer SDL's extra buttons are unknown here
        {G, "lefttrigger", true},
        {G, "righttrigger", true},
        {G, "LeftTrigger", false}, // the trigger names are compared exactly
        {G, "lefttrigger+", false},
        {G, "righttrigger-", false},
        {G, "leftx+", true},
        {G, "lefty-", true},
        {G, "rightx-", true},
        {G, "righty+", true},
        {G, "leftx", false},
        {G, "-leftx-", false}, // SDL would skip the leading sign
        {G, "+lefty+", false},
        {G, "+", false},
        {G, "-", false},
        {G, "", false},
        {G, "Up", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validInput(c.kind, c.name), c.valid) << (c.kind == K ? "key " : "pad ") << c.name;
}

TEST(Bindings, BuiltInSets)
{
    const DeviceBindings keyboard = defaultKeyboard();
    const DeviceBindings pad = defaultGamepad();
    EXPECT_EQ(keyboard.name, "keyboard");
    EXPECT_EQ(pad.name, "gamepad");
    EXPECT_EQ(keyboard[Action::Skill1], (std::vector<std::string>{"Left Ctrl", "Right Ctrl"}));
    EXPECT_EQ(pad[Action::MoveUp], (std::vector<std::string>{"dpup", "lefty-"}));
    // An empty list is a valid default: TacticPress has no built-in pad input.
    EXPECT_TRUE(pad[Action::TacticPress].empty());
    // Every built-in input must pass validInput for the set's own kind, which kind() derives from
    // the set's name.
    for (const auto* set : {&keyboard, &pad})
        for (const auto& list : set->inputs)
            for (const auto& n : list)
                EXPECT_TRUE(validInput(set->kind(), n)) << set->name << ": " << n;
}

TEST(Bindings, KindFollowsTheName)
{
    struct Case {
        const char* name;
        DeviceKind kind;
    };
    // kind() is Gamepad when the name starts with lowercase "gamepad", with or without a dot after
    // it; the empty name, "Gamepad" and the shorter "gamep" all count as keyboard.
    const Case cases[] = {
        {"gamepad", DeviceKind::Gamepad},      {"gamepad.0300ab12", DeviceKind::Gamepad},
        {"gamepadx", DeviceKind::Gamepad},     {"keyboard", DeviceKind::Keyboard},
        {"Gamepad", DeviceKind::Keyboard},     {"gamep", DeviceKind::Keyboard},
        {"", DeviceKind::Keyboard},
    };
    for (const auto& c : cases) {
        DeviceBindings set;
        set.name = c.name;
        EXPECT_EQ(set.kind(), c.kind) << c.name;
    }
}

TEST(Bindings, LookupFallsBackFromAPadToTheCommonPadSet)
{
    const std::string guid = "gamepad.030000005e0400008e02000010010000";
    struct Case {
        const char* what;
        std::vector<std::string> sets;
        std::string name;
        const char* found; // null: none
    };
    // bindings(name) returns the set with that exact name, else the "gamepad" set for a name
    // beginning "gamepad.", else null; an exact pad set wins over the fallback.
    const Case cases[] = {
        {"exact name", {"keyboard", "gamepad"}, "keyboard", "keyboard"},
        {"pad falls back", {"keyboard", "gamepad"}, guid, "gamepad"},
        {"bare prefix falls back", {"keyboard", "gamepad"}, "gamepad.", "gamepad"},
        {"pad set of its own", {"gamepad", guid}, guid, guid.c_str()},
        {"no gamepad set", {"keyboard"}, "gamepad", nullptr},
        {"no fallback for the keyboard", {"gamepad"}, "keyboard", nullptr},
        {"no fallback without the dot", {"keyboard", "gamepad"}, "gamepadx", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings t;
        t.bindingSets.clear();
        for (const auto& n : c.sets) {
            // Every set is built from the gamepad defaults and only renamed, since the lookup is
            // decided by names alone.
            t.bindingSets.push_back(defaultGamepad());
            t.bindingSets.back().name = n;
        }
        const DeviceBindings* set = t.bindings(c.name);
        EXPECT_EQ(set ? set->name : "(none)", c.found ? c.found : "(none)");
    }
}

TEST(Bindings, BindingsForCreatesOnceFromTheRightBase)
{
    const std::string guid = "gamepad.030000005e0400008e02000010010000";
    Settings s;
    // The gamepad set already exists, so this edits it in place and the count stays at the two
    // defaults.
    s.bindingsFor("gamepad")[Action::Pass] = {"x"};
    // No set has the guid name, so one is appended as a copy of the edited gamepad set, making
    // three.
    DeviceBindings& pad = s.bindingsFor(guid);
    ASSERT_EQ(s.bindingSets.size(), 3u);
    EXPECT_EQ(pad.name, guid);
    EXPECT_EQ(pad.inputs, s.bindingSets[1].inputs) << "a copy of the gamepad set as it stands";
    // A second call finds the set made above and appends nothing; pad still refers to that same
    // element, as the vector has not grown since.
    EXPECT_EQ(&s.bindingsFor(guid), &s.bindingSets[2]);
    EXPECT_EQ(s.bindingSets.size(), 3u);

    struct Case {
        const char* name;
        DeviceBindings base;
    };
    // With no sets at all, the base follows the kind of the name: the keyboard defaults for
    // "keyboard", and the built-in gamepad lists for every other name here.
    const Case cases[] = {
        {"keyboard", defaultKeyboard()},
        {"other", defaultGamepad()},
        {"", defaultGamepad()},
        {"gamepad.1", defaultGamepad()}, // no gamepad set to copy: built-in lists
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings t;
        t.bindingSets.clear();
        DeviceBindings& made = t.bindingsFor(c.name);
        ASSERT_EQ(t.bindingSets.size(), 1u);
        EXPECT_EQ(made.name, c.name);
        EXPECT_EQ(made.inputs, c.base.inputs);
    }
}

TEST(Settings, DefaultsNamesAndCopies)
{
    const Settings s;
    EXPECT_TRUE(s.data.empty());
    EXPECT_EQ(s.presentation, Presentation::Original);
    EXPECT_EQ(s.width, 0u);
    EXPECT_EQ(s.height, 0u);
    EXPECT_EQ(s.aspect, Aspect::Auto);
    EXPECT_EQ(s.windowMode, WindowMode::Windowed);
    EXPECT_TRUE(s.vsync);
    EXPECT_EQ(s.msaa, 4u);
    EXPECT_EQ(s.filter, TextureFilter::Nearest);
    EXPECT_FALSE(s.validation);
    EXPECT_EQ(s.backend, Backend::Vulkan);
    EXPECT_EQ((std::vector<int>{s.master, s.music, s.sfx, s.commentary, s.crowd}),
              (std::vector<int>{100, 80, 100, 100, 100}));
    ASSERT_EQ(s.bindingSets.size(), 2u);
    EXPECT_EQ(s.bindingSets[0], defaultKeyboard());
    EXPECT_EQ(s.bindingSets[1], defaultGamepad());
    EXPECT_TRUE(s.gameplay.empty() && s.preserved.empty() && s.gpuDevice.empty() && s.audioDevice.empty());

    EXPECT_EQ(name(Aspect::Ratio16x10), "16:10");
    EXPECT_EQ(name(Backend::Auto), "auto");
    EXPECT_EQ(name(WindowMode::Borderless), "borderless");

    // Copying Settings copies the binding lists too: editing the copy's keyboard set leaves the
    // original's Pass binding at its default "S".
    Settings copy = s;
    copy.music = 5;
    copy.bindingsFor("keyboard")[Action::Pass] = {"B"};
    EXPECT_EQ(s.music, 80);
    EXPECT_EQ(s.bindingSets[0][Action::Pass], std::vector<std::string>{"S"});
}
