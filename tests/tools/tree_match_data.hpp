#pragma once
// The match data of the synthetic tree's first two teams, loaded once per
// program, for the whole-match tests and the tick benchmark. A tree that does
// not load stops the program: nothing after it would mean anything.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fixtures/temp_dir.hpp"
#include "harness/tree_data.hpp"
#include "sim/data/data.hpp"

namespace vd26::sim::harness {

inline const MatchData& treeMatchData()
{
    static const std::unique_ptr<MatchData> data = [] {
        auto d = std::make_unique<MatchData>();
        std::string why;
        if (!loadTreeData(*d, vd26::fixtures::sharedTree(), 0, 1, why)) {
            std::fprintf(stderr, "synthetic tree: %s\n", why.c_str());
            std::abort();
        }
        return d;
    }();
    return *data;
}

} // namespace vd26::sim::harness
