#pragma once
#include <functional>
#include <memory>

// The main window as the application object runs it: DoModal runs its modal
// loop (the program's working life) and returns when the operator has left.
// Destroying the host destroys the main window; the application does that only
// once every worker has ended, since workers reach the main window's objects.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;
    virtual int DoModal() = 0;
};

// Makes the main window. The executable installs the real one; tests install
// fakes to drive the start-up and the shut-down without a window.
using MainWindowFactory = std::function<std::unique_ptr<MainWindowHost>()>;
