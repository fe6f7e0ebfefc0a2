/*
 * Tests how printers are listed, chosen and opened, both through a recorder that scripts the
 * answers and sends output to a PDF file, and through the machine's own print system. A living
 * recorder answers the printer calls, so the tests of the real system create none. Printed output
 * is checked by turning the PDF into a picture and looking for dark pixels in the expected place.
 * One test needs a process without an application, so it cannot follow the tests that create one
 * in the same process.
 */
#include "platform/PrinterRecorder.h"
#include "platform/Printers.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The first page of a PDF file as a picture, made by poppler's pdftoppm.
QImage RasterisePdf(const QString& pdf, int dpi)
{
    // pdftoppm adds ".png" to this name itself, and -singlefile keeps it from adding a page
    // number, so the picture's path is known in advance.
    const QString base = pdf + QStringLiteral("-page");
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                               QStringLiteral("-r"), QString::number(dpi), pdf, base});
    // waitForFinished also gives false when the program could not be started. The failure does not
    // end the function: it still tries to load the picture, which is null if no file was written,
    // and the caller checks for that.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm did not run (scripts/setup installs poppler-utils): "
                      << process.errorString().toStdString() << process.readAllStandardError().toStdString();
    }
    return QImage(base + QStringLiteral(".png"));
}

TEST(PrinterTest, TheRecorderGivesTheScriptedPrintersAndDefault)
{
    PrinterRecorder recorder;
    // A new recorder has no printers and no default until its script names some, whatever the
    // machine has installed.
    EXPECT_TRUE(PrinterNames().empty());
    EXPECT_EQ(DefaultPrinter().lookup, DefaultPrinterLookup::NoPrinter);

    recorder.SetPrinters({"Office", "Lab HP"});
    recorder.SetDefaultPrinter("Lab HP");
    EXPECT_EQ(PrinterNames(), (std::vector<std::string>{"Office", "Lab HP"}));
    DefaultPrinterAnswer answer = DefaultPrinter();
    EXPECT_EQ(answer.lookup, DefaultPrinterLookup::Found);
    EXPECT_EQ(answer.name, "Lab HP");

    // Three outcomes are kept apart: Found with a name, NoPrinter when there is no default, and
    // Failed when the lookup itself did not work.
    recorder.FailDefaultPrinterLookup();
    EXPECT_EQ(DefaultPrinter().lookup, DefaultPrinterLookup::Failed);
    recorder.SetNoDefaultPrinter();
    answer = DefaultPrinter();
    EXPECT_EQ(answer.lookup, DefaultPrinterLookup::NoPrinter);
    EXPECT_EQ(answer.name, "");
}

TEST(PrinterTest, PrintSetupAnswersFromTheScriptThenCancelsAndKeepsWhatItWasAsked)
{
    EnsureTestApplication();
    QWidget owner;
    PrinterRecorder recorder;
    // Two scripted answers serve three calls: the first chooses, the second cancels, and the third
    // finds the script empty and counts as cancelled too.
    recorder.ChoosePrinter("Office");
    recorder.CancelPrintSetup();
    std::string chosen;
    EXPECT_TRUE(ShowPrintSetupDialog(&owner, "none", chosen));
    EXPECT_EQ(chosen, "Office");
    // Emptied first, so that the check after the two cancelled setups shows that they wrote no
    // name.
    chosen.clear();
    EXPECT_FALSE(ShowPrintSetupDialog(&owner, "Office", chosen));
    EXPECT_FALSE(ShowPrintSetupDialog(nullptr, "Office", chosen));
    EXPECT_EQ(chosen, "");

    const auto setups = recorder.PrintSetups();
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(setups[0].owner, &owner);
    EXPECT_EQ(setups[0].current, "none");
    EXPECT_TRUE(setups[0].ok);
    EXPECT_EQ(setups[0].chosen, "Office");
    EXPECT_TRUE(setups[0].onGuiThread);
    EXPECT_EQ(setups[1].current, "Office");
    EXPECT_FALSE(setups[1].ok);
    EXPECT_FALSE(setups[2].ok);
}

TEST(PrinterTest, OnlyAListedPrinterOpensAndOnlyOnceRoutedToAPdfFile)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pdf = dir.filePath("job.pdf").toStdString();
    PrinterRecorder recorder;
    recorder.SetPrinters({"Office"});
    EXPECT_EQ(OpenPrinter("Office"), nullptr) << "not routed yet";
    recorder.RouteToPdf(pdf);
    EXPECT_EQ(OpenPrinter("none"), nullptr) << "a printer that no longer exists";
    EXPECT_EQ(OpenPrinter(""), nullptr) << "no default printer";
    recorder.SetDefaultPrinter("Office");
    // An empty name means the default printer, so the call that gave null above succeeds once a
    // default is set.
    const auto printer = OpenPrinter("");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer->outputFileName().toStdString(), pdf);

    const auto opened = recorder.OpenedPrinters();
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0].name, "Office");
    EXPECT_FALSE(opened[0].opened);
    EXPECT_EQ(opened[1].name, "none");
    EXPECT_FALSE(opened[1].opened);
    // Refused attempts are kept in the list as well, with the name as it was passed: this entry
    // stays empty although the default printer "Office" was opened.
    EXPECT_EQ(opened[3].name, "");
    EXPECT_TRUE(opened[3].opened);
    EXPECT_EQ(opened[3].pdfPath, pdf);
}

TEST(PrinterTest, APagePrintedThroughTheRecorderLandsInThePdfWithItsMarkInPlace)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("scope.pdf");
    PrinterRecorder recorder;
    recorder.SetPrinters({"Office"});
    recorder.RouteToPdf(pdf.toStdString(), 600);

    const auto printer = OpenPrinter("Office");
    ASSERT_NE(printer, nullptr);
    // A4 at 600 dpi; the mark is an inch square, an inch into the printable area.
    const QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer->pageRect(QPrinter::DevicePixel).toRect();
    // 210 mm is 210 / 25.4 * 600 = 4960.6 pixels and 297 mm is 7015.7. A page size held in whole
    // points, 595 by 842, gives 4958 and 7017, which the margin of 4 still admits.
    EXPECT_NEAR(paper.width(), 4961, 4);  // 210 mm
    EXPECT_NEAR(paper.height(), 7016, 4); // 297 mm
    const QRect mark(600, 600, 600, 600);
    {
        // The inner scope matters: the painter's destructor ends the painting, and the PDF is
        // complete only after that.
        QPainter painter(printer.get());
        ASSERT_TRUE(painter.isActive());
        painter.fillRect(mark, Qt::black);
        painter.setFont(QFont("DejaVu Sans", 16));
        painter.drawText(QPoint(600, 1500), "ZEV print check");
    }

    const int dpi = 50; // twelve times coarser than the page
    const QImage picture = RasterisePdf(pdf, dpi);
    ASSERT_FALSE(picture.isNull());
    SaveRender(picture, "printer_pdf_page");
    // 4961 * 50 / 600 is 413.4 and 7016 * 50 / 600 is 584.7, so one pixel either way covers the
    // rounding.
    EXPECT_NEAR(picture.width(), 413, 1);
    EXPECT_NEAR(picture.height(), 585, 1);
    // Integer division cuts off the fraction: 600 becomes 50, but 1199 becomes 99 instead of 99.9.
    // The tolerance of 1 in the checks below allows for that.
    const auto scaled = [dpi](int v) { return v * dpi / 600; };
    // The picture shows the whole sheet, while the painter counts from the corner of the printable
    // area. Adding the margin between the two corners turns the mark's position into one on the
    // sheet.
    const QRect expected = mark.translated(page.topLeft() - paper.topLeft());
    // In painter units the mark ends at 1199 and the split lies at 1259. The text has its baseline
    // at 1500, and 16 points are 16 / 72 * 600 = 133 units, so its letters start at about 1367,
    // clear of the split.
    const int split = scaled(expected.bottom() + 60); // between the mark and the text
    const auto isInk = [](QRgb p) { return qGray(p) < 60; };
    const QRect markInk = InkBox(picture.copy(0, 0, picture.width(), split), isInk);
    EXPECT_NEAR(markInk.left(), scaled(expected.left()), 1);
    EXPECT_NEAR(markInk.top(), scaled(expected.top()), 1);
    EXPECT_NEAR(markInk.right(), scaled(expected.right()), 1);
    EXPECT_NEAR(markInk.bottom(), scaled(expected.bottom()), 1);
    // Counted from the split and not from the top of the picture, which does no harm because only
    // its being non-empty is checked.
    const QRect textInk = InkBox(picture.copy(0, split, picture.width(), picture.height() - split), isInk);
    EXPECT_FALSE(textInk.isEmpty()) << "the text under the mark is printed too";
    EXPECT_EQ(qGray(picture.pixel(2, 2)), 255) << "the paper stays white";
}

TEST(PrinterTest, TheSystemsPrintersAreAskedWithoutError)
{
    // Whatever the machine has installed: a default printer or none, never a
    // failed lookup in a GUI application, and no printer by a made-up name.
    EnsureTestApplication();
    const std::vector<std::string> names = PrinterNames();
    const DefaultPrinterAnswer answer = DefaultPrinter();
    EXPECT_NE(answer.lookup, DefaultPrinterLookup::Failed);
    // Opening by an empty name has to agree with the lookup: it gives null without a default
    // printer and a printer with one.
    if (answer.lookup == DefaultPrinterLookup::NoPrinter) {
        EXPECT_EQ(OpenPrinter(""), nullptr);
    } else {
        EXPECT_NE(OpenPrinter(""), nullptr);
    }
    EXPECT_EQ(OpenPrinter("ZEV no such printer"), nullptr);
}

TEST(PrinterTest, TheSystemsPdfPrinterWritesAFile)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto printer = OpenPdfPrinter(dir.filePath("plain.pdf").toStdString(), 300);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->resolution(), 300);
    {
        QPainter painter(printer.get());
        ASSERT_TRUE(painter.isActive());
        painter.drawLine(0, 0, 300, 300);
    }
    QFile file(dir.filePath("plain.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file starts with these bytes, so finding them shows that a document was written and
    // not just an empty file.
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

TEST(PrinterTest, WithoutAnApplicationNothingPrintsAndTheDefaultLookupFails)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "needs a process without an application";
    EXPECT_EQ(DefaultPrinter().lookup, DefaultPrinterLookup::Failed);
    EXPECT_EQ(OpenPrinter(""), nullptr);
    EXPECT_EQ(OpenPdfPrinter("/tmp/never.pdf"), nullptr);
    // With no application there can be no dialog, so the call writes a notice to standard error
    // and answers as if cancelled.
    testing::internal::CaptureStderr();
    std::string chosen;
    EXPECT_FALSE(ShowPrintSetupDialog(nullptr, "", chosen));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Print setup"), std::string::npos);
}

} // namespace

namespace {

TEST(PrinterTest, TheRealPrintSetupDialogComesUpOverItsOwnerAndCancels)
{
    EnsureTestApplication();
    QWidget owner;
    bool seen = false;
    // The dialog blocks its caller in a modal loop, so the timer must already be running when the
    // call is made. It can be a local, since it outlives that loop.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        poll.stop();
        seen = dialog->parentWidget() == &owner;
        EXPECT_EQ(dialog->windowTitle(), "Print Setup");
        SaveRender(dialog->grab().toImage(), "print_setup_dialog");
        // Ends the modal loop, so that ShowPrintSetupDialog returns false.
        dialog->reject();
    });
    poll.start();
    // A value of its own tells a name left alone from one that was cleared, which an empty string
    // could not.
    std::string chosen = "untouched";
    EXPECT_FALSE(ShowPrintSetupDialog(&owner, "", chosen));
    EXPECT_TRUE(seen);
    EXPECT_EQ(chosen, "untouched");
}

} // namespace
