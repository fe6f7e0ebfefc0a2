/*
 * Takes the small shut-down message window through its life: before creation, hidden after it,
 * shown, given new texts and destroyed. Both tests set up the Qt application first, because
 * widgets cannot exist without one, and the dialog object builds its window only in Create().
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QScreen>

#include "QtTestApp.h"
#include "app/EndProcessDlg.h"
#include "support/TestApplication.h"

namespace {

TEST(EndProcessDlg, IsCreatedHiddenWithItsCaptionFontAndFirstText)
{
    EnsureTestApplication();
    CEndProcessDlg dialog;
    EXPECT_FALSE(dialog.IsVisible()); // no window yet: showing or hiding is harmless
    // A text set before Create() is dropped, not kept: the label checked below still starts with
    // its own first text.
    dialog.SetText("ignored");
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.Create());

    QDialog* window = dialog.Window();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(window->windowTitle(), "uDrelLogger");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    // 269 / 53 is about 5.1, but dialog units scale differently across and down, so only a loose
    // ratio is checked.
    EXPECT_GT(window->width(), 4 * window->height()); // 269 x 53 dialog units
    EXPECT_EQ(window->parentWidget(), nullptr);

    QLabel* text = dialog.TextControl();
    EXPECT_EQ(text->objectName(), "1552");
    EXPECT_EQ(dialog.Text(), "Shutdown ... wait");
    EXPECT_EQ(text->font().family(), "Arial");
    EXPECT_EQ(text->font().pixelSize(), 20);
    EXPECT_EQ(text->font().weight(), QFont::Light);
    EXPECT_EQ(text->alignment(), Qt::AlignCenter);
}

TEST(EndProcessDlg, ShowsCentredOnTheScreenAndTakesNewTexts)
{
    EnsureTestApplication();
    CEndProcessDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(true);
    EXPECT_TRUE(dialog.IsVisible());
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint windowCentre = dialog.Window()->frameGeometry().center();
    // Four pixels of slack, across and down added together, allow for halved odd sizes.
    EXPECT_LE((centre - windowCentre).manhattanLength(), 4);

    for (const char* line : {"Ending USB process ... wait", "Shutdown process ... please wait"}) {
        dialog.SetText(line);
        EXPECT_EQ(dialog.Text(), line);
    }
    dialog.ShowWindow(false);
    EXPECT_FALSE(dialog.IsVisible());
    dialog.DestroyWindow();
    EXPECT_FALSE(dialog.IsCreated());
    // Asking for the text stays allowed after the window is gone.
    EXPECT_EQ(dialog.Text(), "");
}

} // namespace
