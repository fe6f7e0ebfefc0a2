#pragma once
#include <QApplication>

// The one application object of a test process; GUI tests call this first.
inline void EnsureTestApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
