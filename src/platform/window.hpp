#pragma once
// The game's window and the gamepads it opens for menu navigation. Callers see
// no SDL header: they pass `window` to SDL's Vulkan surface call themselves.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct SDL_Window;
struct _SDL_GameController;

namespace vd26::platform {

// Auto-repeat gate of one menu direction: a new direction fires at once, a held
// one every 250 ms, letting go resets.
struct PadNavThrottle {
    int lastDirection = 0;
    long long lastFire = 0; // ms

    bool fire(int direction, long long nowMs);
};

// The menu direction of one pad: 1 up, 2 down, 3 left, 4 right, 0 none. Any
// held d-pad button (bit 0 up, 1 down, 2 left, 3 right, first set wins) beats
// the left stick, whose y is read before its x.
int menuDirection(uint32_t heldDpad, int stickX, int stickY);

class Window {
public:
    struct Events {
        bool quit = false;
        bool resized = false;             // the size in pixels changed
        int functionKey = 0;              // 1..10 for the last of F1..F10, 0 none
        std::vector<int> keys;            // scancodes of presses, repeats excluded
        std::vector<int> padButtons;      // buttons 0..25 pressed on any pad
        std::vector<int> menuDirections;  // 1 up, 2 down, 3 left, 4 right, pad order
        int padCount = 0;
        // The pointer in the window's own units (points), with the window's
        // size in the same units: on a scaled display these differ from pixels.
        int mouseX = 0;
        int mouseY = 0;
        int pointWidth = 0;
        int pointHeight = 0;
        bool leftButton = false; // held now
        // Where the left button went down, in points, for each press among the
        // drained events in their order: a tap released again before the poll
        // shows here and not in leftButton, and the pointer may have moved on
        // from where a press was made.
        std::vector<std::pair<int, int>> leftPresses;
    };

    // Milliseconds; SDL's tick count unless a test supplies its own.
    using Clock = std::function<uint64_t()>;

    // Throws std::runtime_error "SDL_InitSubSystem(VIDEO): ..." or
    // "SDL_CreateWindow: ..." with SDL's reason.
    Window(const char* title, int width, int height, bool fullscreen, Clock clock = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's event queue.
    Events poll();
    bool minimized() const;
    std::pair<uint32_t, uint32_t> pixelSize() const;
    void toggleFullscreen();
    // Owned by SDL.
    std::vector<const char*> vulkanInstanceExtensions() const;

    void onPadAdded(int instanceId);
    void onPadRemoved(int instanceId);
    // Instance ids of the pads this window holds open, in the order they opened.
    std::vector<int> padIds() const;
    // An axis of an open pad as SDL reads it now (-32768..32767); nullopt when
    // the window holds no pad with that id, so a pad gone since is noticed.
    std::optional<int> padAxis(int instanceId, int axis) const;
    // The button when it lies in 0..25, else -1.
    static int canonicalPadButton(int button);

    SDL_Window* window = nullptr;

private:
    struct Pad {
        int32_t instanceId = 0;
        _SDL_GameController* pad = nullptr;
        int16_t stickX = 0;
        int16_t stickY = 0;
        uint32_t heldDpad = 0;
        std::array<PadNavThrottle, 4> throttles{};
    };

    Pad* findPad(int instanceId);

    std::vector<Pad> pads_;
    Clock clock_;
};

// Starts SDL's gamepad and event subsystems, for code paths without a window.
bool initGamepads();
// Connected pads that SDL knows as gamepads.
int connectedGamepadCount();

} // namespace vd26::platform
