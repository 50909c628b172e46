#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd26::config {

// The player's actions; a binding set's lists are indexed by them.
enum class Action : int {
    MoveUp,
    MoveDown,
    MoveLeft,
    MoveRight,
    Pass,
    Shoot,
    Sprint,
    Lob,
    Evade,
    ThroughPass,
    Skill1,
    Skill2,
    Igm,
    TacticOffside,
    TacticPress,
    TacticThroughRun,
    TacticWingBack,
    Pause,
};
inline constexpr int kActionCount = 18;

struct ActionInfo {
    std::string_view key;   // key in a [controls.<set>] section
    std::string_view label; // shown to the player
    uint32_t bit;           // bit of the controller's action word
};

// The bits are the simulation's: left is 0x8 and right 0x4, lob lies below
// pass, and the tactics sit in bits 18 to 21.
inline constexpr std::array<ActionInfo, kActionCount> kActions = {{
    {"move_up", "Move up", 0x1},
    {"move_down", "Move down", 0x2},
    {"move_left", "Move left", 0x8},
    {"move_right", "Move right", 0x4},
    {"pass", "Pass / switch player", 0x20},
    {"shoot", "Shoot / tackle", 0x40},
    {"sprint", "Speed burst", 0x100},
    {"lob", "Lob / slide tackle", 0x10},
    {"evade", "Evade tackle / foul", 0x80},
    {"through_pass", "Through pass", 0x200},
    {"skill1", "Skill mode 1", 0x400},
    {"skill2", "Skill mode 2", 0x800},
    {"igm", "In-game management", 0x1000},
    {"tactic_offside", "Tactic: offside trap", 0x100000},
    {"tactic_press", "Tactic: attacking press", 0x200000},
    {"tactic_through_run", "Tactic: through-ball run", 0x80000},
    {"tactic_wing_back", "Tactic: wing-back run", 0x40000},
    {"pause", "Pause", 0x2000},
}};

// Unchecked: the caller passes one of the 18 actions.
std::string_view actionKey(Action action);
std::string_view actionLabel(Action action);

enum class DeviceKind : int { Keyboard = 0, Gamepad = 1 };

// One named binding set: for each action the input names that trigger it (any
// of them). Names are SDL's: scancode names for keys; button names,
// "lefttrigger"/"righttrigger" and a stick axis name plus "-" or "+" for pads.
struct DeviceBindings {
    std::string name; // "keyboard", "gamepad" or "gamepad.<guid>"
    std::array<std::vector<std::string>, kActionCount> inputs;

    std::vector<std::string>& operator[](Action a) { return inputs[static_cast<size_t>(a)]; }
    const std::vector<std::string>& operator[](Action a) const { return inputs[static_cast<size_t>(a)]; }

    // Gamepad when the name begins with "gamepad" (case-sensitive), else keyboard.
    DeviceKind kind() const;

    bool operator==(const DeviceBindings&) const = default;
};

// Whether SDL knows `name` as an input of that kind of device. Letter case is
// SDL's business: its lookups ignore it.
bool validInput(DeviceKind kind, std::string_view name);

DeviceBindings defaultKeyboard();
DeviceBindings defaultGamepad();

} // namespace vd26::config

namespace vd26::input {

// The action's bit of the controller word; 0 for anything but the 18 actions.
uint32_t actionBit(config::Action action);

} // namespace vd26::input
