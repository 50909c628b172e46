#pragma once
// Gamepads without a window: every connected pad kept open with its name and
// GUID, and the inputs they make turned into the names the settings file
// uses. The launcher polls it from its GUI thread to capture pad bindings.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct _SDL_GameController;

namespace vd26::platform {

class Gamepads {
public:
    struct Pad {
        _SDL_GameController* handle = nullptr; // owned
        std::string name;
        std::string guid; // 32 hexadecimal digits
    };

    // Stands in for SDL_InitSubSystem, so tests can make the start fail.
    using Start = std::function<int(uint32_t flags)>;

    // Starts SDL's gamepad support; a failure leaves `ok` false and SDL's
    // reason in `error`, and never throws.
    explicit Gamepads(Start start = {});
    // Closes the pads and stops SDL's gamepad support; `changed` is not called.
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Drains SDL's event queue: follows hot-plug, reports button presses and
    // stick or trigger moves beyond 60 % of their travel through `onInput`,
    // then calls `changed` once when a pad came or went.
    void poll();

    std::function<void()> changed;
    // (joystick instance id, input name such as "a", "lefttrigger", "leftx-")
    std::function<void(uint32_t, const std::string&)> onInput;
    bool ok = false;
    std::string error;
    std::map<uint32_t, Pad> pads; // by joystick instance id

private:
    bool added(int deviceIndex);
    bool removed(uint32_t id);
    void report(uint32_t id, const char* name, const char* suffix = "");
};

} // namespace vd26::platform
