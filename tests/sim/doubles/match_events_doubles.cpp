// Stand-ins for the operations of the fouls, shoot-out, squad, team and
// formation areas that match events and sequences call and that neither
// real code nor another doubles file provides yet.
// Each logs its name in seamCalls(); the few whose answer steers a sequence
// derive it from the World the way the real operation reads it (the foul
// judgement takes it from matchControlAnswers()). All are weak, so real code
// replaces them; tests keep to states on which both give the same answer.
#include "sim/formation.hpp"
#include "sim/fouls.hpp"
#include "sim/shootout.hpp"
#include "sim/squad.hpp"
#include "sim/team.hpp"
#include "sim/world.hpp"

#include "sim/doubles/doubles.hpp"
#include "sim/doubles/match_events_doubles.hpp"
#include "sim/doubles/seam_calls.hpp"

namespace vd26::sim::doubles {

MatchControlAnswers& matchControlAnswers()
{
    static MatchControlAnswers answers;
    return answers;
}

namespace {

bool anyOnPitchFlag(World const& w, int team, int flag)
{
    const TeamState& t = w.teams[team];
    for (int i = 0; i < t.playersOnPitch && i < kTeamPlayers; ++i) {
        const int row = t.onPitch[i];
        if (row >= 0 && row < kRowCount && (w.players[row].flags & flag) != 0)
            return true;
    }
    return false;
}

} // namespace

} // namespace vd26::sim::doubles

using vd26::sim::doubles::seamCall;

VD26_TEST_DOUBLE int vd26::sim::Rules_resolveFoul(World&)
{
    seamCall("Rules_resolveFoul");
    return doubles::matchControlAnswers().resolveFoul;
}

VD26_TEST_DOUBLE void vd26::sim::Match_onShootoutEvent(World&, int, int) { seamCall("Match_onShootoutEvent"); }
VD26_TEST_DOUBLE void vd26::sim::keeperRelease(World&, int) { seamCall("keeperRelease"); }

VD26_TEST_DOUBLE int vd26::sim::Squad_nextSub_49F630(World const& w, int* team, int* listPos)
{
    seamCall("Squad_nextSub_49F630");
    for (int t = 0; t < 2; ++t) {
        const SubstitutionRecord& s = w.shared.subs[t];
        if (s.pendingCount == 0)
            continue;
        for (int i = 0; i < kTeamPlayers; ++i) {
            if (s.pending[i] != s.current[i]) {
                *team = t;
                *listPos = i;
                return 1;
            }
        }
        break;
    }
    *listPos = 255;
    return 0;
}
VD26_TEST_DOUBLE int vd26::sim::Squad_pendingCount_66E586(World const& w, int team)
{
    seamCall("Squad_pendingCount_66E586");
    return w.shared.subs[team].pendingCount;
}
VD26_TEST_DOUBLE void vd26::sim::Team_sendOff(World& w, int team, int)
{
    seamCall("Team_sendOff");
    w.teams[team].playersOnPitch -= 1;
}
VD26_TEST_DOUBLE void vd26::sim::Team_humanAfterSendOff(World&, int, int) { seamCall("Team_humanAfterSendOff"); }

VD26_TEST_DOUBLE void vd26::sim::Team_afterGoal(World&, int) { seamCall("Team_afterGoal"); }
VD26_TEST_DOUBLE void vd26::sim::Team_lateGameFormation(World&, int) { seamCall("Team_lateGameFormation"); }
VD26_TEST_DOUBLE void vd26::sim::Team_resetPlayersPeriod(World&, int) { seamCall("Team_resetPlayersPeriod"); }
VD26_TEST_DOUBLE int vd26::sim::Team_playersBusy(World const& w, int team)
{
    seamCall("Team_playersBusy");
    return doubles::anyOnPitchFlag(w, team, 0x100) ? 1 : 0;
}
VD26_TEST_DOUBLE int vd26::sim::Team_playersWalking(World const& w, int team)
{
    seamCall("Team_playersWalking");
    return doubles::anyOnPitchFlag(w, team, 0x80) ? 1 : 0;
}

VD26_TEST_DOUBLE void vd26::sim::Formation_adaptToPlayers(World&, int) { seamCall("Formation_adaptToPlayers"); }
