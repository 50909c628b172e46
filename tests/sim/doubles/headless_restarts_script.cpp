/*
 * Runs each set-piece taker's state handler on its own, outside the time loop. playRestartsScript
 * lists seven restarts on a Pitch::make(2) pitch. For each one, takeRestart seeds a fresh
 * KickWorld, places the ball, stands the taker beside it and ticks his handler until he leaves the
 * restart state. Each seed runs the whole list: seven lines for seed 11898, then seven for seed 7.
 */
#include "sim/doubles/headless_scripts.hpp"

#include "core/format.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/ai/restart_words.hpp"
#include "sim/kicks/kick_fixture.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::headless {

namespace {

// One restart: the match phase it sets, the taker's state id, his field row and where the ball
// stands.
struct Restart {
    const char* name;
    int phase;
    int state;
    int row;
    Vec3 spot;
};

// Runs the taker's handler tick by tick, his clocks advanced by hand, until
// he hands over to the kicking state or the tick limit; the one line says
// where he got to.
std::string takeRestart(Restart const& r, unsigned seed)
{
    kicktest::KickWorld kw;
    World& w = kw.w;
    Rng_seed(w.rng, seed);
    w.match.phase = w.match.pendingRestart = r.phase;
    w.ball.restartSpot = r.spot;
    kw.placeBall(r.spot.x, r.spot.y, r.spot.z);
    for (int row = 0; row < kRowCount; ++row)
        w.players[row].kick.kicker = row;
    PlayerState& p = w.players[r.row];
    // The taker starts 100 beyond the spot in x, on the side away from x 0: a spot at x -600 puts
    // him at -700, a spot at 0 puts him at 100.
    p.pos = {r.spot.x + (r.spot.x < 0 ? -100 : 100), 0, r.spot.z};
    p.stateId = p.handlerState = r.state;
    p.subStep = 0;
    p.stateTimer = 0;
    int ticks = 0;
    // The loop stops when the handler puts him in any other state, or after 2000 calls; ticks then
    // equals the number of handler calls made.
    for (; ticks < 2000 && p.stateId == r.state; ++ticks) {
        // He arrives where he walks to.
        p.pos = p.target;
        p.targetDist = 0;
        Player_stateHandler(r.state)(w, r.row);
        ++p.stateTimer;
        ++w.timing.tickCount;
    }
    return vd26::format("{}: state {:x} sub-step {} after {} ticks, aim mode {}, kick power {} curve {} to ({}, {}), "
                        "hash {:016x}",
                        r.name, p.stateId, p.subStep, ticks, restart::aimMode(w), p.kick.kickPower, p.kick.kickCurve,
                        p.kick.kickTarget.x, p.kick.kickTarget.z, stateHash(w));
}

} // namespace

std::vector<std::string> playRestartsScript()
{
    const Pitch pitch = Pitch::make(2);
    const int hw = pitch.halfWidth;
    const int hl = pitch.halfLength;
    const Restart restarts[] = {
        {"kick-off", 0, 0x180, 9, {0, 0, 0}},
        {"throw-in", 1, 0x182, 7, {-hw, 0, 300}},
        {"corner", 2, 0x183, 10, {hw, 0, hl}},
        {"free kick", 5, 0x184, 8, {200, 0, hl - 700}},
        {"far free kick", 5, 0x184, 8, {-600, 0, -400}},
        {"goal kick", 3, 0x188, 0, {300, 0, -hl + 288}},
        {"penalty", 4, 0x185, 9, {0, 0, hl - 576}},
    };
    std::vector<std::string> lines;
    for (unsigned seed : {11898u, 7u})
        for (const Restart& r : restarts)
            lines.push_back(takeRestart(r, seed));
    return lines;
}

} // namespace vd26::sim::headless
