// Adapting a formation's lines to the players left on the pitch and to the
// score late in a match.
#include <algorithm>

#include "sim/team/formation.hpp"
#include "sim/team/formation_detail.hpp"
#include "sim/world/world.hpp"

namespace vd26::sim {

using namespace formation_detail;

namespace {

// Line numbers index a line record: 1 sweepers, 2 defenders, 3 midfielders,
// 4 attackers.
constexpr int kDefenders = 2;
constexpr int kMidfielders = 3;
constexpr int kAttackers = 4;

// Once per direction: a team ahead late on strengthens its defence, a team
// behind pushes a defender forward.
void adaptToScore(World& w, int team, LineRecord& r)
{
    if (w.options.mode == 6 || w.match.periodKind != kPeriodSecondHalf)
        return;
    const int64_t remaining = int64_t{w.match.periodLength} - w.match.periodSeconds;
    if (remaining > 17999)
        return;
    const int own = w.match.goals[team];
    const int other = w.match.goals[1 - team];
    int32_t& state = w.formation.scoreAdaptState[team];
    if (own > other && state != 2) {
        uint8_t* donor = r[kAttackers] > 2 ? &r[kAttackers] : r[kMidfielders] > 2 ? &r[kMidfielders] : nullptr;
        if (donor == nullptr)
            return;
        const int midfieldBefore = r[kMidfielders];
        if (r[1] + r[kDefenders] <= 4) {
            --*donor;
            ++r[kDefenders];
        } else if (midfieldBefore <= 4) {
            --*donor;
            ++r[kMidfielders];
        }
        state = 2;
    } else if (own < other && remaining <= 3600 && state != 1) {
        if (r[kDefenders] < 3)
            return;
        if (r[kAttackers] <= 4) {
            --r[kDefenders];
            ++r[kAttackers];
        } else if (r[kMidfielders] <= 4) {
            --r[kDefenders];
            ++r[kMidfielders];
        }
        state = 1;
    }
}

// Raises every line to its minimum and takes the shortfall from the lines
// with the most to spare. A record with too few outfield players cannot pay
// the whole shortfall: the walk repeats with a period of five steps, so once
// ten steps in a row take nobody it never will, and the rest stays unpaid.
// A line never gives more players than it has.
void redistribute(LineRecord& r, bool behind)
{
    const uint8_t* row = &kAdjust[behind ? 0 : 8];
    int deficit = 0;
    for (int pair = 0; pair < 4; ++pair) {
        const int line = row[2 * pair];
        const int minimum = row[2 * pair + 1];
        if (r[line] < minimum) {
            deficit += minimum - r[line];
            r[line] = static_cast<uint8_t>(minimum);
        }
    }
    static constexpr int kWalk[10] = {4, 6, 2, 0, 8, 6, 4, 2, 0, 8};
    auto surplus = [&](int offset) { return int{r[row[offset]]} - row[offset + 1]; };
    int step = 0;
    int idle = 0;
    while (deficit > 0 && idle < 10) {
        const int next = step + 1 < 10 ? step + 1 : 5;
        const int c = kWalk[step];
        const int d = kWalk[next];
        step = next;
        const int sc = surplus(c);
        const int sd = surplus(d);
        int take = 0;
        if (sc >= sd)
            take = std::min({deficit, sc - sd + (sd > 0 ? 1 : 0), int{r[row[c]]}});
        if (take > 0) {
            r[row[c]] = static_cast<uint8_t>(r[row[c]] - take);
            deficit -= take;
            idle = 0;
        } else {
            ++idle;
        }
    }
}

} // namespace

void Formation_adaptToPlayers(World& w, int team)
{
    TeamState& t = w.teams[team];
    const int n = t.playersOnPitch;
    const int few = std::clamp(n, 0, 7);
    const bool behind = w.match.goals[team] < w.match.goals[1 - team];
    FormationDescriptor const& d = currentDescriptor(w, team);
    LineRecord r;
    if (t.humanControllers > 0 && d.keepers > 0) {
        if (t.cpuControl == 0) {
            Formation_applyDescriptor(w, team, linesOf(d));
            return;
        }
        if (n <= 7) {
            r = kFewDesc[few];
        } else {
            r = linesOf(d);
            redistribute(r, behind);
        }
    } else {
        // Team set-up only stores styles 0..14; anything else reads as 0.
        const int style = (t.formationStyle >= 0 && t.formationStyle < 15) ? t.formationStyle : 0;
        if (style == 14) {
            Formation_applyDescriptor(w, team, n <= 4 ? kFewDesc[few] : kStyleDesc[14]);
            return;
        }
        if (n >= 11) {
            r = kStyleDesc[style];
        } else if (n <= 7) {
            r = kFewDesc[few];
        } else {
            r = kStyleDesc[style];
            const int o = behind ? kRemovalB[style] : kRemovalA[style];
            --r[kRemoval[o]];
            if (n <= 9)
                --r[kRemoval[o + 1]];
            if (n == 8)
                --r[kRemoval[o + 2]];
        }
    }
    adaptToScore(w, team, r);
    Formation_applyDescriptor(w, team, r);
}

} // namespace vd26::sim
