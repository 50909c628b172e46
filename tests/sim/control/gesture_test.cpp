// The controller tables, the gesture slots, the controller step and the
// action queue.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "sim/control/control_fixture.hpp"
#include "sim/control/control_words.hpp"
#include "sim/control/input_tables.hpp"

using namespace vd26::sim;
using namespace vd26::sim::control;
using controltest::ControlWorld;

namespace {

template <class T>
uint32_t fnv(T const& table, uint32_t h = 2166136261u)
{
    unsigned char bytes[sizeof table];
    std::memcpy(bytes, &table, sizeof table);
    for (unsigned char b : bytes)
        h = (h ^ b) * 16777619u;
    return h;
}

constexpr uint32_t kLob = 0x10, kPass = 0x20, kShoot = 0x40, kSkill1 = 0x400, kSkill2 = 0x800;

} // namespace

TEST(ControlTables, AreCopiedExactly)
{
    // Checksums of the tables as written out from the layout, context, keep
    // and action lists; a changed entry changes them.
    EXPECT_EQ(fnv(kDirRemap), 3289989013u);
    EXPECT_EQ(fnv(kButtonMask), 1202383168u);
    EXPECT_EQ(fnv(kCtxTable), 984820892u);
    EXPECT_EQ(fnv(kCtxKeep), 2689515050u);
    EXPECT_EQ(fnv(kActionTable), 3729372527u);
    EXPECT_EQ(fnv(kActionQueueable), 1733627800u);
    EXPECT_EQ(fnv(kActionQueueAllowed), 378909856u);

    // Spot checks against the lists themselves.
    EXPECT_EQ(kDirRemap[0][0x1], 0x8);
    EXPECT_EQ(kDirRemap[1][0x5], 0x2 | 0x8);
    EXPECT_EQ(kDirRemap[3][0xF], 0xF);
    EXPECT_EQ(kButtonMask[4][4], kPass);
    EXPECT_EQ(kButtonMask[6][3], 0x100u);
    EXPECT_EQ(kCtxTable[5][3], 4);
    EXPECT_EQ(kCtxTable[5][10], 9);
    EXPECT_EQ(kCtxTable[8][10], 8);
    EXPECT_EQ(kCtxKeep[7][0], 7);
    EXPECT_EQ(kCtxKeep[5][7], 2);
    EXPECT_EQ(kCtxKeep[13][13], 255);
    EXPECT_EQ(kCtxKeep[13][12], 0);
    EXPECT_EQ(kActionTable[0][7][6], 55);
    EXPECT_EQ(kActionTable[4][12][1], 43);
    EXPECT_EQ(kActionTable[15][9][1], 96);
    EXPECT_EQ(kActionTable[13][3][5], 81);
    int queueable = 0, allowed = 0;
    for (int a = 0; a < kActions; ++a) {
        queueable += kActionQueueable[a];
        allowed += kActionQueueAllowed[a];
    }
    EXPECT_EQ(queueable, 98 - 31);
    EXPECT_EQ(allowed, 98 - 25);
}

TEST(GestureSlot, EveryStateRule)
{
    // One step of slot 0 (lob in layout 0) from a given state and timer.
    struct Case {
        const char* what;
        int state, timer, tap;
        bool down;
        int gesture; // -1 none raised
        int stateAfter, timerAfter, tapAfter, duration;
    };
    const Case cases[] = {
        {"0 down", 0, 5, 0, true, 0, 1, 0, 0, 6},
        {"0 up keeps", 0, 5, 0, false, -1, 0, 6, 0, 6},
        {"1 long", 1, 11, 0, true, 1, 2, 12, 0, 12},
        {"1 long released", 1, 11, 0, false, 1, 2, 12, 0, 12},
        {"1 short down keeps", 1, 3, 0, true, -1, 1, 4, 0, 4},
        {"1 short up taps", 1, 10, 0, false, 3, 3, 0, 1, 11},
        {"2 down keeps", 2, 20, 0, true, -1, 2, 21, 0, 21},
        {"2 up", 2, 20, 0, false, 2, 0, 0, 0, 21},
        {"3 short down", 3, 2, 1, true, 7, 4, 0, 1, 3},
        {"3 short up waits", 3, 2, 1, false, -1, 3, 3, 1, -7},
        {"3 long", 3, 11, 1, false, 4, 0, 0, 0, 12},
        {"3 long down", 3, 11, 1, true, 4, 0, 0, 0, 12},
        {"4 long", 4, 11, 1, true, 10, 9, 12, 1, 12},
        {"4 short down keeps", 4, 1, 1, true, -1, 4, 2, 1, 2},
        {"4 short up", 4, 1, 1, false, 3, 5, 0, 2, 2},
        {"5 short down", 5, 1, 2, true, 8, 6, 0, 2, 2},
        {"5 short up waits", 5, 1, 2, false, -1, 5, 2, 2, -7},
        {"5 long", 5, 11, 2, false, 5, 0, 0, 0, 12},
        {"6 long", 6, 11, 2, true, 11, 10, 12, 2, 12},
        {"6 short down keeps", 6, 1, 2, true, -1, 6, 2, 2, 2},
        {"6 short up", 6, 1, 2, false, 6, 7, 0, 3, 2},
        {"7 short down", 7, 1, 3, true, 9, 8, 0, 3, 2},
        {"7 short up waits", 7, 1, 3, false, -1, 7, 2, 3, -7},
        {"7 long clears silently", 7, 11, 3, false, -1, 0, 0, 0, -7},
        {"8 long", 8, 11, 3, true, 12, 11, 12, 3, 12},
        {"8 short down keeps", 8, 1, 3, true, -1, 8, 2, 3, 2},
        {"8 short up", 8, 1, 3, false, 6, 7, 0, 4, 2},
        {"9 down keeps", 9, 30, 1, true, -1, 9, 31, 1, 31},
        {"9 up", 9, 30, 1, false, 13, 0, 0, 0, 31},
        {"10 up", 10, 30, 2, false, 14, 0, 0, 0, 31},
        {"11 up", 11, 30, 3, false, 15, 0, 0, 0, 31},
        {"12 down waits", 12, 4, 2, true, -1, 12, 5, 2, -7},
        {"12 up clears silently", 12, 4, 2, false, -1, 0, 0, 0, -7},
        {"13 waits", 13, 4, 2, false, -1, 13, 5, 2, -7},
        {"high byte ignored", 0x100 | 2, 20, 0, false, 2, 0, 0, 0, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlWorld k;
        GestureSlot& s = k.ctl().slots[0];
        s.state = c.state;
        s.timer = c.timer;
        s.tapCount = c.tap;
        s.duration = -7;
        int source = -1;
        const int action = Input_buttonGesture(k.w, 0, 1, c.down ? kLob : 0u, &source);
        if (c.gesture >= 0) {
            EXPECT_EQ(s.gesture, c.gesture);
            EXPECT_EQ(source, 0);
            EXPECT_EQ(action, kActionTable[0][c.gesture][0]);
            EXPECT_EQ(s.tapCountAtEvent, c.tapAfter == 0 && c.stateAfter == 0 ? s.tapCountAtEvent : c.tapAfter);
        } else {
            EXPECT_EQ(s.gesture, 255);
            EXPECT_EQ(source, -1);
            EXPECT_EQ(action, 0);
        }
        EXPECT_EQ(s.state, c.stateAfter);
        EXPECT_EQ(s.timer, c.timerAfter);
        EXPECT_EQ(s.tapCount, c.tapAfter);
        EXPECT_EQ(s.duration, c.duration);
    }
}

TEST(GestureSlot, SequencesOfSteps)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        std::vector<int> gestures; // in order raised
    };
    auto held = [](int n, uint32_t word) { return std::vector<uint32_t>(static_cast<size_t>(n), word); };
    auto cat = [](std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> out;
        for (auto const& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Case cases[] = {
        {"held 11 ticks: press and tap, then single", cat({held(11, kLob), held(13, 0)}), {0, 3, 4}},
        {"held 12 ticks: press, hold, release", cat({held(12, kLob), held(2, 0)}), {0, 1, 2}},
        {"double tap", cat({held(2, kLob), held(2, 0), held(2, kLob), held(14, 0)}), {0, 3, 7, 3, 5}},
        {"triple tap", cat({held(2, kLob), held(2, 0), held(2, kLob), held(2, 0), held(2, kLob), held(2, 0)}),
         {0, 3, 7, 3, 8, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlWorld k;
        std::vector<int> raised;
        for (uint32_t word : c.words) {
            int source = -1;
            Input_buttonGesture(k.w, 0, 1, word, &source);
            if (source >= 0)
                raised.push_back(k.ctl().slots[0].gesture);
        }
        EXPECT_EQ(raised, c.gestures);
    }
}

TEST(GestureSlot, OnlyTheLowestChangingSlotFires)
{
    ControlWorld k;
    k.ctl().slots[1].timer = 3;
    int source = -1;
    EXPECT_EQ(Input_buttonGesture(k.w, 0, 2, kLob | kPass, &source), kActionTable[0][0][0]);
    EXPECT_EQ(source, 0);
    EXPECT_EQ(k.ctl().slots[1].timer, 3); // not advanced this step
    EXPECT_EQ(k.ctl().slots[1].state, 0);
    EXPECT_EQ(Input_buttonGesture(k.w, 0, 2, kLob | kPass, &source), 2); // pass's first press
    EXPECT_EQ(source, 1);
    EXPECT_EQ(k.ctl().slots[1].timer, 0);
}

TEST(GestureContext, ChangeBlocksHeldButtonsButKeepsListedSlots)
{
    ControlWorld k;
    Input_setGestureContext(k.w, 0, 0);
    for (GestureSlot& s : k.ctl().slots)
        s.state = 2; // all held
    Input_setGestureContext(k.w, 0, 3); // keep 192: skill1 and skill2
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(k.ctl().slots[s].state, s >= 6 ? 2 : 12) << s;
    // Still held: nothing fires until it is released.
    EXPECT_EQ(Input_buttonGesture(k.w, 0, 1, kLob, nullptr), 0);
    EXPECT_EQ(k.ctl().slots[0].state, 12);
    EXPECT_EQ(Input_buttonGesture(k.w, 0, 1, 0, nullptr), 0);
    EXPECT_EQ(k.ctl().slots[0].state, 0);
    EXPECT_EQ(Input_buttonGesture(k.w, 0, 1, kLob, nullptr), kActionTable[3][0][0]);

    // From no context every slot blocks; the same context changes nothing;
    // -1 only sets the word.
    Input_setGestureContext(k.w, 0, -1);
    EXPECT_EQ(k.ctl().context, -1);
    EXPECT_EQ(k.ctl().slots[0].state, 1);
    Input_setGestureContext(k.w, 0, 5);
    for (GestureSlot const& s : k.ctl().slots)
        EXPECT_EQ(s.state, 12);
    k.ctl().slots[2].state = 0;
    Input_setGestureContext(k.w, 0, 5);
    EXPECT_EQ(k.ctl().slots[2].state, 0);
    // Contexts past the table are refused; the gesture step reads none.
    Input_setGestureContext(k.w, 0, 14);
    Input_setGestureContext(k.w, 0, 1000);
    EXPECT_EQ(k.ctl().context, 5);
    k.ctl().context = 77;
    k.ctl().layout = -3;
    EXPECT_EQ(Input_buttonGesture(k.w, 0, 1, kLob, nullptr), 0);
    k.ctl().context = 0;
    k.ctl().slots[0].state = 0;
    EXPECT_EQ(Input_buttonGesture(k.w, 0, 1, kLob, nullptr), kActionTable[0][0][0]); // layout read as 0
}

TEST(ControllerStep, ButtonsEdgesDirectionAndHoldTimer)
{
    ControlWorld k;
    ControllerState& c = k.ctl();
    k.step(0x1000); // menu
    EXPECT_EQ(c.buttons & 0x1000u, 0u);
    EXPECT_EQ(c.buttons & 0x20000u, 0x20000u);
    EXPECT_EQ(c.pressedEdges, 0x20000u);
    EXPECT_EQ(c.rawButtons, 0x20000u);
    k.step(0);
    EXPECT_EQ(c.releasedEdges, 0x20000u);

    struct Dir {
        uint32_t word;
        int index, x, z;
    };
    const Dir dirs[] = {
        {0x1, 7, 0, 1},    // up: +z
        {0x2, 3, 0, -1},   // down: -z
        {0x4, 5, -1, 0},   // right: -x
        {0x8, 1, 1, 0},    // left: +x
        {0x3, 0, 0, 0},    // up and down
        {0x1 | 0x8, 8, 1, 1},
    };
    for (const Dir& d : dirs) {
        k.step(d.word);
        EXPECT_EQ(c.dirIndex, d.index) << d.word;
        EXPECT_EQ(c.dirX, d.x) << d.word;
        EXPECT_EQ(c.dirZ, d.z) << d.word;
        EXPECT_EQ(c.pressedEdges, 0u); // directions are not buttons
    }
    // Remap row 3 passes the bits through; the raw index is the word's own.
    k.step(0xC000 | 0x1);
    EXPECT_EQ(c.dirIndex, 1);
    EXPECT_EQ(c.rawDirIndex, 1);
    k.step(0x1);
    EXPECT_EQ(c.rawDirIndex, 1);
    EXPECT_EQ(c.dirIndex, 7);

    // The hold timer passes 250 once, keeps its value on the release step
    // and drops to 0 after.
    k.step(0);
    c.buttonHoldTicks = 247;
    k.step(0x100, 5);
    EXPECT_EQ(c.buttonHoldTicks, 252u);
    k.step(0x100, 5);
    EXPECT_EQ(c.buttonHoldTicks, 252u);
    k.step(0, 5);
    EXPECT_EQ(c.buttonHoldTicks, 252u);
    k.step(0, 5);
    EXPECT_EQ(c.buttonHoldTicks, 0u);
}

TEST(ControllerStep, PauseRequest)
{
    ControlWorld k;
    k.w.match.runFlags = 0x2000;
    Input_updateControllers(k.w); // cleared first, then the pause button sets it
    EXPECT_EQ(k.w.match.runFlags & 0x2000u, 0u);
    k.ctl().actionWord = 0x2000;
    Input_updateControllers(k.w);
    EXPECT_EQ(k.w.match.runFlags & 0x2000u, 0x2000u);

    // In the goal presentation with a human on both sides only the side the
    // goal went against may pause.
    k.w.match.phase = kPhaseGoalShow;
    k.w.teams[0].humanControllers = 1;
    k.w.match.ownGoalPlayer = -1;
    k.w.match.scorer = 3; // team 0 scored against team 1
    Input_updateControllers(k.w);
    EXPECT_EQ(k.w.match.runFlags & 0x2000u, 0u);
    k.w.match.scorer = 16;
    Input_updateControllers(k.w);
    EXPECT_EQ(k.w.match.runFlags & 0x2000u, 0x2000u);
}

TEST(ControllerStep, UnboundOrBadControllersStandStill)
{
    ControlWorld k;
    ControllerState& c = k.ctl();
    c.controlledPlayer = 0;
    c.actionWord = kLob;
    Input_updateControllers(k.w);
    EXPECT_EQ(c.buttons, 0u);
    c.controlledPlayer = 23; // the referee's row + 1
    Input_updateControllers(k.w);
    EXPECT_EQ(c.buttons, 0u);
    c.controlledPlayer = -4;
    Input_updateControllers(k.w);
    EXPECT_EQ(c.buttons, 0u);
    // Controller numbers outside 0..3 do nothing.
    Input_processController(k.w, 4, 1);
    Input_processController(k.w, -1, 1);
    Input_queueAction(k.w, 7, 2, -1);
    Input_dispatchAction(k.w, -2, 2, -1);
    Input_assignController(k.w, 4, 1, 0);
    Input_clearEdges(k.w, -1);
    EXPECT_EQ(Input_snap(k.w, 4 * 16), nullptr);
    EXPECT_EQ(Input_snap(k.w, -1), nullptr);
    EXPECT_EQ(Input_snap(k.w, 8 + 4), nullptr);
    EXPECT_EQ(Input_snap(k.w, 3 * 16 + 11), &k.w.controllers[3].queuedSnapshots[3]);
    EXPECT_EQ(&Input_snap(k.w, 2 * 16 + 5)->duration, &k.w.controllers[2].slots[5].duration);
}

TEST(ActionQueue, WaitsWhileTheClipIsBusyAndCarriesSnapshotZero)
{
    ControlWorld k;
    ControllerState& c = k.ctl();
    PlayerState& p = k.w.players[ControlWorld::kRow];
    k.placeBall(p.pos.x, 0, p.pos.z);
    k.w.ball.possessor = ControlWorld::kRow;
    p.animFlags = kClipBusy;
    p.flags = 0; // not free to act: a request would do nothing anyway
    c.context = 0;

    // A pass press (action 2) while the clip is busy waits.
    k.step(kPass);
    ASSERT_EQ(c.queueCount, 1);
    EXPECT_EQ(c.queuedActions[0], 2);
    EXPECT_EQ(c.queueOnce, 1);
    EXPECT_EQ(c.queuedSnapshots[0].gesture, 0);
    // Outside contexts 1 and 2 one action only until the queue empties.
    Input_queueAction(k.w, 0, 9, -1);
    EXPECT_EQ(c.queueCount, 1);
    c.context = 1;
    for (int n = 0; n < 5; ++n)
        Input_queueAction(k.w, 0, 0x100 + 40 + n, 0 * 16 + 1);
    EXPECT_EQ(c.queueCount, 4); // full: the rest dropped
    EXPECT_EQ(c.queuedActions[1], 40); // the low byte kept
    c.queuedSnapshots[2].duration = 99;

    // Busy: nothing changes.
    c.context = 0;
    k.step(kPass);
    EXPECT_EQ(c.queueCount, 4);
    // Free clip, holder, open play: the oldest comes out (the others move
    // down, the snapshots stay) and runs with snapshot 0.
    p.animFlags = 0;
    p.flags = 0x200;
    c.queuedSnapshots[0].duration = 20;
    k.step(0);
    EXPECT_EQ(c.queueCount, 3);
    EXPECT_EQ(c.queuedActions[0], 40);
    EXPECT_EQ(c.queuedSnapshots[2].duration, 99);
    EXPECT_EQ(p.stateId, 0x300); // action 2 requested a kick and he kicks
    // Not the holder: the queue empties.
    k.w.ball.possessor = -1;
    k.step(0);
    EXPECT_EQ(c.queueCount, 0);
    EXPECT_EQ(c.queueOnce, 0);
}

TEST(ActionQueue, CodesPastTheTablesRunNothing)
{
    ControlWorld k;
    PlayerState& p = k.w.players[ControlWorld::kRow];
    const PlayerState before = p;
    for (int code : {98, 200, 255, 1000, -1}) {
        Input_dispatchAction(k.w, 0, code, -1);
        Input_runAction(k.w, ControlWorld::kRow, code, -1);
    }
    EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
}

TEST(ControllerBinding, AssignInitAndGiveToNth)
{
    kicktest::KickWorld k;
    World& w = k.w;
    Input_initControllers(w);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(w.controllers[c].controllerNumber, c);
        for (GestureSlot const& s : w.controllers[c].slots)
            EXPECT_EQ(s.gesture, 255);
    }
    k.placeBall(0, 0, 2300);
    w.players[14].pos = {10, 0, 2310};
    Input_assignController(w, 0, 1, 0);
    EXPECT_EQ(w.controllers[0].controlledPlayer, 15);
    EXPECT_EQ(w.players[14].controller, 1);
    EXPECT_EQ(w.teams[1].humanControllers, 1);
    EXPECT_EQ(w.controllers[0].flags, 0x1Bu);
    EXPECT_EQ(w.match.runFlags & 0x8u, 0x8u);
    EXPECT_EQ(w.controllers[0].layout, 0);
    EXPECT_EQ(w.controllers[0].context, 0);

    // Again to no team: released.
    Input_assignController(w, 0, 2, 12);
    EXPECT_EQ(w.controllers[0].controlledPlayer, 0);
    EXPECT_EQ(w.players[14].controller, 0);
    EXPECT_EQ(w.teams[1].humanControllers, 0);
    EXPECT_EQ(w.controllers[0].scheme, 12);
    EXPECT_EQ(w.controllers[0].layout, 0); // a scheme past the layouts binds layout 0
    Input_assignController(w, 0, 1, 6);
    EXPECT_EQ(w.controllers[0].layout, 6);

    // Two controllers on team 1; the n-th (modulo the count) goes to row 20.
    w.players[18].pos = {2000, 0, -2000};
    w.controllers[1].controlledPlayer = 19;
    w.players[18].controller = 2;
    w.teams[1].humanControllers = 2;
    Input_giveControlToNth(w, 3, 20); // 3 % 2 = 1: controller 1
    EXPECT_EQ(w.players[20].controller, 2);
    EXPECT_EQ(w.controllers[1].controlledPlayer, 21);
    EXPECT_EQ(w.players[18].controller, 0);
    // Both controlled: they swap, with their move offsets.
    w.players[20].steerOffset = {5, 0, 6};
    Input_giveControlToNth(w, 0, 20);
    EXPECT_EQ(w.players[20].controller, 1);
    EXPECT_EQ(w.players[14].controller, 2);
    EXPECT_EQ(w.controllers[0].controlledPlayer, 21);
    EXPECT_EQ(w.controllers[1].controlledPlayer, 15);
    EXPECT_EQ(w.players[14].steerOffset.x, 5);
    EXPECT_EQ(w.players[14].steerOffset.z, 6);
}

TEST(ActionQueue, EveryTakenActionReadsSnapshotZero)
{
    ControlWorld k;
    ControllerState& c = k.ctl();
    PlayerState& p = k.w.players[ControlWorld::kRow];
    k.placeBall(p.pos.x, 0, p.pos.z);
    k.w.ball.possessor = ControlWorld::kRow;
    c.context = 1; // the skill contexts queue more than one
    c.slots[0].duration = 12; // 1.0
    Input_queueAction(k.w, 0, 1, 0);
    c.slots[0].duration = 40; // about 0.3
    Input_queueAction(k.w, 0, 1, 0);
    ASSERT_EQ(c.queueCount, 2);
    EXPECT_EQ(c.queuedSnapshots[1].duration, 40);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        p.onBallScratch[0] = 0;
        p.flags |= 0x200;
        k.w.ball.possessor = ControlWorld::kRow;
        k.step(0);
        EXPECT_EQ(p.onBallScratch[0], 0x10000); // the second one too: snapshot 0
    }
    EXPECT_EQ(c.queueCount, 0);
}

TEST(GestureSlot, EveryStateReachedByHeldWords)
{
    // Each prefix drives slot 0 (lob) into a state by held words, one tick a
    // step ('D' down, 'U' up, 'L' down for 12 ticks, 'C' a context change to
    // 3, which blocks the slot); then one more step.
    struct Case {
        const char* prefix;
        int state; // reached by the prefix
        bool down;
        int ticks;
        int gesture; // raised by the last step, -1 none
        int stateAfter, timerAfter;
    };
    const Case cases[] = {
        {"", 0, true, 1, 0, 1, 0},         {"", 0, false, 1, -1, 0, 1},
        {"D", 1, true, 1, -1, 1, 1},       {"D", 1, false, 1, 3, 3, 0},       {"D", 1, true, 12, 1, 2, 12},
        {"DL", 2, true, 1, -1, 2, 13},     {"DL", 2, false, 1, 2, 0, 0},
        {"DU", 3, true, 1, 7, 4, 0},       {"DU", 3, false, 1, -1, 3, 1},     {"DU", 3, false, 12, 4, 0, 0},
        {"DUD", 4, true, 1, -1, 4, 1},     {"DUD", 4, false, 1, 3, 5, 0},     {"DUD", 4, true, 12, 10, 9, 12},
        {"DUDU", 5, true, 1, 8, 6, 0},     {"DUDU", 5, false, 1, -1, 5, 1},   {"DUDU", 5, false, 12, 5, 0, 0},
        {"DUDUD", 6, true, 1, -1, 6, 1},   {"DUDUD", 6, false, 1, 6, 7, 0},   {"DUDUD", 6, true, 12, 11, 10, 12},
        {"DUDUDU", 7, true, 1, 9, 8, 0},   {"DUDUDU", 7, false, 1, -1, 7, 1}, {"DUDUDU", 7, false, 12, -1, 0, 0},
        {"DUDUDUD", 8, true, 1, -1, 8, 1}, {"DUDUDUD", 8, false, 1, 6, 7, 0}, {"DUDUDUD", 8, true, 12, 12, 11, 12},
        {"DUDL", 9, true, 1, -1, 9, 13},   {"DUDL", 9, false, 1, 13, 0, 0},
        {"DUDUDL", 10, true, 1, -1, 10, 13}, {"DUDUDL", 10, false, 1, 14, 0, 0},
        {"DUDUDUDL", 11, true, 1, -1, 11, 13}, {"DUDUDUDL", 11, false, 1, 15, 0, 0},
        {"DLC", 12, true, 1, -1, 12, 13},  {"DLC", 12, false, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prefix << (c.down ? " down " : " up ") << c.ticks);
        ControlWorld k;
        GestureSlot const& s = k.ctl().slots[0];
        for (const char* q = c.prefix; *q != '\0'; ++q) {
            if (*q == 'C')
                Input_setGestureContext(k.w, 0, 3);
            else
                Input_buttonGesture(k.w, 0, *q == 'L' ? 12 : 1, *q == 'U' ? 0u : kLob, nullptr);
        }
        ASSERT_EQ(s.state, c.state);
        int source = -1;
        Input_buttonGesture(k.w, 0, c.ticks, c.down ? kLob : 0u, &source);
        EXPECT_EQ(source >= 0 ? s.gesture : -1, c.gesture);
        EXPECT_EQ(s.state, c.stateAfter);
        EXPECT_EQ(s.timer, c.timerAfter);
    }
}
