#pragma once
// A World with two full teams on the pitch, for the tests of fouls, the
// shoot-out and squads: row t*11+j stands at list position j of team t,
// plays slot j (slot 0 the goalkeeper) and is squad member j, whose
// attribute record is t*22+j. Team 0 attacks +z, team 1 attacks -z.
#include <memory>

#include "sim/doubles/fouls_doubles.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/world/rng.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::testing {

inline std::unique_ptr<World> makeMatchWorld(uint32_t seed = 11898)
{
    doubles::resetSheetStub();
    doubles::clearSeamCalls();
    auto w = std::make_unique<World>();
    w->matchData = &doubles::stubMatchData();
    w->pitch = Pitch::make(2);
    Rng_seed(w->rng, seed);
    w->match.phase = kPhaseOpenPlay;
    w->ball.possessor = -1;
    w->ball.expectedKicker = -1;
    for (int t = 0; t < 2; ++t) {
        TeamState& team = w->teams[t];
        team.teamIndex = t;
        team.opponent = 1 - t;
        team.direction = t;
        team.playersOnPitch = kTeamPlayers;
        team.keeper = t * kTeamPlayers;
        team.offsideLineDefender = -1;
        team.designatedReceiver = -1;
        team.passTarget = -1;
        team.cpuControl = 1;
        for (auto& taker : team.takers)
            taker = 255;
        SubstitutionRecord& subs = w->shared.subs[t];
        subs.remainingSubs = 3;
        for (int j = 0; j < kTeamPlayers; ++j) {
            const int row = t * kTeamPlayers + j;
            team.onPitch[j] = row;
            PlayerState& p = w->players[row];
            p.teamIndex = j;
            p.team = t;
            p.slot = p.slotKey = p.homeSlot = j;
            p.squadIndex = j;
            p.attrIndex = t * kSquadPerTeam + j;
            subs.current[j] = subs.pending[j] = subs.queued[j] = static_cast<uint8_t>(j);
        }
        for (int s = 0; s < kSquadPerTeam; ++s)
            w->attrs[t * kSquadPerTeam + s].squadIndex = s;
    }
    return w;
}

// 4-4-2 in all three descriptors: keeper 0, defence 2 3 5 6, midfield 7 8 10
// 11, attack 13 15. Squad members 0..10 fill the used slots in ascending
// order and the team's rows play there.
constexpr int k442[11] = {0, 2, 3, 5, 6, 7, 8, 10, 11, 13, 15};

inline int slotRoleOf(int slot) { return slot <= 1 ? slot : slot <= 6 ? 2 : slot <= 11 ? 3 : 4; }

inline void use442(World& w, int team)
{
    TeamState& t = w.teams[team];
    for (auto& d : t.descriptors) {
        d = FormationDescriptor{};
        d.keepers = 1;
        d.defenders = 4;
        d.midfielders = 4;
        d.attackers = 2;
        for (int j = 0; j < 11; ++j) {
            d.slots[k442[j]].used = 1;
            d.slots[k442[j]].squadIndex = static_cast<uint16_t>(j);
        }
    }
    t.formationPlayers = 11;
    for (int j = 0; j < 11; ++j) {
        PlayerState& p = w.players[team * 11 + j];
        p.slot = p.slotKey = p.homeSlot = p.positionIndex = k442[j];
        p.slotRole = p.activeRole = slotRoleOf(k442[j]);
    }
}

// Team sheets whose bench mirrors the 4-4-2: squad member s has the position
// code of slot k442[s % 11].
inline void sheetPositions442()
{
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < kSquadPerTeam; ++s)
            doubles::sheetStub().position[t][s] = k442[s % 11];
    doubles::stubMatchData();
}

// How many generator steps lead from `before` to `after` (-1 beyond 16).
inline int drawsBetween(Rng before, Rng const& after)
{
    for (int n = 0; n <= 16; ++n) {
        if (before.r0 == after.r0 && before.r1 == after.r1 && before.r2 == after.r2 && before.r3 == after.r3 &&
            before.r4 == after.r4 && before.r5 == after.r5)
            return n;
        Rng_step(before);
    }
    return -1;
}

// The generator's next output, without stepping it.
inline uint32_t peekDraw(Rng rng, int ahead = 0)
{
    for (int i = 0; i < ahead; ++i)
        Rng_step(rng);
    return Rng_step(rng);
}

// Steps the generator until `want` holds for its next draws.
template <class Pred>
bool advanceUntil(Rng& rng, Pred want, int limit = 200000)
{
    for (int i = 0; i < limit; ++i) {
        if (want(rng))
            return true;
        Rng_step(rng);
    }
    return false;
}

} // namespace vd26::sim::testing
