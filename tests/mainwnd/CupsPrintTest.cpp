#include <QComboBox>
#include <QImage>
#include <QPrintDialog>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "MainWindowFixture.h"
#include "app/ZEV.h"
#include "platform/Printers.h"
#include "resources/Menus.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"

// Printing through the print system, as on an operator's machine: the printer
// is chosen in the print-setup dialog of "Set Printer" and the scope printed
// with the menu's print command. scripts/test runs a CUPS daemon with a queue
// that writes each job as a PDF file into a folder, and names both here.
namespace {

namespace fs = std::filesystem;

std::set<fs::path> PdfFiles(const fs::path& folder)
{
    std::set<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".pdf") {
            files.insert(entry.path());
        }
    }
    return files;
}

// The box of the rows that are dark over more than half the page's width.
QRect DarkRows(const QImage& page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        int left = page.width();
        int right = -1;
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 30) {
                ++dark;
                left = std::min(left, x);
                right = x;
            }
        }
        if (dark * 2 > page.width()) {
            box = box.united(QRect(left, y, right - left + 1, 1));
        }
    }
    return box;
}

bool QueueIsEmpty(const QString& queue)
{
    QProcess lpstat;
    lpstat.start("lpstat", {"-o", queue});
    return lpstat.waitForFinished(10000) && lpstat.readAllStandardOutput().trimmed().isEmpty();
}

// Chooses `queue` in the print-setup dialog once it is open, and presses OK.
void ChooseInPrintSetup(const QString& queue)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, queue] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        for (QComboBox* printers : dialog->findChildren<QComboBox*>()) {
            const int index = printers->findText(queue);
            if (index >= 0) {
                printers->setCurrentIndex(index);
                break;
            }
        }
        poll->deleteLater();
        dialog->accept();
    });
    poll->start(50);
}

TEST_F(MainWindowTest, PrintsTheScopeOnTheCupsQueueChosenInSetPrinter)
{
    const char* queueName = std::getenv("ZEV_CUPS_PDF_QUEUE");
    const char* folderName = std::getenv("ZEV_CUPS_PDF_FOLDER");
    if (queueName == nullptr || folderName == nullptr) {
        GTEST_SKIP() << "no CUPS PDF queue: scripts/test starts CUPS with one and names it in "
                        "ZEV_CUPS_PDF_QUEUE, its output folder in ZEV_CUPS_PDF_FOLDER";
    }
    const QString queue = QString::fromUtf8(queueName);
    const std::vector<std::string> installed = PrinterNames();
    ASSERT_NE(std::find(installed.begin(), installed.end(), queueName), installed.end())
        << "the CUPS queue " << queueName << " is not among the printers";

    CZEV_Dlg& window = OpenWindow();
    ChooseInPrintSetup(queue);
    window.OnCommand(MenuId::SetPrinter, 0);
    ASSERT_EQ(theApp.session.printerName, queueName);
    EXPECT_EQ(window.pMenu->GetMenuItemText(MenuId::SetPrinter),
              "&Set Printer (" + theApp.session.printerName + ")");
    ASSERT_TRUE(window.pMenu->IsItemEnabled(MenuId::PrintScopePicture));

    const fs::path folder = folderName;
    const std::set<fs::path> before = PdfFiles(folder);
    UpdateWellHeader([&](WellHeaderBlock& block) { block.LogName = "CUPS-1 GAMMA"; });
    window.OnCommand(MenuId::PrintScopePicture, 0);
    EXPECT_EQ(boxes_->Count(), 0u) << "a printing error was shown";
    fs::path page;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const fs::path& file : PdfFiles(folder)) {
                if (!before.count(file)) {
                    page = file;
                }
            }
            return !page.empty() && QueueIsEmpty(queue);
        },
        std::chrono::seconds(90)))
        << "no page came out of " << queueName << " into " << folderName;

    const QString png = QString::fromStdString(Path("cups_page"));
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "30", "-singlefile",
                                             QString::fromStdString(page.string()), png}),
              0);
    fs::remove(page);
    const QImage image(png + ".png");
    ASSERT_FALSE(image.isNull());
    SaveRender(image, "scope_printed_through_cups");
    // The scope picture's black box: an eighth of the page down, nearly the
    // page's width, 3.33 times as wide as high. The title above it and the
    // footer are black text too, so only rows that are mostly dark count.
    const QRect black = DarkRows(image);
    ASSERT_FALSE(black.isEmpty());
    EXPECT_NEAR(black.top(), image.height() / 8.0, image.height() * 0.04);
    EXPECT_NEAR(black.width(), image.width() * 0.95, image.width() * 0.06);
    EXPECT_NEAR(static_cast<double>(black.width()) / black.height(), 3.33, 0.2);
}

} // namespace
