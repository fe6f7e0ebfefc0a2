#pragma once
#include <functional>
#include <span>
#include <string>

#include "app/WellHeaderBlock.h"
#include "ui/base/DialogExt.h"

class CPicture;

// A page of the header dialog: copies its part of the well header into its
// controls and back, and shows the program's logo in its upper right corner:
// the built-in one, or the loaded picture drawn over a grey field shortly
// after the page is painted.
class CHeaderPage : public CDialogExt
{
    Q_OBJECT
public:
    static constexpr unsigned kLogoTimer = 255;
    static constexpr unsigned kLogoDelayMs = 10;

    CHeaderPage(int templateId, WellHeaderBlock& block, const CPicture* logo, QWidget* parent = nullptr);

    // One control and the field it shows: a text, or a number with its
    // decimals that may show as an empty field when it is 0.
    struct PageField
    {
        int id;
        std::string WellHeaderBlock::*text;
        double WellHeaderBlock::*real;
        short decimals;
        bool blankIfZero;
    };
    static constexpr PageField Text(int id, std::string WellHeaderBlock::*field)
    {
        return {id, field, nullptr, 0, false};
    }
    static constexpr PageField Real(int id, double WellHeaderBlock::*field, short decimals, bool blankIfZero)
    {
        return {id, nullptr, field, decimals, blankIfZero};
    }
    virtual bool LoadFields() = 0;
    virtual bool StoreFields() = 0;

    // Told of each edit that the operator or the program makes in a field.
    std::function<void(int id)> onEdited;

    unsigned logoTimer = 0;
    // The static that shows the logo.
    QWidget* logoStatic = nullptr;

protected:
    bool OnInitDialog() override;
    void OnTimer(unsigned id) override;
    void OnControlNotify(int id, int code) override;
    void paintEvent(QPaintEvent* event) override;

    void LoadTable(std::span<const PageField> fields);
    // A number that is no number warns and keeps the field's value.
    void StoreTable(std::span<const PageField> fields);

    WellHeaderBlock& block_;

private:
    bool LogoLoaded() const;
    void DrawLogo();

    const CPicture* logo_;
    QSize logoDrawnAt_;
};
