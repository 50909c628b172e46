#pragma once
// The scripted tournament runs: the tournament demo, which plays a whole
// 32-team competition from the data tree's head-to-head resource and checks
// the competition library at every stage, and the save/load checks, which
// prove that a tournament survives its slot file unchanged.
//
// All of them are deterministic: schedule seed 160242088, results from
// MT19937 seeded 0xC0FFEE98, three draws a match. Lines go to `out`, the
// demo's numbered failure lines to `err`.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>

namespace vd26::app {

// One match's result draw: three outputs of the generator, home and away
// goals from the top two bits of the first two (0..3), the coin (1: the home
// side goes through a level knockout match) from the low bit of the third.
struct ResultDraw {
    uint32_t homeGoals = 0;
    uint32_t awayGoals = 0;
    uint32_t coin = 0;
};
ResultDraw drawResult(std::mt19937& gen);

struct TournamentDemoOptions {
    // The data tree; none skips the run (status 77).
    std::optional<std::filesystem::path> tree;
    // The player's team id, negative for none (taken modulo 65536).
    int pick = -1;
    // A slot 0..19 saves the state after every stage into slotDir; any other
    // value saves nothing.
    int saveSlot = -1;
    std::filesystem::path slotDir;
};

// The options the game's front end runs the demo with: the tree from
// VD26_TREE (unset or empty: none), the save slot from VD26_SAVE_SLOT as
// saveSlotFrom reads it (none: -1), the slot folder defaultSlotDir() when a
// slot is saved.
TournamentDemoOptions tournamentDemoOptionsFromEnv(int pick);

// 0 when every check held, 1 when one failed ("FAIL: tournament_demo line N"
// on err) or the head-to-head resource does not parse, 77 when skipped (no
// tree, no FE/TEAMHIST.ENG/ZVDRO.RES in it, found in any letter case).
// Throws what reading the resource or saving a slot throws.
int runTournamentDemo(const TournamentDemoOptions& options, std::ostream& out, std::ostream& err);
// The front end's entry: options from the environment, standard streams.
int runTournamentDemo(int pick);

// Plays a tournament of team ids 0..31 (user team 7) without game data,
// saving to slotDir/SLOTnn.SAV after each group matchday, each knockout stage
// and the final, loading it back and comparing every field. 0 when every
// comparison held, else 1 ("saveload: FAIL <reason>" lines). Throws what
// saving and loading throw.
int runTournamentSaveLoad(int slot, const std::filesystem::path& slotDir, std::ostream& out);
// The same on standard output (the game's --tournament-saveload N).
int runTournamentSaveLoad(int slot, const std::filesystem::path& slotDir);

// Opens slotDir/SLOTnn.SAV as the load screen would, decodes it, encodes and
// decodes again and compares; a missing slot is made first with
// runTournamentSaveLoad. 0 when both decodes agree and the save has a
// champion and a user team, else 1. A damaged slot file throws its error.
int runTournamentLoadVerify(int slot, const std::filesystem::path& slotDir, std::ostream& out);
// The front end's entry: defaultSlotDir() and standard output.
int runTournamentLoadVerify(int slot);

} // namespace vd26::app
