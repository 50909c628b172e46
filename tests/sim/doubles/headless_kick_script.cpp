// The kick script: both teams scattered over the pitch by a fixed sequence,
// then, step by step, an intercept, a tackle choice, a goal-mouth aim and a
// kick of every type planned, armed and struck at its contact, so that the
// aiming, planning and execution arithmetic and their draws can be compared
// between builds.
#include "sim/doubles/headless_scripts.hpp"

#include "core/format.hpp"
#include "sim/ball/ball.hpp"
#include "sim/kicks/kick.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/kicks/tackle.hpp"
#include "sim/players/helpers_geom.hpp"
#include "sim/players/helpers_words.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/world/hash.hpp"
#include "sim/world/rng.hpp"

#include "sim/doubles/seam_calls.hpp"

namespace vd26::sim::headless {

namespace {

// The script's own sequence, apart from the World's generator.
struct Lcg {
    uint32_t s = 20260;
    int next(int lo, int hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + static_cast<int>((s >> 8) % static_cast<uint32_t>(hi - lo + 1));
    }
};

} // namespace

std::vector<std::string> playKickScript()
{
    kicktest::KickWorld k;
    World& w = k.w;
    Tackle_buildMoves(w);
    Ball_init(w); // the surface, the flight tables and the net bounds
    Lcg lcg;
    std::vector<std::string> lines;
    const int hw = w.pitch.halfWidth;
    const int hl = w.pitch.halfLength;
    for (int step = 0; step < 300; ++step) {
        for (int row = 0; row < kRefereeRow; ++row) {
            // One draw a statement: argument order is the compiler's choice.
            const int x = lcg.next(-hw, hw);
            const int z = lcg.next(-hl, hl);
            PlayerState& p = k.at(row, x, z);
            p.facing = p.heading = lcg.next(-511, 512);
            p.animFacing = lcg.next(-511, 512);
            p.velocity.speed = lcg.next(0, 9) << 16;
            p.velocity.x = lcg.next(-6, 6) << 16;
            p.velocity.z = lcg.next(-6, 6) << 16;
            p.ballAngle = lcg.next(-511, 512);
            p.controller = 0;
            p.skillDir = static_cast<uint8_t>(lcg.next(0, 4));
            w.attrs[p.attrIndex].attrBytes[48 - kAttrFirst] = static_cast<uint8_t>(lcg.next(0, 19));
            w.attrs[p.attrIndex].attrBytes[55 - kAttrFirst] = static_cast<uint8_t>(lcg.next(0, 19));
            w.attrs[p.attrIndex].attrBytes[56 - kAttrFirst] = static_cast<uint8_t>(lcg.next(0, 19));
        }
        const int kicker = lcg.next(0, 21);
        const int opponent = lcg.next(0, 10) + (kicker < kTeamPlayers ? kTeamPlayers : 0);
        PlayerState& p = w.players[kicker];
        const Vec3 b0{p.pos.x + lcg.next(-30, 30), lcg.next(0, 20), p.pos.z + lcg.next(-30, 30)};
        Ball_placeAt(w, b0, false, 0);
        w.ball.velocitySnapshot = w.ball.velocity = {lcg.next(-8, 8) << 16, 0, lcg.next(-8, 8) << 16};
        w.teams[kicker / kTeamPlayers].receiver = lcg.next(0, 3) == 0 ? lcg.next(0, 10) : -1;
        words::oneTouchPlayer(w, kicker / kTeamPlayers) = lcg.next(0, 2) == 0 ? kicker : -1;
        w.match.phase = lcg.next(0, 5) == 0 ? lcg.next(0, 6) : kPhaseOpenPlay;

        Vec3 meet;
        const int ticks = Player_solveIntercept(w, w.players[opponent].pos, w.players[opponent].velocity.speed,
                                                w.ball.pos, w.ball.velocity.x, w.ball.velocity.z, hw, hl, meet);
        PlayerState& t = w.players[opponent];
        t.ballDist = lcg.next(0, 300);
        t.prevBallDist = lcg.next(0, 300);
        w.ball.possessor = kicker;
        const int move = Tackle_pickMove_4D1A68(w, opponent, kicker, lcg.next(0, 3));
        w.ball.possessor = -1;

        KickVec aim{};
        int power = 0, height = 0;
        Kick_aimSetPiece(w, kicker, &aim, &power, &height, lcg.next(0, 7), 65536);

        p.ballDist = geom::octDist(p.pos, w.ball.pos);
        const int type = step % 27;
        Player_executeKick(w, kicker, type, w.ball.pos.y);
        KickBlock& b = p.kick;
        lines.push_back(fmt::format("step {} intercept {} ({} {}) tackle {} aim {} {} {} {} {} power {} seq {} "
                                    "target {} {} {} class {} launch {} kpower {}",
                                    step, ticks, meet.x, meet.z, move, aim.length, aim.x, aim.z, aim.heading,
                                    height, power, b.kickSeq, b.kickTarget.x, b.kickTarget.y, b.kickTarget.z,
                                    b.kickClass, b.launchKind, b.kickPower));
        // Strike it at once: a kick without its own clip needs no contact.
        b.kickFlags &= ~kKickArmed;
        Kick_setAnimParams(w, kicker, kKickNoClip, -1, 0, b.kickHeading);
        Kick_arm(w, kicker);
        w.shared.currentRow = kicker;
        Player_onAnimContact(w);
        w.shared.currentRow = -1;
        // The stand-ins that remain log their calls; the script does not read them.
        doubles::clearSeamCalls();
        if (step % 50 == 49)
            lines.push_back(fmt::format("hash {:016x} events {}", stateHash(w), w.events.size()));
    }
    lines.push_back(fmt::format("events {} hash {:016x}", w.events.size(), stateHash(w)));
    return lines;
}

} // namespace vd26::sim::headless
