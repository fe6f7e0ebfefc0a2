#pragma once
#include <QApplication>

// The one application object of the ui test process.
inline void EnsureUiTestApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
