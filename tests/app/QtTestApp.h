#pragma once
#include <QApplication>
#include <chrono>
#include <functional>
#include <string>
#include <unistd.h>

#include "support/ConditionWait.h"

// One application object for every test of the program that needs one.
inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Dispatches events until `done` or the time-out; gives `done`.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return WaitFor(done, timeout);
}

// A guard name no real instance and no other test process uses.
inline std::string UniqueInstanceName(const std::string& what)
{
    // The process id first: the guard cuts long names, and the id is what keeps
    // concurrent test runs apart.
    return "zev-test-" + std::to_string(::getpid()) + "-" + what;
}
