// Runs the program's start-up under a guard name of the test's choosing, with
// a stand-in main window that reports on standard output:
//   "claimed"         this start holds the claim and builds its main window
//   "published"       the main window is published and the loop runs
//   "front-request"   a later start asked this instance to come to the front
//   "second-instance" this start found another instance and ended
// Arguments: guard name [milliseconds to wait before publishing].
#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <cstdio>
#include <string>
#include <thread>

#include "app/ZEV.h"

namespace {

void Report(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class ProbeMainWindow : public MainWindowHost
{
public:
    explicit ProbeMainWindow(int publishDelayMs) : publishDelayMs_(publishDelayMs) {}

    int DoModal() override
    {
        Report("claimed");
        QWidget window;
        window.setWindowTitle("probe");
        window.show();
        // Stands for the settings loading between the claim and the publication.
        std::this_thread::sleep_for(std::chrono::milliseconds(publishDelayMs_));
        theApp.instanceChecker.SetFrontRequestObserver([] { Report("front-request"); });
        if (!theApp.instanceChecker.IsAnotherInstanceRunning() &&
            theApp.instanceChecker.RegisterFirstInstance(&window)) {
            Report("published");
        }
        QEventLoop loop; // runs until the test kills the process
        return loop.exec();
    }

private:
    int publishDelayMs_;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        return 2;
    }
    QApplication app(argc, argv);
    theApp.instanceChecker.SetApplicationName(argv[1]);
    const int delayMs = argc > 2 ? std::stoi(argv[2]) : 0;
    bool ranMainWindow = false;
    theApp.SetMainWindowFactory([&] {
        ranMainWindow = true;
        return std::make_unique<ProbeMainWindow>(delayMs);
    });
    theApp.InitInstance();
    if (!ranMainWindow) {
        Report("second-instance");
        return 3;
    }
    return 0;
}
