#include "app/frontend/fe_slot_store.hpp"

#include <algorithm>

#include "core/format.hpp"
#include "formats/slot.hpp"

namespace vd26::app {

namespace fs = std::filesystem;

namespace {

// Upper case only, byte for byte: "SLOT07.SAV" but not "slot07.sav",
// "SLOT7.SAV" or "SLOT007.SAV". -1 for any other name.
int slotNumberOf(const std::string& name)
{
    if (name.size() != 10 || name.compare(0, 4, "SLOT") != 0 || name.compare(6, 4, ".SAV") != 0)
        return -1;
    const char a = name[4];
    const char b = name[5];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

TournamentState baseState()
{
    TournamentState s;
    for (size_t i = 0; i < s.teams.size(); ++i)
        s.teams[i] = static_cast<uint16_t>(4 + 2 * i);
    s.scheduleSeed = tournament::kDefaultScheduleSeed;
    // Knockout arrays stay 0, not "unplayed": the summaries then count all
    // sixteen matches as decided, as the saves of the original screens did.
    s.champion = tournament::kNoTeam;
    s.userTeam = tournament::kNoTeam;
    return s;
}

} // namespace

std::vector<int> listSlotFiles(const fs::path& folder)
{
    std::vector<int> slots;
    if (folder.empty())
        return slots; // no user data folder: not the working directory
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const int slot = slotNumberOf(it->path().filename().string());
        std::error_code typeEc;
        // is_regular_file follows a link to its target.
        if (slot >= 0 && it->is_regular_file(typeEc))
            slots.push_back(slot);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

TournamentState fixtureSlotState(int which)
{
    TournamentState s = baseState();
    for (uint32_t r = 0; r < 16; ++r)
        s.groupResults.push_back({s.teams[r], s.teams[r + 1], static_cast<uint8_t>(r % 3),
                                  static_cast<uint8_t>(r / 3 % 4)});
    if (which == 1) {
        s.scheduleSeed = 6221089;
        s.champion = 4;
    }
    return s;
}

TournamentState fixedSaveState()
{
    return baseState();
}

int slotForSave(const std::vector<int>& slots, int cursor)
{
    if (cursor >= 0 && static_cast<size_t>(cursor) < slots.size())
        return slots[static_cast<size_t>(cursor)];
    return slots.empty() ? 0 : slots.back() + 1;
}

std::string slotRowText(const fs::path& folder, int slot)
{
    std::string row = vd26::format("SLOT{:02d}", slot);
    try {
        const auto s = summaryFields(loadTournament(folder / formats::slotFileName(slot)));
        row += vd26::format("  m{} g{} k{}", s[0], s[1], s[2]);
    } catch (const std::exception&) {
        // A damaged or foreign file is still listed, by its number alone.
    }
    return row;
}

bool slotPresent(const fs::path& folder, int slot, std::error_code& ec)
{
    ec.clear();
    if (folder.empty())
        return false;
    return fs::exists(folder / formats::slotFileName(slot), ec);
}

fs::path slotFolder()
{
    try {
        return defaultSlotDir();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace vd26::app
