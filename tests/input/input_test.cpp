#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>

#include "fixtures/virtual_pads.hpp"
#include "input/input.hpp"

using namespace vd26;
using config::Action;
using fixtures::drain;
using fixtures::VirtualPad;
using input::Input;

namespace {

SDL_Event key(bool down, SDL_Scancode code, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event axis(SDL_JoystickID pad, SDL_GameControllerAxis a, int16_t value)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = value;
    return e;
}

SDL_Event button(SDL_JoystickID pad, SDL_GameControllerButton b, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

SDL_Event added(int deviceIndex)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    e.cdevice.which = deviceIndex;
    return e;
}

SDL_Event removed(SDL_JoystickID pad)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

std::vector<uint32_t> samples(Input& in, unsigned id, int n)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(in.sample(id));
    return out;
}

constexpr uint32_t kPass = 0x20, kLeft = 0x8, kRight = 0x4, kSkill1 = 0x400;

} // namespace

class InputPads : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override { drain(); }
    void TearDown() override { drain(); }

    // Hands SDL's pending events to the input layer, as a match loop does.
    static void feed(Input& in)
    {
        for (const auto& e : drain())
            in.handle(e);
    }
};

TEST_F(InputPads, ControllerWords)
{
    // One pad stays plugged in; each case's Input opens it as device 2.
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    drain();
    const SDL_JoystickID p = pad.id;

    config::Settings settings;
    settings.bindingsFor("keyboard")[Action::Pass] = {"S", "B"};

    std::vector<SDL_Event> twentyRepeats = {key(true, SDL_SCANCODE_S)};
    for (int i = 0; i < 20; ++i)
        twentyRepeats.push_back(key(true, SDL_SCANCODE_S, true));
    std::vector<SDL_Event> nineToggles;
    for (int i = 0; i < 9; ++i)
        nineToggles.push_back(key(i % 2 == 0, SDL_SCANCODE_S));

    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        unsigned device;
        std::vector<uint32_t> samples;
    };
    const Case cases[] = {
        {"tap within a step", {key(true, SDL_SCANCODE_S), key(false, SDL_SCANCODE_S)}, 1, {kPass, 0, 0}},
        {"release and press again within a step",
         {key(true, SDL_SCANCODE_S), key(false, SDL_SCANCODE_S), key(true, SDL_SCANCODE_S)}, 1, {kPass, 0, kPass, kPass}},
        {"repeats change nothing", twentyRepeats, 1, {kPass, kPass}},
        {"two keys on one action", {key(true, SDL_SCANCODE_S), key(true, SDL_SCANCODE_B), key(false, SDL_SCANCODE_S)},
         1, {kPass, kPass}},
        {"unbound key", {key(true, SDL_SCANCODE_F5)}, 1, {0}},
        {"release of a key never pressed", {key(false, SDL_SCANCODE_S)}, 1, {0}},
        {"nine toggles keep the newest eight, alternating", nineToggles, 1,
         {kPass, 0, kPass, 0, kPass, 0, kPass, kPass}},
        // Each bit replays its own queue: left's rise and right's rise are read
        // together, then left's fall.
        {"stick swaps left for right",
         {axis(p, SDL_CONTROLLER_AXIS_LEFTX, -20000), axis(p, SDL_CONTROLLER_AXIS_LEFTX, 20000)}, 2,
         {kLeft | kRight, kRight, kRight}},
        {"stick at the threshold is not held",
         {axis(p, SDL_CONTROLLER_AXIS_LEFTX, -16384), axis(p, SDL_CONTROLLER_AXIS_LEFTX, 16384)}, 2, {0}},
        {"trigger at 16384 is not held", {axis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384)}, 2, {0}},
        {"trigger at 16385 is held", {axis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16385)}, 2, {kSkill1}},
        {"pad button", {button(p, SDL_CONTROLLER_BUTTON_A, true), button(p, SDL_CONTROLLER_BUTTON_A, false)}, 2,
         {kPass, 0}},
        {"pad events reach no other device", {button(p, SDL_CONTROLLER_BUTTON_A, true)}, 1, {0}},
        {"keys reach only the keyboard", {key(true, SDL_SCANCODE_S)}, 2, {0}},
        {"events for an unknown pad", {button(p + 100, SDL_CONTROLLER_BUTTON_A, true)}, 2, {0}},
        // Removal itself lets go of everything held, whatever events came first.
        {"removed while held", {button(p, SDL_CONTROLLER_BUTTON_A, true), removed(p)}, 2, {kPass, 0}},
        {"no events once removed", {removed(p), button(p, SDL_CONTROLLER_BUTTON_A, true)}, 2, {0}},
        {"unknown device", {key(true, SDL_SCANCODE_S)}, 7, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Input in(settings);
        EXPECT_TRUE(in.handle(added(pad.index())));
        ASSERT_NE(in.find(2), nullptr);
        for (const auto& e : c.events)
            EXPECT_TRUE(in.handle(e));
        for (const auto& q : in.state(1).queues)
            EXPECT_LE(q.size(), 8u);
        EXPECT_EQ(samples(in, c.device, static_cast<int>(c.samples.size())), c.samples);
    }
}

TEST(Input, FillWritesTwoWordsOnly)
{
    config::Settings settings;
    Input in(settings);
    in.handle(key(true, SDL_SCANCODE_W));
    sim::ControllerState cs;
    std::memset(static_cast<void*>(&cs), 0xAB, sizeof cs);
    const sim::ControllerState before = cs;
    EXPECT_EQ(in.fill(1, cs), 0x100u);
    EXPECT_EQ(cs.scheme, 0);
    EXPECT_EQ(cs.actionWord, 0x100u);
    const auto* a = reinterpret_cast<const uint8_t*>(&cs);
    const auto* b = reinterpret_cast<const uint8_t*>(&before);
    for (size_t i = 0; i < 420; ++i) {
        if (i < 12 || i > 15) {
            ASSERT_EQ(a[i], b[i]) << "byte " << i;
        }
    }

    std::memset(static_cast<void*>(&cs), 0xAB, sizeof cs);
    EXPECT_EQ(in.fill(7, cs), 0u);
    EXPECT_EQ(cs.scheme, 0);
    EXPECT_EQ(cs.actionWord, 0u);
}

TEST(Input, DevicesSidesAndOtherEvents)
{
    config::Settings settings;
    Input in(settings);
    ASSERT_EQ(in.devices().size(), 1u);
    const input::Device& kb = in.devices()[0];
    EXPECT_EQ(kb.id, 1u);
    EXPECT_EQ(kb.name, "Keyboard");
    EXPECT_TRUE(kb.connected);
    EXPECT_TRUE(in.humans().empty());
    in.assign(9, 0);
    EXPECT_TRUE(in.humans().empty());
    in.assign(1, 0);
    EXPECT_THAT(in.humans(), testing::ElementsAre(&kb));

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    EXPECT_TRUE(in.handle(e));
    e.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_TRUE(in.handle(e));
    e.type = SDL_QUIT;
    EXPECT_FALSE(in.handle(e));
    e.type = SDL_TEXTINPUT;
    EXPECT_FALSE(in.handle(e));
}

TEST(Input, BindingsMatchHeldNamesInAnyCase)
{
    // SDL accepted these names ignoring case, so they must fire the same way.
    config::Settings settings;
    settings.bindingsFor("keyboard")[Action::Pass] = {"s"};
    settings.bindingsFor("keyboard")[Action::Igm] = {"SPACE"};
    settings.bindingsFor("keyboard")[Action::Skill1] = {"left ctrl"};
    for (const auto& n : {"s", "SPACE", "left ctrl"})
        ASSERT_TRUE(config::validInput(config::DeviceKind::Keyboard, n)) << n;
    Input in(settings);
    in.handle(key(true, SDL_SCANCODE_S));
    in.handle(key(true, SDL_SCANCODE_SPACE));
    in.handle(key(true, SDL_SCANCODE_LCTRL));
    EXPECT_EQ(in.sample(1), 0x20u | 0x1000u | 0x400u);
    // The binding set keeps the spelling the user wrote.
    EXPECT_EQ(in.state(1).bindings[Action::Pass], std::vector<std::string>{"s"});
}

TEST_F(InputPads, HotPlugKeepsDevices)
{
    config::Settings settings;
    Input in(settings);

    auto first = std::make_unique<VirtualPad>("Hot Pad");
    ASSERT_TRUE(first->ok()) << SDL_GetError();
    const std::string guid = first->guid();
    // A set of the pad's own, added after the Input was made: read on arrival.
    settings.bindingsFor("gamepad." + guid)[Action::Pass] = {"A"};
    feed(in);
    ASSERT_EQ(in.devices().size(), 2u);
    {
        const input::Device& d = in.devices()[1];
        EXPECT_EQ(d.id, 2u);
        EXPECT_EQ(d.kind, config::DeviceKind::Gamepad);
        EXPECT_EQ(d.guid, guid);
        EXPECT_EQ(d.name, "Hot Pad");
        EXPECT_EQ(d.instanceId, first->id);
        EXPECT_TRUE(d.connected);
        EXPECT_EQ(in.state(2).bindings.name, "gamepad." + guid);
    }
    in.assign(2, 1);

    // "A" in the file matches the held "a". Unplugged while held, before the
    // next step: the press is still seen, then the release, and the device
    // stays, disconnected, with its id and side.
    first->button(SDL_CONTROLLER_BUTTON_A, true);
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    feed(in);
    EXPECT_EQ(in.humans().size(), 1u);
    first->unplug();
    feed(in);
    EXPECT_FALSE(in.devices()[1].connected);
    EXPECT_TRUE(in.state(2).held.empty());
    EXPECT_EQ(samples(in, 2, 3), (std::vector<uint32_t>{kPass | kLeft, 0, 0}));
    EXPECT_TRUE(in.humans().empty());

    // Back again: the same device, not a new one, still on its side.
    settings.bindingsFor("gamepad." + guid)[Action::Pass] = {"b"};
    VirtualPad again("Hot Pad");
    feed(in);
    ASSERT_EQ(in.devices().size(), 2u);
    EXPECT_TRUE(in.devices()[1].connected);
    EXPECT_EQ(in.devices()[1].instanceId, again.id);
    EXPECT_EQ(in.devices()[1].side, 1);
    EXPECT_EQ(in.state(2).bindings[Action::Pass], std::vector<std::string>{"A"}) << "the set of its first arrival";
    again.button(SDL_CONTROLLER_BUTTON_A, true);
    feed(in);
    EXPECT_EQ(in.sample(2), kPass);

    // A second added event for a connected pad changes nothing.
    EXPECT_TRUE(in.handle(added(again.index())));
    EXPECT_EQ(in.devices().size(), 2u);
}

TEST_F(InputPads, TwoPadsWithOneGuid)
{
    config::Settings settings;
    Input in(settings);
    auto a = std::make_unique<VirtualPad>("Twin");
    auto b = std::make_unique<VirtualPad>("Twin");
    VirtualPad other("Other");
    feed(in);
    ASSERT_EQ(in.devices().size(), 4u);
    EXPECT_EQ(in.devices()[1].guid, in.devices()[2].guid);
    EXPECT_NE(in.devices()[1].guid, in.devices()[3].guid);
    EXPECT_EQ(in.state(3).bindings, config::defaultGamepad()) << "no pad set: the gamepad set";

    // Pad ids start at 0 in SDL2; the keyboard's 0 must not take their events.
    b->button(SDL_CONTROLLER_BUTTON_B, true);
    feed(in);
    EXPECT_EQ(in.sample(3), 0x40u);
    EXPECT_EQ(in.sample(2), 0u);
    EXPECT_EQ(in.sample(1), 0u);

    a->unplug();
    b->unplug();
    feed(in);
    VirtualPad back("Twin");
    feed(in);
    EXPECT_EQ(in.devices().size(), 4u);
    EXPECT_TRUE(in.devices()[1].connected) << "the first of the two";
    EXPECT_FALSE(in.devices()[2].connected);
    EXPECT_EQ(in.devices()[1].instanceId, back.id);
}

// A side's word is the OR of its devices': pads already connected are found,
// devices without a side join it, and an unplugged pad's releases still come
// through once before it adds nothing.
TEST_F(InputPads, ASidePlaysWithEveryDeviceOnIt)
{
    VirtualPad there("Already There");
    ASSERT_TRUE(there.ok()) << SDL_GetError();
    drain(); // its arrival went to someone else

    config::Settings settings;
    Input in(settings);
    in.assign(1, 0);
    in.addConnectedPads();
    in.addConnectedPads(); // a pad is opened once
    ASSERT_EQ(in.devices().size(), 2u);
    EXPECT_EQ(in.devices()[1].side, -1);
    in.joinSide(0);
    EXPECT_EQ(in.devices()[1].side, 0);

    VirtualPad later("Later");
    feed(in);
    ASSERT_EQ(in.devices().size(), 3u);
    in.assign(3, 1);
    in.joinSide(0);
    EXPECT_EQ(in.devices()[2].side, 1) << "a side once given stays";

    sim::ControllerState cs{};
    in.handle(key(true, SDL_SCANCODE_LEFT));
    there.button(SDL_CONTROLLER_BUTTON_A, true);
    later.button(SDL_CONTROLLER_BUTTON_B, true);
    feed(in);
    EXPECT_EQ(in.fillSide(0, cs), kLeft | kPass);
    EXPECT_EQ(cs.actionWord, kLeft | kPass);
    EXPECT_EQ(in.fillSide(1, cs), 0x40u);

    // A tap of the pad's button, then the pad unplugged with it held again:
    // the tap, its release, and nothing more from that pad.
    there.button(SDL_CONTROLLER_BUTTON_A, false);
    feed(in);
    there.button(SDL_CONTROLLER_BUTTON_A, true);
    feed(in);
    there.unplug();
    feed(in);
    std::vector<uint32_t> words;
    for (int i = 0; i < 4; ++i)
        words.push_back(in.fillSide(0, cs));
    EXPECT_EQ(words, (std::vector<uint32_t>{kLeft, kLeft | kPass, kLeft, kLeft}));
}

TEST_F(InputPads, HotPlugAloneIsTakenWhileOtherEventsAreNot)
{
    VirtualPad pad("Paused Pad");
    ASSERT_TRUE(pad.ok());
    config::Settings settings;
    Input in(settings);
    feed(in);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    feed(in);
    // From here on only arrivals and removals get through.
    EXPECT_FALSE(in.handleHotPlug(key(true, SDL_SCANCODE_S)));
    EXPECT_FALSE(in.handleHotPlug(button(pad.id, SDL_CONTROLLER_BUTTON_B, true)));
    EXPECT_TRUE(in.handleHotPlug(removed(pad.id)));
    EXPECT_FALSE(in.devices()[1].connected);
    EXPECT_EQ(samples(in, 1, 1), std::vector<uint32_t>{0});
    EXPECT_EQ(samples(in, 2, 2), (std::vector<uint32_t>{kPass, 0}));
}
