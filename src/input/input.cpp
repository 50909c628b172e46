/*
 * Turns SDL keyboard and controller events into one action word per device, queuing each bit
 * change so every transition is seen by some step. handle routes events to setInput, which edits
 * the device's list of held names and calls recompute. recompute maps held names through the
 * bindings and pushes each changed bit into that bit's TransitionQueue, which sample later drains
 * one value per step. devices_ keeps devices in arrival order, while states_ is indexed by device
 * id, so the two must grow together. A removed pad keeps its Device, marked disconnected, so a pad
 * with the same GUID gets back its id, side and bindings.
 */
#include "input/input.hpp"

#include <SDL.h>
#include <algorithm>

#include "core/ascii.hpp"

namespace vd26::input {

using config::DeviceKind;

namespace {

// SDL axes run from -32768 to 32767: triggers use only the upper bound, sticks use both signs.
constexpr int kHeldThreshold = 16384; // exactly this much is not held

} // namespace

// Appends first, so the array briefly holds kMax + 1 values; then the two oldest are shifted out.
// Example: 1,0,1,0,1,0,1,0 plus a 1 makes nine values, and dropping two leaves 1,0,1,0,1,0,1,
// still alternating and ending in the new 1.
void TransitionQueue::push(uint8_t value)
{
    values_[size_++] = value;
    if (size_ > kMax) {
        std::copy(values_.begin() + 2, values_.begin() + static_cast<ptrdiff_t>(size_), values_.begin());
        size_ -= 2;
    }
}

// Precondition: not empty, as sample checks, since size_ 0 would wrap on the decrement.
uint8_t TransitionQueue::pop()
{
    const uint8_t v = values_[0];
    std::copy(values_.begin() + 1, values_.begin() + static_cast<ptrdiff_t>(size_), values_.begin());
    --size_;
    return v;
}

// The keyboard is always device 1; resizing to two gives it states_[1], and slot 0 stays unused.
Input::Input(const config::Settings& settings) : settings_(&settings)
{
    Device keyboard;
    keyboard.id = 1;
    keyboard.kind = DeviceKind::Keyboard;
    keyboard.name = "Keyboard";
    keyboard.connected = true;
    devices_.push_back(keyboard);
    states_.resize(2);
    const config::DeviceBindings* set = settings.bindings("keyboard");
    // The bindings are copied, so later changes to the settings do not reach this device.
    states_[1].bindings = set ? *set : config::defaultKeyboard();
}

Input::~Input()
{
    // Pads removed earlier had their handle closed and nulled in padRemoved, so only open handles
    // are closed here.
    for (State& s : states_)
        if (s.pad)
            SDL_GameControllerClose(s.pad);
}

Device* Input::find(unsigned id)
{
    // Disconnected pads are still found, so ids stay valid after removal.
    for (Device& d : devices_)
        if (d.id == id)
            return &d;
    return nullptr;
}

void Input::assign(unsigned id, Side side)
{
    if (Device* d = find(id))
        d->side = side;
}

std::vector<const Device*> Input::humans() const
{
    std::vector<const Device*> out;
    // An unplugged pad keeps its side but is left out until it returns.
    for (const Device& d : devices_)
        if (d.connected && d.side != -1)
            out.push_back(&d);
    return out;
}

uint32_t Input::sample(unsigned id)
{
    // Every known id has a states_ slot, so this check also guards the indexing below.
    if (!find(id))
        return 0;
    State& s = states_[id];
    uint32_t word = 0;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        TransitionQueue& q = s.queues[bit];
        // Example: a key pressed and released between two steps leaves [1,0] queued with bit 0 in
        // word; the steps see 1, then 0, then 0 from word.
        const uint32_t value = q.empty() ? (s.word >> bit) & 1u : q.pop();
        word |= value << bit;
    }
    return word;
}

uint32_t Input::fill(unsigned id, sim::ControllerState& out)
{
    const uint32_t word = sample(id);
    out.scheme = 0;
    out.actionWord = word;
    return word;
}

// A pad's bits and the keyboard's on the same side are merged, so either device can press an
// action.
uint32_t Input::fillSide(Side side, sim::ControllerState& out)
{
    uint32_t word = 0;
    for (const Device& d : devices_)
        if (d.side == side)
            word |= sample(d.id);
    out.scheme = 0;
    out.actionWord = word;
    return word;
}

void Input::addConnectedPads()
{
    // padAdded skips a pad already connected under its instance id, so a pad also announced by an
    // event is not opened twice.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            padAdded(i);
}

void Input::joinSide(Side side)
{
    for (Device& d : devices_)
        if (d.side == -1)
            d.side = side;
}

void Input::setInput(Device& device, const std::string& name, bool down)
{
    auto& held = states_[device.id].held;
    const auto it = std::find(held.begin(), held.end(), name);
    // A press of a name already held or a release of one not held changes nothing, so repeated
    // axis events do not queue transitions.
    if (down == (it != held.end()))
        return;
    if (down)
        held.push_back(name);
    else
        held.erase(it);
    recompute(device);
}

// An action is on when any bound name matches any held name; only bits that differ from the stored
// word are queued, then the word is replaced.
void Input::recompute(Device& device)
{
    State& s = states_[device.id];
    uint32_t word = 0;
    for (size_t a = 0; a < config::kActions.size(); ++a) {
        const auto& bound = s.bindings.inputs[a];
        const bool on = std::any_of(bound.begin(), bound.end(), [&](const std::string& b) {
            // Held names come from SDL, bound names from the settings file, and
            // SDL accepted the bound ones ignoring letter case: match the same way.
            return std::any_of(s.held.begin(), s.held.end(),
                               [&](const std::string& h) { return asciiEqualNoCase(b, h); });
        });
        if (on)
            word |= actionBit(static_cast<config::Action>(a));
    }
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t now = (word >> bit) & 1u;
        if (now != ((s.word >> bit) & 1u))
            s.queues[bit].push(static_cast<uint8_t>(now));
    }
    s.word = word;
}

Device* Input::connectedPad(int32_t instanceId)
{
    // The keyboard's instance id 0 is also SDL's first pad's: only pads match.
    for (Device& d : devices_)
        if (d.kind == DeviceKind::Gamepad && d.connected && d.instanceId == instanceId)
            return &d;
    return nullptr;
}

void Input::padAdded(int deviceIndex)
{
    const SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative instance id means SDL could not resolve the index.
    if (instanceId < 0 || connectedPad(instanceId))
        return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad)
        return;
    // 32 hex digits plus the terminating null.
    char guidText[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guidText, sizeof guidText);
    const std::string guid = guidText;
    const char* sdlName = SDL_GameControllerName(pad);
    const std::string name = sdlName && *sdlName ? sdlName : "Gamepad";

    // A pad plugged in again gets its old device back: id, side and set.
    for (Device& d : devices_) {
        // Two pads of one model share a GUID, so a returning pad takes the first disconnected
        // device with that GUID.
        if (d.kind == DeviceKind::Gamepad && !d.connected && d.guid == guid) {
            d.name = name;
            d.instanceId = instanceId;
            d.connected = true;
            states_[d.id].pad = pad;
            return;
        }
    }

    Device d;
    // nextId_ only grows, so ids are never reused.
    d.id = nextId_++;
    d.kind = DeviceKind::Gamepad;
    d.guid = guid;
    d.name = name;
    d.instanceId = instanceId;
    d.connected = true;
    // Keeps states_ indexable by the new id.
    states_.resize(d.id + 1);
    State& s = states_[d.id];
    const config::DeviceBindings* set = settings_->bindings("gamepad." + guid);
    s.bindings = set ? *set : config::defaultGamepad();
    s.pad = pad;
    devices_.push_back(d);
}

void Input::padRemoved(int32_t instanceId)
{
    Device* d = connectedPad(instanceId);
    if (!d)
        return;
    State& s = states_[d->id];
    // recompute runs before connected is cleared, and fillSide still samples unplugged pads, so
    // the queued releases reach the side.
    SDL_GameControllerClose(s.pad);
    s.pad = nullptr;
    // Everything it held is let go, each release queued like any other.
    s.held.clear();
    recompute(*d);
    d->connected = false;
}

bool Input::handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat events are skipped, so a held key counts once. The keyboard is
        // devices_.front(), id 1, and held names are SDL scancode names.
        if (!e.key.repeat)
            setInput(devices_.front(), SDL_GetScancodeName(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        Device* d = connectedPad(e.caxis.which);
        const char* axis = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
        if (!d || !axis)
            return true;
        const int value = e.caxis.value;
        const std::string name = axis;
        // Each stick axis becomes two held names. Example: "leftx" at -20000 holds "leftx-" and
        // releases "leftx+".
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            setInput(*d, name, value > kHeldThreshold);
        } else {
            setInput(*d, name + "-", value < -kHeldThreshold);
            setInput(*d, name + "+", value > kHeldThreshold);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Device* d = connectedPad(e.cbutton.which);
        const char* button =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (d && button)
            setInput(*d, button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // SDL2 gives the device index here and the instance id everywhere else.
        padAdded(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        padRemoved(e.cdevice.which);
        return true;
    default:
        return false;
    }
}

bool Input::handleHotPlug(const SDL_Event& e)
{
    // Other events are not passed to handle, so they cannot change held state.
    return (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) && handle(e);
}

} // namespace vd26::input
