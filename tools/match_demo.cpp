// vd26-match-demo: the game's headless match demo on its own, for tests and
// for a person who wants the three pictures of a match.
//
//   vd26-match-demo <out-prefix> [--tree DIR]
//
// Without --tree the data tree is VD26_TREE. Exit status 0 done, 1 failed,
// 2 skipped (no tree, a missing match file, no Vulkan device), 3 done with
// Vulkan validation messages.
#include "app/shell/match_demo.hpp"

int main(int argc, char** argv)
{
    return vd26::app::runMatchDemo(argc, argv);
}
