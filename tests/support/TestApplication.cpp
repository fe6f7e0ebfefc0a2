/*
 * Creates the QApplication once, over static arguments because Qt keeps references to them.
 */
#include "support/TestApplication.h"

void EnsureTestApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "zev_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
