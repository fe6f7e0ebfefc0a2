#pragma once
#include <string>
#include <unistd.h>

#include "support/ConditionWait.h"
#include "support/TestApplication.h"

// A guard name no real instance and no other test process uses.
inline std::string UniqueInstanceName(const std::string& what)
{
    // The process id first: the guard cuts long names, and the id is what keeps
    // concurrent test runs apart.
    return "zev-test-" + std::to_string(::getpid()) + "-" + what;
}
