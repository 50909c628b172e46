#pragma once
// The call log of the seam doubles: each double records its name so a test can
// check which operations match control called and in what order. Doubles whose
// arguments matter to a test also record them, in a second log.
#include <initializer_list>
#include <string>
#include <vector>

namespace vd26::sim::doubles {

std::vector<std::string>& seamCalls();
void seamCall(const char* name);

struct SeamCallArgs {
    std::string name;
    std::vector<int> args;
};

std::vector<SeamCallArgs>& seamArgs();
// Logs the name in seamCalls() and the name with its arguments in seamArgs().
void seamCall(const char* name, std::initializer_list<int> args);
// The argument lists of one operation's calls, in order.
std::vector<std::vector<int>> seamArgsOf(const std::string& name);
// Empties both logs.
void clearSeamCalls();

} // namespace vd26::sim::doubles
