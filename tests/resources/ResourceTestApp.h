#pragma once
#include <QApplication>

// The one application object of the resources test process.
inline void EnsureResourceTestApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "test_resources";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
