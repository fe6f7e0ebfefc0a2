/*
 * Builds dialogs from their templates, fills them with run-time contents and checks that the texts
 * fit their controls, then saves a picture of each window. A table pairs each template with a
 * function that fills it through a Dressing, which works on the live dialog and keeps the counters
 * laid over it. The order is the same in both tests: create, show, fill, draw the counters, take
 * the picture. The second test puts both panels into the main window and checks the places of the
 * parts instead of the texts.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/OSName.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/StatusBarCtrl.h"
#include "resources/DialogTemplates.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/base/GraphicCounterCtrl.h"

namespace {

// Windows are looked at as the program fills them: the texts, icons, fonts
// and counters their windows give them at run time are put in here, so that
// what is checked and saved is what an operator sees.
class Dressing
{
public:
    // Only a reference is kept, so the dialog must outlive its Dressing. The tests declare the
    // Dressing after the dialog, and it is destroyed first.
    explicit Dressing(CDialog& dialog) : dialog_(dialog) {}

    void Text(int id, const std::string& text) { dialog_.SetDlgItemText(id, text); }
    void ButtonIcon(int id, int iconId, int side = 16)
    {
        auto* button = qobject_cast<QAbstractButton*>(dialog_.GetDlgItem(id));
        // A failed ASSERT leaves only this function: the test is marked as failed but goes on with
        // the next control.
        ASSERT_NE(button, nullptr) << id;
        button->setIcon(LoadIconResource(iconId));
        button->setIconSize(QSize(side, side));
    }
    void Picture(int id, int iconId)
    {
        QWidget* place = dialog_.GetDlgItem(id);
        ASSERT_NE(place, nullptr) << id;
        // The picture is asked for at the size of its placeholder, so the template decides how
        // large it appears.
        SetPicture(place, LoadIconResource(iconId).pixmap(place->size()));
    }
    void Items(int id, std::initializer_list<const char*> items, int selected)
    {
        CComboBox combo(dialog_.GetDlgItem(id));
        for (const char* item : items) {
            combo.AddString(item);
        }
        // The selection counts from 0: index 2 of "1/25", "1/50", "1/100" picks "1/100".
        combo.SetCurSel(selected);
    }
    void Font(int id, int pixels)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels, unlike one in points, does not change with the resolution of the
        // screen.
        font.setPixelSize(pixels);
        font.setBold(true);
        dialog_.GetDlgItem(id)->setFont(font);
    }
    // A counter over its placeholder, as the windows make them.
    void Counter(int placeholderId, const std::string& text, int sizePreset = 0)
    {
        QWidget* place = dialog_.GetDlgItem(placeholderId);
        ASSERT_NE(place, nullptr) << placeholderId;
        auto counter = std::make_unique<CGraphicCounterCtrl>();
        // A preset of 0 means none is set, and the counter keeps the size settings it was made
        // with.
        if (sizePreset != 0) {
            counter->SetSizePreset(sizePreset);
        }
        counter->SetBkColor(RGB(0, 0, 0));
        counter->SetTextColor(RGB(255, 255, 0));
        // The counter becomes a child of the dialog and takes the placeholder's rectangle, which
        // is already in the dialog's coordinates.
        counter->Create(WS_CHILD | WS_VISIBLE, place->geometry(), &dialog_, 0);
        counter->SetText(text);
        // Kept so that DrawCounters can reach it later; without an owner it would be destroyed at
        // the end of this call.
        counters_.push_back(std::move(counter));
    }
    // Called after the dress function has set every text and before the picture is taken.
    void DrawCounters()
    {
        for (auto& counter : counters_) {
            counter->Draw();
        }
    }

private:
    CDialog& dialog_;
    std::vector<std::unique_ptr<CGraphicCounterCtrl>> counters_;
};

// The text without its shortcut mark.
QString Shown(const QString& text)
{
    QString shown = text;
    // An ampersand goes unless another follows it: "&Open" becomes "Open", and "A && B" becomes "A
    // & B", the way a doubled mark is shown.
    return shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// Every text fits its control: one line across, or wrapped within its height.
void ExpectTextsFit(const CDialog& dialog, int templateId)
{
    for (const auto& control : dialog.Template().controls) {
        // A control that is hidden and disabled is never shown.
        const bool neverShown = (control.style & CS_HIDDEN) && (control.style & CS_DISABLED);
        // Controls without an id of their own carry -1 and cannot be looked up singly. One that is
        // only hidden is still checked, since it may be shown later.
        if (control.id == -1 || neverShown) {
            continue;
        }
        QWidget* widget = dialog.GetDlgItem(control.id);
        const QFontMetrics metrics = widget->fontMetrics();
        const QString where = QStringLiteral("%1: control %2").arg(templateId).arg(control.id);
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
            const QString text = Shown(label->text());
            // Wrapping breaks a text at its blanks, so a single word wider than the label would be
            // cut even when the height is enough.
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                EXPECT_LE(metrics.horizontalAdvance(word), label->width()) << where.toStdString();
            }
            const bool oneLine = metrics.horizontalAdvance(text) <= label->width();
            // A text that fits across needs one line of the font. Otherwise the label is asked how
            // tall it gets when wrapped to its width: a text of 150 pixels in a label of 100 takes
            // this second way.
            const int needed = oneLine ? metrics.height() : label->heightForWidth(label->width());
            EXPECT_LE(needed, label->height() + 2)
                << where.toStdString() << " \"" << text.toStdString() << "\"";
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            // This branch must stand before the one for buttons, because a QCheckBox is a
            // QAbstractButton too and would be measured by the looser rule there.
            EXPECT_LE(check->sizeHint().width(), check->width()) << where.toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button && !button->text().isEmpty()) {
            // The size hint includes the style's margins, so it may exceed the button by 30
            // pixels, but the bare text must leave 4 free. For a button 60 wide, the hint may
            // reach 90 and the text 56.
            EXPECT_LE(button->sizeHint().width(), button->width() + 30) << where.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(Shown(button->text())), button->width() - 4)
                << where.toStdString();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_LE(metrics.horizontalAdvance(group->title()) + 12, group->width()) << where.toStdString();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Every item is measured, not just the selected one, as the operator can pick any. A
            // combo 60 pixels wide takes items up to 38.
            for (int i = 0; i < combo->count(); ++i) {
                EXPECT_LE(metrics.horizontalAdvance(combo->itemText(i)) + 22, combo->width())
                    << where.toStdString();
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_LE(metrics.horizontalAdvance(edit->text()) + 6, edit->width()) << where.toStdString();
            EXPECT_LE(metrics.height(), edit->height()) << where.toStdString();
        }
    }
}

QImage Snapshot(QWidget& window)
{
    // Lets pending layout and paint events run first, so that the picture shows the window as
    // filled. The fixed format gives each picture the same pixel layout.
    QApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// One window to render: the template to build, the name its picture is saved under, and the
// function that fills it.
struct RenderCase
{
    int templateId;
    const char* name;
    std::function<void(Dressing&)> dress;
};

// Used for the panel alone and again inside the main window, so both pictures show the same
// contents.
void DressProbeControl(Dressing& d)
{
    d.Text(301, "Probe Control");
    d.Text(1009, "No USB Hardware Detected : Replay Mode.");
    d.ButtonIcon(904, IconId::PowerOff);
    d.ButtonIcon(907, IconId::Record);
    d.ButtonIcon(905, IconId::Stop);
    d.ButtonIcon(1001, IconId::Pause);
    d.ButtonIcon(906, IconId::Play);
    d.ButtonIcon(908, IconId::ResetPlayer);
    d.ButtonIcon(1006, IconId::LoggerSetup, 25);
    d.ButtonIcon(1005, IconId::Scope, 24);
    // The third argument is the size preset; the two counters that leave it out keep the default
    // size.
    d.Counter(1007, "105.2", 3);
    d.Counter(1008, "250", 3);
    d.Counter(1186, "123456");
    d.Counter(1187, "12");
}

void DressDepthPanel(Dressing& d)
{
    d.ButtonIcon(1032, IconId::SetDepth);
    d.ButtonIcon(1599, IconId::RecordingMode, 20);
    d.ButtonIcon(1253, IconId::DepthMagnifier, 20);
    d.Picture(1598, IconId::DepthAsMeasured);
    d.Items(1528, {"1/25", "1/50", "1/100", "1/250", "1/500"}, 2);
    // This combo shares its place with controls 1661 and 1513. All three are filled, although one
    // shows at a time, so that each has a text to measure.
    d.Items(1809, {"10", "20000", "50000"}, 2);
    d.Text(1639, "S/N 12345");
    d.Text(1661, "50000");
    d.Text(1513, "50000");
    d.Text(1753, "COUNT");
    d.Counter(901, "-1234.56", 3);
    d.Counter(903, "12.50", 3);
    d.Counter(1752, "12345", 3);
}

// The last field takes a named function where the main window test needs it too, and a lambda
// where the contents are used once.
const RenderCase kRenders[] = {
    {151, "about_151",
     [](Dressing& d) {
         d.Picture(1199, IconId::Program);
         // The last character is a no-break space in Windows-1252, written as an escape to keep
         // the source plain ASCII.
         d.Text(1640, "ZEV version 2.30\xA0");
         d.Text(1641, "Surface acquisition for natural gamma spectral logging");
         d.Text(1031, "OS: " + ReadOSName());
         d.Text(1403, "Logger S/N : FTX9Z0QA");
     }},
    {157, "probe_control_157", DressProbeControl},
    {155, "depth_panel_155", DressDepthPanel},
    {156, "depth_magnifier_156",
     [](Dressing& d) {
         d.Font(1019, 40);
         d.Font(1020, 24);
         d.Counter(901, "-1234.56");
         d.Counter(903, "12.50");
     }},
    {158, "depth_reset_158", [](Dressing& d) { d.Text(1035, "0.00"); }},
    {237, "alarm_237",
     [](Dressing& d) {
         d.Picture(1299, IconId::Alarm);
         d.Font(238, 12);
         d.Text(238, "Uphole data communication receiver consign error !!!");
     }},
    {511, "recording_mode_511", [](Dressing& d) { d.Text(1811, "20000"); }},
    {531, "scope_window_531",
     [](Dressing& d) {
         d.ButtonIcon(1, IconId::CloseWindow);
         // Index 7 is the last of the eight items, "1000", which is also one of the longest.
         d.Items(1804, {"LOG", "10", "20", "50", "100", "200", "500", "1000"}, 7);
         d.Items(1805, {"Live", "Stack", "Both"}, 2);
         d.Text(1243, "1250.0");
         d.Text(1242, "125.50");
         d.Text(1807, "1.46");
     }},
    {936, "palette_936",
     [](Dressing& d) {
         d.Items(1754, {"0", "1", "4", "7"}, 2);
     }},
};

TEST(TemplateRenders, EachWindowShowsItsTextsWhole)
{
    EnsureTestApplication();
    for (const auto& c : kRenders) {
        const DialogTemplate* found = FindDialogTemplate(c.templateId);
        ASSERT_NE(found, nullptr) << c.templateId;
        // The template is copied because the one found is const; the change of style below stays
        // within this test.
        DialogTemplate shown = *found;
        shown.style &= ~DS_CHILD; // a panel is looked at on its own
        CDialog dialog(shown);
        ASSERT_TRUE(dialog.Create());
        dialog.show();
        Dressing dressing(dialog);
        // The controls exist only after Create, so the dialog cannot be filled any earlier.
        c.dress(dressing);
        dressing.DrawCounters();
        ExpectTextsFit(dialog, c.templateId);
        SaveRender(Snapshot(dialog), QString::fromLatin1(c.name));
    }
}

// The main window as it opens: both panels in the band at the top, the
// frame of the depth-log image below, the status bar at the bottom.
TEST(TemplateRenders, TheMainWindowHoldsBothPanelsAndItsStatusBar)
{
    EnsureTestApplication();
    CDialog main(*FindDialogTemplate(522));
    ASSERT_TRUE(main.Create());
    // The main window is created before its panels, since both are built with it as their parent.
    CDialog bar(*FindDialogTemplate(157), &main);
    CDialog panel(*FindDialogTemplate(155), &main);
    ASSERT_TRUE(bar.Create(&main));
    ASSERT_TRUE(panel.Create(&main));
    bar.show();
    panel.show();
    CStatusBarCtrl status;
    ASSERT_TRUE(status.Create(&main, 1036));
    const int w = main.Client()->width();
    // The right edges of the parts, counted back from the client width so that the text at the
    // left takes up any change. With w = 1000 they start at 530, 690, 850 and 925, and the three
    // icon parts that follow are 20 pixels wide each.
    status.SetParts({w - 470, w - 310, w - 150, w - 75, w - 55, w - 35, w - 15, 0});
    status.SetText(0, "Data file : demo_zev.qvd");
    status.SetText(1, "USB connected");
    status.SetText(2, "Packet size :");
    status.SetText(3, "1234");
    status.SetIcon(4, LoadIconResource(IconId::DarkAmber));
    status.SetIcon(5, LoadIconResource(IconId::DarkGreen));
    status.SetIcon(6, LoadIconResource(IconId::GreyLamp));
    Dressing barDressing(bar);
    DressProbeControl(barDressing);
    Dressing panelDressing(panel);
    DressDepthPanel(panelDressing);
    barDressing.DrawCounters();
    panelDressing.DrawCounters();

    // geometry() counts from the corner of the parent, so these places can be compared directly
    // among children of one parent.
    const QRect frame = main.GetDlgItem(1017)->geometry();
    EXPECT_LE(bar.geometry().bottom(), frame.top());
    EXPECT_LE(panel.geometry().bottom(), frame.top());
    EXPECT_LE(panel.geometry().right(), main.Client()->width());
    EXPECT_LE(frame.bottom(), status.geometry().top()) << "the status bar leaves the image frame whole";
    SaveRender(Snapshot(main), QStringLiteral("main_window_522"));
}

} // namespace
