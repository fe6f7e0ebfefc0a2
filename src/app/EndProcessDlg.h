#pragma once
#include <memory>
#include <string>

class QDialog;
class QFont;
class QLabel;

// The shut-down window: a small caption-only window, centred on the screen,
// that tells the operator the program is ending. The object exists for the
// whole run; its window is made by Create and stays hidden until shown.
class CEndProcessDlg
{
public:
    static constexpr int kTemplateId = 520;
    static constexpr int kTextId = 1552;
    static constexpr int kWidthDu = 269; // dialog units
    static constexpr int kHeightDu = 53;

    CEndProcessDlg();
    ~CEndProcessDlg();
    CEndProcessDlg(const CEndProcessDlg&) = delete;
    CEndProcessDlg& operator=(const CEndProcessDlg&) = delete;

    // Builds the window without a parent, hidden. False when it already exists.
    bool Create();
    bool IsCreated() const;
    void DestroyWindow();

    void SetText(const std::string& text);
    std::string Text() const;
    void ShowWindow(bool show);
    bool IsVisible() const;

    QDialog* Window() const;
    QLabel* TextControl() const;

private:
    bool OnInitDialog();

    std::unique_ptr<QDialog> window_;
    QLabel* text_ = nullptr;
    std::unique_ptr<QFont> font_; // kept for as long as the window exists
};
