/*
 * Fills match data from a data tree with both teams' sheets from one database load, the formation
 * tables and the animation data, turning a failed load or a thrown exception into false with the
 * reason.
 */
#include "harness/tree_data.hpp"

#include <exception>

#include "sim/data/data.hpp"

namespace vd26::sim::harness {

bool loadTreeData(MatchData& data, const std::filesystem::path& root, unsigned home, unsigned away,
                  std::string& why)
{
    try {
        const auto db = loadFcdb(root);
        data.sheets[0] = makeTeamSheet(db, home);
        data.sheets[1] = makeTeamSheet(db, away);
        // By now both team sheets are already written, so a false return leaves the data partly
        // filled.
        if (!loadFormationTables(data, root)) {
            why = "GEN4TBLS.VIV formation tables unreadable";
            return false;
        }
        std::string anim;
        if (!loadMatchAnimData(data, root, &anim)) {
            why = "animation data: " + anim;
            return false;
        }
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

} // namespace vd26::sim::harness
