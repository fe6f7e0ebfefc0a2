/*
 * Builds and drives the small window shown while the program shuts down. Create makes the dialog
 * and its label, then OnInitDialog sets the font and first text; ShowWindow centres and raises it,
 * and DestroyWindow takes it down so that Create can run again. Before Create and after
 * DestroyWindow the text and show calls do nothing and the getters return empty or null.
 */
#include "app/EndProcessDlg.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr char kCaption[] = "uDrelLogger";
constexpr char kFirstText[] = "Shutdown ... wait";

// Dialog units scale with the dialog font: a horizontal unit is a quarter of
// the average character width, a vertical one an eighth of the line height.
QSize DialogUnitsToPixels(int widthDu, int heightDu, const QFont& font)
{
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The string holds 52 letters, so dividing by 26 gives twice the average width, and the + 1
    // before halving rounds it. An advance of 364 pixels gives 14, then 7.
    const int baseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    const int baseY = metrics.height();
    // The + 2 and + 4 round to the nearest pixel. With base units 7 and 16, 269 by 53 dialog units
    // become 471 by 106 pixels.
    return {(widthDu * baseX + 2) / 4, (heightDu * baseY + 4) / 8};
}

} // namespace

CEndProcessDlg::CEndProcessDlg() = default;

CEndProcessDlg::~CEndProcessDlg()
{
    // A widget must not outlive the application object; at process exit the
    // window system is gone and leaving the memory to the kernel is safe.
    if (window_ && QCoreApplication::instance() == nullptr) {
        (void)window_.release();
    }
}

bool CEndProcessDlg::Create()
{
    if (window_) {
        return false;
    }
    // Qt::CustomizeWindowHint drops the default title bar buttons, leaving the title alone.
    window_ = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_->setWindowTitle(QString::fromLatin1(kCaption));
    window_->setFixedSize(DialogUnitsToPixels(kWidthDu, kHeightDu, window_->font()));
    auto* layout = new QVBoxLayout(window_.get());
    text_ = new QLabel(window_.get());
    text_->setObjectName(QString::number(kTextId));
    text_->setAlignment(Qt::AlignCenter);
    layout->addWidget(text_);
    return OnInitDialog();
}

bool CEndProcessDlg::OnInitDialog()
{
    font_ = std::make_unique<QFont>(QStringLiteral("Arial"));
    font_->setPixelSize(20);
    font_->setWeight(QFont::Light); // 300
    text_->setFont(*font_);
    text_->setText(QString::fromLatin1(kFirstText));
    return true;
}

bool CEndProcessDlg::IsCreated() const
{
    return window_ != nullptr;
}

void CEndProcessDlg::DestroyWindow()
{
    // The dialog owns the label and deletes it with itself, so the pointer is cleared first and
    // SetText and Text never meet a dangling one.
    text_ = nullptr;
    window_.reset();
    font_.reset();
}

void CEndProcessDlg::SetText(const std::string& text)
{
    if (text_ != nullptr) {
        text_->setText(QString::fromStdString(text));
    }
}

std::string CEndProcessDlg::Text() const
{
    return text_ != nullptr ? text_->text().toStdString() : std::string();
}

void CEndProcessDlg::ShowWindow(bool show)
{
    if (!window_) {
        return;
    }
    if (!show) {
        window_->hide();
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // QWidget::move places the corner of the frame, not of the contents, so the frame
        // rectangle is what gets centred. The available geometry leaves out task bars and the
        // like.
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
}

bool CEndProcessDlg::IsVisible() const
{
    return window_ && window_->isVisible();
}

QDialog* CEndProcessDlg::Window() const
{
    return window_.get();
}

QLabel* CEndProcessDlg::TextControl() const
{
    return text_;
}
