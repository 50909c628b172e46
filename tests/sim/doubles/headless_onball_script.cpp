// The on-ball script: both teams scattered over the pitch by a fixed
// sequence, then, step by step, a holder's passes and shots scored, his
// on-ball choice made, and a receive and a dribble tick run, so that the
// decision arithmetic and its draws can be compared between builds.
#include "sim/doubles/headless_scripts.hpp"

#include "core/format.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/ball/ball.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/world/hash.hpp"

#include "sim/doubles/seam_calls.hpp"

namespace vd26::sim::headless {

namespace {

// The script's own generator, kept apart from the World's. `next` returns lo..hi inclusive from
// the state's high 24 bits, so -511..512 spans 1024 values.
struct Lcg {
    uint32_t s = 29029;
    int next(int lo, int hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + static_cast<int>((s >> 8) % static_cast<uint32_t>(hi - lo + 1));
    }
};

} // namespace

// Runs 200 steps. Each step rescatters all rows, redraws both teams' AI settings and puts the ball
// with one holder. It then logs his pass and shot scores, his on-ball action, his state and the
// dribble steer.
std::vector<std::string> playOnBallScript()
{
    kicktest::KickWorld k;
    World& w = k.w;
    Ball_init(w);
    Lcg lcg;
    std::vector<std::string> lines;
    const int hw = w.pitch.halfWidth;
    const int hl = w.pitch.halfLength;
    for (int step = 0; step < 200; ++step) {
        for (int row = 0; row < kRefereeRow; ++row) {
            // One draw a statement: argument order is the compiler's choice.
            const int x = lcg.next(-hw, hw);
            const int z = lcg.next(-hl, hl);
            PlayerState& p = k.at(row, x, z);
            p.facing = p.heading = lcg.next(-511, 512);
            p.velocity.speed = lcg.next(0, 6) << 16;
            // Speeds are 16.16 fixed point, with a run speed of 3 to 5 units and a sprint one unit
            // faster.
            p.runSpeed = p.speedCap = lcg.next(3, 5) << 16;
            p.sprintSpeed = p.runSpeed + (1 << 16);
            p.ballDist = lcg.next(0, 900);
            p.prevBallDist = lcg.next(0, 900);
            p.ballAngle = lcg.next(-511, 512);
            p.controller = 0;
            p.kick.kicker = row;
            p.stateId = 0;
            p.supportPoint = {lcg.next(-hw, hw), 0, lcg.next(-hl, hl)};
            // Attribute ids 47 to 56 get 0..19 each step.
            for (int id = 47; id <= 56; ++id)
                w.attrs[p.attrIndex].attrBytes[id - kAttrFirst] = static_cast<uint8_t>(lcg.next(0, 19));
        }
        for (TeamState& t : w.teams) {
            t.aiLevel = lcg.next(0, 2);
            t.mentality = lcg.next(0, 4);
            t.keeper = -1;
            // Half the time this is -1; otherwise it is an opponent row from that team's slots
            // 1..10.
            t.aiPlayerD = lcg.next(0, 1) == 0 ? -1 : t.opponent * kTeamPlayers + lcg.next(1, 10);
            t.controlledPlayer = t.teamIndex * kTeamPlayers + lcg.next(1, 10);
        }
        // Advancing the tick by 20 makes the pair cache stale, so every step recomputes it.
        w.timing.tickCount += 20; // a fresh pair cache every step
        const int holder = lcg.next(1, 21);
        // Drawing row kTeamPlayers ends the step without a line, but that step's draws are still
        // consumed, so the later steps stay in sequence.
        if (holder == kTeamPlayers)
            continue;
        PlayerState& p = w.players[holder];
        // The ball sits 12 units ahead of him in z, and possession is set directly without a
        // pickup.
        Ball_placeAt(w, Vec3{p.pos.x, 0, p.pos.z + 12}, false, 0);
        w.ball.possessor = holder;
        ai::oneTouchPlayer(w.teams[holder / kTeamPlayers]) = lcg.next(0, 9) == 0 ? holder : -1;

        PassRec recs[kTeamPlayers];
        int best[3][2];
        int bestAll[2];
        // Fills the per-receiver records and the best picks; the last argument is drawn from -1 to
        // 2.
        evalPasses_54628C(w, holder, recs, best, bestAll, lcg.next(-1, 2));
        PassRec shots[5];
        const int shot = evalShots_546B2C(w, holder, shots);
        const int acted = TeamAI_onBallAct_4DD324(w, holder);
        // The steer is read after the on-ball action, so it shows what that action left.
        const DribbleSteer& s = w.shared.dribbleSteer;
        lines.push_back(fmt::format("step {} holder {} pass {} {} score {} shot {} score {} acted {} state {:x} "
                                    "class {} steer {} {} {}",
                                    step, holder, bestAll[0], bestAll[1], recs[bestAll[0]].score, shot,
                                    shots[shot].score, acted, p.stateId, p.kick.kickClass, s.x, s.z, s.heading));
        doubles::clearSeamCalls();
        // A hash line follows steps 49, 99, 149 and 199.
        if (step % 50 == 49)
            lines.push_back(fmt::format("hash {:016x}", stateHash(w)));
    }
    lines.push_back(fmt::format("events {} hash {:016x}", w.events.size(), stateHash(w)));
    return lines;
}

} // namespace vd26::sim::headless
