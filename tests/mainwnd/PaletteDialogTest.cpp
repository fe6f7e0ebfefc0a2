/*
 * Runs the palette dialog on palette tables made in memory and checks its list, its live preview
 * and what OK and Cancel leave in the settings and the config file. UsePalettes fills the shared
 * table and selects a map before a dialog is created, and Choose then acts as the user picking an
 * entry. Each map has one flat colour whose red is 20 times its number, so a single entry of the
 * log palette tells which map is loaded.
 */
#include <QComboBox>

#include "MainWindowFixture.h"
#include "app/BlockSnapshots.h"
#include "resources/PaletteIds.h"
#include "settings/Palettes.h"
#include "settings/SettingsGlobals.h"
#include "support/ConditionWait.h"
#include "ui/RenderCheck.h"
#include "ui/palette/LogPalette.h"
#include "ui/palette/PaletteBar.h"
#include "ui/palette/PaletteDlg.h"

namespace {

PaletteDefinition Flat(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // All four points share one colour, so that any entry blended between two of them has that
    // colour as well.
    PaletteDefinition palette;
    palette.defined = 1;
    for (int k = 0; k < 4; ++k) {
        palette.points[k] = PalettePoint{static_cast<std::uint8_t>(k * 60), red, green, blue};
    }
    return palette;
}

class PaletteDialogTest : public MainWindowTest
{
protected:
    void UsePalettes(std::initializer_list<int> defined, int inUse)
    {
        OpenWindow();
        PaletteTable table{};
        for (const int n : defined) {
            // The red value fits its byte up to map 12 (240); map 7 gives 140.
            table[n] = Flat(static_cast<std::uint8_t>(20 * n), 100, 200);
        }
        ReplacePalettes(table);
        g_settings.paletteInUse = static_cast<std::uint8_t>(inUse);
        BuildLogPalette();
        // Switched on beforehand, so that a test can see the dialog switch it off while open and
        // on again when it closes.
        theApp.pStateFlags->blackAndWhite = true;
    }
    std::vector<std::string> Items(CPaletteDlg& dialog)
    {
        auto* list = qobject_cast<QComboBox*>(dialog.GetDlgItem(PaletteId::List));
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i) {
            items.push_back(list->itemText(i).toStdString());
        }
        return items;
    }
    void Choose(CPaletteDlg& dialog, const QString& text)
    {
        auto* list = qobject_cast<QComboBox*>(dialog.GetDlgItem(PaletteId::List));
        list->setCurrentIndex(list->findText(text));
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
        // sent by hand.
        emit list->activated(list->currentIndex());
    }
};

TEST_F(PaletteDialogTest, ListsTheDefinedMapsAndPreviewsTheChoice)
{
    UsePalettes({0, 1, 4, 7}, 4);
    CPaletteDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.show();
    EXPECT_EQ(Items(dialog), (std::vector<std::string>{"0", "1", "4", "7"}));
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog.GetDlgItem(PaletteId::List))->currentText(), "4");
    EXPECT_FALSE(theApp.pStateFlags->blackAndWhite.load());
    Choose(dialog, "7");
    EXPECT_EQ(g_settings.paletteInUse.load(), 7);
    // The choice reaches the log palette before OK is pressed: map 7 gives red 7 * 20 = 140.
    EXPECT_EQ(qRed((*LogPalette())[100].colour), 140);
    ASSERT_TRUE(WaitFor([&] { return dialog.isVisible(); }));
    SaveRender(dialog.grab().toImage(), "palette_dialog");
    dialog.OnOK();
    EXPECT_TRUE(theApp.pStateFlags->blackAndWhite.load());
    EXPECT_NE(ReadFile(SnapshotPaths().configPath).find("PaletteInUse=7"), std::string::npos);
}

TEST_F(PaletteDialogTest, CancelRestoresTheMapAndWritesNothing)
{
    UsePalettes({0, 1, 4, 7}, 4);
    const std::string before = ReadFile(SnapshotPaths().configPath);
    CPaletteDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    Choose(dialog, "1");
    EXPECT_EQ(qRed((*LogPalette())[100].colour), 20);
    dialog.OnCancel();
    EXPECT_EQ(g_settings.paletteInUse.load(), 4);
    // Cancel has to rebuild the palette as well as reset the number: the red is back from 20 (map
    // 1) to 80 (map 4).
    EXPECT_EQ(qRed((*LogPalette())[100].colour), 80);
    EXPECT_TRUE(theApp.pStateFlags->blackAndWhite.load());
    EXPECT_EQ(ReadFile(SnapshotPaths().configPath), before);
}

TEST_F(PaletteDialogTest, WithoutMoreMapsTheNoteReplacesTheList)
{
    UsePalettes({0, 1}, 1);
    CPaletteDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    // Maps 0 and 1 alone do not bring up the list; the earlier tests, which also define 4 and 7,
    // do get it.
    EXPECT_FALSE(dialog.IsDlgItemVisible(PaletteId::List));
    EXPECT_EQ(dialog.GetDlgItemText(PaletteId::Note), "No palette.ini file");
    // The note keeps the dialog's own colour under its text, or the preview
    // behind it would swallow the dark letters.
    dialog.show();
    const QImage picture = dialog.grab().toImage();
    SaveRender(picture, "palette_dialog_no_file");
    const QPoint noteCorner = dialog.GetDlgItem(PaletteId::Note)->mapTo(&dialog, QPoint(1, 1));
    EXPECT_EQ(picture.pixelColor(noteCorner), dialog.palette().color(QPalette::Window));
    dialog.OnOK();
    EXPECT_EQ(g_settings.paletteInUse.load(), 1);
}

TEST(PaletteBar, EachLevelCoversItsShareOfTheWidth)
{
    // The expected levels match x * 256 / width rounded down: 1 * 256 / 512 gives 0, 2 gives 1,
    // and 99 * 256 / 100 = 253.44 gives 253. A width of 0 has to give level 0 rather than divide.
    EXPECT_EQ(PaletteBar::LevelAt(0, 512), 0);
    EXPECT_EQ(PaletteBar::LevelAt(1, 512), 0);
    EXPECT_EQ(PaletteBar::LevelAt(2, 512), 1);
    EXPECT_EQ(PaletteBar::LevelAt(511, 512), 255);
    EXPECT_EQ(PaletteBar::LevelAt(99, 100), 253);
    EXPECT_EQ(PaletteBar::LevelAt(5, 0), 0);
}

} // namespace
