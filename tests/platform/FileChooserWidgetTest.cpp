/*
 * Runs the real Qt file dialog, with no recorder in between, and checks how a request sets it up
 * and what it answers. Some tests take the dialog from BuildFileChooser and accept it directly.
 * The others call DoModal, which blocks in an event loop of its own, so a timer started beforehand
 * with OnChooser plays the operator from inside that loop. A second timer, from
 * CloseStrayModalsAfter, closes a modal window that is left over. Both timers work only while the
 * test holds on to them.
 */
#include "platform/FileChooser.h"
#include "platform/GuiWait.h"
#include "platform/MessageBox.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

// One request and the dialog state it must lead to; render names both the saved picture and the
// failure trace.
struct WidgetCase
{
    const char* render;
    FileChooserRequest request;
    QStringList nameFilters;
    QString defaultSuffix;
};

// Reads the names the dialog shows for its current folder. Gives an empty list when the view or
// its model is missing, so a caller that polls simply goes on waiting.
QStringList Listed(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QListView*>("listView");
    QStringList names;
    if (list == nullptr || list->model() == nullptr) {
        return names;
    }
    // The model holds a tree of folders, and only the rows below the view's root index belong to
    // the folder on show.
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row) {
        names.append(list->model()->index(row, 0, root).data().toString());
    }
    // Sorts by character code, so capitals come first: Mixed.Hed, UPPER.HED, lower.hed. Expected
    // lists have to be written in that order.
    names.sort();
    return names;
}

// Creates empty files. A failed ASSERT leaves only this helper, while the test that called it runs
// on with the failure recorded.
void Touch(const QTemporaryDir& dir, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
}

// A chooser that a faulty test would leave waiting for a person is closed.
std::unique_ptr<QTimer> CloseStrayModalsAfter(std::chrono::milliseconds delay)
{
    // The caller owns the timer. Destroying it before it fires calls the closing off, which is
    // what happens when a test ends in time.
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [] {
        // The window is looked up only when the time is out, so a message box opened in the
        // meantime is caught as well as a chooser.
        if (auto* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    timer->start(delay);
    return timer;
}

TEST(FileChooserWidgetTest, TheRealChooserGetsTheConvertedFiltersTheModeAndTheInitialPlace)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    Touch(dir, {"demo_zev.qvd"});
    const std::string filter =
        "ZEV importation sonde File (*.qvk)|*.QVK|ZEV importation sonde File (*.txt)|*.TXT|| ";
    // The request's fields stand in this order: open, default extension, file name, flags, filter,
    // initial folder. The first row leaves the initial folder empty and gives a full path instead,
    // so its folder has to come from the path.
    const WidgetCase cases[] = {
        {"chooser_replay",
         {true,
          ".qvd",
          folder + "demo_zev.qvd",
          OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
          "Zevoran (*.qvd)|*.qvd||",
          {}},
         {"Zevoran (*.qvd)"},
         "qvd"},
        {"chooser_new_log",
         {false, ".qvd", "*.qvd", OFN_HIDEREADONLY, "KWB Sonde File (*.qvd)|*.qvd||", folder},
         {"KWB Sonde File (*.qvd)"},
         "qvd"},
        {"chooser_sonde_import",
         {true, ".qvk", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, folder},
         {"ZEV importation sonde File (*.QVK)", "ZEV importation sonde File (*.TXT)"},
         "qvk"},
        {"chooser_las_output",
         {false, ".las", "*.las", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Log ASCII Standard(*.las)|*.las||",
          folder},
         {"Log ASCII Standard (*.las)"},
         "las"},
        {"chooser_header_load",
         {true, ".HED", "*.HED", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "QTRX File (*.HED)|*.HED||", folder},
         {"QTRX File (*.HED)"},
         "HED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.render);
        std::unique_ptr<QFileDialog> dialog(BuildFileChooser(c.request));
        // The lookups by object name, below and in Listed, find their widgets only in Qt's own
        // dialog, not in one the platform supplies.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->nameFilters(), c.nameFilters);
        EXPECT_EQ(dialog->selectedNameFilter(), c.nameFilters.front());
        // Qt keeps the suffix without its leading dot, so ".qvd" is expected as "qvd".
        EXPECT_EQ(dialog->defaultSuffix(), c.defaultSuffix);
        EXPECT_EQ(dialog->acceptMode(), c.request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        const bool mustExist = (c.request.flags & OFN_FILEMUSTEXIST) != 0;
        EXPECT_EQ(dialog->fileMode(), mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // The Qt option is the reverse of the flag: without OFN_OVERWRITEPROMPT the option must be
        // set.
        EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite),
                  (c.request.flags & OFN_OVERWRITEPROMPT) == 0);
        // Compared as QDir, so that a difference in spelling such as a closing slash does not
        // matter.
        EXPECT_EQ(QDir(dialog->directory()), QDir(dir.path()));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // Only the first row names a real file. The others give a pattern or nothing at all and
        // must leave the field empty.
        EXPECT_EQ(name->text(), c.request.fileName == folder + "demo_zev.qvd" ? "demo_zev.qvd" : "");
        dialog->resize(640, 400);
        SaveRender(dialog->grab().toImage(), c.render);
    }
}

TEST(FileChooserWidgetTest, AnUpperCasePatternListsFilesOfEitherCaseAndNothingElse)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir, {"lower.hed", "UPPER.HED", "Mixed.Hed", "other.txt", "run.qvd"});
    FileChooserRequest request{true,
                               ".HED",
                               "*.HED",
                               OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                               "QTRX File (*.HED)|*.HED||",
                               dir.path().toStdString() + "/"};
    std::unique_ptr<QFileDialog> dialog(BuildFileChooser(request));
    const QStringList expected{"Mixed.Hed", "UPPER.HED", "lower.hed"};
    // The dialog fills its list in the background, so the test waits for it. Asking for at least
    // three lets a listing with too many names through to the comparison below, which then shows
    // the difference.
    EXPECT_TRUE(WaitFor([&] { return Listed(*dialog).size() >= 3; }, 10s))
        << Listed(*dialog).join(", ").toStdString();
    SleepPumping(100ms); // a file that should not be there would have come by now
    EXPECT_EQ(Listed(*dialog), expected);
    dialog->resize(640, 400);
    SaveRender(dialog->grab().toImage(), "chooser_case_blind_listing");
}

TEST(FileChooserWidgetTest, ATypedNameGetsTheDefaultExtensionAndFindsTheFileWhateverItsCase)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir, {"demo.hed"});
    FileChooserRequest request{true,
                               ".HED",
                               "*.HED",
                               OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                               "QTRX File (*.HED)|*.HED||",
                               dir.path().toStdString() + "/"};
    std::unique_ptr<QFileDialog> dialog(BuildFileChooser(request));
    dialog->selectFile("DEMO"); // as typed: no extension, other case
    const auto guard = CloseStrayModalsAfter(5s);
    // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the file
    // dialog's own checks still run through the cast.
    static_cast<QDialog*>(dialog.get())->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    // DEMO first gets the default suffix and becomes DEMO.HED, and that has to be matched to
    // demo.hed, the name on disk.
    EXPECT_EQ(dialog->selectedFiles().front(), dir.filePath("demo.hed"));
}

TEST(FileChooserWidgetTest, ASaveChooserWithoutMustExistTakesANewNameWithTheDefaultExtension)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileChooserRequest request{false,
                               ".las",
                               "*.las",
                               OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                               "Log ASCII Standard(*.las)|*.las||",
                               dir.path().toStdString() + "/"};
    std::unique_ptr<QFileDialog> dialog(BuildFileChooser(request));
    // No file of this name exists. That is accepted because the request lacks OFN_FILEMUSTEXIST,
    // and the suffix turns it into "new well.las".
    dialog->selectFile("new well");
    const auto guard = CloseStrayModalsAfter(5s);
    static_cast<QDialog*>(dialog.get())->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(dialog->selectedFiles().front(), dir.filePath("new well.las"));
}

// Runs `act` on the first file chooser that comes up modally.
std::unique_ptr<QTimer> OnChooser(const std::function<void(QFileDialog*)>& act)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QTimer* timer = poll.get();
    // act is copied into the connection, because the lambda a caller passes in is gone by the time
    // the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (chooser == nullptr) {
            return;
        }
        // Stopped before act runs: act may open a nested event loop, for instance through a
        // message box, and the poll would call it again from there.
        timer->stop();
        act(chooser);
    });
    poll->start();
    return poll;
}

TEST(FileChooserWidgetTest, AShownChooserAnswersWithTheFileTheOperatorTyped)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Touch(dir, {"Demo_Zev.qvd"});
    QWidget owner;
    bool ownerSeen = false;
    const auto answer = OnChooser([&](QFileDialog* chooser) {
        // Checked from inside the loop, while the chooser exists; after DoModal the test has no
        // way to reach it.
        ownerSeen = chooser->parentWidget() == &owner;
        chooser->selectFile("demo_zev");
        static_cast<QDialog*>(chooser)->accept();
    });
    const auto guard = CloseStrayModalsAfter(10s);
    CFileDialog dialog(true, ".qvd", "*.qvd", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Zevoran (*.qvd)|*.qvd||",
                       &owner);
    // This folder has no closing slash, unlike those in the other tests, and must work all the
    // same.
    dialog.SetInitialFolder(dir.path().toStdString());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ownerSeen);
    EXPECT_EQ(dialog.GetPathName(), dir.filePath("Demo_Zev.qvd").toStdString());
}

// The program gets the chosen run's name as the file system holds it, typed
// as the operator reads it: one in UTF-8, and one that is no UTF-8, which Qt
// leaves out of its listing; both in a folder named in UTF-8.
TEST(FileChooserWidgetTest, AChosenRunIsAnsweredWithItsNamesBytes)
{
    EnsureTestApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The literal is split because a hex escape takes in all hex digits that follow it, and the e
    // of "es" would be read as part of the escape.
    const std::string folder = dir.path().toStdString() + "/Mes donn\xc3\xa9"
                                                          "es/";
    std::filesystem::create_directories(folder);
    struct Choice
    {
        const char* label;
        std::string name;
        QString read;
    };
    // name holds the bytes on disk, read the text an operator sees and types. In Windows-1252 the
    // single bytes fc and 80 stand for ü and the euro sign, and on their own they are not valid
    // UTF-8.
    const Choice choices[] = {
        {"UTF-8", "Brunnen \xc3\xb6lberg.qvd", QString::fromUtf16(u"Brunnen \u00f6lberg.qvd")},
        {"Windows-1252", "Br\xfcnnen \x80.qvd", QString::fromUtf16(u"Br\u00fcnnen \u20ac.qvd")},
    };
    for (const Choice& choice : choices) {
        // The standard library passes the bytes on unchanged. The stream is a temporary, so each
        // file is written and closed by the end of the statement.
        std::ofstream(folder + choice.name) << "run";
    }
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.label);
        const auto answer = OnChooser([&](QFileDialog* chooser) {
            chooser->selectFile(choice.read);
            static_cast<QDialog*>(chooser)->accept();
            // A chooser that refused the name would wait for the operator.
            if (chooser->isVisible()) {
                chooser->reject();
            }
        });
        const auto guard = CloseStrayModalsAfter(60s);
        CFileDialog dialog(true, ".qvd", "*.qvd", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                           "Zevoran (*.qvd)|*.qvd||");
        dialog.SetInitialFolder(folder);
        // EXPECT and not ASSERT, so that a failure still reaches the second name and the removal
        // of the folder at the end.
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetPathName(), folder + choice.name);
    }
    // Qt could not remove a name it cannot hold.
    std::filesystem::remove_all(folder);
}

TEST(FileChooserWidgetTest, AnOwnerThatGoesWhileItsChooserIsOpenEndsItAsACancel)
{
    EnsureTestApplication();
    auto* owner = new QWidget;
    // Deletes the owner from within the chooser's own event loop. The chooser is a child of the
    // owner and is destroyed with it, so DoModal comes back from its loop with no dialog left to
    // ask for a result.
    const auto answer = OnChooser([owner](QFileDialog*) { delete owner; });
    const auto guard = CloseStrayModalsAfter(10s);
    CFileDialog dialog(false, ".qvd", "*.qvd", OFN_HIDEREADONLY, "KWB Sonde File (*.qvd)|*.qvd||", owner);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetPathName(), "");
}

} // namespace
