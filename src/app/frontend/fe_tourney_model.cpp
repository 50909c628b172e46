#include "app/frontend/fe_tourney.hpp"

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

namespace vd26::app {

namespace t = tournament;

std::unique_ptr<TourneyModel> buildTourneyModel(std::span<const uint16_t> poolIds, int pickedTeam)
{
    if (poolIds.size() < t::kSlotTotal)
        return nullptr;
    std::array<uint16_t, t::kSlotTotal> teams{};
    std::copy_n(poolIds.begin(), t::kSlotTotal, teams.begin());
    auto model = std::make_unique<TourneyModel>(teams);
    t::TournamentRun& run = model->run;

    // One generator for the whole competition: three draws per group match in
    // list order, then three per knockout match in bracket order.
    t::SeededResults results(t::kResultSeed);
    for (size_t i = 0; i < run.fixtures().size(); ++i)
        run.playGroupFixture(i, results);
    run.closeGroups(t::PointsSystem::ThreeForWin, nullptr);
    for (size_t k = 0; k < t::kKnockoutCount; ++k) {
        const auto& matches = run.bracket().matches;
        if (k >= matches.size() || (matches[k].teamA == t::kNoTeam && matches[k].teamB == t::kNoTeam))
            continue; // an empty match draws nothing
        run.playKnockout(k, results);
    }

    if (pickedTeam >= 0) {
        const auto picked = static_cast<uint16_t>(static_cast<uint32_t>(pickedTeam) & 0xFFFFu);
        for (size_t slot = 0; slot < t::kSlotTotal; ++slot)
            if (teams[slot] == picked)
                model->userGroup = static_cast<int32_t>(slot / 4);
    }
    return model;
}

std::vector<int> groupDrawOrder(size_t poolSize, int counter)
{
    const size_t n = std::min<size_t>(poolSize, t::kSlotTotal);
    std::vector<int> z(n);
    std::iota(z.begin(), z.end(), 0);
    if (n < 2)
        return z;
    const uint32_t seed = (static_cast<uint32_t>(counter) + 1u) * 0x9E3779B9u ^ 0x098C0DE5u;
    std::mt19937 gen(seed);
    auto next = [&gen] { return static_cast<uint32_t>(gen()); };
    size_t k = 1;
    if (n % 2 == 0) {
        std::swap(z[1], z[t::drawBelow(next, 2)]);
        k = 2;
    }
    // Two positions per draw: x picks the partners of k and k + 1 at once.
    for (; k < n; k += 2) {
        const auto span = static_cast<uint32_t>(k + 2);
        const uint32_t x = t::drawBelow(next, static_cast<uint32_t>(k + 1) * span);
        std::swap(z[k], z[x / span]);
        std::swap(z[k + 1], z[x % span]);
    }
    return z;
}

} // namespace vd26::app
