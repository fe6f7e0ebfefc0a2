#include <gtest/gtest.h>

#include "support/TestApplication.h"
#include "ui/RenderCheck.h"
#include "ui/scope/ScopePicture.h"

namespace {

bool Yellowish(QRgb p)
{
    return qRed(p) > 120 && qGreen(p) > 120 && qBlue(p) < 80;
}

// Ink of the energy labels in the band at the top of a picture of `width`.
QRect TopLabelInk(int width, int left, int right)
{
    QImage picture(width, 180, QImage::Format_RGB32);
    ScopeView view;
    view.fullScale = 100;
    view.cursorLevel = 146;
    DrawScopePicture(picture, view);
    SaveRender(picture, ("scope_labels_" + std::to_string(width)).c_str());
    return InkBox(picture.copy(left, 0, right - left, 14), Yellowish).translated(left, 0);
}

} // namespace

// A label cut at the picture's edge reads as another energy ("60 keV" as "0 keV").
TEST(ScopeAxisLabelTest, EdgeLabelsStayWholeInsideThePicture)
{
    EnsureTestApplication();
    for (const int width : {480, 835, 1600}) {
        const QRect first = TopLabelInk(width, 0, 60);
        ASSERT_FALSE(first.isEmpty()) << width;
        EXPECT_GT(first.left(), 0) << width;
        const QRect last = TopLabelInk(width, width - 60, width);
        ASSERT_FALSE(last.isEmpty()) << width;
        EXPECT_LT(last.right(), width - 1) << width;
    }
}
