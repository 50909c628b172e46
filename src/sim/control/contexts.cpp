// Context selection: once per step and controller, which of the fourteen
// button contexts applies to the controlled player.
#include "sim/ball/ball.hpp"
#include "sim/control/control_words.hpp"
#include "sim/control/input.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace control;

namespace {

// kExtraA and kExtraB lie inside kTacticBits, but tacticKeys maps neither to a code; scheme 1 uses
// them for actions 42 to 44 instead.
constexpr uint32_t kLobButton = 0x10;
constexpr uint32_t kSkill1 = 0x400;
constexpr uint32_t kSkill2 = 0x800;
constexpr uint32_t kMenuSeen = 0x20000;
constexpr uint32_t kTacticBits = 0x3FC0000;
constexpr uint32_t kExtraA = 0x400000;
constexpr uint32_t kExtraB = 0x800000;
constexpr int kSkillMode = 0x20000;

// Values passed to Input_setGestureContext; kNone clears the controller's context, and the others
// select a row of the gesture tables.
enum Context : int {
    kNone = -1,
    kOnBall = 0,
    kSkillSet1 = 1,
    kSkillSet2 = 2,
    kTactics = 3,
    kHighBall = 4,
    kDefending = 5,
    kFirstTime = 6,
    kLooseBall = 7,
    kSetPieceChoice = 8,
    kReceiverChoice = 9,
    kDecided = 10,
    kSetPieceAim = 11,
    kKeeperRelease = 12,
    kPenaltyTaker = 13,
};

// Built once per call. H is the possessor at entry, and skill is filled in by the skill-button
// step before situation() runs.
struct Selector {
    World& w;
    int player;
    int c;
    PlayerState& p;
    ControllerState& ctl;
    int team;
    int E;
    int H;
    bool open;
    int lobBias;
    int skill = 0;

    // The match's result, not the last period's outcome word: that holds 14
    // (play the next period) from the first half on, and reading it as a
    // result would leave the human only the decided buttons for the rest
    // of the match, his shoot-out kick included.
    bool decided() const { return (w.match.status & 0x10u) != 0; }
    // S tests the states 0x185 and 0x189, the first being the one Input_runAction sets for a new
    // penalty taker. K tests state 0x201, and A the armed set-piece word.
    bool S() const { return p.stateId == 0x185 || p.stateId == 0x189; }
    bool K() const { return p.stateId == 0x201; }
    bool A() const { return setPieceArmed(w) != 0; }
    bool teamMate(int row) const { return validPlayer(row) && row / kTeamPlayers == team; }
    bool opponent(int row) const { return validPlayer(row) && row / kTeamPlayers != team; }

    void set(int context) { Input_setGestureContext(w, c, context); }
    // Also runs pickOffBall from the given point with the lob bias computed at entry.
    void setAndPick(int context, Vec3 const& from)
    {
        set(context);
        pickOffBall(w, player, from, lobBias);
    }

    // Outside open play with the set piece armed, for the given holder.
    void ruleR(int holder)
    {
        // A team-mate holder gives set-piece choice at stages 2 and 3 and aim otherwise; an
        // opponent holder gives defending. In both of the latter cases S and K override it.
        int x = kDefending;
        if (teamMate(holder)) {
            const int stage = setPieceStage(w);
            if (stage == 2 || stage == 3) {
                set(kSetPieceChoice);
                return;
            }
            x = kSetPieceAim;
        }
        set(S() ? kPenaltyTaker : K() ? kKeeperRelease : x);
    }

    void ruleO(int holder)
    {
        // Without an armed set piece, S clears the context, K gives keeper release and everyone
        // else defends.
        if (A())
            ruleR(holder);
        else
            set(S() ? kNone : K() ? kKeeperRelease : kDefending);
    }

    void ruleH()
    {
        if (decided())
            set(kDecided);
        else if (A() && H >= 0)
            ruleR(H);
        else
            setAndPick(kKeeperRelease, w.ball.pos);
    }

    void ruleI()
    {
        // The order matters: a decided match beats everything, and play outside open play goes to
        // ruleO before any state test.
        if (decided())
            return set(kDecided);
        if (!open)
            return ruleO(H);
        if (S())
            return set(A() ? kPenaltyTaker : kNone);
        if (K())
            return setAndPick(kKeeperRelease, w.ball.pos);
        if (H == player) {
            // Skill contexts need both the player's skill-mode flag and controller flag 0x2;
            // otherwise the holder gets the on-ball context.
            if ((p.flags & kSkillMode) != 0 && (ctl.flags & 0x2u) != 0)
                return set(skill == 1 ? kSkillSet1 : kSkillSet2);
            setAndPick(kOnBall, w.ball.pos);
            if (ctl.scheme == 1) {
                if ((ctl.pressedEdges & kExtraA) != 0)
                    Input_dispatchAction(w, c, 42, -1);
                else if ((ctl.pressedEdges & kExtraB) != 0)
                    Input_dispatchAction(w, c, 43, -1);
            }
            return;
        }
        if (opponent(H))
            return set(kDefending);
        BallState const& b = w.ball;
        // Takes the higher of the ball's height and its next apex; e.g. y 40 rising to an apex of
        // 120 counts as a high ball.
        const int height = b.pos.y > b.nextApexHeight ? b.pos.y : b.nextApexHeight;
        if (height < 85 || (p.stateId == 0x304 && clipBusy(w, player))) {
            TeamState const& t = w.teams[static_cast<size_t>(team)];
            if (t.designatedReceiver == player || words::pendingReceiver(w) == player ||
                p.stateId == 0x307 || p.stateId == 0x30B)
                return setAndPick(kFirstTime, b.landingPoint);
            if (t.receiver == player) {
                set(kReceiverChoice);
                if (ctl.scheme == 1 && (ctl.pressedEdges & (kExtraA | kExtraB)) != 0)
                    Input_dispatchAction(w, c, 44, -1);
                return;
            }
            // A player who kicked the ball within 20 path ticks gets no context, unless he is past
            // the third line and inside a box-sized zone (|x| < boxHalfWidth, |z| > halfLength -
            // boxDepth); there he gets the loose-ball context.
            if (b.lastKicker == player && b.pathAge <= 20) {
                Pitch const& pitch = w.pitch;
                const int ax = p.pos.x < 0 ? -p.pos.x : p.pos.x;
                const int az = p.pos.z < 0 ? -p.pos.z : p.pos.z;
                const bool ownSide = (p.pos.z + words::thirdLine(w, E) >= 0 ? 1 : 0) == E;
                if (ownSide || ax >= pitch.boxHalfWidth || az <= pitch.halfLength - pitch.boxDepth)
                    return set(kNone);
            }
            return set(kLooseBall);
        }
        set(kHighBall);
    }

    // Penalty and shoot-out kicks.
    void penalty()
    {
        // Outfield players follow the normal rules; keepers of the team not taking the restart get
        // no context.
        if (p.slot != 0) {
            if (K())
                return ruleH();
            if (H != player)
                return ruleI();
            if (decided())
                return set(kDecided);
            if (A())
                return ruleR(player);
            return set(S() ? kNone : kDefending);
        }
        if (team != w.match.restartTeam)
            return set(kNone);
        if (K())
            return ruleH();
        if (H != player || (w.ball.ballFlags & 0x20u) == 0)
            return ruleI();
        set(kNone);
    }

    void situation()
    {
        // States 0x180, 0x181 and 0x18A, or an armed kick, take all buttons away.
        if (p.stateId == 0x180 || p.stateId == 0x181 || p.stateId == 0x18A || (p.kick.kickFlags & kKickArmed) != 0)
            return set(kNone);
        const int phase = w.match.phase;
        if (phase == kPhasePenalty || phase == kPhaseShootoutKick)
            return penalty();
        // An outfield state keeper holding the ball in hand gets no buttons.
        if (p.slot == 0 && !K() && H == player && (w.ball.ballFlags & 0x20u) != 0)
            return set(kNone);
        if (phase > 19)
            return decided() ? set(kDecided) : ruleO(H);
        if (phase == 10 || phase == 13 || phase == 19)
            return set(kDecided);
        ruleI();
    }
};

} // namespace

// ticks and held are unused. Each controller's step runs this before the gesture slots are
// stepped, so the context set here picks the action table for the same step.
void Input_selectContext(World& w, int player, int /*ticks*/, uint32_t /*held*/)
{
    if (!validPlayer(player))
        return;
    PlayerState& p = w.players[static_cast<size_t>(player)];
    const int c = p.controller - 1;
    if (!validController(c))
        return;
    ControllerState& ctl = w.controllers[static_cast<size_t>(c)];
    const int team = player / kTeamPlayers;
    const bool open = w.match.phase == kPhaseOpenPlay;
    const uint32_t B = ctl.buttons;
    const uint32_t P = ctl.pressedEdges;
    int lobBias = 0;
    if ((B & kLobButton) != 0)
        lobBias = Player_inShootingZone(w, player) && (ctl.flags & 0x8u) != 0 ? 4 : 1;
    Selector s{w, player, c, p, ctl, team, w.teams[static_cast<size_t>(team)].direction, w.ball.possessor,
               open, lobBias};

    auto tacticKeys = [&] {
        if (!open || ctl.scheme != 1 || (P & kTacticBits) == 0)
            return;
        // With several tactic edges at once the first match wins, in the order 0x40000, 0x80000,
        // 0x100000, 0x200000.
        const int code = (P & 0x40000) ? 72 : (P & 0x80000) ? 71 : (P & 0x100000) ? 70 : (P & 0x200000) ? 73 : 0;
        if (code != 0)
            Input_runAction(w, player, code, -1);
    };
    const int keeper = Team_findKeeper(w, team);
    int32_t& request = w.shared.keeperShared[static_cast<size_t>(team)].humanRequest;

    // Steps 3 (tactic keys), 4 (tactics context) and 5 (keeper call).
    enum class Next { TacticKeys, Tactics, KeeperCall } next = Next::TacticKeys;
    // The menu edge only changes the formation; the skill step is skipped, and the tactic keys and
    // keeper call still run.
    if ((P & kMenuSeen) != 0) {
        Input_runAction(w, player, 69, -1);
    } else {
        const bool s1 = (B & kSkill1) != 0;
        const bool s2 = (B & kSkill2) != 0;
        // Both skill buttons give the tactics context in open play outside a shoot-out, and also
        // drop this controller's keeper request.
        if (s1 && s2) {
            p.flags &= ~kSkillMode;
            tacticKeys();
            next = Next::Tactics;
        } else if (s1 != s2 && player == s.H) {
            if (open) {
                p.flags |= kSkillMode;
                s.skill = s1 ? 1 : 2;
            } else {
                p.flags &= ~kSkillMode;
                next = Next::KeeperCall;
            }
        } else {
            p.flags &= ~kSkillMode;
            s.skill = 0;
        }
    }
    if (next == Next::Tactics) {
        if (keeper >= 0 && request == p.controller)
            request = 0;
        if (open && w.match.periodKind != kPeriodShootout)
            return s.setAndPick(kTactics, w.ball.pos);
        return s.situation();
    }
    if (next == Next::TacticKeys)
        tacticKeys();
    if ((B & kSkill2) != 0) {
        // Holding skill2 with the ball loose or with an opponent claims the team's keeper for this
        // controller, if the team has one and no other claim stands. The claim stores the
        // one-based controller and leaves the player no context this step.
        if ((s.H < 0 || s.opponent(s.H)) && keeper >= 0 && request == 0) {
            request = p.controller;
            return s.set(kNone);
        }
    } else if (request == p.controller) {
        request = 0;
    }
    s.situation();
}

} // namespace vd26::sim
