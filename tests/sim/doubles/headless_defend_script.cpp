#include "sim/doubles/headless_defend.hpp"

#include <algorithm>
#include <memory>

#include "core/format.hpp"
#include "sim/ai/ai_positions.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/ball/ball.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/player.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::headless {

namespace {

constexpr int32_t kFrame = 0x20000; // two ticks
constexpr int kHolderListIndex = 9;
constexpr int kFrames = 2000;
constexpr int kFoulFrames = 200;

void keepBallOnHolder(DefendScene& scene)
{
    World& w = scene.world();
    PlayerState& h = w.players[scene.holder];
    h.pos = scene.spot;
    h.posX16 = scene.spot.x << 16;
    h.posZ16 = scene.spot.z << 16;
    h.velocity = {};
    h.holdTicks = 1 << 20;
    // The first tackle that comes out with the ball may hand its player the
    // dribble before the holder is given the ball again; later ones lose it
    // at once, so that team 0 keeps the ball the scene is about.
    const int p = w.ball.possessor;
    if (scene.tackleWins == 0 && p >= kTeamPlayers && p < 2 * kTeamPlayers && w.players[p].stateId == 0x100)
        return;
    if (w.ball.possessor != scene.holder) {
        Ball_placeAt(w, scene.spot, false, 0);
        Ball_takePossession(w, scene.holder, 0);
    }
}

} // namespace

bool makeDefendScene(DefendScene& scene, int aiLevel, std::string& why)
{
    if (!makeWalkScene(scene.walk, why))
        return false;
    World& w = scene.world();
    w.teams[1].aiLevel = aiLevel;
    scene.holder = w.teams[0].onPitch[kHolderListIndex];
    const int goalZ = w.teams[1].direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
    scene.spot = {0, 0, goalZ > 0 ? goalZ - 1200 : goalZ + 1200};
    // Everyone but the holder back to open-play positioning.
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        PlayerState& p = w.players[row];
        p.flags &= ~0x80000;
        if (p.slot == 0 || row == scene.holder)
            continue;
        p.holdTicks = 0;
        Player_setState(w, row, 0x004, 0, 0, true, false);
    }
    keepBallOnHolder(scene);
    return true;
}

void makeTacklesFoul(World& w)
{
    for (auto& row : w.shared.tackleRows) {
        row[29] = 0;
        row[30] = 0;
        std::fill(row + 32, row + 37, uint8_t{0});
    }
}

void defendFrame(DefendScene& scene)
{
    keepBallOnHolder(scene);
    World& w = scene.world();
    for (PlayerState& p : w.players)
        p.animFlags |= 0x9;
    const int offender = w.match.foulOffender;
    const Vec3 place = w.match.foulPlace;
    const size_t events = w.events.size();
    int before[2 * kTeamPlayers];
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        before[row] = w.players[row].stateId;
    Sim_advance(w, kFrame, kFrame);
    for (int row = kTeamPlayers; row < 2 * kTeamPlayers; ++row) {
        const int now = w.players[row].stateId;
        scene.tackles += now == 0x100 && before[row] != 0x100;
        scene.tackleWins += now == 0x308 && before[row] == 0x100;
    }
    scene.wins += w.ball.possessor >= kTeamPlayers && w.ball.possessor < 2 * kTeamPlayers;
    const bool newRecord = w.match.foulOffender != offender || !(w.match.foulPlace == place);
    const bool team1Foul =
        newRecord && w.match.foulOffender >= kTeamPlayers && w.match.foulOffender < 2 * kTeamPlayers;
    scene.fouls += team1Foul;
    int stood = 0;
    for (size_t i = events; i < w.events.size(); ++i)
        stood += w.events[i].kind == kEventFoul && w.events[i].team == 1;
    scene.foulsStood += stood;
    // Match event 7 leaves no record of its own: its handler clears match
    // control's sequence queue and gives the restart to the team it names
    // (team 0 for a foul of team 1), and a foul that stands is reported.
    const MatchState& m = w.match;
    const bool cleared = m.seqRead == 0 && m.seqWrite == 1 &&
                         std::all_of(std::begin(m.seqQueue), std::end(m.seqQueue), [](int32_t s) { return s == 0; });
    scene.foulEvents += team1Foul && m.restartTeam == 0 && (cleared || stood > 0);
}

DefendCheck checkDefendScene(World const& w, int holder)
{
    DefendCheck c;
    const TeamState& t1 = w.teams[1];
    const int ownGoal = t1.direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
    for (int row = kTeamPlayers; row < 2 * kTeamPlayers; ++row) {
        c.pressers += w.players[row].stateId == 0x280;
        const int o = w.players[row].markTarget - 1;
        if (o < 0 || o >= kTeamPlayers)
            continue;
        ++c.pairs;
        const int mine = std::abs(ownGoal - w.players[row].pos.z);
        const int his = std::abs(ownGoal - w.players[o].pos.z);
        c.goalSide += mine <= his;
    }
    const int bx = w.pitch.halfWidth - 576;
    const int bz = w.pitch.halfLength - 288;
    for (int row = 0; row < kTeamPlayers; ++row) {
        const PlayerState& p = w.players[row];
        if (row == holder || p.slot == 0)
            continue;
        ++c.supports;
        const Vec3& s = p.supportPoint;
        c.supportsInBands += s.x >= -bx && s.x <= bx && s.z >= -bz && s.z <= bz;
    }
    return c;
}

FormationCheck checkFormation(World const& w)
{
    FormationCheck c;
    auto copy = std::make_unique<World>(w);
    const bool offsideLaw = (w.options.rules & 0x2) != 0;
    for (int i = 0; i < kTeamPlayers; ++i) {
        const int row = kTeamPlayers + i;
        const PlayerState& p = w.players[row];
        c.distance[i] = -1;
        if (p.slot == 0 || p.stateId > 0x004 || p.markTarget != 0 || p.coverTarget != 0)
            continue;
        const Vec3 t = ai::homeSlotPosition(*copy, row, true);
        const int dx = std::abs(t.x - p.pos.x);
        const int dz = std::abs(t.z - p.pos.z);
        const bool line = offsideLaw && (p.activeRole == 2 || p.slotKey == 1);
        const int d = line ? dx : std::max(dx, dz) + std::min(dx, dz) / 2;
        c.distance[i] = d;
        ++c.players;
        c.near += d <= 96;
    }
    return c;
}

std::vector<std::string> playDefendScript()
{
    std::vector<std::string> lines;
    for (int level = 0; level <= 2; ++level) {
        DefendScene scene;
        std::string why;
        if (!makeDefendScene(scene, level, why)) {
            lines.push_back("defend: " + why);
            return lines;
        }
        World& w = scene.world();
        for (int frame = 1; frame <= kFrames; ++frame) {
            defendFrame(scene);
            if (frame % 500 == 0)
                lines.push_back(vd26::format("level {} frame {} hash {:016x}", level, frame, stateHash(w)));
        }
        const DefendCheck c = checkDefendScene(w, scene.holder);
        lines.push_back(vd26::format(
            "level {}: {} pairs, {} goal-side, {} of {} support points in bands, {} pressing, {} tackles, {} won, "
            "{} fouls, hash {:016x}",
            level, c.pairs, c.goalSide, c.supportsInBands, c.supports, c.pressers, scene.tackles, scene.wins,
            scene.fouls, stateHash(w)));
        const FormationCheck f = checkFormation(w);
        lines.push_back(vd26::format("level {}: {} tackles with the ball, {} foul events, {} stood, {} of {} "
                                     "at their formation targets",
                                     level, scene.tackleWins, scene.foulEvents, scene.foulsStood, f.near,
                                     f.players));
    }
    // The same press with tackles that always foul: the first one stands
    // and stops play.
    DefendScene scene;
    std::string why;
    if (!makeDefendScene(scene, 2, why)) {
        lines.push_back("defend: " + why);
        return lines;
    }
    World& w = scene.world();
    makeTacklesFoul(w);
    for (int frame = 1; frame <= kFoulFrames; ++frame)
        defendFrame(scene);
    lines.push_back(vd26::format("fouling: {} tackles, {} fouls, {} foul events, {} stood, phase {}, hash {:016x}",
                                 scene.tackles, scene.fouls, scene.foulEvents, scene.foulsStood, w.match.phase,
                                 stateHash(w)));
    return lines;
}

} // namespace vd26::sim::headless
