#pragma once
// Test-side builder of GEN4TBLS archives (the game only reads them) and the
// generated formation tables of the synthetic tree.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/gen4tbls.hpp"

namespace vd26::synthtree {

struct Gen4Member {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The members of an archive holding `tables` under its prefix P: the header
// "<P>HD" and "<P>KO.FMT", "<P>PL.FMT", "<P>PK.FMT", "<P>FK.FMT", plus
// "<P>AT.FMT" and "<P>DF.FMT" when `tables.hasAtDf`.
std::vector<Gen4Member> gen4Members(const formats::Gen4Tables& tables);

// A BIG archive of the members in order, RefPack-packed as a whole if asked.
std::vector<uint8_t> gen4Archive(const std::vector<Gen4Member>& members, bool packed = false);

// Generated tables that put every formation slot where its role plays: the
// keeper on his line, then sweeper, defence, midfield and attack in depth
// order, shifting with the ball's zone; kick-offs in the team's own half,
// defenders at free kicks clear of the ball, penalty line-ups outside the box.
formats::Gen4Tables syntheticGen4Tables();

// Table geometry in table units (32 normalised units): the pitch spans x in
// [-44, 44] and z in [-84, 84], a team attacking towards +z.
constexpr int kGen4HalfWidth = 44;
constexpr int kGen4HalfLength = 84;

// The ball's position in table units for a zone index (column + 13 x row).
int gen4ZoneX(int zone);
int gen4ZoneZ(int zone);

} // namespace vd26::synthtree
