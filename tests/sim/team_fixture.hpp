#pragma once
// A World with two team sheets and formation tables, set up the way team
// set-up leaves it: on-pitch lists filled, the pitch built.
#include <cstdint>
#include <memory>

#include "sim/data/data.hpp"
#include "sim/team/formation.hpp"
#include "sim/team/team.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim::testing {

struct TeamWorld {
    std::unique_ptr<MatchData> data = std::make_unique<MatchData>();
    std::unique_ptr<World> world = std::make_unique<World>();
    World& w = *world;

    explicit TeamWorld(int pitchSize = 0, int squadSize = 22)
    {
        w.matchData = data.get();
        w.pitch = Pitch::make(pitchSize);
        for (int t = 0; t < 2; ++t) {
            TeamState& team = w.teams[t];
            team.teamIndex = t;
            team.opponent = 1 - t;
            team.playersOnPitch = kTeamPlayers;
            for (int j = 0; j < kTeamPlayers; ++j) {
                const int row = t * kTeamPlayers + j;
                team.onPitch[j] = row;
                w.players[row].teamIndex = j;
                w.players[row].team = t;
                w.players[row].attrIndex = t * kSquadPerTeam + j;
            }
            data->sheets[t].team.id = static_cast<uint16_t>(700 + t);
            for (int i = 0; i < squadSize; ++i) {
                formats::FcdbPlayer player;
                player.id = static_cast<uint16_t>(100 * (t + 1) + i);
                data->sheets[t].players.push_back(player);
            }
        }
        Formation_initZoneScales(w);
    }

    // The formation part of team set-up for a team sheet's style code.
    void setUpTeam(int team, int styleCode)
    {
        data->sheets[team].team.styleCode = static_cast<uint8_t>(styleCode);
        w.teams[team].formationStyle = Formation_styleForTeam(Team_dbByte6f(w, team));
        Team_buildTacticsBlock(w, team);
        Team_setMentality(w, team, w.teams[team].descriptors[0].defaultMentality);
        Team_bindFormationSlots(w, team);
    }

    // Seats a player on a slot the way slot binding does.
    void seat(int row, int slot)
    {
        PlayerState& p = w.players[row];
        p.slot = p.slotKey = p.homeSlot = slot;
        p.slotRole = p.activeRole = kSlotRole[slot];
    }
};

} // namespace vd26::sim::testing
