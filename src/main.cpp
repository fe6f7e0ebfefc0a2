/*
 * Hands theApp the main window's factory before RunApplication starts the program.
 */
#include "app/ZEV.h"
#include "mainwnd/MainWindow.h"

int main(int argc, char* argv[])
{
    theApp.SetMainWindowFactory([] { return std::make_unique<MainWindow>(); });
    return RunApplication(argc, argv);
}
