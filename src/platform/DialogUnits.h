#pragma once
#include <QFont>
#include <QRect>
#include <string>

// Dialog units are fractions of the dialog font: a horizontal unit is a quarter
// of its average character width, a vertical unit an eighth of its height.
struct DialogBaseUnits
{
    int x = 0; // average character width, pixels
    int y = 0; // character cell height, pixels
};

// a * b / c in 64 bits, rounded half away from zero; 0 when c is 0.
int MulDiv(int a, int b, int c);

// The dialog font of a template: the point size is turned into pixels at the
// 96 dots per inch that the templates were laid out for, whatever the screen.
QFont MakeDialogFont(const std::string& face, int pointSize);

// The average character width is that of the 52 Latin letters, rounded, as the
// dialog manager measures it; the height is the font's cell height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

QRect DialogUnitsToPixels(const QRect& units, const DialogBaseUnits& base);
