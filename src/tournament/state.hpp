#pragma once
// A saved tournament: the record, its little-endian image, the summary the
// slot screens show, and the slot files that hold both.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "tournament/schedule.hpp"
#include "tournament/standings.hpp"
#include "tournament/team_id.hpp"

namespace vd26::app {

// A tournament has 48 group matches; images never hold more than this.
inline constexpr size_t kMaxGroupResults = 64;

struct TournamentState {
    std::array<uint16_t, tournament::kSlotTotal> teams{}; // group g holds slots 4g..4g+3
    uint32_t scheduleSeed = 0;
    std::vector<tournament::MatchResult> groupResults; // in the order played
    // Per knockout match (bracket numbering); kNoTeam for a match not played.
    // A default state keeps them 0, as the front end's fixed saves do.
    std::array<uint32_t, tournament::kKnockoutCount> koWinners{};
    std::array<uint32_t, tournament::kKnockoutCount> koLosers{};
    uint32_t champion = tournament::kNoTeam;
    uint32_t userTeam = tournament::kNoTeam;

    bool operator==(const TournamentState&) const = default;
};

// 208 + 6n bytes. Throws FormatError "saveload: group match count out of range"
// for more than 64 results: an image the decoder would refuse is never made.
std::vector<uint8_t> encodeState(const TournamentState& state);
// Throws FormatError "saveload: group match count out of range" or
// "saveload: state image truncated". Bytes after the user team are ignored.
TournamentState decodeState(std::span<const uint8_t> image);

// Mode (1), result count, knockout matches decided, champion, seed, user team.
std::array<uint32_t, 6> summaryFields(const TournamentState& state);

// The slot folder inside an application data folder (the "vd26-native" data
// folder of the user directories): its "user" subfolder. Not created here.
std::filesystem::path defaultSlotDir(const std::filesystem::path& dataDir);
// The slot folder of this user: the "vd26-native" data folder of the user
// directories plus "user". Throws what the user-directory lookup throws when
// no home folder is known.
std::filesystem::path defaultSlotDir();

// Writes the slot file (summary and image) atomically, creating its folder.
// Saves to one folder are serialised by a lock on the folder, so two writers
// never share the temporary file. On failure the previous file stays as it
// was; throws what writeFile throws, FormatError for an unsavable state.
void saveTournament(const std::filesystem::path& slotFile, const TournamentState& state);
// Reads a slot file; anything but a regular file is "cannot open <path>".
// Throws std::runtime_error or FormatError; the stored summary is not used.
TournamentState loadTournament(const std::filesystem::path& slotFile);

} // namespace vd26::app
