#pragma once
// The slot folder as the front end's save and load screens see it: which slot
// files are listed, the two example saves an empty folder gets, the state the
// save manager writes, and the texts of the slot rows.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tournament/state.hpp"

namespace vd26::app {

// Slot files are SLOT00.SAV .. SLOT99.SAV: two digits, nothing above 99.
inline constexpr int kLastSlot = 99;

// The slot numbers of the regular files (or links to one) named exactly
// "SLOTnn.SAV", ascending. A missing or unreadable folder lists nothing.
std::vector<int> listSlotFiles(const std::filesystem::path& folder);

// The two example saves: 0 with the default fixture seed, 1 with another seed
// and a champion; both with sixteen group results.
TournamentState fixtureSlotState(int which);
// The state the save manager writes, whatever is being played.
TournamentState fixedSaveState();

// The slot a save under the manager's cursor goes to: the listed slot under the
// cursor, 0 for an empty folder, else one past the largest (which can be past
// kLastSlot: the caller refuses it).
int slotForSave(const std::vector<int>& slots, int cursor);

// "SLOTnn" and, when the file loads, "  m<mode> g<results> k<decided>".
std::string slotRowText(const std::filesystem::path& folder, int slot);

// Whether anything exists under the slot's file name; a folder that cannot be
// searched reports ec and counts as empty.
bool slotPresent(const std::filesystem::path& folder, int slot, std::error_code& ec);

// The slot folder of this user, or empty when no home folder is known.
std::filesystem::path slotFolder();

} // namespace vd26::app
