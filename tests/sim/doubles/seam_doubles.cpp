// The call log that tests give their own stand-ins: each records its name
// and arguments, in order.

#include <algorithm>
#include <cstdlib>

#include "sim/doubles/doubles.hpp"
#include "sim/doubles/seam_calls.hpp"
#include "sim/doubles/fouls_doubles.hpp"

namespace vd26::sim::doubles {

// A function-local static gives one log per program, shared by every double and kept across tests
// until cleared.
std::vector<std::string>& seamCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void seamCall(const char* name)
{
    seamCalls().emplace_back(name);
}

std::vector<SeamCallArgs>& seamArgs()
{
    static std::vector<SeamCallArgs> calls;
    return calls;
}

// Both logs get the entry, so seamCalls() keeps the full order even for calls that carry
// arguments.
void seamCall(const char* name, std::initializer_list<int> args)
{
    seamCalls().emplace_back(name);
    seamArgs().push_back({name, std::vector<int>(args)});
}

// Filters by exact name in call order; returns an empty list if the name was never logged.
std::vector<std::vector<int>> seamArgsOf(const std::string& name)
{
    std::vector<std::vector<int>> out;
    for (const auto& call : seamArgs())
        if (call.name == name)
            out.push_back(call.args);
    return out;
}

// Clearing only one log would leave the two out of step.
void clearSeamCalls()
{
    seamCalls().clear();
    seamArgs().clear();
}

} // namespace vd26::sim::doubles
