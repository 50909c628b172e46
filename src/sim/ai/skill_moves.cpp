// Skill moves: the table of the match's skill clips with their contacts,
// and the state that walks the player to where the clip's touch meets the
// ball, draws whether the move beats a tackle and plays it.
#include <algorithm>

#include "sim/ai/action_detail.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/motion.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

namespace {

// Only each row's animation id and its last field are set here. SkillMoves_build copies every row,
// resolves the id and fills in the contact fields, so this table itself is never written.
constexpr SkillMoveRow kSkillMoves[10] = {
    {427, 0, 0, 0, 0, 0, 7}, {425, 0, 0, 0, 0, 0, 7}, {429, 0, 0, 0, 0, 0, 5}, {439, 0, 0, 0, 0, 0, 7},
    {428, 0, 0, 0, 0, 0, 7}, {426, 0, 0, 0, 0, 0, 7}, {430, 0, 0, 0, 0, 0, 5}, {438, 0, 0, 0, 0, 0, 7},
    {431, 0, 0, 0, 0, 0, 3}, {432, 0, 0, 0, 0, 0, 3},
};
// Base odds for the tackle draw in State30D, picked by the team's staminaLevel clamped to 0..2.
constexpr int kSkillOdds[3] = {0, 7, 18};
constexpr uint32_t kRunSkillBeatsTackle = 0x10000;

} // namespace

// Fills w.shared.skillMoves[0..9] in table order. The two Anim_contactInfo calls differ in one
// argument (1, then 0). The first call's return is stored as firstContactTick; the second call's
// return is dropped, and only its distance and yaw are kept.
void SkillMoves_build(World& w)
{
    for (int i = 0; i < 10; ++i) {
        SkillMoveRow r = kSkillMoves[i];
        r.sequence = Anim_resolveId(w, r.sequence);
        r.firstContactTick = Anim_contactInfo(w, r.sequence, 0, 1, kAnimAtMark0, 1, &r.firstContactDist,
                                              &r.firstContactYaw);
        Anim_contactInfo(w, r.sequence, 0, 0, kAnimAtMark0, 1, &r.secondContactDist, &r.secondContactYaw);
        w.shared.skillMoves[i] = r;
    }
}

// Runs each tick while the player is in this state, and only while he holds the ball in open play.
// Sub-step 0 repeats until he is near the contact spot, then draws the tackle result, starts the
// clip and advances. Later ticks wait for animation flag 0x2 and then hand over to state 0x308.
void State30D(World& w, int row)
{
    PlayerState& p = w.players[row];
    if (w.ball.possessor != row || w.match.phase != kPhaseOpenPlay) {
        Player_dropBallAndReset(w, row);
        return;
    }
    p.moveFlags |= 0x1;
    p.moveFlagsHigh = p.moveFlags >> 16;
    if (p.subStep == 0) {
        const int a = Player_inputAimAngle(w, row);
        const int s = Anim_resolveId(w, p.dribbleWord & 0xFFFF);
        // The high half keeps the aim angle and the low half the resolved clip id, replacing the
        // id that was there on entry.
        p.dribbleWord = static_cast<int32_t>((static_cast<uint32_t>(a) << 16) | (static_cast<uint32_t>(s) & 0xFFFF));
        int d = 0;
        int y = 0;
        const int k = Anim_contactInfo(w, s, 0, 0, kAnimAtMark0, 1, &d, &y);
        Vec3 P = w.ball.pos;
        Ball_predictPos(w, k, true, &P);
        // The standing spot is d away from where the ball will be at contact tick k, along a + y
        // turned by 512, which is half of the 1024-step turn.
        const Vec3 S = geom::along(P, d, a + y + 512);
        const OctDist V = Math_vecTo(p.pos, S);
        // The allowance grows with the contact time: k = 10 allows 96. Any farther and he sprints
        // toward the spot and stays in sub-step 0, so the draw and the clip wait until he arrives.
        if (6 * k + 36 < V.dist) {
            Player_moveToward_4BE804(w, row, S);
            Motion_setTargetAlt(w, row, S);
            p.flags &= ~0x20;
            Player_requestSprint(w, row);
            p.speedCap = p.sprintSpeed;
            return;
        }
        p.flags |= 0x20;
        const int c = w.match.skillMoveCount;
        const int o = kSkillOdds[std::clamp(w.teams[p.team & 1].staminaLevel, 0, 2)];
        const uint32_t r = Rng_step(w.rng);
        w.match.skillMoveCount = c + 1;
        // The counter is bumped before the test, and each earlier skill move adds 4 to the side to
        // beat. Example: stamina level 1 gives 7, and two earlier moves add 8, for 15. With r & 15
        // = 5 and attribute 12 the other side is 17, so the move beats a tackle.
        if (o + 4 * c < static_cast<int>(r & 15) + Player_attr(w, row, 43))
            w.match.runFlags |= kRunSkillBeatsTackle;
        else
            w.match.runFlags &= ~kRunSkillBeatsTackle;
        Anim_start(w, row, s, 0, a);
        Player_skillMoveBall(w, Player_animId(w, row), a, row);
        // The drift spreads the remaining offset V over the k ticks to contact.
        Anim_setDrift(w, row, V.dx, V.dz, k);
        if (action::holdsBall(w, row))
            w.ball.pendingKicker = row;
        action::nextStep(p, 1);
    }
    // Until flag 0x2 appears he keeps steering at the live ball position.
    if ((p.animFlags & 0x2) == 0) {
        Motion_setTargetAlt(w, row, w.ball.pos);
        return;
    }
    w.match.skillMoveRow = row;
    Player_requestSprint(w, row);
    Player_setState(w, row, 0x308, 0, 0, false, true);
}

} // namespace vd26::sim
