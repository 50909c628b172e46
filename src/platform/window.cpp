/*
 * Wraps one SDL window and the game controllers it opens, turning SDL's event queue into one
 * Events record per poll. The constructor starts SDL video and makes the window, and the
 * destructor closes every open pad and then the window. poll drains the queue, which opens or
 * closes pads and updates each pad's stored left stick and held d-pad bits. Once the queue is
 * empty, it turns that stored state into menu steps through menuDirection and each pad's four
 * PadNavThrottle gates, timed by the injected clock. initGamepads and connectedGamepadCount need
 * no window.
 */
#include "platform/window.hpp"

#include <SDL.h>
#include <SDL_vulkan.h>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace vd26::platform {

namespace {

[[noreturn]] void sdlFail(const char* call)
{
    // The message reads "<call>: <SDL reason>", for example "SDL_SetWindowFullscreen: ...".
    throw std::runtime_error(std::string(call) + ": " + SDL_GetError());
}

// A held direction repeats once this many milliseconds have passed since its last firing.
constexpr long long kRepeatMs = 250;
// SDL axes run from -32768 to 32767; a stick value from -8000 to 8000 gives no direction.
constexpr int kStickDeadZone = 8000;

// SDL joystick instance ids start at 0, so an open pad is found by its device
// index; -1 when SDL lists no such pad.
int deviceIndexOf(int instanceId)
{
    // Scans SDL's current device list, so a pad unplugged since its event gets -1.
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instanceId)
            return i;
    return -1;
}

} // namespace

// With direction 2: a call at 0 ms fires, 100 ms does not, 250 ms fires, and a call with 0 resets,
// so the next 2 fires at once.
bool PadNavThrottle::fire(int direction, long long nowMs)
{
    if (direction == 0) {
        lastDirection = 0;
        return false;
    }
    if (direction != lastDirection) {
        lastDirection = direction;
        lastFire = nowMs;
        return true;
    }
    if (nowMs - lastFire >= kRepeatMs) {
        lastFire = nowMs;
        return true;
    }
    return false;
}

// D-pad bits are tested from bit 0 upward: heldDpad 0b0110 gives 2, down.
int menuDirection(uint32_t heldDpad, int stickX, int stickY)
{
    for (int bit = 0; bit < 4; ++bit)
        if (heldDpad & (1u << bit))
            return bit + 1;
    // Y is checked before x, so a stick at x -9000, y 9000 gives 2, down, not 3.
    if (stickY < -kStickDeadZone)
        return 1;
    if (stickY > kStickDeadZone)
        return 2;
    if (stickX < -kStickDeadZone)
        return 3;
    if (stickX > kStickDeadZone)
        return 4;
    return 0;
}

Window::Window(const char* title, int width, int height, bool fullscreen, Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return static_cast<uint64_t>(SDL_GetTicks64()); }))
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        sdlFail("SDL_InitSubSystem(VIDEO)");
    // Without it there are simply no pad events.
    (void)SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    Uint32 flags = SDL_WINDOW_VULKAN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    // The destructor does not run when a constructor throws, so video is released here before
    // throwing.
    if (!window) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("SDL_CreateWindow: " + reason);
    }
}

Window::~Window()
{
    // Pads are closed before the window, and the gamepad subsystem is left running.
    for (Pad& p : pads_)
        SDL_GameControllerClose(p.pad);
    SDL_DestroyWindow(window);
    // The gamepad subsystem stays up: pads keep working for whoever runs next.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window::Pad* Window::findPad(int instanceId)
{
    for (Pad& p : pads_)
        if (p.instanceId == instanceId)
            return &p;
    return nullptr;
}

void Window::onPadAdded(int instanceId)
{
    // SDL reports a pad once per subsystem start; a second record would report
    // each of its directions twice.
    if (findPad(instanceId))
        return;
    // When the id is no longer listed or SDL cannot open the pad, nothing is recorded, and later
    // events for that id are ignored.
    const int index = deviceIndexOf(instanceId);
    SDL_GameController* pad = index >= 0 ? SDL_GameControllerOpen(index) : nullptr;
    if (!pad)
        return;
    Pad record;
    record.instanceId = instanceId;
    record.pad = pad;
    pads_.push_back(record);
}

void Window::onPadRemoved(int instanceId)
{
    const auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instanceId == instanceId; });
    // Removal of an id the window never opened is ignored.
    if (it == pads_.end())
        return;
    SDL_GameControllerClose(it->pad);
    pads_.erase(it);
}

std::vector<int> Window::padIds() const
{
    std::vector<int> ids;
    for (const Pad& p : pads_)
        ids.push_back(p.instanceId);
    return ids;
}

std::optional<int> Window::padAxis(int instanceId, int axis) const
{
    for (const Pad& p : pads_)
        if (p.instanceId == instanceId) {
            // An axis out of range gives 0, so nullopt only ever means the pad is gone.
            if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX)
                return 0;
            return SDL_GameControllerGetAxis(p.pad, static_cast<SDL_GameControllerAxis>(axis));
        }
    return std::nullopt;
}

int Window::canonicalPadButton(int button)
{
    return button >= 0 && button <= 25 ? button : -1;
}

bool Window::minimized() const
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

std::pair<uint32_t, uint32_t> Window::pixelSize() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    // Negative sizes from SDL are clamped to 0 before the unsigned cast.
    return {static_cast<uint32_t>(std::max(w, 0)), static_cast<uint32_t>(std::max(h, 0))};
}

void Window::toggleFullscreen()
{
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // Switches between desktop fullscreen and windowed and throws on failure.
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        sdlFail("SDL_SetWindowFullscreen");
}

std::vector<const char*> Window::vulkanInstanceExtensions() const
{
    unsigned count = 0;
    // The first call only counts the names and the second fills them; the resize keeps just the
    // count SDL reports it wrote.
    if (!SDL_Vulkan_GetInstanceExtensions(window, &count, nullptr))
        sdlFail("SDL_Vulkan_GetInstanceExtensions");
    std::vector<const char*> names(count);
    if (count && !SDL_Vulkan_GetInstanceExtensions(window, &count, names.data()))
        sdlFail("SDL_Vulkan_GetInstanceExtensions");
    names.resize(count);
    return names;
}

Window::Events Window::poll()
{
    Events ev;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            ev.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                ev.quit = true;
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                ev.resized = true;
            break;
        // Each function key overwrites functionKey, so with F2 then F5 in one poll it is 5.
        case SDL_KEYDOWN: {
            if (e.key.repeat)
                break;
            ev.keys.push_back(e.key.keysym.scancode);
            const SDL_Keycode key = e.key.keysym.sym;
            // Only the main Return key: keypad Enter stays a plain key.
            if (key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
            else if (key >= SDLK_F1 && key <= SDLK_F10)
                ev.functionKey = static_cast<int>(key - SDLK_F1) + 1;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                ev.leftPresses.emplace_back(e.button.x, e.button.y);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Only the left stick is stored, and only for pads this window opened.
            if (Pad* p = findPad(e.caxis.which)) {
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    p->stickX = e.caxis.value;
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    p->stickY = e.caxis.value;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Presses are reported from any pad, including unopened ones; d-pad state is kept only
            // for opened pads.
            const int button = canonicalPadButton(e.cbutton.button);
            if (button < 0)
                break;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down)
                ev.padButtons.push_back(button);
            Pad* p = findPad(e.cbutton.which);
            if (p && button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
                // DPAD_UP through DPAD_RIGHT become bits 0 to 3, for example DPAD_LEFT sets bit 2,
                // matching menuDirection's bit order.
                const uint32_t bit = 1u << (button - SDL_CONTROLLER_BUTTON_DPAD_UP);
                p->heldDpad = down ? p->heldDpad | bit : p->heldDpad & ~bit;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL2 names the pad by its device index here, by instance id elsewhere.
            if (const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which); id >= 0)
                onPadAdded(id);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Unlike the added event, this one carries the instance id.
            onPadRemoved(e.cdevice.which);
            break;
        default:
            break;
        }
    }

    // Directions come from the state after the queue is drained: a press and
    // release between two polls is a button report, not a menu step.
    const long long now = static_cast<long long>(clock_());
    for (Pad& p : pads_) {
        const int d = menuDirection(p.heldDpad, p.stickX, p.stickY);
        // Throttle k gets direction d only when d equals k, otherwise 0. Each pad therefore adds
        // at most one step per poll, and changing direction resets the others.
        for (int k = 1; k <= 4; ++k)
            if (p.throttles[static_cast<size_t>(k - 1)].fire(d == k ? d : 0, now))
                ev.menuDirections.push_back(d);
    }
    ev.padCount = static_cast<int>(pads_.size());
    // This reads the live pointer, not the event queue, in window points.
    const uint32_t buttons = SDL_GetMouseState(&ev.mouseX, &ev.mouseY);
    ev.leftButton = (buttons & SDL_BUTTON_LMASK) != 0;
    SDL_GetWindowSize(window, &ev.pointWidth, &ev.pointHeight);
    return ev;
}

bool initGamepads()
{
    // True when SDL starts both subsystems.
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
}

int connectedGamepadCount()
{
    const int count = SDL_NumJoysticks();
    int pads = 0;
    // Joysticks SDL does not map as game controllers are not counted.
    for (int i = 0; i < count; ++i)
        if (SDL_IsGameController(i))
            ++pads;
    return pads;
}

} // namespace vd26::platform
