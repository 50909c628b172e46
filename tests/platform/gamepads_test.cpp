#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/virtual_pads.hpp"
#include "platform/gamepads.hpp"
#include "platform/sdl_info.hpp"

using vd26::fixtures::VirtualPad;
using vd26::platform::Gamepads;
using Input = std::pair<uint32_t, std::string>;

namespace {

// SDL2 scales a virtual pad's raw trigger value -32768..32767 onto 0..32767
// as (raw + 32768) * 32767 / 65535, rounded down; 2v - 32767 is the raw value
// that comes out as v (2v - 32768 falls one short for every odd v).
int16_t triggerRaw(int value) { return static_cast<int16_t>(2 * value - 32767); }

} // namespace

class GamepadPoller : public testing::Test {
protected:
    // One poller for the whole program keeps SDL's gamepad support up between
    // the cases, so the virtual pads can be plugged in at any time.
    static void SetUpTestSuite() { keeper = std::make_unique<Gamepads>(); }
    static void TearDownTestSuite() { keeper.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(keeper->ok) << keeper->error;
        vd26::fixtures::drain();
        pads.onInput = [this](uint32_t id, const std::string& name) { inputs.emplace_back(id, name); };
        pads.changed = [this] { ++changes; };
    }

    static inline std::unique_ptr<Gamepads> keeper;
    Gamepads pads;
    std::vector<Input> inputs;
    int changes = 0;
};

TEST_F(GamepadPoller, StartsWithoutTakingSdlsSignalHandlers)
{
    // The first start of SDL's event system would otherwise have replaced
    // the default action of TERM with a quit event.
    struct sigaction action {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
    EXPECT_EQ(pads.error, "");
}

TEST_F(GamepadPoller, FollowsHotPlugAndNamesThePads)
{
    VirtualPad a("Pad A");
    ASSERT_TRUE(a.ok()) << SDL_GetError();
    pads.poll();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(pads.pads.size(), 1u);
    const auto& [id, pad] = *pads.pads.begin();
    EXPECT_EQ(id, static_cast<uint32_t>(a.id));
    EXPECT_EQ(pad.name, "Pad A");
    EXPECT_EQ(pad.guid, a.guid());
    EXPECT_EQ(pad.guid.size(), 32u);

    pads.poll();
    EXPECT_EQ(changes, 1);

    // Out and in again before one poll: one record, under the new id, and
    // one change.
    a.unplug();
    VirtualPad again("Pad A");
    pads.poll();
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(pads.pads.size(), 1u);
    EXPECT_EQ(pads.pads.begin()->first, static_cast<uint32_t>(again.id));

    // Without a `changed` the map still follows.
    pads.changed = nullptr;
    again.unplug();
    pads.poll();
    EXPECT_TRUE(pads.pads.empty());
}

TEST_F(GamepadPoller, PlugOutAndInBeforeTheFirstPollLeavesOneRecord)
{
    Gamepads fresh;
    int freshChanges = 0;
    fresh.changed = [&] { ++freshChanges; };
    auto first = std::make_unique<VirtualPad>("Twice");
    first.reset();
    VirtualPad second("Twice");
    fresh.poll();
    EXPECT_EQ(freshChanges, 1);
    ASSERT_EQ(fresh.pads.size(), 1u);
    EXPECT_EQ(fresh.pads.begin()->first, static_cast<uint32_t>(second.id));
}

TEST_F(GamepadPoller, NamesButtonsTriggersAndStickDirectionsInQueueOrder)
{
    VirtualPad pad("Names");
    pads.poll();
    const uint32_t id = static_cast<uint32_t>(pad.id);
    // SDL sends the axes before the buttons of one update.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, triggerRaw(32767));
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pads.poll();
    EXPECT_EQ(inputs, (std::vector<Input>{{id, "leftx+"}, {id, "lefty-"}, {id, "lefttrigger"}, {id, "a"}, {id, "dpup"}}));

    // Releases, and the zeroed axes and releases of a detach, are no input.
    inputs.clear();
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pads.poll();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pads.poll();
    inputs.clear();
    pad.unplug();
    pads.poll();
    EXPECT_EQ(inputs, std::vector<Input>{});
    EXPECT_TRUE(pads.pads.empty());
}

TEST_F(GamepadPoller, ReportsMovesBeyondSixtyPercentOfTravel)
{
    VirtualPad pad("Travel");
    pads.poll();
    const uint32_t id = static_cast<uint32_t>(pad.id);
    struct Case {
        int axis;
        int value; // as SDL reports it
        const char* name; // nullptr: ignored
    };
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_RIGHTX, 19660, nullptr},
        {SDL_CONTROLLER_AXIS_RIGHTX, 19661, "rightx+"},
        {SDL_CONTROLLER_AXIS_RIGHTX, 25000, "rightx+"},
        {SDL_CONTROLLER_AXIS_RIGHTY, -19660, nullptr},
        {SDL_CONTROLLER_AXIS_RIGHTY, -19661, "righty-"},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 19660, nullptr},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 19661, "righttrigger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " " << c.value);
        inputs.clear();
        const bool trigger = c.axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        pad.axis(c.axis, trigger ? triggerRaw(c.value) : static_cast<int16_t>(c.value));
        pads.poll();
        if (c.name)
            EXPECT_EQ(inputs, (std::vector<Input>{{id, c.name}}));
        else
            EXPECT_EQ(inputs, std::vector<Input>{});
    }
}

TEST_F(GamepadPoller, AFailedStartListsNothing)
{
    Gamepads failed([](uint32_t) { return SDL_SetError("no gamepad support here"); });
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "no gamepad support here");
    int failedChanges = 0;
    failed.changed = [&] { ++failedChanges; };
    VirtualPad pad("Unseen");
    failed.poll();
    EXPECT_TRUE(failed.pads.empty());
    EXPECT_EQ(failedChanges, 0);
    // The queue was left alone: another poller still sees the pad arrive.
    pads.poll();
    EXPECT_EQ(pads.pads.size(), 1u);
}

TEST(ScancodeNames, ComeFromSdl)
{
    EXPECT_EQ(vd26::platform::scancodeName(224), "Left Ctrl");
    EXPECT_EQ(vd26::platform::scancodeName(228), "Right Ctrl");
    EXPECT_EQ(vd26::platform::scancodeName(4), "A");
    // The 102nd key has no SDL2 name; out-of-range codes have none either.
    EXPECT_EQ(vd26::platform::scancodeName(100), "");
    EXPECT_EQ(vd26::platform::scancodeName(0), "");
    EXPECT_EQ(vd26::platform::scancodeName(-1), "");
    EXPECT_EQ(vd26::platform::scancodeName(100000), "");
}
