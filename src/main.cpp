#include <QDialog>
#include <QString>

#include "app/ZEV.h"

namespace {

// Stands in for the main window until it exists: a titled window whose
// closing ends the program's working life.
class PlaceholderMainWindow : public MainWindowHost
{
public:
    int DoModal() override
    {
        QDialog window;
        window.setWindowTitle(QString::fromLatin1(g_appTitle) + " " + QString::fromLatin1(g_versionText));
        window.resize(640, 480);
        if (!theApp.instanceChecker.IsAnotherInstanceRunning())
            theApp.instanceChecker.RegisterFirstInstance(&window);
        const int result = window.exec();
        theApp.instanceChecker.Unpublish();
        return result;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    theApp.SetMainWindowFactory([] { return std::make_unique<PlaceholderMainWindow>(); });
    return RunApplication(argc, argv);
}
