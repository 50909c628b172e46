#include "launcher/app/selftest.hpp"

#include "launcher/app/println.hpp"

namespace vd26::launcher {

int selfTest()
{
    println("self-test FAILED (1 failure(s))");
    return 1;
}

} // namespace vd26::launcher
