// What the players do in a whole computer-against-computer match on the
// synthetic tree: a probe watches every runner tick for state changes, the
// ball and the events, and the checks look for the play a working match is
// made of: passes that reach a team-mate, shots that end at the goal or out
// of play, loose balls contested and won, high balls headed or volleyed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "synthtree/tree.hpp"
#include "harness/match_harness.hpp"
#include "tools/tree_match_data.hpp"
#include "sim/data/data.hpp"

namespace {

using namespace vd26::sim;
using namespace vd26::sim::harness;

constexpr int kReceiveTrap = 0x304;
constexpr int kReceiveFirstTouch = 0x307;
constexpr int kDribble = 0x308;
constexpr int kChase = 0x309;
constexpr int kVolley = 0x301;
constexpr int kHeader = 0x303;

enum Kind {
    kPeriodEnd = 2,
    kPass = 4,
    kGroundShot = 5,
    kShot = 6,
    kKeeperKick = 10, // kinds 4..10 are kicks by kick class
    kPost = 13,
    kCrossbar = 14,
    kGoal = 11,
    kSave = 15,
    kCatch = 16,
    kThrowIn = 23,
    kCorner = 24,
    kGoalKick = 25,
    kFreeKick = 26,
    kPenalty = 27,
    kPossession = 32,
};

struct Change {
    uint32_t tick;
    int row;
    int from;
    int to;
};

struct Contest {
    uint32_t tick;
    int a;
    int b;
};

// Everything the checks read, gathered after each runner tick.
struct Recorder : TickProbe {
    std::vector<Change> changes;
    std::vector<SimEvent> events;
    std::vector<Contest> contests;
    int state[kRowCount] = {};
    bool started = false;

    void before(World const&) override {}
    void after(World const& w) override
    {
        for (int row = 0; row < 2 * kTeamPlayers; ++row) {
            const int now = w.players[row].stateId;
            if (started && now != state[row])
                changes.push_back({w.timing.tickCount, row, state[row], now});
            state[row] = now;
        }
        started = true;
        for (size_t i = events.size(); i < w.events.size(); ++i)
            events.push_back(w.events[i]);
        // Players of both teams chasing the same loose ball.
        if (w.ball.possessor < 0)
            for (int a = 0; a < kTeamPlayers; ++a)
                for (int b = kTeamPlayers; b < 2 * kTeamPlayers; ++b)
                    if (state[a] == kChase && state[b] == kChase)
                        contests.push_back({w.timing.tickCount, a, b});
    }

    bool entered(int row, int id, uint32_t from, uint32_t to) const
    {
        for (const Change& c : changes)
            if (c.row == row && c.to == id && c.tick >= from && c.tick <= to)
                return true;
        return false;
    }
};


struct PlayedMatch {
    MatchReport report;
    Recorder rec;
};

// A few whole matches on different seeds: what a working game shows, it
// shows in any of them.
const std::vector<std::unique_ptr<PlayedMatch>>& played()
{
    static const std::vector<std::unique_ptr<PlayedMatch>> matches = [] {
        std::vector<std::unique_ptr<PlayedMatch>> all;
        for (unsigned seed : {kDemoSeed, 1u, 2u}) {
            auto p = std::make_unique<PlayedMatch>();
            RunSettings settings;
            settings.probe = &p->rec;
            settings.eventLines = false;
            settings.maxTicks = 200000;
            p->report = playMatch(treeMatchData(), defaultOptions(), seed, settings);
            all.push_back(std::move(p));
        }
        return all;
    }();
    return matches;
}

int teamOf(int row)
{
    return row / kTeamPlayers;
}

TEST(MatchPlay, TheMatchesArePlayedOutByThePlayers)
{
    for (const auto& m : played()) {
        EXPECT_TRUE(m->report.finished) << m->report.lines.back();
        // Kick-offs are taken by their takers once the line-up stands.
        EXPECT_EQ(m->report.watchdogFired, 0) << m->report.lines.back();
        EXPECT_LT(m->report.longestLineUp, kLineUpLimit) << m->report.lines.back();
    }
}

// Every restart of the computer's is taken by its taker's own kick: after
// the throw-in, corner, goal kick, free kick or penalty, and before anything
// else stops play, the taker state hands over to the kicking state.
TEST(MatchPlay, EveryRestartIsTakenByItsTaker)
{
    struct Restart {
        int kind;
        int taker;
        int taken = 0;
    };
    Restart restarts[] = {{kThrowIn, 0x182}, {kCorner, 0x183}, {kGoalKick, 0x188}, {kFreeKick, 0x184},
                          {kPenalty, 0x185}};
    // Play stops for a period's end, a goal or another restart; a
    // substitution only stages this one again.
    const auto stopsPlay = [](int kind) {
        return kind <= 3 || kind == kGoal || kind == 12 || (kind >= kThrowIn && kind < kPossession);
    };
    constexpr int kKickState = 0x300;
    for (const auto& m : played()) {
        const Recorder& rec = m->rec;
        for (size_t i = 0; i < rec.events.size(); ++i) {
            const SimEvent& e = rec.events[i];
            for (Restart& r : restarts) {
                if (e.kind != r.kind)
                    continue;
                uint32_t until = UINT32_MAX;
                for (size_t j = i + 1; j < rec.events.size(); ++j)
                    if (stopsPlay(rec.events[j].kind)) {
                        until = rec.events[j].tick;
                        break;
                    }
                bool taken = false;
                for (const Change& c : rec.changes)
                    taken = taken || (c.from == r.taker && c.to == kKickState && c.tick >= e.tick && c.tick <= until);
                EXPECT_TRUE(taken) << "restart kind " << r.kind << " at tick " << e.tick;
                r.taken += taken ? 1 : 0;
            }
        }
    }
    // Throw-ins, corners and goal kicks come up in any match.
    EXPECT_GT(restarts[0].taken, 0);
    EXPECT_GT(restarts[1].taken + restarts[2].taken, 0);
}

TEST(MatchPlay, APassReachesATeamMateWhoControlsAndDribbles)
{
    int received = 0;
    for (const auto& m : played()) {
        const Recorder& rec = m->rec;
        for (size_t i = 0; i < rec.events.size(); ++i) {
            const SimEvent& pass = rec.events[i];
            if (pass.kind != kPass)
                continue;
            // The next holder, if he is a team-mate of the passer, and the
            // possession events he raises before anybody else holds the ball.
            int receiver = -1;
            int takes = 0;
            uint32_t took = 0;
            for (size_t j = i + 1; j < rec.events.size(); ++j) {
                const SimEvent& e = rec.events[j];
                if (e.kind != kPossession)
                    continue;
                if (receiver >= 0 && e.player != receiver)
                    break;
                receiver = e.player;
                took = e.tick;
                ++takes;
            }
            if (receiver < 0 || receiver == pass.player || teamOf(receiver) != teamOf(pass.player))
                continue;
            const bool controlled = rec.entered(receiver, kReceiveTrap, pass.tick, took) ||
                                    rec.entered(receiver, kReceiveFirstTouch, pass.tick, took);
            if (controlled && takes >= 2 && rec.entered(receiver, kDribble, pass.tick, took + 120))
                ++received;
        }
    }
    EXPECT_GT(received, 0) << "no pass was trapped or taken first time and dribbled on";
}

TEST(MatchPlay, EveryShotEndsAtTheGoalOrOutOfPlay)
{
    int shots = 0;
    int onTarget = 0; // a goal, or the keeper or the woodwork in the way
    for (const auto& m : played()) {
        const Recorder& rec = m->rec;
        for (size_t i = 0; i < rec.events.size(); ++i) {
            const SimEvent& shot = rec.events[i];
            if (!(shot.kind == kShot || (shot.kind == kGroundShot && shot.data0 == 3)))
                continue;
            ++shots;
            bool ended = false;
            for (size_t j = i + 1; j < rec.events.size() && !ended; ++j) {
                const SimEvent& e = rec.events[j];
                if (e.tick > shot.tick + 600)
                    break;
                switch (e.kind) {
                case kGoal:
                case kSave:
                case kCatch:
                case kPost:
                case kCrossbar:
                case kGoalKick:
                case kCorner:
                case kThrowIn:
                case kPossession:
                case kPeriodEnd: // the whistle before the shot arrives
                    ended = true;
                    break;
                default:
                    break;
                }
            }
            EXPECT_TRUE(ended) << "shot by row " << int{shot.player} << " at tick " << shot.tick;
            // On target: it reaches the goal, the keeper or the woodwork
            // before the next kick or the ball going out (a keeper's catch
            // is told after the possession it gives him).
            for (size_t j = i + 1; j < rec.events.size(); ++j) {
                const SimEvent& e = rec.events[j];
                if (e.tick > shot.tick + 600 || (e.kind >= kPass && e.kind <= kKeeperKick) || e.kind == kGoalKick ||
                    e.kind == kCorner || e.kind == kThrowIn)
                    break;
                if (e.kind == kGoal || e.kind == kSave || e.kind == kCatch || e.kind == kPost || e.kind == kCrossbar) {
                    ++onTarget;
                    break;
                }
            }
        }
    }
    EXPECT_GT(shots, 0);
    EXPECT_GT(onTarget, 0);
}

TEST(MatchPlay, TwoChasersContestALooseBallAndOneWinsIt)
{
    int contests = 0;
    int won = 0;
    for (const auto& m : played()) {
        const Recorder& rec = m->rec;
        contests += static_cast<int>(rec.contests.size());
        for (const Contest& c : rec.contests)
            for (const SimEvent& e : rec.events)
                if (e.kind == kPossession && e.tick >= c.tick && e.tick <= c.tick + 240 &&
                    (e.player == c.a || e.player == c.b)) {
                    ++won;
                    break;
                }
    }
    EXPECT_GT(contests, 0) << "no loose ball chased by both teams";
    EXPECT_GT(won, 0);
}

TEST(MatchPlay, AHighBallIsHeadedOrVolleyed)
{
    // A player who goes up for a header or shapes for a volley, and the
    // kick that follows it (headers and volleys are shots or passes; kind 7
    // is a throw).
    int air = 0;
    int struck = 0;
    for (const auto& m : played()) {
        const Recorder& rec = m->rec;
        for (const Change& c : rec.changes) {
            if (c.to != kHeader && c.to != kVolley)
                continue;
            ++air;
            for (const SimEvent& e : rec.events)
                if (e.player == c.row && (e.kind == kPass || e.kind == kShot) && e.tick >= c.tick &&
                    e.tick <= c.tick + 120) {
                    ++struck;
                    break;
                }
        }
    }
    EXPECT_GT(air, 0);
    EXPECT_GT(struck, 0);
}

} // namespace
