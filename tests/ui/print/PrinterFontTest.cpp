/*
 * Checks printer fonts and the device data they are sized from. Point sizes become pixels through
 * the vertical resolution, and a PDF printer stands for a real device when the page measures are
 * read.
 */
#include <QPrinter>
#include <gtest/gtest.h>

#include "platform/Printers.h"
#include "support/TestApplication.h"
#include "ui/print/PrinterFont.h"

TEST(PrinterFontTest, HeightFollowsThePrintersVerticalResolution)
{
    PrintDeviceInfo info;
    info.dpiY = 600;
    PrinterFont font;
    CreatePrinterFont(font, 16, "Times New Roman", info);
    EXPECT_EQ(font.font.pixelSize(), 133); // 16 x 600 / 72 = 133.3
    EXPECT_EQ(font.font.weight(), QFont::Normal);
    EXPECT_EQ(font.escapement, 0);
    // This overload takes the escapement after the size: 11 x 600 / 72 = 91.67. The one further
    // down takes weight, italic and escapement.
    CreatePrinterFont(font, 11, 900, "Arial", info);
    EXPECT_EQ(font.font.pixelSize(), 92); // 91.67 rounds up
    EXPECT_EQ(font.escapement, 900);
    CreatePrinterFont(font, 10, 700, true, 0, "Arial", info);
    EXPECT_EQ(font.font.weight(), QFont::Bold);
    EXPECT_TRUE(font.font.italic());
}

TEST(PrinterFontTest, DeviceInfoOfAPdfPage)
{
    // QPrinter needs a running application object.
    EnsureTestApplication();
    PrintDeviceInfo info;
    // Without a printer the call fails and leaves the info at its zeros.
    EXPECT_FALSE(GetPrintDeviceInfo(nullptr, &info));
    EXPECT_EQ(info.dpiX, 0);
    const auto printer = OpenPdfPrinter(testing::TempDir() + "/info.pdf", 600);
    ASSERT_TRUE(printer);
    ASSERT_TRUE(GetPrintDeviceInfo(printer.get(), &info));
    EXPECT_EQ(info.dc, printer.get());
    EXPECT_EQ(info.dpiX, 600);
    EXPECT_EQ(info.dpiY, 600);
    EXPECT_GT(info.horzRes, 4000); // A4 at 600 dpi
    // The physical width includes the margins that the printable width leaves out.
    EXPECT_GE(info.physWidth, info.horzRes);
    EXPECT_NEAR(info.physWidthMm, 210.0, 1.0);
    EXPECT_NEAR(info.pixelsPerMmX, 600 / 25.4, 1e-9);
    EXPECT_TRUE(info.canBitBlt);
}
