#pragma once
// A World of the kick fixture with the synthetic tree's animations, every
// player's clip started and his kick block his own.
#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.hpp"
#include "sim/anim/anim.hpp"
#include "sim/ball/ball.hpp"
#include "sim/data/data.hpp"
#include "sim/kicks/kick_fixture.hpp"

namespace vd26::sim::onballtest {

inline MatchData const& treeData()
{
    static const MatchData data = [] {
        MatchData d;
        std::string why;
        if (!loadMatchAnimData(d, vd26::fixtures::sharedTree(), &why))
            ADD_FAILURE() << why;
        return d;
    }();
    return data;
}

struct TreeWorld : kicktest::KickWorld {
    TreeWorld()
    {
        w.matchData = &treeData();
        Anim_initTables_4CC6B0(w);
        w.options.rules &= ~0x2; // the offside judgement has tests of its own
        for (int row = 0; row < kRowCount; ++row) {
            PlayerState& p = w.players[row];
            p.skillDir = 0;
            p.kick.kicker = row;
            p.facing = p.heading = 0;
            if (row < kRefereeRow)
                Anim_init(w, row, true);
        }
        Ball_init(w);
    }
};

// The same with ordinary ratings and computer teams of level 1 and middle
// mentality, no goalkeeper with the ball and no ball chaser.
struct AiWorld : TreeWorld {
    AiWorld()
    {
        for (PlayerState& p : w.players)
            p.runSpeed = p.speedCap = 4 << 16;
        for (auto& a : w.attrs)
            std::fill(std::begin(a.attrBytes), std::end(a.attrBytes), 10);
        for (TeamState& t : w.teams) {
            t.aiLevel = 1;
            t.mentality = 2;
            t.keeper = t.aiPlayerD = -1;
        }
    }
};

} // namespace vd26::sim::onballtest
