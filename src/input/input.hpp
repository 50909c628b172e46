#pragma once
// Keyboard and gamepad events turned into one controller word per device and
// step. Every bit passes through a queue of transitions, so a press and a
// release that fall between two steps are both seen, on consecutive steps.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.hpp"
#include "sim/world/records_input.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace vd26::input {

using Side = int8_t; // -1 none, 0 or 1

struct Device {
    uint32_t id = 0; // 1 the keyboard, pads 2, 3, ... never reused
    config::DeviceKind kind = config::DeviceKind::Keyboard;
    std::string name;
    std::string guid;         // SDL's 32 hex digits; empty for the keyboard
    int32_t instanceId = 0;   // SDL joystick instance id; the keyboard's 0 is no pad's
    bool connected = false;
    Side side = -1;
};

// The pending values of one bit of the action word, oldest first.
class TransitionQueue {
public:
    static constexpr size_t kMax = 8;

    // Beyond the limit the oldest press-and-release pair goes, so the values
    // keep alternating and the newest stays the bit's current state.
    void push(uint8_t value);
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    uint8_t pop();
    uint8_t at(size_t i) const { return values_[i]; }

private:
    std::array<uint8_t, kMax + 1> values_{};
    size_t size_ = 0;
};

class Input {
public:
    struct State {
        uint32_t word = 0; // bits of every action with a held input
        std::array<TransitionQueue, 32> queues;
        std::vector<std::string> held; // in the order pressed
        config::DeviceBindings bindings; // copied when the device was made
        _SDL_GameController* pad = nullptr;
    };

    // The settings must outlive the Input: each new pad takes its set from them.
    explicit Input(const config::Settings& settings);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Device* find(unsigned id);
    void assign(unsigned id, Side side);
    // Connected devices that play for a side.
    std::vector<const Device*> humans() const;
    // The word for one step: per bit the oldest queued transition, else the
    // current state. 0 for an unknown id.
    uint32_t sample(unsigned id);
    // sample, written into the record's control-mode word (0) and action word;
    // nothing else of the record is touched.
    uint32_t fill(unsigned id, sim::ControllerState& out);
    // The words of every device that plays for the side, its pads' with its
    // keyboard's, ORed bit by bit; each device is sampled as by sample, an
    // unplugged pad too, so the releases its removal queued are taken and it
    // then adds nothing. Written into the record as fill writes.
    uint32_t fillSide(Side side, sim::ControllerState& out);
    // True for the keyboard, mouse and gamepad events, used or not.
    bool handle(const SDL_Event& event);
    // Pad arrivals and removals only (true for those): a paused match drops
    // every other event, but must not lose track of which pads are there.
    bool handleHotPlug(const SDL_Event& event);
    // Opens the pads SDL has connected now, as if each had just arrived: SDL
    // announces a pad once, to whoever drains its queue at the time.
    void addConnectedPads();
    // Every device that plays for no side yet plays for this one.
    void joinSide(Side side);

    const std::vector<Device>& devices() const { return devices_; }
    const State& state(unsigned id) const { return states_.at(id); }

    void setInput(Device& device, const std::string& name, bool down);
    void recompute(Device& device);

private:
    Device* connectedPad(int32_t instanceId);
    void padAdded(int deviceIndex);
    void padRemoved(int32_t instanceId);

    const config::Settings* settings_;
    std::vector<Device> devices_;
    std::vector<State> states_; // by device id; 0 is nobody's
    uint32_t nextId_ = 2;
};

} // namespace vd26::input
