/*
 * Builds the defending scene on top of the walk scene, with a team-0 player pinned with the ball
 * on a spot 1,200 inside team 1's half, and advances it two ticks a frame while tallying team 1's
 * tackles, frames on the ball and fouls. makeDefendScene must succeed before defendFrame is used.
 * Each frame re-pins the holder before the simulation advances. checkDefendScene then counts
 * marking pairs, goal-side markers, support points inside the bands and pressers. playDefendScript
 * repeats all this at AI levels 0 to 2 and prints periodic and final state hashes.
 */
#include "sim/doubles/headless_defend.hpp"

#include "core/format.hpp"
#include "sim/doubles/headless_scripts.hpp"
#include "sim/ball/ball.hpp"
#include "sim/match/sim.hpp"
#include "sim/players/player.hpp"
#include "sim/world/hash.hpp"

namespace vd26::sim::headless {

namespace {

constexpr int32_t kFrame = 0x20000; // two ticks
// An index into team 0's onPitch list, not a player row.
constexpr int kHolderListIndex = 9;
constexpr int kFrames = 2000;

void keepBallOnHolder(DefendScene& scene)
{
    World& w = scene.world();
    PlayerState& h = w.players[scene.holder];
    h.pos = scene.spot;
    // The 16.16 copies of the position are set along with pos, so both forms agree on the spot.
    h.posX16 = scene.spot.x << 16;
    h.posZ16 = scene.spot.z << 16;
    h.velocity = {};
    h.holdTicks = 1 << 20;
    // The ball is put back only when someone else holds it, for example after a team-1 tackle, so
    // a lost ball is restored at the start of the next frame.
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
    // This is team 1's goal line. If it is at +halfLength, the spot is at halfLength - 1200;
    // otherwise it is at -halfLength + 1200.
    const int goalZ = w.teams[1].direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
    scene.spot = {0, 0, goalZ > 0 ? goalZ - 1200 : goalZ + 1200};
    // Everyone but the holder back to open-play positioning.
    for (int row = 0; row < 2 * kTeamPlayers; ++row) {
        PlayerState& p = w.players[row];
        // The bit is cleared on every row, the holder and the keepers included, before any skip
        // below.
        p.flags &= ~0x80000;
        if (p.slot == 0 || row == scene.holder)
            continue;
        p.holdTicks = 0;
        Player_setState(w, row, 0x004, 0, 0, true, false);
    }
    keepBallOnHolder(scene);
    return true;
}

void defendFrame(DefendScene& scene)
{
    keepBallOnHolder(scene);
    World& w = scene.world();
    for (PlayerState& p : w.players)
        p.animFlags |= 0x9;
    // The foul record is read before the advance. A new foul counts only if it changes the
    // offender or the place, so a repeat by the same player at the same place is not counted.
    const int offender = w.match.foulOffender;
    const Vec3 place = w.match.foulPlace;
    int before[2 * kTeamPlayers];
    for (int row = 0; row < 2 * kTeamPlayers; ++row)
        before[row] = w.players[row].stateId;
    Sim_advance(w, kFrame, kFrame);
    for (int row = kTeamPlayers; row < 2 * kTeamPlayers; ++row) {
        const int now = w.players[row].stateId;
        // Only entries into state 0x100 count, so a tackle lasting several frames counts once.
        scene.tackles += now == 0x100 && before[row] != 0x100;
    }
    // This counts frames that end with team 1 on the ball, not separate wins.
    scene.wins += w.ball.possessor >= kTeamPlayers && w.ball.possessor < 2 * kTeamPlayers;
    const bool newRecord = w.match.foulOffender != offender || !(w.match.foulPlace == place);
    scene.fouls += newRecord && w.match.foulOffender >= kTeamPlayers && w.match.foulOffender < 2 * kTeamPlayers;
}

DefendCheck checkDefendScene(World const& w, int holder)
{
    DefendCheck c;
    const TeamState& t1 = w.teams[1];
    const int ownGoal = t1.direction == 1 ? w.pitch.halfLength : -w.pitch.halfLength;
    for (int row = kTeamPlayers; row < 2 * kTeamPlayers; ++row) {
        c.pressers += w.players[row].stateId == 0x280;
        // markTarget holds a row plus one, so 0 means no target. Only targets in team 0's rows
        // make a pair.
        const int o = w.players[row].markTarget - 1;
        if (o < 0 || o >= kTeamPlayers)
            continue;
        ++c.pairs;
        const int mine = std::abs(ownGoal - w.players[row].pos.z);
        const int his = std::abs(ownGoal - w.players[o].pos.z);
        // Both distances are along z only, and a tie counts as goal-side.
        c.goalSide += mine <= his;
    }
    // The bands are the pitch shrunk by 576 at each side in x and 288 at each end in z.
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

std::vector<std::string> playDefendScript()
{
    std::vector<std::string> lines;
    // Each level gets a fresh scene, so no state carries over between levels.
    for (int level = 0; level <= 2; ++level) {
        DefendScene scene;
        std::string why;
        // A build failure ends the whole script, keeping the lines of earlier levels.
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
    }
    return lines;
}

} // namespace vd26::sim::headless
