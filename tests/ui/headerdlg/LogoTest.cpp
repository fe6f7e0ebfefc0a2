/*
 * Checks how a picture file is loaded, measured and released, and which logo the client page of
 * the header dialog then shows. The tests write small files into the temporary directory, load
 * them into a CPicture and pass its address to the dialog. Three states matter: a loaded picture
 * is drawn, no picture or an empty one gives the built-in logo, and a file that was read but is no
 * picture gives a grey field.
 */
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/MessageBoxRecorder.h"
#include "resources/Bitmaps.h"
#include "resources/HeaderPageIds.h"
#include "support/ConditionWait.h"
#include "support/TestApplication.h"
#include "ui/HeaderTestSupport.h"
#include "ui/RenderCheck.h"
#include "ui/base/Picture.h"
#include "ui/headerdlg/HeaderDlg.h"

namespace {

namespace fs = std::filesystem;

constexpr QRgb kLogoBlue = 0xFF1040C0;

// A 96 x 48 pixel picture at 96 dpi: 2540 x 1270 hundredths of a millimetre.
std::string WriteJpeg(const std::string& name)
{
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(kLogoBlue);
    // 96 dpi in dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const std::string path = (fs::temp_directory_path() / name).string();
    image.save(QString::fromStdString(path), "JPG");
    return path;
}

std::string WriteText(const std::string& name, const std::string& text)
{
    const std::string path = (fs::temp_directory_path() / name).string();
    // Binary mode keeps the file as long as the text, which one test compares with dataSize.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

bool IsBluish(QRgb pixel)
{
    // JPEG is lossy, so the colour is matched within limits. kLogoBlue has blue 192 and red 16,
    // well clear of both.
    return qBlue(pixel) > 150 && qRed(pixel) < 80;
}

class LogoTest : public testing::Test
{
protected:
    void SetUp() override { EnsureTestApplication(); }
    MessageBoxRecorder boxes;
};

TEST_F(LogoTest, APictureLoadsWithItsSizeAtScreenResolution)
{
    CPicture picture;
    ASSERT_TRUE(picture.LoadFile(WriteJpeg("logo_size.jpg")));
    EXPECT_EQ(picture.widthPx, 96);
    EXPECT_EQ(picture.heightPx, 48);
    EXPECT_EQ(picture.dataSize, fs::file_size(fs::temp_directory_path() / "logo_size.jpg"));
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(LogoTest, SizeForADeviceFollowsItsResolution)
{
    CPicture picture;
    ASSERT_TRUE(picture.LoadFile(WriteJpeg("logo_dpi.jpg")));
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(4724); // 120 dpi
    device.setDotsPerMeterY(4724);
    ASSERT_TRUE(picture.ComputeSizeForDC(&device));
    // The picture is one inch wide and half an inch high, so at 120 dpi it measures 120 x 60
    // pixels.
    EXPECT_EQ(picture.widthPx, 120);
    EXPECT_EQ(picture.heightPx, 60);
    EXPECT_FALSE(picture.ComputeSizeForDC(nullptr));
}

TEST_F(LogoTest, TextIsNoPictureButCountsAsRead)
{
    CPicture picture;
    const std::string text = "not a picture at all";
    EXPECT_FALSE(picture.LoadFile(WriteText("logo_text.jpg", text)));
    // Reading and decoding are separate steps: the bytes are counted although LoadFile returns
    // false.
    EXPECT_EQ(picture.dataSize, text.size());
    EXPECT_FALSE(picture.HasPicture());
    QImage canvas(10, 10, QImage::Format_RGB32);
    QPainter painter(&canvas);
    EXPECT_FALSE(picture.Draw(&painter, 0, 0, 10, 10));
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(LogoTest, AFileThatDoesNotOpenIsReportedInThePictureErrorBox)
{
    CPicture picture;
    EXPECT_FALSE(picture.LoadFile((fs::temp_directory_path() / "no_such_logo.jpg").string()));
    EXPECT_EQ(picture.dataSize, 0u);
    // Only a file that cannot be opened brings up a box; one that cannot be decoded fails
    // silently.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, g_pictureErrorTitle);
}

TEST_F(LogoTest, ASecondLoadReleasesTheFirstPictureAlsoWhenItFails)
{
    CPicture picture;
    ASSERT_TRUE(picture.LoadFile(WriteJpeg("logo_first.jpg")));
    // This file opens but is no picture, and the first picture must be gone all the same.
    EXPECT_FALSE(picture.LoadFile(WriteText("logo_second.jpg", "text")));
    EXPECT_FALSE(picture.HasPicture());
    EXPECT_EQ(picture.widthPx, 0);
}

// The logo static of the client page, once the page has been painted.
QImage PageLogo(const CPicture* logo, const QString& render)
{
    // The dialog gets only a pointer, so the caller keeps the picture alive until this function
    // returns.
    CHeaderDlg dialog(nullptr, logo);
    dialog.Create();
    dialog.show();
    auto* label = qobject_cast<QLabel*>(dialog.clientPage.GetDlgItem(HeaderPageId::Logo));
    // Waits until logoTimer is back at 0 and the label has a pixmap; a grab before that could miss
    // the logo.
    WaitFor([&] { return dialog.clientPage.logoTimer == 0 && !label->pixmap().isNull(); });
    if (logo != nullptr && logo->dataSize != 0) {
        // A picture that was read may be painted later still, so the centre pixel is watched until
        // it turns blue.
        WaitFor(
            [&] { return IsBluish(label->grab().toImage().pixel(label->width() / 2, label->height() / 2)); });
    }
    SaveRender(dialog.grab().toImage(), render);
    return label->grab().toImage();
}

TEST_F(LogoTest, ALoadedLogoIsDrawnOverTheWholeLogoField)
{
    CPicture logo;
    ASSERT_TRUE(logo.LoadFile(WriteJpeg("logo_page.jpg")));
    const QImage shown = PageLogo(&logo, "header_logo_loaded");
    // Points near two opposite corners show that the picture is stretched over the field and not
    // just centred in it.
    EXPECT_TRUE(IsBluish(shown.pixel(2, 2)));
    EXPECT_TRUE(IsBluish(shown.pixel(shown.width() - 3, shown.height() - 3)));
}

TEST_F(LogoTest, WithoutALogoThePagesShowTheBuiltInOne)
{
    const QImage builtIn = LoadBitmapResource(BitmapId::Logo);
    for (const CPicture* logo :
         {static_cast<const CPicture*>(nullptr), static_cast<const CPicture*>(new CPicture)}) {
        const QImage shown = PageLogo(logo, "header_logo_builtin");
        EXPECT_FALSE(IsBluish(shown.pixel(shown.width() / 2, shown.height() / 2)));
        // The dialog that used the pointer ended inside PageLogo. Deleting the null pointer of the
        // first round does nothing.
        delete logo;
    }
    CHeaderDlg dialog;
    dialog.Create();
    auto* label = qobject_cast<QLabel*>(dialog.clientPage.GetDlgItem(HeaderPageId::Logo));
    // Both images are brought to one format, so that a different pixel format alone does not make
    // them unequal.
    EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              builtIn.convertToFormat(QImage::Format_RGB32));
}

TEST_F(LogoTest, ADamagedLogoLeavesTheGreyFieldAndDrawsNothing)
{
    CPicture logo;
    // Leaves bytes read but no picture, which sets this logo apart from the empty CPicture that
    // gives the built-in one.
    EXPECT_FALSE(logo.LoadFile(WriteText("logo_damaged.jpg", "damaged")));
    CHeaderDlg dialog(nullptr, &logo);
    dialog.Create();
    dialog.show();
    auto* label = qobject_cast<QLabel*>(dialog.clientPage.GetDlgItem(HeaderPageId::Logo));
    EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              LoadBitmapResource(BitmapId::GreyField).convertToFormat(QImage::Format_RGB32));
}

} // namespace
