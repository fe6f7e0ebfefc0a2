#pragma once
#include <memory>

#include "app/MainWindowHost.h"

class CZEV_Dlg;

// Runs the program's main window for the application object: builds it, runs
// its modal loop and keeps it until the application lets it go, after the
// workers that reach its objects have ended.
class MainWindow : public MainWindowHost
{
public:
    MainWindow();
    ~MainWindow() override;

    int DoModal() override;
    CZEV_Dlg& Dialog() { return *dialog_; }

private:
    std::unique_ptr<CZEV_Dlg> dialog_;
};
