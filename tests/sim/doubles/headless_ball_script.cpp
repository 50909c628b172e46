#include "sim/doubles/headless_scripts.hpp"

#include <algorithm>

#include "core/format.hpp"
#include "sim/ball/ball.hpp"
#include "sim/players/player.hpp"
#include "sim/ball/ball_tables.hpp"
#include "sim/ball/flight.hpp"
#include "sim/world/fixmath.hpp"
#include "sim/data/data.hpp"
#include "sim/doubles/headless_run.hpp"
#include "sim/match/match_events.hpp"
#include "sim/players/motion.hpp"
#include "sim/match/sequences.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::headless {

namespace {

constexpr int32_t kFx = 65536;

struct Shot {
    const char* name;
    bool ownHalfEnd; // aimed at the goal team 0 defends
    Vec3 from;       // integer; z measured toward the goal aimed at
    Vec3 velocity;   // 16.16; z toward the goal aimed at
    int spin;
};

bool isRestart(int kind)
{
    return kind == kEventGoal || kind == kEventGoal2 || kind == kEventThrowIn || kind == kEventCorner ||
           kind == kEventGoalKick;
}

std::string joined(std::vector<int> const& v)
{
    std::string s;
    for (int k : v)
        s += vd26::format("{}{}", s.empty() ? "" : ",", k);
    return s.empty() ? "-" : s;
}

uint64_t fnv1a(uint64_t h, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

int octDist(Vec3 const& a, Vec3 const& b)
{
    const int dx = a.x > b.x ? a.x - b.x : b.x - a.x;
    const int dz = a.z > b.z ? a.z - b.z : b.z - a.z;
    return (dx > dz ? dx : dz) + (dx > dz ? dz : dx) / 2;
}

struct Launch {
    int kind;
    Vec3 from;
    Vec3 target;
    int ticks; // kinds 2 and 3; the apex height for 4 and 6
    int spin;
};

void launch(World& w, Launch const& l)
{
    const OctDist d = Math_vecTo(l.from, l.target);
    switch (l.kind) {
    case kLaunchLob: Ball_kickLob(w, 9, d); break;
    case kLaunchGroundPass: Ball_kickGroundPass(w, 9, l.target, l.ticks, 1); break;
    case kLaunchTimed: Ball_kickTimed(w, 9, l.target, l.ticks, l.spin, 1); break;
    case kLaunchLofted: Ball_kickLofted(w, 9, l.target, l.spin, 0, l.ticks, 1); break;
    case kLaunchDriven: Ball_kickDriven(w, 9, l.target, 22 * kFx, l.spin, 1); break;
    default: Ball_kickToTarget(w, 9, d, 0, l.ticks, l.spin, 1); break;
    }
}

// The goalkeepers go back onto their goal lines, out of the flights: these
// players do not move by themselves, and a keeper reacts to a ball passing
// him.
void keepersOnTheirLines(World& w)
{
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        if (w.players[row].slot != 0)
            continue;
        const int side = w.teams[row / kTeamPlayers].direction == 1 ? 1 : -1;
        const Vec3 line{0, 0, side * (w.pitch.halfLength - 20)};
        Motion_warpTo(w, row, &line, nullptr);
    }
}

// The launches are about the ball alone: every outfield player is stood down
// where he is (nothing new can be started for an inactive player), so that
// nobody runs on to a ball in flight.
void outfieldStandDown(World& w)
{
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        if (w.players[row].slot == 0)
            continue;
        Player_setState(w, row, 0x000, 0, 0, true, false);
        w.players[row].flags |= 0x40;
    }
}

} // namespace

// Takes restarts as soon as they stand, until open play runs again. The
// players are stood in: whoever walks to his place for a restart is taken
// to have arrived, the taker stands aside and the ball is put on the
// restart spot for him.
bool toOpenPlay(SimRunner& run)
{
    World& w = run.world;
    for (int i = 0; i < 20000; ++i) {
        MatchState& m = w.match;
        const bool idle = m.sequence == kSeqNone && (m.status & 0x20u) == 0;
        if (m.phase == kPhaseOpenPlay && idle)
            return true;
        takersStandAside(w);
        if (m.phase <= kPhaseShootoutKick && idle) {
            // A throw-in's spot lies off the field: the thrower puts the ball
            // back in, or the real players who touch it there send it out
            // again at once.
            Vec3 spot = w.ball.restartSpot;
            spot.x = std::clamp(spot.x, -w.pitch.halfWidth, w.pitch.halfWidth);
            Ball_placeAt(w, spot, false, 0);
            Match_dispatchEvent(w, kMatchEventOpenPlay, m.restartTeam);
        }
        if (!run.tick())
            return false;
    }
    return false;
}

std::vector<std::string> playFlightScript()
{
    MatchData data;
    RunnerPtr runner = makeRunner(data, defaultOptions(), 11898);
    SimRunner& run = *runner;
    World& w = run.world;
    std::vector<std::string> lines;
    uint64_t sum = fnv1a(0xcbf29ce484222325ull, &balltab::kFlightData, sizeof balltab::kFlightData);
    sum = fnv1a(sum, w.ball.flightTimeTable, sizeof w.ball.flightTimeTable);
    sum = fnv1a(sum, w.ball.spinTable, sizeof w.ball.spinTable);
    sum = fnv1a(sum, w.ball.lobTable, sizeof w.ball.lobTable);
    lines.push_back(vd26::format("tables {:016x}", sum));

    const Launch launches[] = {
        {kLaunchLob, {0, 0, 0}, {300, 0, 200}, 0, 0},      {kLaunchLob, {-200, 0, -400}, {400, 0, 700}, 0, 0},
        {kLaunchGroundPass, {0, 0, 0}, {-250, 0, 150}, 40, 0}, {kLaunchTimed, {100, 0, 0}, {-500, 0, 900}, 80, 1500},
        {kLaunchLofted, {0, 0, -300}, {600, 0, 500}, 120, 0}, {kLaunchDriven, {-600, 0, 0}, {600, 0, -600}, 0, -800},
        {kLaunchToTarget, {0, 0, 600}, {-700, 0, -300}, 90, 0},
    };
    for (const Launch& l : launches) {
        if (!toOpenPlay(run))
            break;
        keepersOnTheirLines(w);
        outfieldStandDown(w);
        Ball_placeAt(w, l.from, false, 0);
        launch(w, l);
        const bool timed = l.kind == kLaunchGroundPass || l.kind == kLaunchTimed;
        const int path = w.ball.pathCounter;
        // The tick whose position the aim is about: after `ticks` for the
        // timed kinds, the lob's stamp, else the first bounce the forecast
        // holds once it is topped up frame by frame.
        int aimStamp = timed ? l.ticks - 1 : -1;
        if (l.kind == kLaunchLob) // the lob's own aim: rolling through the target then
            aimStamp = Math_vecTo(l.from, l.target).dist <= 480 ? w.ball.firstBounceStamp - 1 : w.ball.firstBounceStamp;
        Vec3 landed{-99999, 0, -99999};
        while (w.ball.pathCounter == path && w.ball.pathAge < 170) {
            const int before = w.ball.pathAge;
            if (!run.tick())
                break;
            if (aimStamp < 0 && w.ball.stampFirstBounce != -1)
                aimStamp = w.ball.stampFirstBounce;
            for (int k = before; k < w.ball.pathAge && k - before < 6; ++k)
                if (k == aimStamp)
                    landed = w.ball.frameTrail[k - before];
            if (aimStamp >= 0 && w.ball.pathAge > aimStamp)
                break;
        }
        lines.push_back(vd26::format("launch kind {} to ({}, {}): at stamp {} ({}, {}), miss {}", l.kind, l.target.x,
                                     l.target.z, aimStamp, landed.x, landed.z, octDist(landed, l.target)));
    }
    lines.push_back(vd26::format("hash {:016x}", stateHash(w)));
    return lines;
}

std::vector<ShotReport> playBallShots(MatchData const& data, std::vector<std::string>* lines)
{
    RunnerPtr runner = makeRunner(data, defaultOptions(), 11898);
    SimRunner& run = *runner;
    World& w = run.world;
    const int HL = w.pitch.halfLength;
    const int HW = w.pitch.halfWidth;
    const Shot shots[] = {
        {"post", false, {231, 0, HL - 60}, {0, 0, 6 * kFx}, 0},
        {"bar", false, {0, 150, HL - 60}, {0, 3 * 0x2F5C, 6 * kFx}, 0},
        {"over the bar", false, {0, 200, HL - 60}, {0, kFx, 6 * kFx}, 0},
        // Into the nets by a post, out of the goalkeeper's reach.
        {"net", false, {180, 0, HL - 60}, {0, 3 * kFx / 2, 8 * kFx}, 0},
        {"other net", true, {-180, 0, HL - 60}, {0, 3 * kFx / 2, 8 * kFx}, 0},
        {"touch line", false, {HW - 40, 0, 300}, {6 * kFx, 0, kFx}, 0},
        {"curling lob", false, {0, 0, 0}, {2 * kFx, 4 * kFx, 6 * kFx}, 2000},
    };
    std::vector<ShotReport> reports;
    for (const Shot& s : shots) {
        ShotReport r;
        r.name = s.name;
        if (!toOpenPlay(run))
            break;
        // Team 0 attacks the goal it does not defend; each side shoots at
        // the goal it attacks.
        const int attack0 = w.teams[0].direction == 0 ? 1 : -1;
        const int dir = s.ownHalfEnd ? -attack0 : attack0;
        const int kicker = s.ownHalfEnd ? 20 : 9;
        // The shot is the script's: a real player who holds the ball lets go.
        if (w.ball.possessor >= 0)
            Ball_releaseFromPossessor(w, w.ball.possessor);
        Ball_placeAt(w, Vec3{s.from.x, s.from.y, dir * s.from.z}, false, 0);
        // Who touched the ball last decides the restart: the shooter, not a
        // real player who held it before the script took it.
        w.ball.lastKicker = kicker;
        w.ball.lastPossessor = kicker;
        w.ball.teamLastKicker[kicker / kTeamPlayers] = kicker;
        const size_t before = w.events.size();
        Ball_kick(w, s.velocity.x, s.velocity.y, dir * s.velocity.z, s.spin, 180);
        for (size_t i = before; i < w.events.size(); ++i)
            r.kickEvents.push_back(w.events[i].kind);
        r.stampNet = w.ball.stampNet;
        r.stampWoodwork = w.ball.stampWoodwork;
        r.stampOut = w.ball.stampOut;
        r.stampBoards = w.ball.stampBoards;

        const int path = w.ball.pathCounter;
        size_t seen = w.events.size();
        while (w.ball.pathCounter == path && w.ball.pathAge < 170) {
            if (!run.tick())
                break;
            const int age = w.ball.pathAge;
            if (r.outAge < 0 && (w.ball.ballFlags & 0x1u) != 0)
                r.outAge = age;
            if (r.netFlagAge < 0 && (w.ball.ballFlags & 0x2u) != 0)
                r.netFlagAge = age;
            for (; seen < w.events.size(); ++seen) {
                r.flightEvents.push_back(w.events[seen].kind);
                if (r.restartKind < 0 && isRestart(w.events[seen].kind)) {
                    r.restartKind = w.events[seen].kind;
                    r.restartAge = age;
                }
            }
            if (r.restartKind >= 0)
                break;
        }
        if (lines != nullptr)
            lines->push_back(vd26::format("shot {}: net {} woodwork {} out {} boards {} events {} | out at {} net at {} "
                                          "restart {} at {}",
                                          r.name, r.stampNet, r.stampWoodwork, r.stampOut, r.stampBoards,
                                          joined(r.kickEvents), r.outAge, r.netFlagAge, r.restartKind, r.restartAge));
        reports.push_back(r);
    }
    if (lines != nullptr)
        lines->push_back(vd26::format("hash {:016x}", stateHash(w)));
    return reports;
}

std::vector<std::string> playBallScript()
{
    MatchData data;
    std::vector<std::string> lines;
    playBallShots(data, &lines);
    return lines;
}

} // namespace vd26::sim::headless
