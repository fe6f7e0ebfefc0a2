#include <QLabel>
#include <filesystem>

#include "../ui/RenderCheck.h"
#include "ExportFlowSupport.h"
#include "ReplayFixture.h"
#include "export/LasExportDlg.h"
#include "export/LasTexts.h"
#include "resources/LasExportIds.h"

using namespace export_test;

// A run is named to the operator as the file system holds its name: UTF-8,
// the system's convention, or, where the bytes are no UTF-8, Windows-1252 as
// on the system the run may come from. The program's own words around the
// name keep their code page.

namespace {

// Compared as UTF-8, so that a failure shows the letters.
std::string Letters(const QString& text)
{
    return text.toStdString();
}

struct ShownName
{
    const char* label;
    std::string bytes; // as the file system holds it
    QString text;      // as the operator must read it
};

const ShownName kNames[] = {
    {"ASCII", "well 3", QStringLiteral("well 3")},
    {"UTF-8", "Brunnen \xc3\xb6lberg", QString::fromUtf16(u"Brunnen \u00f6lberg")},
    {"Windows-1252", "Br\xfcnnen \x80\x9c", QString::fromUtf16(u"Br\u00fcnnen \u20ac\u0153")},
};

// The runs' folder, named in UTF-8 on the desktop.
const std::string kFolderBytes = "Mes donn\xc3\xa9"
                                 "es \xc3\xa4\xc3\xb6\xc3\xbc run/";
const QString kFolderText = QString::fromUtf16(u"Mes donn\u00e9es \u00e4\u00f6\u00fc run/");

class ShownNamesTest : public ReplayTest
{
protected:
    // A down run of 50 records every 10 cm with its header beside it.
    std::string WriteNamedRun(const ShownName& name)
    {
        std::filesystem::create_directories(Path(kFolderBytes));
        const std::string run = Path(kFolderBytes + name.bytes + ".qvd");
        WriteFile(run, EvenRun(100000, 100, 50));
        WriteFile(Path(kFolderBytes + name.bytes + ".hed"), HeaderText(12, 10));
        return run;
    }
    // The path of the runs' folder as the operator reads it; the test's own
    // folder is plain ASCII.
    QString FolderText() const { return QString::fromLatin1(Path("")) + kFolderText; }

    static QString LabelText(CDialog& dialog, int id)
    {
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
        return label != nullptr ? label->text() : QStringLiteral("(no label)");
    }
};

TEST_F(ShownNamesTest, TheStatusBarNamesTheOpenedAndThePlayedRun)
{
    for (const ShownName& name : kNames) {
        SCOPED_TRACE(name.label);
        CZEV_Dlg& window = OpenRun(WriteNamedRun(name));
        ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
        EXPECT_EQ(Letters(window.statusBar.DrawnText(0)), Letters("Data file : " + name.text + ".qvd"));

        Bar().OnBnClickedPlay();
        // The program's own words keep their accent beside the name's.
        EXPECT_EQ(Letters(window.statusBar.DrawnText(0)),
                  Letters(QString::fromUtf16(u"Fichier de donn\u00e9e : ") + name.text + ".qvd"));
        EXPECT_EQ(window.statusBar.GetText(0), "Fichier de donn\351e : " + name.bytes + ".qvd");
        if (name.label == kNames[1].label) {
            SaveRender(window.grab().toImage(), "shown_name_played_run");
        }
        Bar().OnBnClickedStop();
        ASSERT_TRUE(WaitPlayerEnded());
    }
}

TEST_F(ShownNamesTest, TheLasDialogNamesTheRunAndTheOutputItExportsTo)
{
    CZEV_Dlg& window = OpenWindow();
    for (const ShownName& name : kNames) {
        SCOPED_TRACE(name.label);
        const std::string run = WriteNamedRun(name);
        CLasExport dialog(LasExportHost{window.prefs, window.header, &window, nullptr});
        ASSERT_TRUE(dialog.Create());
        choosers_.Choose(run);
        dialog.OnCommand(LasExportId::SelectInput, 0);
        ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
        EXPECT_EQ(Letters(LabelText(dialog, LasExportId::InputName)), Letters(name.text + ".qvd"));
        EXPECT_EQ(Letters(LabelText(dialog, LasExportId::OutputName)), Letters(name.text + ".las"));

        // An output chosen under a name of the same kind is written under
        // that name, byte for byte.
        const std::string output = Path(kFolderBytes + name.bytes + " out.las");
        choosers_.Choose(output);
        dialog.OnCommand(LasExportId::SelectOutput, 0);
        EXPECT_EQ(Letters(LabelText(dialog, LasExportId::OutputName)), Letters(name.text + " out.las"));
        if (name.label == kNames[1].label) {
            dialog.show();
            SaveRender(dialog.grab().toImage(), "shown_name_las_dialog");
        }
        dialog.CheckDlgButton(LasExportId::LogSpeed, 1);
        dialog.OnCommand(LasExportId::Start, 0);
        ASSERT_EQ(boxes_->Count(), 1u);
        EXPECT_EQ(boxes_->Last().text, kLasCompletedText + output);
        EXPECT_NE(ReadFile(output).find("~A"), std::string::npos);
        boxes_ = std::make_unique<MessageBoxRecorder>();
    }
}

TEST_F(ShownNamesTest, TheSeg2StatusNamesTheFileWritten)
{
    CZEV_Dlg& window = OpenWindow();
    for (const ShownName& name : kNames) {
        SCOPED_TRACE(name.label);
        choosers_.Choose(WriteNamedRun(name));
        WhenShown<CPSetDepthPlayer>(
            [](CPSetDepthPlayer& range) { range.OnCommand(SetDepthPlayerId::All, 0); });
        window.OnCommand(MenuId::ExportSeg2, 0);
        ASSERT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
        EXPECT_GE(ReadFile(Path(kFolderBytes + "SEG2/" + name.bytes + ".sg2")).size(), 240u);
        EXPECT_EQ(Letters(window.statusBar.DrawnText(0)),
                  Letters("File exported in SEG-2 format... " + FolderText() + "SEG2/" + name.text + ".sg2"));
    }
}

} // namespace
