// Tournament save slots: the managers FEFLOW41/42 and the slot screen FEFLOW89.
// Placeholder until the slot screens land: slotFiles lists the folder, the
// rest does nothing.
#include <algorithm>
#include <system_error>

#include "app/frontend/fe_flow.hpp"
#include "tournament/state.hpp"

namespace vd26::app {

std::vector<int> FeFlow::slotFiles() const
{
    std::vector<int> slots;
    std::error_code ec;
    std::filesystem::path dir;
    try {
        dir = defaultSlotDir();
    } catch (const std::exception&) {
        return slots;
    }
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        if (name.size() != 10 || !it->is_regular_file(fileEc) || name.compare(0, 4, "SLOT") != 0 ||
            name.compare(6, 4, ".SAV") != 0 || name[4] < '0' || name[4] > '9' || name[5] < '0' || name[5] > '9')
            continue;
        slots.push_back((name[4] - '0') * 10 + (name[5] - '0'));
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

void FeFlow::ensureFixtureSlots() {}

void FeFlow::saveSelectedSlot() {}

void FeFlow::loadSelectedSlot() {}

presentation::FeDrawStats FeFlow::drawLoadSave(render::SpriteBatch&) const
{
    return {};
}

presentation::FeDrawStats FeFlow::drawSaveLoad(render::SpriteBatch&) const
{
    return {};
}

} // namespace vd26::app
