/*
 * Holds the default keyboard and pad layouts, the check that an input name is one the platform
 * layer knows for a device kind, and the lookup of a device's binding set in Settings. A set is
 * created on first request for editing, copied from the set it would otherwise fall back to, or
 * else from a default. kActions supplies each action's key, label and bit by enum position.
 */
#include "config/bindings.hpp"

#include "config/settings.hpp"
#include "platform/input_names.hpp"

namespace vd26::config {

// kActions is indexed by the enum value, so its order must match Action.
std::string_view actionKey(Action action)
{
    return kActions[static_cast<size_t>(action)].key;
}

std::string_view actionLabel(Action action)
{
    return kActions[static_cast<size_t>(action)].label;
}

DeviceKind DeviceBindings::kind() const
{
    // A name beginning with gamepad, such as gamepad or gamepad.<id>, is a pad set; every other
    // name is a keyboard set.
    return name.starts_with("gamepad") ? DeviceKind::Gamepad : DeviceKind::Keyboard;
}

bool validInput(DeviceKind kind, std::string_view name)
{
    // SDL reads the name up to its first NUL; a name with a NUL inside would be
    // accepted for its head and then never match what SDL reports as held.
    if (name.find('\0') != std::string_view::npos)
        return false;
    const std::string text(name);
    if (kind == DeviceKind::Keyboard)
        return platform::scancodeFromName(text.c_str()) != 0;

    if (platform::padButtonFromName(text.c_str()) != -1)
        return true;
    if (name == "lefttrigger" || name == "righttrigger")
        return true;
    // A stick half-axis is an axis name plus a sign, such as leftx+; the triggers are excluded
    // because they are named without one.
    if (name.size() >= 2 && (name.back() == '+' || name.back() == '-')) {
        const std::string axis(name.substr(0, name.size() - 1));
        const int a = platform::padAxisFromName(axis.c_str());
        return a != -1 && a != platform::kPadAxisLeftTrigger && a != platform::kPadAxisRightTrigger;
    }
    return false;
}

namespace {

DeviceBindings makeSet(std::string name, std::array<std::vector<std::string>, kActionCount> inputs)
{
    DeviceBindings set;
    set.name = std::move(name);
    set.inputs = std::move(inputs);
    return set;
}

} // namespace

DeviceBindings defaultKeyboard()
{
    // One vector per action in Action order; an action may take several keys, as Ctrl and Alt do.
    return makeSet("keyboard", {{
        {"Up"}, {"Down"}, {"Left"}, {"Right"},
        {"S"}, {"D"}, {"W"}, {"A"}, {"Q"}, {"E"},
        {"Left Ctrl", "Right Ctrl"}, {"Left Alt", "Right Alt"},
        {"Space"}, {"C"}, {"V"}, {"X"}, {"Z"}, {"Escape"},
    }});
}

DeviceBindings defaultGamepad()
{
    // The tactics have no button of their own on a pad.
    return makeSet("gamepad", {{
        {"dpup", "lefty-"}, {"dpdown", "lefty+"}, {"dpleft", "leftx-"}, {"dpright", "leftx+"},
        {"a"}, {"b"}, {"y"}, {"x"}, {"leftshoulder"}, {"rightshoulder"},
        {"lefttrigger"}, {"righttrigger"},
        {"back"}, {}, {}, {}, {}, {"start"},
    }});
}

const DeviceBindings* Settings::bindings(std::string_view name) const
{
    const auto exact = [this](std::string_view n) -> const DeviceBindings* {
        for (const auto& set : bindingSets)
            if (set.name == n)
                return &set;
        return nullptr;
    };
    if (const DeviceBindings* set = exact(name))
        return set;
    // A pad without a set of its own uses the common pad set.
    if (name.starts_with("gamepad."))
        return exact("gamepad");
    return nullptr;
}

DeviceBindings& Settings::bindingsFor(std::string_view name)
{
    for (auto& set : bindingSets)
        if (set.name == name)
            return set;
    // A new set starts from the keyboard default for keyboard, else the pad default, is
    // overwritten by any fallback set, such as the common pad set for gamepad.<id>, and is then
    // renamed.
    DeviceBindings set = name == "keyboard" ? defaultKeyboard() : defaultGamepad();
    if (const DeviceBindings* base = bindings(name))
        set = *base;
    set.name = std::string(name);
    bindingSets.push_back(std::move(set));
    // The reference points into bindingSets, so a later push_back can leave it dangling.
    return bindingSets.back();
}

} // namespace vd26::config

namespace vd26::input {

uint32_t actionBit(config::Action action)
{
    const auto i = static_cast<unsigned>(action);
    // Actions outside kActions give bit 0 rather than indexing past the table.
    return i < config::kActions.size() ? config::kActions[i].bit : 0;
}

} // namespace vd26::input
