#pragma once
// Replays keep only the input of a match: the seed, the controller record of
// every fixed step and the final state hash. Re-simulating them on the same
// data tree must end on the same hash.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/live/team_pair.hpp"
#include "core/format_error.hpp"
#include "formats/rply.hpp"
#include "sim/world/records_input.hpp"

namespace vd26::sim {
struct World;
}

namespace vd26::app {

constexpr uint32_t kLiveSeed = 11898;
constexpr uint32_t kReplayVersion = 1;
// Header words holding the home and the away team's database index + 1; 0
// stands for that side of the default pair, as in replays made before teams
// could be chosen.
constexpr size_t kReplayHomeWord = 6;
constexpr size_t kReplayAwayWord = 7;
constexpr size_t kStepRecordBytes = 4 + sizeof(sim::ControllerState); // 428

// One step's controller input into the world's controller slot 0: only the
// words the input layer fills, so that the slot keeps the binding the match
// was set up with (a whole copy would undo it). The live match, the prepared
// replays and re-simulation all feed the world through here: a replay ends
// on its hash only while they feed it alike.
void feedController0(sim::World& world, const sim::ControllerState& state);

class ReplayRecorder {
public:
    // The step number, then the controller record exactly as recorded.
    void append(uint32_t step, const sim::ControllerState& state);
    // Header: count, seed, count, version, hash low and high words, the two
    // teams; one container record per step. The recorder keeps its steps.
    formats::RplyFile build(uint32_t seed, uint64_t hash, TeamPair teams = {}) const;
    size_t steps() const { return steps_.size(); }

private:
    std::vector<std::vector<uint8_t>> steps_;
};

// The data tree's user folder: found in any letter case, else "<tree>/user"
// (not created here).
std::filesystem::path userFolderOf(const std::filesystem::path& tree);

// Saves the replay under the number after the highest one in use (in the
// index or among the folder's rplyNNNN.dat files) and enters it in the index
// when the number is 1..100. Both files are replaced atomically, the replay
// first. Never overwrites a replay: throws std::runtime_error "rply: no free
// replay number" when the next number is taken. A folder that cannot be
// listed or written throws.
int recordToUserDir(const std::filesystem::path& userDir, const formats::RplyFile& replay);

struct ReplayCheck {
    uint64_t storedHash = 0;
    uint64_t computedHash = 0;
    uint64_t steps = 0;
    bool match = false;
};

// Called after every re-simulated step with its number (1 for the first) and
// the world's state hash; empty: none.
using StepObserver = std::function<void(uint64_t step, uint64_t hash)>;

// Re-simulates a saved replay on the tree between the teams it recorded.
// Throws FormatError "rply: cannot open <path>", the container's own errors,
// "rply: recorded teams ..." for teams the tree cannot play, "rply: tree
// unusable for re-drive" and "rply: short tick record".
ReplayCheck replayFile(const std::filesystem::path& tree, const std::filesystem::path& file,
                       const StepObserver& observer = {});

struct IgHlRow {
    int32_t number = 0;
    std::string name;
    bool exists = false;
};

// The index's replays whose files are there, in index order; names that are
// not replay file names are passed over. Never throws.
std::vector<IgHlRow> readHighlightRows(const std::filesystem::path& userDir);

} // namespace vd26::app
