/*
 * Reads an image file whole into memory, decodes it with QImage and draws it stretched into a
 * rectangle. Pixel sizes go through hundredths of a millimetre: the image's own resolution gives
 * its physical size, which is then converted for 96 dpi or for a given device. LoadFile drops the
 * old picture before it reads, while LoadFromBuffer replaces it after a successful decode.
 */
#include "ui/base/Picture.h"

#include <QPaintDevice>
#include <QPainter>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/MessageBox.h"

const char* const g_pictureErrorTitle = "CPicture Error";

namespace {

constexpr int kScreenDpi = 96;
constexpr int kHimetricPerInch = 2540;
constexpr std::size_t kMaxErrorText = 255;

void ShowPictureError(const std::string& text)
{
    AfxMessageBox(text.substr(0, kMaxErrorText), MB_OK | MB_ICONSTOP, g_pictureErrorTitle);
}

// Hundredths of a millimetre of `pixels` at the image's own resolution; an
// image that states none counts as a screen picture.
int PixelsToHimetric(int pixels, int dotsPerMeter)
{
    // 0.0254 metres make an inch. An image of 96 pixels without a resolution is thus one inch, or
    // 2540 units.
    const double dotsPerInch = dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : kScreenDpi;
    return static_cast<int>(std::lround(pixels * kHimetricPerInch / dotsPerInch));
}

} // namespace

int HimetricToPixels(int himetric, int dotsPerInch)
{
    // The product is formed in 64 bits so that it cannot overflow. Adding half the divisor, with
    // the sign of the product, rounds to the nearest pixel: 100 units at 96 dpi are 3.78 pixels
    // and give 4, and -100 gives -4.
    const long long product = static_cast<long long>(himetric) * dotsPerInch;
    const long long half = kHimetricPerInch / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kHimetricPerInch
                                         : (product - half) / kHimetricPerInch);
}

CPicture::~CPicture()
{
    FreePicture();
}

void CPicture::FreePicture()
{
    if (!HasPicture()) {
        return;
    }
    pictureObject = QImage();
    heightPx = 0;
    widthPx = 0;
    dataSize = 0;
}

int CPicture::HimetricWidth() const
{
    return PixelsToHimetric(pictureObject.width(), pictureObject.dotsPerMeterX());
}

int CPicture::HimetricHeight() const
{
    return PixelsToHimetric(pictureObject.height(), pictureObject.dotsPerMeterY());
}

bool CPicture::LoadFile(const std::string& path)
{
    FreePicture();
    bool loaded = false;
    std::uint32_t sizeRead = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ShowPictureError(std::strerror(errno));
    } else {
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        sizeRead = static_cast<std::uint32_t>(bytes.size());
        // An empty file opens without an error, so it returns false with no message box.
        if (sizeRead != 0) {
            loaded = LoadFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()), sizeRead);
        }
    }
    dataSize = sizeRead;
    if (!HasPicture()) {
        heightPx = 0;
        widthPx = 0;
        return false;
    }
    heightPx = HimetricToPixels(HimetricHeight(), kScreenDpi);
    widthPx = HimetricToPixels(HimetricWidth(), kScreenDpi);
    return loaded;
}

bool CPicture::LoadFromBuffer(const std::uint8_t* bytes, std::uint32_t size)
{
    if (bytes == nullptr || size == 0) {
        return false;
    }
    // Decoding into a local image keeps the current picture when the bytes cannot be decoded. The
    // pixel sizes are left to the caller.
    QImage image;
    if (!image.loadFromData(bytes, static_cast<int>(size))) {
        return false;
    }
    pictureObject = std::move(image);
    return true;
}

bool CPicture::Draw(QPainter* painter, int left, int top, int right, int bottom) const
{
    if (painter == nullptr || !HasPicture()) {
        return false;
    }
    // The width is right - left, so the right and bottom edges lie just outside the drawn area.
    painter->drawImage(QRect(left, top, right - left, bottom - top), pictureObject);
    return true;
}

bool CPicture::ComputeSizeForDC(const QPaintDevice* device)
{
    if (device == nullptr || !HasPicture()) {
        widthPx = 0;
        heightPx = 0;
        return false;
    }
    const bool printing = device->devType() == QInternal::Printer;
    heightPx = HimetricToPixels(HimetricHeight(), printing ? kScreenDpi : device->logicalDpiY());
    widthPx = HimetricToPixels(HimetricWidth(), printing ? kScreenDpi : device->logicalDpiX());
    return true;
}
