// Match set-up: option clamps, the pitch, the reset of every match record,
// the seeded generator and the handicap. The order of the steps, and with it
// the order of the random draws, is part of the replay contract.
#include <cstddef>
#include <cstring>

#include "sim/match/sequences.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/team/formation.hpp"
#include "sim/control/input.hpp"
#include "sim/keeper/keeper_ai.hpp"
#include "sim/match/periods.hpp"
#include "sim/players/player.hpp"
#include "sim/players/player_helpers.hpp"
#include "sim/ai/player_states.hpp"
#include "sim/world/rng.hpp"
#include "sim/match/sim.hpp"
#include "sim/team/team.hpp"

namespace vd26::sim {

namespace {

// Options come from the settings file and the front end. Most limits compare
// unsigned, so a negative value also becomes the maximum.
void clampUnsigned(int32_t& value, uint32_t max)
{
    if (static_cast<uint32_t>(value) > max)
        value = static_cast<int32_t>(max);
}

void resetTeam(TeamState& team)
{
    team = TeamState{};
    for (int32_t& row : team.onPitch)
        row = -1;
    // The seventeen player words after the on-pitch list.
    int32_t* const words[] = {
        &team.controlledPlayer, &team.breakthroughRunner, &team.receiver, &team.offsideLineDefender,
        &team.designatedReceiver, &team.aiPlayerA, &team.aiPlayerB, &team.aiPlayerC,
        &team.aiPlayerD, &team.aiPlayerE, &team.aiPlayerF, &team.aiPlayerG,
        &team.passTarget, &team.keeper, &team.aiTakerA, &team.aiTakerB, &team.aiPlayerH,
    };
    for (int32_t* word : words)
        *word = -1;
    for (int32_t& row : team.supportOrder)
        row = -1;
    team.playersOnPitch = 11;
}

// Clears the referee's row but keeps his animation block, whose instance
// numbers still point into the pool.
void clearRefereeKeepingAnimation(PlayerState& referee)
{
    constexpr size_t from = offsetof(PlayerState, animSeq);
    constexpr size_t to = offsetof(PlayerState, speedScale);
    unsigned char kept[to - from];
    std::memcpy(kept, reinterpret_cast<const unsigned char*>(&referee) + from, sizeof kept);
    referee = PlayerState{};
    std::memcpy(reinterpret_cast<unsigned char*>(&referee) + from, kept, sizeof kept);
}

} // namespace

void Match_setupOptions(World& w)
{
    Options& o = w.options;
    clampUnsigned(o.mode, 17);
    clampUnsigned(o.surfaceIndex, 4);
    clampUnsigned(o.surfaceBank, 1);
    clampUnsigned(o.stopClock, 1);
    clampUnsigned(o.teamSize[0], 11);
    clampUnsigned(o.teamSize[1], 11);
    // The speed scaling shifts by 8 - 2 * gameSpeed: outside 0..4 that shift
    // is meaningless, so the speed is held to the nearest defined value.
    if (o.gameSpeed < 0)
        o.gameSpeed = 0;
    else if (o.gameSpeed > 4)
        o.gameSpeed = 4;

    w.pitch = Pitch::make(o.pitchSize);
    Formation_initZoneScales(w);

    resetTeam(w.teams[0]);
    resetTeam(w.teams[1]);

    const PeriodEntry first = w.match.periods[0];
    w.match = MatchState{};
    w.match.periods[0] = first;

    Players_initArrays_4511D0(w);
    Players_init_4BB9E0(w);
    Sim_initSplitList(w);
    Formation_init(w);
    Anim_initTables_4CC6B0(w);
    Input_initControllers(w);
    PlayerAI_reset_4BEC34(w);
    Tackle_buildMoves(w);

    w.teams[0].cpuControl = 1;
    w.teams[1].cpuControl = 1;
}

void Referee_setMotionWords(World& w)
{
    PlayerState& ref = w.players[kRefereeRow];
    // His current speed (speedCap) is left alone; the rules reset it to the
    // base speed (sprintSpeed) whenever he is sent somewhere.
    ref.sprintSpeed = 0x40000;
    ref.accelRun = 0x18000;
    ref.accelSprint = 0x18000;
    ref.invAccelRun = 0xAAAA; // 1 / 1.5
    ref.invAccelSprint = 0xAAAA;
    ref.animAux = 3;
    ref.headPitchRest = -14;
}

void Match_init(World& w, unsigned seed)
{
    Match_setupOptions(w);

    MatchState& m = w.match;
    FrameTiming& t = w.timing;
    t.elapsedFraction = 0;
    t.tickCount = 0;
    t.elapsedTicks = 0;
    t.fatigueInterval = 0;
    m.skillMoveCount = 0;

    Rng_seed(w.rng, seed);

    m.runFlags &= ~(0x800u | 0x10000u);
    m.status &= 0x80u;
    t.footPossessor = w.options.mode == 3 ? -3 : -1;

    m.spareM3[0] = 0;
    m.spareM3[1] = 0;
    m.periodLength = 0;
    m.totalSeconds = 0;
    detail::resetPeriodClock(w);

    Anim_resetEngine_45F648(w);
    Players_buildSpeedTables(w);

    m.goals[0] = 0;
    m.goals[1] = 0;
    m.goalCount = 0;
    m.bookingCount = 0;
    std::memset(m.goalList, 0, sizeof m.goalList);
    std::memset(m.bookings, 0, sizeof m.bookings);
    m.teamStats[0] = TeamStats{};
    m.teamStats[1] = TeamStats{};
    std::memset(m.shootout, 0, sizeof m.shootout);
    m.shootoutState = 0;

    Team_initPlayers(w, 0, w.options.teamSize[0]);
    Team_initPlayers(w, 1, w.options.teamSize[1]);
    Team_initMatch(w, 0);
    Team_initMatch(w, 1);

    clearRefereeKeepingAnimation(w.players[kRefereeRow]);
    Anim_init(w, kRefereeRow, true);

    m.seqRead = 0;
    m.seqWrite = 1;
    std::memset(m.seqQueue, 0, sizeof m.seqQueue);
    m.sequence = 0;
    m.sequenceStep = 0;
    m.seqWords[0] = 0;
    m.seqWords[1] = 1;
    m.seqWords[2] = 1;
    m.seqWords[3] = 0;
    m.sequenceTicks = 0;
    m.foulKind = 0;
    m.foulCard = 0;
    m.foulPlace = Vec3{};
    m.foulInBox = 0;
    m.foulOffender = -1;
    m.foulVictim = -1;
    m.foulWord[0] = -1;
    for (int i = 1; i < 5; ++i)
        m.foulWord[i] = 0;

    Referee_setMotionWords(w);
    Anim_init(w, kRefereeRow, false);

    Ball_init(w);
    SkillMoves_build(w);
    PlayerAI_reset_4BEC34(w);

    PlayerAttr_resetTeam(w, 0);
    PlayerAttr_resetTeam(w, 1);

    w.teams[0].teamFlags &= ~0x400u;
    w.teams[1].teamFlags &= ~0x400u;

    Match_handicap(w, w.options.stretchRatings);
    m.startMarker = 142;
    (void)Rng_step(w.rng);

    int type = kTableNormalGoldenGoal;
    if (w.options.mode == 1)
        type = kTablePractice;
    else if (w.options.mode == 3)
        type = kTableShootoutOnly;
    else if (w.options.mode == 6)
        type = kTableSinglePeriod;
    Match_buildPeriodTable(w, 0, type);
}

void Match_handicap(World& w, int stretch)
{
    TeamStats* const stats = w.match.teamStats;
    stats[0].handicap = 0;
    stats[1].handicap = 0;
    if (w.options.handicapOn == 1) {
        const int r0 = PlayerAttr_teamRating(w, 0);
        const int r1 = PlayerAttr_teamRating(w, 1);
        if (r0 <= 9 && r1 <= 9) {
            stats[0].handicap = 10 - r0;
            stats[1].handicap = 10 - r1;
        } else if (r0 >= r1) {
            stats[1].handicap = r0 - r1;
        } else {
            stats[0].handicap = r1 - r0;
        }
    }
    for (int team = 0; team < 2; ++team) {
        const int boost = (w.teams[team].teamFlags & 0x400u) ? 1 : 0;
        PlayerAttr_applyHandicap(w, team, 1, boost, stretch);
    }
    Team_setControlLevels(w, 0);
    Team_setControlLevels(w, 1);
}

void Match_frameFlags(World& w)
{
    if (!(w.match.runFlags & 0x8u))
        return;
    Match_handicap(w, w.options.stretchRatings);
    w.match.runFlags &= ~0x8u;
}

} // namespace vd26::sim
