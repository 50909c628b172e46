#pragma once
// The match data of a data tree, as the whole-match harness and the scripted
// matches of the tests load it.
#include <filesystem>
#include <string>

namespace vd26::sim {
struct MatchData;
}

namespace vd26::sim::harness {

// The match data of the data tree at `root`: the team sheets of the teams
// with database indices home and away, the formation tables and the
// animation data. False with the reason in `why` when the tree cannot give
// them.
bool loadTreeData(MatchData& data, const std::filesystem::path& root, unsigned home, unsigned away,
                  std::string& why);

} // namespace vd26::sim::harness
