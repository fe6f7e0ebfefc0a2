#include "platform/MessageBox.h"

#include "platform/DebugOutput.h"
#include "platform/GuiCallQueue.h"
#include "platform/GuiWait.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/ModalOwner.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr unsigned kButtonsMask = 0x000F;
constexpr unsigned kIconMask = 0x00F0;
constexpr unsigned kDefaultButtonMask = 0x0F00;

std::mutex g_titleMutex;
std::string g_title;

std::vector<int> ButtonsOf(unsigned flags)
{
    switch (flags & kButtonsMask) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    default:
        return {IDOK};
    }
}

QMessageBox::StandardButton ToQtButton(int result)
{
    switch (result) {
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int FromQtButton(int button, unsigned flags)
{
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        // Closed without a button: as Escape would answer.
        for (int result : ButtonsOf(flags)) {
            if (result == IDCANCEL) {
                return IDCANCEL;
            }
        }
        return MessageBoxDefaultResult(flags);
    }
}

QMessageBox::Icon ToQtIcon(unsigned icon)
{
    switch (icon) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A short text alone makes a narrow box, and the window manager then cuts
// its caption; the box keeps room for the caption and the title bar's buttons.
void KeepCaptionReadable(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

int ShowModal(const std::string& text, unsigned flags, const std::string& caption)
{
    // The window the box is opened over may be destroyed by a command handled
    // while the box waits, and it takes its child box with it: the box must
    // not be a local object then, and its answer is that of a box closed
    // without a button.
    QPointer<QMessageBox> box =
        new QMessageBox(ToQtIcon(MessageBoxIcon(flags)), FromProgramText(caption), FromProgramText(text),
                        QMessageBox::NoButton, ModalOwnerOf(nullptr));
    for (int result : ButtonsOf(flags)) {
        box->addButton(ToQtButton(result));
    }
    box->setDefaultButton(ToQtButton(MessageBoxDefaultResult(flags)));
    KeepCaptionReadable(*box);
    PrepareApplicationModal(*box);
    const int button = box->exec();
    if (box.isNull()) {
        return FromQtButton(QMessageBox::NoButton, flags);
    }
    delete box.data();
    return FromQtButton(button, flags);
}

bool HaveGui()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Runs the box on the calling thread: the recorder when one is installed, a
// real modal box on the GUI thread, otherwise a line on standard error so that
// a program without a display never waits for an answer nobody can give.
int ShowHere(const std::string& text, unsigned flags, const std::string& caption)
{
    const bool onGuiThread = IsGuiThread();
    std::optional<AnswerCursor> cursor;
    if (onGuiThread && HaveGui()) {
        cursor.emplace();
    }
    int answer = 0;
    if (MessageBoxRecorder::Capture(text, caption, flags, onGuiThread, answer)) {
        return answer;
    }
    if (onGuiThread && HaveGui()) {
        return ShowModal(text, flags, caption);
    }
    answer = MessageBoxDefaultResult(flags);
    OutputDebugString("Message box \"" + caption + "\": " + text + "\n");
    return answer;
}

} // namespace

unsigned MessageBoxIcon(unsigned flags)
{
    if ((flags & MB_NOICON_FLAG) != 0) {
        return 0;
    }
    if ((flags & kIconMask) != 0) {
        return flags & kIconMask;
    }
    const unsigned buttons = flags & kButtonsMask;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
}

int MessageBoxDefaultResult(unsigned flags)
{
    const std::vector<int> buttons = ButtonsOf(flags);
    const unsigned index = (flags & kDefaultButtonMask) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

void SetMessageBoxTitle(const std::string& title)
{
    std::lock_guard lock(g_titleMutex);
    g_title = title;
}

std::string MessageBoxTitle()
{
    {
        std::lock_guard lock(g_titleMutex);
        if (!g_title.empty()) {
            return g_title;
        }
    }
    return ExecutableBaseName();
}

int AfxMessageBox(const std::string& text, unsigned flags, const std::string& caption)
{
    const std::string shownCaption = caption.empty() ? MessageBoxTitle() : caption;
    if (!HaveGui() || IsGuiThread()) {
        return ShowHere(text, flags, shownCaption);
    }

    // A worker's box belongs to the GUI thread; the worker waits for the answer.
    int answer = MessageBoxDefaultResult(flags);
    RunOnGuiThread([&answer, &text, flags, &shownCaption] {
        answer = ShowHere(text, flags, shownCaption);
        return true;
    });
    return answer;
}
