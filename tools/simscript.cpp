// simscript: plays one of the scripted matches the simulation tests check
// (match control and single subsystems on stand-ins for the rest, on purpose)
// and prints its lines, the last one with the final state hash, so that runs
// and builds (Debug, Release, sanitizers, clang) can be compared line by line.
//
//   simscript events|laws|anim|walk|ball|flight|kick|defend|keeper|human|restarts|onball
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "sim/doubles/headless_scripts.hpp"

int main(int argc, char** argv)
{
    namespace headless = vd26::sim::headless;
    using Script = std::vector<std::string> (*)();
    struct Entry {
        std::string_view name;
        Script play;
    };
    static constexpr Entry kScripts[] = {
        {"events", headless::playEventsScript}, {"laws", headless::playLawsScript},
        {"anim", headless::playAnimScript},     {"walk", headless::playWalkScript},
        {"ball", headless::playBallScript},     {"flight", headless::playFlightScript},
        {"kick", headless::playKickScript},     {"defend", headless::playDefendScript}, {"restarts", headless::playRestartsScript},
        {"onball", headless::playOnBallScript},
        {"onball", headless::playOnBallScript},
        {"keeper", headless::playKeeperScript}, {"human", headless::playHumanScript},
    };
    if (argc == 2)
        for (const Entry& e : kScripts)
            if (e.name == argv[1]) {
                for (const auto& line : e.play())
                    std::printf("%s\n", line.c_str());
                return 0;
            }
    std::fprintf(stderr, "usage: simscript events|laws|anim|walk|ball|flight|kick|defend|keeper|human|restarts|onball\n");
    return 2;
}
