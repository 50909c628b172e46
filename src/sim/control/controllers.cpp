// The four human controllers: binding to a team and a player, the per-step
// processing of the action word into buttons, edges, direction and hold
// timer, the gesture slots, the action queue and handing a controller on.
#include <cstddef>
#include <cstring>

#include "sim/control/control_words.hpp"
#include "sim/control/input.hpp"
#include "sim/control/input_tables.hpp"
#include "sim/ball/ball.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/team/team.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace control;

namespace {

// A slot gesture of 255 means no gesture yet.
constexpr int kGestureNone = 255;
// A timer at or below 11 ticks counts as a short press or a gap short enough for a further tap.
constexpr int kShortTicks = 11;
// A blocked slot ignores its button until it is released, so a context change cannot fire a press
// that was already held.
constexpr int kStateBlocked = 12;
constexpr uint32_t kMenuBit = 0x1000;
constexpr uint32_t kMenuSeen = 0x20000;
constexpr uint32_t kPauseBit = 0x2000;
// Run flag set when an allowed pause press is seen; Input_updateControllers clears it at the start
// of each frame.
constexpr uint32_t kRunPause = 0x2000;
// Sets bits 0, 1, 3 and 4 of the low six flag bits on assignment, clearing bits 2 and 5.
constexpr uint32_t kAssignedFlags = 0x1B;
constexpr uint32_t kHoldCap = 250;

// A snapshot is bytes 12..23 of a slot; the source table hands both out as
// one record.
static_assert(offsetof(GestureSlot, gesture) == 12 && offsetof(GestureSnapshot, gesture) == 0);
static_assert(offsetof(GestureSlot, tapCountAtEvent) - offsetof(GestureSlot, gesture) ==
              offsetof(GestureSnapshot, tapCountAtEvent));

int boundLayout(int layout)
{
    return layout >= 0 && layout < kLayouts ? layout : 0;
}

void resetSlots(ControllerState& c)
{
    for (GestureSlot& s : c.slots) {
        s = GestureSlot{};
        s.gesture = kGestureNone;
    }
}

// What the pause button may do in the goal presentation when both teams
// have a human: only the side the goal went against may stop it.
bool mayPause(World const& w, int player)
{
    MatchState const& m = w.match;
    const int team = player / kTeamPlayers;
    if (m.phase != kPhaseGoalShow || w.teams[1 - team].humanControllers <= 0)
        return true;
    const int first = m.ownGoalPlayer;
    const int second = m.scorer;
    if (first >= 0)
        return validPlayer(first) && first / kTeamPlayers != team;
    return validPlayer(second) && second / kTeamPlayers == team;
}

// One state rule of a gesture slot; returns the gesture raised or -1.
// keep stores the timer in `duration`; wait stores nothing.
int stepSlot(GestureSlot& s, int t, bool down)
{
    const bool shortPress = t <= kShortTicks;
    auto keep = [&] { s.duration = t; return -1; };
    auto clear = [&] { s.state = s.timer = s.tapCount = 0; };
    auto to = [&](int state, bool restart) {
        s.state = state;
        if (restart)
            s.timer = 0;
    };
    auto tap = [&](int g, int state) {
        to(state, true);
        s.tapCount += 1;
        return g;
    };
    // Only the low byte selects the rule; the timer keeps running from the press through states 1
    // to 2 and 4, 6 and 8 to 9, 10 and 11, because those moves do not restart it.
    switch (s.state & 0xFF) {
    case 0:
        if (!down)
            return keep();
        to(1, true);
        return 0;
    case 1:
        if (!shortPress) {
            to(2, false);
            return 1;
        }
        return down ? keep() : tap(3, 3);
    case 2:
        if (down)
            return keep();
        clear();
        return 2;
    case 3:
    case 5:
    case 7: {
        const int state = s.state & 0xFF;
        if (shortPress) {
            if (!down)
                return -1;
            to(state + 1, true);
            return state == 3 ? 7 : state == 5 ? 8 : 9;
        }
        clear();
        return state == 3 ? 4 : state == 5 ? 5 : -1;
    }
    case 4:
    case 6:
    case 8: {
        const int state = s.state & 0xFF;
        if (!shortPress) {
            to(state == 4 ? 9 : state == 6 ? 10 : 11, false);
            return state == 4 ? 10 : state == 6 ? 11 : 12;
        }
        if (down)
            return keep();
        return state == 4 ? tap(3, 5) : tap(6, 7);
    }
    case 9:
    case 10:
    case 11: {
        const int state = s.state & 0xFF;
        if (down)
            return keep();
        clear();
        return state + 4;
    }
    case kStateBlocked:
        if (!down)
            clear();
        return -1;
    default:
        return -1;
    }
}

} // namespace

void Input_initControllers(World& w)
{
    for (int c = 0; c < kControllerCount; ++c) {
        ControllerState& s = w.controllers[static_cast<size_t>(c)];
        // Every controller starts with no player (controlledPlayer 0) and empty gesture slots.
        s = ControllerState{};
        s.controllerNumber = c;
        for (GestureSlot& slot : s.slots)
            slot.gesture = kGestureNone;
    }
}

void Input_assignController(World& w, int controller, int team, int scheme)
{
    if (!validController(controller))
        return;
    ControllerState& c = w.controllers[static_cast<size_t>(controller)];
    c.scheme = scheme;
    c.flags = (c.flags & ~0x3Fu) | kAssignedFlags;
    // An existing binding is undone first, so the team's human count stays correct when a
    // controller is reassigned.
    if (c.controlledPlayer != 0) {
        const int row = c.controlledPlayer - 1;
        if (validPlayer(row)) {
            w.teams[static_cast<size_t>(row / kTeamPlayers)].humanControllers -= 1;
            w.players[static_cast<size_t>(row)].controller = 0;
        }
        c.controlledPlayer = 0;
    }
    // Any team other than 0 or 1 leaves the controller unbound. Otherwise it takes the player
    // Team_nearestPlayer_4522B0 returns for the ball, stored one-based on both sides of the link.
    if (team == 0 || team == 1) {
        const int row = Team_nearestPlayer_4522B0(w, w.ball.pos, team, 255);
        if (validPlayer(row)) {
            w.teams[static_cast<size_t>(team)].humanControllers += 1;
            w.players[static_cast<size_t>(row)].controller = controller + 1;
            c.controlledPlayer = row + 1;
        }
        Team_initMatch(w, team);
    }
    w.match.runFlags |= 0x8u;
    w.match.foulWord[3] = 0;
    w.match.foulWord[4] = 0;
    // The scheme doubles as the gesture layout, and the context restarts at 0.
    Input_bindGestureTables(w, controller, 0, scheme);
}

void Input_bindGestureTables(World& w, int c, int context, int layout)
{
    if (!validController(c))
        return;
    ControllerState& s = w.controllers[static_cast<size_t>(c)];
    s.layout = boundLayout(layout);
    s.context = context >= 0 && context < kContexts ? context : -1;
    resetSlots(s);
}

void Input_setGestureContext(World& w, int c, int context)
{
    if (!validController(c) || context >= kContexts)
        return;
    ControllerState& s = w.controllers[static_cast<size_t>(c)];
    if (context < 0) {
        s.context = -1;
        return;
    }
    // Coming from no context, all slots are blocked, so buttons already down cannot fire in the
    // new one.
    if (s.context < 0 || s.context >= kContexts) {
        s.context = context;
        for (GestureSlot& slot : s.slots)
            slot.state = kStateBlocked;
        return;
    }
    if (context == s.context)
        return;
    // kCtxKeep[old][new] keeps slot k running when bit k is set, and 255 keeps every slot; e.g.
    // 0x05 keeps slots 0 and 2 and blocks the rest.
    const uint8_t keep = kCtxKeep[static_cast<size_t>(s.context)][static_cast<size_t>(context)];
    s.context = context;
    if (keep == 255)
        return;
    for (int k = 0; k < kSlots; ++k)
        if ((keep & (1u << k)) == 0)
            s.slots[k].state = kStateBlocked;
}

void Input_clearEdges(World& w, int c)
{
    if (!validController(c))
        return;
    ControllerState& s = w.controllers[static_cast<size_t>(c)];
    // Zeroes the edge words so actions reading them this step see no press or release.
    s.reserved68 = 0;
    s.pressedEdges = 0;
    s.releasedEdges = 0;
    s.reserved80 = 0;
}

GestureSnapshot* Input_snap(World& w, int source)
{
    if (source < 0)
        return nullptr;
    // A source packs controller * 16 + slot; e.g. 0x23 is controller 2, slot 3. Slot numbers from
    // kSlots to kSlots + 3 name the four queued snapshots instead.
    const int c = source >> 4;
    const int k = source & 15;
    if (!validController(c))
        return nullptr;
    ControllerState& s = w.controllers[static_cast<size_t>(c)];
    if (k < kSlots)
        return reinterpret_cast<GestureSnapshot*>(&s.slots[k].gesture);
    const int n = k - kSlots;
    return n < 4 ? &s.queuedSnapshots[n] : nullptr;
}

uint32_t Input_readPadBits(uint32_t word)
{
    // A menu press becomes the kMenuSeen bit, e.g. 0x1001 becomes 0x20001.
    if ((word & kMenuBit) == 0)
        return word;
    return (word & ~(kMenuBit | kMenuSeen)) | kMenuSeen;
}

int Input_dirToVector(uint32_t word, int* x, int* z)
{
    // Only the low four bits, the direction, select the vector.
    const int index = kDirIndex[word & 0xF];
    if (x != nullptr)
        *x = kDirX[static_cast<size_t>(index)];
    if (z != nullptr)
        *z = kDirZ[static_cast<size_t>(index)];
    return index;
}

int Input_buttonGesture(World& w, int c, int ticks, uint32_t held, int* source)
{
    if (!validController(c))
        return 0;
    ControllerState& s = w.controllers[static_cast<size_t>(c)];
    if (s.context < 0 || s.context >= kContexts)
        return 0;
    const int layout = boundLayout(s.layout);
    const int row = kCtxTable[static_cast<size_t>(layout)][static_cast<size_t>(s.context)];
    // Slots are scanned in order and the first one raising a gesture ends the scan, so later slots
    // get no ticks added on that step.
    for (int k = 0; k < kSlots; ++k) {
        GestureSlot& slot = s.slots[k];
        const uint32_t mask = kButtonMask[static_cast<size_t>(layout)][static_cast<size_t>(k)];
        const int t = static_cast<int>(static_cast<uint32_t>(slot.timer) + static_cast<uint32_t>(ticks));
        slot.timer = t;
        // Every bit of the slot's mask must be held, so a chord slot stays up until all of its
        // buttons are down.
        const int g = stepSlot(slot, t, (held & mask) == mask);
        if (g < 0)
            continue;
        slot.duration = t;
        slot.tapCountAtEvent = slot.tapCount;
        slot.gesture = g;
        // The action comes from the context's row, the gesture and the slot; the source lets
        // Input_snap find the slot's duration later.
        s.lastGestureAction = kActionTable[static_cast<size_t>(row)][static_cast<size_t>(g)][static_cast<size_t>(k)];
        if (source != nullptr)
            *source = c * 16 + k;
        return s.lastGestureAction;
    }
    s.lastGestureAction = 0;
    return 0;
}

void Input_queueAction(World& w, int c, int action, int source)
{
    if (!validController(c))
        return;
    ControllerState& s = w.controllers[static_cast<size_t>(c)];
    // Outside the two skill contexts only one action may be queued until the queue empties, since
    // Input_processController clears queueOnce then.
    if (s.context != 1 && s.context != 2) {
        if (s.queueOnce != 0)
            return;
        s.queueOnce = 1;
    }
    const int n = s.queueCount;
    // A full queue of four drops the action.
    if (n < 0 || n > 3)
        return;
    // The snapshot is copied, so a later change to the slot does not alter the queued press.
    if (GestureSnapshot const* snap = Input_snap(w, source))
        s.queuedSnapshots[n] = *snap;
    s.queuedActions[n] = action & 0xFF;
    s.queueCount = n + 1;
}

void Input_giveControlToNth(World& w, int n, int player)
{
    if (!validPlayer(player))
        return;
    const int team = player / kTeamPlayers;
    const int count = w.teams[static_cast<size_t>(team)].humanControllers;
    if (count <= 0)
        return;
    // n wraps over the team's human controllers, which are counted in controller order; e.g. with
    // two controllers n 3 picks the second.
    n %= count;
    int chosen = -1;
    for (int c = 0; c < kControllerCount && chosen < 0; ++c) {
        const int row = w.controllers[static_cast<size_t>(c)].controlledPlayer - 1;
        if (!validPlayer(row) || row / kTeamPlayers != team)
            continue;
        if (n <= 0)
            chosen = c;
        --n;
    }
    if (chosen < 0)
        return;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    if (p.controller == chosen + 1)
        return;
    ControllerState& cc = w.controllers[static_cast<size_t>(chosen)];
    // An uncontrolled player takes the chosen controller over from its current player.
    if (p.controller == 0) {
        Player_transferControl(w, cc.controlledPlayer - 1, player);
        return;
    }
    // Otherwise the two players swap controllers, with both back-links and their steer offsets.
    const int other = cc.controlledPlayer - 1;
    if (!validPlayer(other) || w.players[static_cast<size_t>(other)].controller == 0)
        return;
    PlayerState& q = w.players[static_cast<size_t>(other)];
    const int mine = p.controller;
    p.controller = q.controller;
    q.controller = mine;
    if (validController(p.controller - 1))
        w.controllers[static_cast<size_t>(p.controller - 1)].controlledPlayer = player + 1;
    if (validController(q.controller - 1))
        w.controllers[static_cast<size_t>(q.controller - 1)].controlledPlayer = other + 1;
    std::swap(p.steerOffset.x, q.steerOffset.x);
    std::swap(p.steerOffset.z, q.steerOffset.z);
}

void Input_processController(World& w, int c, int ticks)
{
    if (!validController(c))
        return;
    ControllerState& s = w.controllers[static_cast<size_t>(c)];
    const int player = s.controlledPlayer - 1;
    if (!validPlayer(player))
        return;

    const uint32_t word = Input_readPadBits(s.actionWord);
    s.rawButtons = word;
    // Button bits are kept as read; bits 14 and 15 choose a kDirRemap row for the direction
    // nibble.
    const uint32_t now = (word & kButtonBits) | kDirRemap[(word >> 14) & 3][word & 0xF];
    const uint32_t old = s.buttons;
    const uint32_t held = now & kButtonBits;
    // pressed holds bits that went down this step and released bits that went up, both from the
    // previous buttons word.
    const uint32_t pressed = (now ^ old) & kButtonBits & now;
    const uint32_t released = (now ^ old) & kButtonBits & old;

    if ((now & kPauseBit) != 0 && mayPause(w, player))
        w.match.runFlags |= kRunPause;

    s.buttons = now;
    s.pressedEdges = pressed;
    s.releasedEdges = released;

    // The last addition may carry the timer past the cap; it stops there.
    if (held != 0) {
        if (s.buttonHoldTicks < kHoldCap)
            s.buttonHoldTicks += static_cast<uint32_t>(ticks);
    } else if (released == 0) {
        s.buttonHoldTicks = 0;
    }

    s.dirIndex = Input_dirToVector(now, &s.dirX, &s.dirZ);
    s.rawDirIndex = Input_dirToVector(word, &s.rawDirX, &s.rawDirZ);

    // Context selection must come before the gesture step, because it chooses the action table and
    // may run actions or hand control on.
    Input_selectContext(w, player, ticks, held);

    int source = -1;
    int action = Input_buttonGesture(w, c, ticks, held, &source);

    // The context step may have handed the controller on.
    const int row = s.controlledPlayer - 1;
    // The queue replays only while the controlled player holds the ball in open play. Losing the
    // ball or leaving open play drops it, and a busy clip keeps it waiting.
    if (s.queueCount != 0) {
        if (!validPlayer(row) || w.ball.possessor != row || w.match.phase != kPhaseOpenPlay) {
            s.queueCount = 0;
            s.queueOnce = 0;
        } else if (clipBusy(w, row)) {
            // The holder's clip is still running: the queue waits.
        } else {
            // The front action runs, and this step's fresh action goes onto the back so it runs
            // after the queued ones.
            const int taken = s.queuedActions[0];
            const int count = s.queueCount > 4 ? 4 : s.queueCount < 1 ? 1 : s.queueCount;
            for (int i = 1; i < count; ++i)
                s.queuedActions[i - 1] = s.queuedActions[i];
            s.queueCount = count - 1;
            if (action != 0)
                Input_queueAction(w, c, action, source);
            action = taken;
            source = c * 16 + 8;
        }
    } else {
        s.queueOnce = 0;
    }
    Input_dispatchAction(w, c, action, source);
}

void Input_dispatchAction(World& w, int c, int action, int source)
{
    if (!validController(c) || action <= 0)
        return;
    ControllerState const& s = w.controllers[static_cast<size_t>(c)];
    const int player = s.controlledPlayer - 1;
    if (!validPlayer(player))
        return;
    // The queue keeps the low byte: a code past the table runs nothing.
    if (action >= kActions)
        return;
    // Only actions marked both queueable and allowed wait for a busy clip; all others run at once.
    if (kActionQueueable[static_cast<size_t>(action)] != 0 && clipBusy(w, player) &&
        kActionQueueAllowed[static_cast<size_t>(action)] != 0)
        Input_queueAction(w, c, action, source);
    else
        Input_runAction(w, player, action, source);
}

void Input_updateControllers(World& w)
{
    // The pause flag is rebuilt every frame from any controller that presses pause, and only bound
    // controllers are processed.
    w.match.runFlags &= ~kRunPause;
    for (int c = 0; c < kControllerCount; ++c)
        if (w.controllers[static_cast<size_t>(c)].controlledPlayer != 0)
            Input_processController(w, c, w.timing.ticksThisFrame);
}

} // namespace vd26::sim
