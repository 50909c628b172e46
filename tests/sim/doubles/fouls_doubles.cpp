// Stand-ins for the match-control operations of other areas that fouls,
// the shoot-out and squads call (event dispatch and ball zones are in
// rules_doubles.cpp). Small queries and the sequence queue behave
// as their owners describe them; the rest log their name in seamCalls().
#include "sim/formation.hpp"
#include "sim/match_events.hpp"
#include "sim/periods.hpp"
#include "sim/sequences.hpp"
#include "sim/team.hpp"
#include "sim/team_phase.hpp"
#include "sim/world.hpp"

#include <algorithm>

#include "sim/doubles/doubles.hpp"
#include "sim/doubles/fouls_doubles.hpp"
#include "sim/doubles/seam_calls.hpp"

namespace vd26::sim::doubles {

SheetStub& sheetStub()
{
    static SheetStub stub;
    return stub;
}

void resetSheetStub()
{
    sheetStub() = SheetStub{};
}

} // namespace vd26::sim::doubles

using namespace vd26::sim;

VD26_TEST_DOUBLE void vd26::sim::Match_endPeriodSuddenDeath(World& w, int team)
{
    doubles::seamCall("Match_endPeriodSuddenDeath");
    w.match.pendingRestart = 8;
    w.match.winner = team;
    w.match.status |= 0x10;
    MatchSeq_push(w, 9);
}

VD26_TEST_DOUBLE void vd26::sim::MatchSeq_push(World& w, int kind)
{
    MatchState& m = w.match;
    const int next = m.seqWrite + 1 == 5 ? 0 : m.seqWrite + 1;
    if (next == m.seqRead)
        return;
    m.seqQueue[m.seqWrite] = kind;
    m.seqWrite = next;
}

VD26_TEST_DOUBLE void vd26::sim::MatchSeq_clear(World& w)
{
    MatchState& m = w.match;
    std::fill(std::begin(m.seqQueue), std::end(m.seqQueue), 0);
    m.seqRead = 0;
    m.seqWrite = 1;
}

VD26_TEST_DOUBLE void vd26::sim::MatchSeq_startNext(World& w, int run)
{
    MatchState& m = w.match;
    m.seqQueue[m.seqRead] = 0;
    if (m.seqRead != m.seqWrite) {
        m.seqRead = m.seqRead == 4 ? 0 : m.seqRead + 1;
        m.sequence = m.seqQueue[m.seqRead];
    } else {
        m.sequence = 0;
    }
    m.sequenceStep = 0;
    m.seqWords[1] = m.seqWords[2] = 1;
    m.sequenceTicks = 0;
    if (run && m.sequence != 0)
        MatchSeq_run(w, m.sequence);
}

VD26_TEST_DOUBLE void vd26::sim::Team_onPhaseChange(World&, int) { doubles::seamCall("Team_onPhaseChange"); }
VD26_TEST_DOUBLE void vd26::sim::Team_buildSupportLinks(World&, int) { doubles::seamCall("Team_buildSupportLinks"); }
VD26_TEST_DOUBLE void vd26::sim::Team_setFormation(World& w, int team, int formation)
{
    doubles::seamCall("Team_setFormation");
    w.teams[team].formationIndex = static_cast<uint8_t>(formation);
}
VD26_TEST_DOUBLE void vd26::sim::Team_resetPlayersPeriod(World&, int) { doubles::seamCall("Team_resetPlayersPeriod"); }

VD26_TEST_DOUBLE int vd26::sim::Team_playerBySquad(World const& w, int team, int squadIndex)
{
    TeamState const& t = w.teams[team];
    for (int i = 0; i < std::clamp(t.playersOnPitch, 0, kTeamPlayers); ++i) {
        const int row = t.onPitch[i];
        if (row >= 0 && row < kRowCount && w.attrs[w.players[row].attrIndex].squadIndex == squadIndex)
            return row;
    }
    return -1;
}

VD26_TEST_DOUBLE void vd26::sim::Formation_selectTeamFormation(World&, int, int) { doubles::seamCall("Formation_selectTeamFormation"); }
VD26_TEST_DOUBLE void vd26::sim::Formation_applyDescriptor(World&, int, uint8_t const*) { doubles::seamCall("Formation_applyDescriptor"); }
