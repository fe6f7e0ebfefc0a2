/*
 * Checks the file dialog's logic without showing a dialog: Windows filter strings become Qt name
 * filters, a request is split into a folder and a proposed name, and files are found whatever the
 * case of their names. CFileDialog itself is driven through a FileChooserRecorder, which is given
 * answers with Choose and Cancel, hands out one per DoModal and keeps each request. Answers must
 * therefore be queued before DoModal runs. One test goes without a recorder and insists that the
 * process has no Qt application.
 */
#include "platform/FileChooser.h"
#include "platform/FileChooserRecorder.h"
#include "platform/MessageBox.h"
#include "support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct FilterCase
{
    std::string filter;
    std::vector<std::string> nameFilters;
};

TEST(FileChooserTest, WindowsFiltersBecomeQtNameFiltersThatQuoteThePatternsThatSelect)
{
    // The bracket after a name is rebuilt from the patterns that follow it. "Log ASCII
    // Standard(*.las)" gains a space before its bracket, and "Runs|*.qvd; *.hed" is split at the
    // semicolon and trimmed to give "Runs (*.qvd *.hed)". An empty pattern ends the list, so the
    // All pair behind Nothing is dropped as well.
    const FilterCase cases[] = {
        {"Zevoran (*.qvd)|*.qvd||", {"Zevoran (*.qvd)"}},
        {"Zevoran File (*.qvd)|*.qvd||", {"Zevoran File (*.qvd)"}},
        {"KWB Sonde File (*.qvd)|*.qvd||", {"KWB Sonde File (*.qvd)"}},
        // The names quote lower case; the patterns that select are upper case.
        {"ZEV importation sonde File (*.qvk)|*.QVK|ZEV importation sonde File (*.txt)|*.TXT|| ",
         {"ZEV importation sonde File (*.QVK)", "ZEV importation sonde File (*.TXT)"}},
        {"Log ASCII Standard(*.las)|*.las||", {"Log ASCII Standard (*.las)"}},
        {"QTRX File (*.HED)|*.HED||", {"QTRX File (*.HED)"}},
        // Several patterns, a name that quotes none, no closing "||".
        {"Runs|*.qvd; *.hed", {"Runs (*.qvd *.hed)"}},
        // A name without patterns, and what follows the end of the list.
        {"Nothing||All (*.*)|*.*||", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtNameFilters(c.filter), c.nameFilters) << c.filter;
    }
}

TEST(FileChooserTest, AFilterKeepsItsNamesAsWrittenAndSplitsItsPatterns)
{
    // Unlike QtNameFilters, the parser leaves the names alone: the first keeps (*.a) although its
    // patterns are *.a and *.b, and B gains no bracket.
    const auto entries = ParseFileFilter("A (*.a)|*.a;*.b|B|*.B||");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "A (*.a)");
    EXPECT_EQ(entries[0].patterns, (std::vector<std::string>{"*.a", "*.b"}));
    EXPECT_EQ(entries[1].description, "B");
    EXPECT_EQ(entries[1].patterns, std::vector<std::string>{"*.B"});
}

// The first two fields go into the request, the last two are what must come out of it.
struct InitialCase
{
    std::string initialFolder;
    std::string fileName;
    std::string folder;
    std::string name;
};

TEST(FileChooserTest, APatternAsInitialNameProposesNoNameAndAPathOpensInItsFolder)
{
    // A file name with a wildcard is a pattern, so it proposes no name. A folder in the file name
    // wins over the initial folder: "/data/Demo/demo_zev.qvd" opens in /data/Demo/ although /runs/
    // was asked for. Folders come back with their closing slash.
    const InitialCase cases[] = {
        {"/runs/", "*.qvd", "/runs/", ""},
        {"/runs/", "*.HED", "/runs/", ""},
        {"/runs/", "", "/runs/", ""},
        {"/runs/", "well.las", "/runs/", "well.las"},
        {"/runs/", "/data/Demo/demo_zev.qvd", "/data/Demo/", "demo_zev.qvd"},
        {"", "/data/LAS/*.las", "/data/LAS/", ""},
    };
    for (const auto& c : cases) {
        FileChooserRequest request;
        request.initialFolder = c.initialFolder;
        request.fileName = c.fileName;
        const InitialSelection selection = InitialSelectionOf(request);
        EXPECT_EQ(selection.folder, c.folder) << c.fileName;
        EXPECT_EQ(selection.name, c.name) << c.fileName;
    }
}

TEST(FileChooserTest, AScriptedOpenAnswerGivesThePathAndItsPartsAndTheRecorderKeepsWhatWasAsked)
{
    EnsureTestApplication();
    QWidget owner;
    FileChooserRecorder recorder;
    // The answer ends in upper case while the dialog asks for .qvd, which shows that the parts are
    // cut from the path as it stands. The extension comes back without its dot.
    recorder.Choose("/data/Demo/demo_zev.QVD");

    CFileDialog dialog(true, ".qvd", "*.qvd", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Zevoran (*.qvd)|*.qvd||",
                       &owner);
    dialog.SetInitialFolder("/data/Demo/");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), "/data/Demo/demo_zev.QVD");
    EXPECT_EQ(dialog.GetFileName(), "demo_zev.QVD");
    EXPECT_EQ(dialog.GetFileTitle(), "demo_zev");
    EXPECT_EQ(dialog.GetFileExt(), "QVD");
    EXPECT_EQ(dialog.GetFolder(), "/data/Demo/");

    ASSERT_EQ(recorder.Count(), 1u);
    const RecordedFileChooser asked = recorder.Last();
    EXPECT_TRUE(asked.request.open);
    EXPECT_EQ(asked.request.filter, "Zevoran (*.qvd)|*.qvd||");
    EXPECT_EQ(asked.request.initialFolder, "/data/Demo/");
    EXPECT_EQ(asked.request.fileName, "*.qvd");
    EXPECT_EQ(asked.request.defaultExtension, ".qvd");
    EXPECT_EQ(asked.request.flags, unsigned(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
    EXPECT_EQ(asked.request.owner, &owner);
    EXPECT_TRUE(asked.ok);
    EXPECT_EQ(asked.path, "/data/Demo/demo_zev.QVD");
    EXPECT_TRUE(asked.onGuiThread);
}

TEST(FileChooserTest, ACancelAndAnUnscriptedChooserAnswerCancelWithNoPath)
{
    FileChooserRecorder recorder;
    recorder.Choose("/data/first.qvd");
    // Two answers are queued for three calls: the first DoModal takes the path, the second the
    // cancel, and the third finds nothing left and cancels too.
    recorder.Cancel();
    CFileDialog save(false, ".qvd", "*.qvd", OFN_HIDEREADONLY, "KWB Sonde File (*.qvd)|*.qvd||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/data/first.qvd");
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    // A cancel must also clear what the earlier OK left in the same dialog, or a caller could go
    // on working with /data/first.qvd.
    EXPECT_EQ(save.GetPathName(), "");
    EXPECT_EQ(save.GetFileTitle(), "");
    EXPECT_EQ(save.GetFolder(), "");
    EXPECT_EQ(save.DoModal(), IDCANCEL);

    const auto choosers = recorder.Choosers();
    ASSERT_EQ(choosers.size(), 3u);
    EXPECT_FALSE(choosers[0].request.open);
    EXPECT_EQ(choosers[0].request.flags, unsigned(OFN_HIDEREADONLY));
    EXPECT_FALSE(choosers[1].ok);
    EXPECT_FALSE(choosers[2].ok);
}

TEST(FileChooserTest, ANameWithoutExtensionHasAnEmptyExtensionAndItselfAsTitle)
{
    FileChooserRecorder recorder;
    recorder.Choose("/data/run 2");
    // Only the mode is given here, so the request shows the default flags.
    CFileDialog dialog(true);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFileTitle(), "run 2");
    EXPECT_EQ(dialog.GetFileExt(), "");
    EXPECT_EQ(dialog.Request().flags, unsigned(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
}

TEST(FileChooserTest, ANewerRecorderHidesTheOlderOneUntilItGoes)
{
    FileChooserRecorder outer;
    outer.Choose("/outer.qvd");
    {
        // Recorders nest by scope: the newest one answers, and once it is destroyed the one before
        // takes over with its own queue untouched, here still holding /outer.qvd.
        FileChooserRecorder inner;
        inner.Choose("/inner.qvd");
        CFileDialog dialog(true);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetPathName(), "/inner.qvd");
    }
    CFileDialog dialog(true);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), "/outer.qvd");
    // The inner dialog was recorded by the inner recorder alone, so it is not counted here.
    EXPECT_EQ(outer.Count(), 1u);
}

TEST(FileChooserTest, AWorkersChooserIsRecordedOnItsOwnThread)
{
    FileChooserRecorder recorder;
    recorder.Choose("/sonde.qvk");
    int answer = 0;
    // The recorder belongs to the main thread but also answers a chooser on another one. The join
    // comes before answer is read, so a plain int is enough.
    std::thread([&] { answer = CFileDialog(true, ".qvk").DoModal(); }).join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_FALSE(recorder.Last().onGuiThread);
}

TEST(FileChooserTest, WithoutAGuiOrRecorderAChooserIsCancelledAndSaysSo)
{
    // With an application and no recorder DoModal would put up a real chooser and block, so the
    // test has to stop here in that case.
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "needs a process without an application";
    testing::internal::CaptureStderr();
    CFileDialog dialog(true, ".HED", "*.HED", OFN_FILEMUSTEXIST, "QTRX File (*.HED)|*.HED||");
    const int answer = dialog.DoModal();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDCANCEL);
    // The filter's text in the message tells which chooser went unanswered.
    EXPECT_NE(written.find("QTRX File"), std::string::npos);
}

TEST(FileChooserTest, AFileIsFoundWhateverTheLetterCaseOfItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    // The last two names are separate files only where the file system tells upper from lower
    // case, which the ambiguous lookup below depends on.
    for (const char* name : {"demo.hed", "SONDE.QVK", "twice.txt", "TWICE.txt"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FindFileIgnoringCase(folder + "demo.hed"), folder + "demo.hed");
    // The answer is the name as stored on disk, not the spelling that was asked for.
    EXPECT_EQ(FindFileIgnoringCase(folder + "DEMO.HED"), folder + "demo.hed");
    EXPECT_EQ(FindFileIgnoringCase(folder + "sonde.qvk"), folder + "SONDE.QVK");
    EXPECT_EQ(FindFileIgnoringCase(folder + "Twice.TXT"), "") << "two files would match";
    EXPECT_EQ(FindFileIgnoringCase(folder + "missing.qvd"), "");
    // A folder that does not exist gives the same empty answer as a missing file.
    EXPECT_EQ(FindFileIgnoringCase(folder + "nowhere/demo.hed"), "");
}

} // namespace
