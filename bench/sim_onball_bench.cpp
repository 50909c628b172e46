/*
 * Times the computer holder's on-ball decisions on a 22-player pitch built by Pitch22, one fresh
 * pitch per benchmark. Pitch22 lays both teams out, gives every player animation tables and equal
 * attributes, and hands the ball to row 9. Each timed iteration advances the tick count before the
 * call, so per-tick caches do not hand back the previous answer.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "sim/ai/team_ai_ball.hpp"
#include "sim/ai/team_words.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/data/data.hpp"
#include "sim/kicks/kick_fixture.hpp"

// Cost of the computer holder's decisions with 22 players on the pitch: one
// pass evaluation over his ten team-mates, one shot evaluation of the five
// goal points, and one whole on-ball choice (ns per call).

using namespace vd26::sim;

namespace {

MatchData const& treeData()
{
    // The lambda runs once, on the first call, and every Pitch22 then shares the same loaded data;
    // the failure text in why is ignored.
    static const MatchData data = [] {
        MatchData d;
        std::string why;
        loadMatchAnimData(d, vd26::fixtures::sharedTree(), &why);
        return d;
    }();
    return data;
}

struct Pitch22 : kicktest::KickWorld {
    static constexpr int kHolder = 9;

    Pitch22()
    {
        // Points at the static copy, so the data outlives every World that uses it.
        w.matchData = &treeData();
        Anim_initTables_4CC6B0(w);
        // Every attribute byte is set to 10, so no player is stronger or weaker than another.
        for (auto& a : w.attrs)
            std::fill(std::begin(a.attrBytes), std::end(a.attrBytes), 10);
        // Both teams spread over the pitch in a rough 4-4-2, team 1 mirrored.
        const int xs[11] = {0, -900, -300, 300, 900, -1000, -350, 350, 1000, -250, 250};
        const int zs[11] = {-2700, -1700, -1800, -1800, -1700, -600, -700, -700, -600, 500, 450};
        for (int t = 0; t < 2; ++t) {
            TeamState& team = w.teams[t];
            team.aiLevel = 1;
            team.mentality = 2;
            team.keeper = -1;
            for (int j = 0; j < kTeamPlayers; ++j) {
                const int row = t * kTeamPlayers + j;
                // Team 1 is shifted 37 in x and mirrored in z with a 60 offset; for j = 9, team 0
                // stands at (-250, 500) and team 1 at (-213, -440).
                PlayerState& p = at(row, xs[j] + 37 * t, t == 0 ? zs[j] : -zs[j] + 60);
                p.runSpeed = p.speedCap = 4 << 16;
                p.kick.kicker = row;
                p.facing = p.heading = t == 0 ? 0 : 512;
                p.ballDist = 400;
                // The support point sits 100 to the side and 200 further along the team's
                // direction of play.
                p.supportPoint = {p.pos.x + 100, 0, p.pos.z + (t == 0 ? 200 : -200)};
                Anim_init(w, row, true);
            }
            // Team 1's chaser is row 14; team 0 is given none (-1).
            ai::ballChaser(team) = t == 1 ? 14 : -1;
        }
        Ball_init(w);
        // The holder is moved after Ball_init, and the ball is placed 20 units ahead of him in z
        // before possession is set.
        at(kHolder, -200, 1500);
        Ball_placeAt(w, Vec3{-200, 0, 1520}, false, 0);
        w.ball.possessor = kHolder;
    }
};

void BM_EvalPasses(benchmark::State& state)
{
    Pitch22 s;
    PassRec recs[kTeamPlayers];
    int best[3][2];
    int bestAll[2];
    for (auto _ : state) {
        s.w.timing.tickCount += 1; // the pair cache goes stale as in play
        evalPasses_54628C(s.w, Pitch22::kHolder, recs, best, bestAll, -1);
        benchmark::DoNotOptimize(recs);
    }
}
BENCHMARK(BM_EvalPasses);

void BM_EvalShots(benchmark::State& state)
{
    Pitch22 s;
    PassRec recs[5];
    for (auto _ : state) {
        s.w.timing.tickCount += 1;
        benchmark::DoNotOptimize(evalShots_546B2C(s.w, Pitch22::kHolder, recs));
    }
}
BENCHMARK(BM_EvalShots);

void BM_OnBallAct(benchmark::State& state)
{
    Pitch22 s;
    PlayerState& p = s.w.players[Pitch22::kHolder];
    for (auto _ : state) {
        s.w.timing.tickCount += 1;
        // State and possession are set again before every call, so each call starts the same way
        // even if the previous one changed them.
        p.stateId = 0x308;
        s.w.ball.possessor = Pitch22::kHolder;
        benchmark::DoNotOptimize(TeamAI_onBallAct_4DD324(s.w, Pitch22::kHolder));
    }
}
BENCHMARK(BM_OnBallAct);

} // namespace
