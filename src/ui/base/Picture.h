#pragma once
#include <QImage>
#include <cstdint>
#include <string>

class QPainter;
class QPaintDevice;

// One picture read from an image file, drawn stretched into a rectangle. The
// main window holds the logo that the header pages show.
class CPicture
{
public:
    CPicture() = default;
    virtual ~CPicture();

    void FreePicture();
    // True when the file was read and holds a picture. A file that does not
    // open is reported in the picture error box; bytes that are no picture
    // are not reported, but dataSize still tells that the file was read.
    bool LoadFile(const std::string& path);
    bool LoadFromBuffer(const std::uint8_t* bytes, std::uint32_t size);
    bool Draw(QPainter* painter, int left, int top, int right, int bottom) const;
    // Sets widthPx and heightPx for the device's resolution (96 dpi on a
    // printer).
    bool ComputeSizeForDC(const QPaintDevice* device);

    bool HasPicture() const { return !pictureObject.isNull(); }
    // Size in hundredths of a millimetre.
    int HimetricWidth() const;
    int HimetricHeight() const;

    QImage pictureObject;
    std::int32_t heightPx = 0;
    std::uint32_t dataSize = 0;
    std::int32_t widthPx = 0;
};

// Hundredths of a millimetre to pixels at `dotsPerInch`, rounded as the
// system's MulDiv rounds.
int HimetricToPixels(int himetric, int dotsPerInch);

extern const char* const g_pictureErrorTitle;
