/*
 * Draws each sample as pixel rows made of a count curve, a depth track and a coloured spectrum.
 * ring_ is the top row of the newest screen: recording down adds rows below that screen, other
 * modes add them above it, and at the end of the image the screen is copied to the other end.
 * AddData splits a sample into lines; for each, AddLine finds the row, draws it and then shifts
 * ring_. The last count, curve end, depth mark and label extent carry over from row to row, so
 * rows must be drawn in order.
 */
#include "ui/depthlog/LogImage.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/AcquisitionBlocks.h"

namespace {

constexpr int kLastRingRow = LogImage::kHeight - LogImage::kMargin - 1;
// A screen starting here has its last row exactly at kLastRingRow.
constexpr int kTopRingAfterUp = LogImage::kHeight - LogImage::kMargin - LogImage::kRowsPerScreen;
constexpr int kLabelCentre = 146;

int ChannelValue(std::span<const std::uint8_t> block, std::size_t offset, int channel)
{
    // Each channel is two bytes, low byte first: 0x34, 0x12 give 0x1234. A channel that is not
    // wholly inside the block reads as 0, so a short block is accepted.
    const std::size_t at = offset + 2 * static_cast<std::size_t>(channel);
    if (at + 1 >= block.size()) {
        return 0;
    }
    return block[at] | (block[at + 1] << 8);
}

int ScaleCode(std::span<const std::uint8_t> block)
{
    const int code = block.size() > 8 ? block[8] : 0;
    // Codes above 3 fall back to 0, which keeps the index inside kDivisors in Level().
    return code > 3 ? 0 : code;
}

// Maps a channel's count rate to a palette index from 0 to 255. With 50 counts in 1000 ms, scale
// code 0 and a full scale of 100, the rate is 50 and the index 50 * 256 / 100 = 128. A full scale
// of 1 selects the logarithmic scale, where a rate of 100 gives ln(1000) / ln(100000) = 0.6 of the
// range, or index 153.
int Level(int value, std::uint32_t countTimeMs, int scaleCode, int fullScale)
{
    static constexpr double kDivisors[] = {1.0, 10.0, 50.0, 100.0};
    double cps = value * 1000.0 / (countTimeMs == 0 ? 1 : countTimeMs) / kDivisors[scaleCode];
    double top = fullScale;
    if (fullScale == 1) {
        top = std::log(100000.0);
        if (cps > 0) {
            cps = std::log(10.0 * cps);
        }
    }
    if (top <= 0) {
        return 0;
    }
    // Rates below 0.1 have a negative logarithm and end at 0 here.
    cps = std::clamp(cps, 0.0, top);
    // A rate at full scale would give 256, one past the last index.
    return std::min(255, static_cast<int>(cps * 256.0 / top));
}

QRgb* Row(QImage& image, int row)
{
    // The cast relies on Format_RGB32, which stores one 32-bit value per pixel.
    return reinterpret_cast<QRgb*>(image.scanLine(row));
}

} // namespace

LogImage::LogImage()
    : image_(kWidth, kHeight, QImage::Format_RGB32), labelFont_(QStringLiteral("Courier New"))
{
    labelFont_.setStyleHint(QFont::Monospace);
    labelFont_.setPixelSize(13);
}

void LogImage::Clear()
{
    for (int row = 0; row < kHeight; ++row) {
        QRgb* pixels = Row(image_, row);
        std::fill(pixels, pixels + kTrackLeft, kCurveBackground);
        std::fill(pixels + kTrackLeft, pixels + kSpectrumLeft, kTrackBackground);
        std::fill(pixels + kSpectrumLeft, pixels + kWidth, kSpectrumBackground);
    }
    lastMark_.reset();
    ring_ = kMargin;
    labelRows_ = 0;
    rowsSinceTick_ = 0;
    // A negative value means that there is no earlier count: AddData then starts from the sample's
    // own, so the first sample draws no ramp.
    prevCount_ = -999;
    count_ = -1;
    curveEnd_.reset();
}

bool LogImage::AddData(const LogSample& sample, const LogRowSettings& settings)
{
    if (sample.spectrumMode > 2) {
        return false;
    }
    count_ = sample.countRate;
    vScale_ = sample.depthScale;
    mode_ = sample.recordingMode;
    growsDown_ = sample.recordingMode == RecModeDown;
    const SampleLines lines = LinesForSample(sample.depthScale, sample.depthIntervalCm, sample.recordingMode);
    if (prevCount_ < 0) {
        prevCount_ = count_;
    }
    // The count is interpolated over the sample's lines: from 100 to 130 in three lines gives 110,
    // 120 and 130.
    const double step = static_cast<double>(count_ - prevCount_) / lines.lines;
    double depth = sample.depth;
    for (int n = 1; n <= lines.lines; ++n) {
        AddLine(sample, settings, depth, prevCount_ + n * step);
        depth += growsDown_ ? lines.metresPerLine : -lines.metresPerLine;
    }
    prevCount_ = count_;
    return true;
}

void LogImage::AddLine(const LogSample& sample, const LogRowSettings& settings, double depth, double count)
{
    const std::int64_t depthCm = DepthCentimetres(depth);
    if (!lastMark_) {
        // The first row has no predecessor, so the mark is set one centimetre back against the
        // direction of travel. DrawTrack then sees a change and examines that step for marks.
        lastMark_ = growsDown_ ? depthCm - 1 : depthCm + 1;
    }
    DrawRow(NextRow(), sample, settings, depthCm, count);
    ring_ += growsDown_ ? 1 : -1;
}

// Returns the row next to the current screen on its growing side. The screen is moved first if
// that row would fall in the margin, so ring_ may change here.
int LogImage::NextRow()
{
    if (growsDown_) {
        if (ring_ + kRowsPerScreen > kLastRingRow) {
            MoveScreen(kMargin);
        }
        return ring_ + kRowsPerScreen;
    }
    if (ring_ - 1 < kMargin) {
        MoveScreen(kTopRingAfterUp);
    }
    return ring_ - 1;
}

// Copies the newest screen to the other end of the image, so that the screen
// the window shows never wraps; the curve goes on from where it was copied to.
void LogImage::MoveScreen(int toRow)
{
    const auto rowBytes = static_cast<std::size_t>(image_.bytesPerLine());
    // Source and target rows may overlap, which memcpy would not allow.
    std::memmove(image_.scanLine(toRow), image_.constScanLine(ring_), rowBytes * kRowsPerScreen);
    if (curveEnd_) {
        // The curve's end moves by the same distance as the rows; otherwise the next segment would
        // run across the image.
        curveEnd_->ry() += toRow - ring_;
    }
    ring_ = toRow;
}

void LogImage::DrawRow(int row, const LogSample& sample, const LogRowSettings& settings, std::int64_t depthCm,
                       double count)
{
    QRgb* pixels = Row(image_, row);
    // The row may still hold old pixels from an earlier pass. The curve is drawn last so that it
    // lies over a mark line from DrawTrack.
    std::fill(pixels, pixels + kCurveColumns, kCurveBackground);
    DrawSpectrum(pixels, sample, settings);
    DrawTrack(row, depthCm, sample.depthScale);
    DrawCurve(row, count, settings.countFullScale);
}

void LogImage::DrawSpectrum(QRgb* pixels, const LogSample& sample, const LogRowSettings& settings) const
{
    QRgb* out = pixels + kSpectrumLeft;
    const LogPaletteTable& table = *settings.palette;
    const bool grey = settings.blackAndWhite;
    if (sample.spectrumMode != 1 && sample.spectrumMode != 2) {
        std::fill(out, out + kSpectrumColumns / 2, table[255].grey);
        return;
    }
    const int scaleCode = ScaleCode(sample.block);
    const bool wide = sample.spectrumMode == 2;
    // Both modes fill 500 pixels: wide has one per channel, the other two for each of 250
    // channels. There the first pixel is the mean with the previous channel, so levels 100 and 200
    // give 100, 100, 150, 200.
    const std::size_t offset = wide ? 24 : 12;
    const int channels = wide ? 500 : 250;
    int previous = 0;
    for (int i = 0; i < channels; ++i) {
        const int level = Level(ChannelValue(sample.block, offset, i), settings.countTimeMs, scaleCode,
                                settings.scopeMaximumLevel);
        if (wide) {
            *out++ = LogPalettePixel(table, level, grey);
            continue;
        }
        *out++ = LogPalettePixel(table, i == 0 ? level : (previous + level) / 2, grey);
        *out++ = LogPalettePixel(table, level, grey);
        previous = level;
    }
}

void LogImage::DrawTrack(int row, std::int64_t depthCm, int scale)
{
    QRgb* pixels = Row(image_, row);
    ++rowsSinceTick_;
    const bool depthMode = mode_ == RecModeUp || mode_ == RecModeDown;
    // A repeated depth gets no second tick and leaves lastMark_ alone.
    if (!lastMark_ || depthCm == *lastMark_ || !depthMode) {
        FillTrack(pixels, 0);
    } else {
        const DepthMark mark = ExamineDepthMarks(*lastMark_, depthCm, scale);
        int tick = 0;
        // Ticks need at least four rows between them, so that closely spaced marks do not run
        // together. A label is drawn even when its tick is dropped.
        if (mark.tick != 0 && rowsSinceTick_ > 3) {
            rowsSinceTick_ = 0;
            tick = mark.tick;
            if (tick == 6) {
                DrawMarkLine(pixels, mark.label);
            }
        }
        FillTrack(pixels, tick);
        if (mark.label) {
            // Drawn after FillTrack, which would otherwise paint over the text in this row.
            DrawLabel(row, mark.labelValue, depthCm < 0);
        }
        lastMark_ = depthCm;
    }
    if (labelRows_ > 0) {
        --labelRows_;
    }
}

// The track's background, with the ticks at both edges; the columns of a
// label that reaches into this row keep its text.
void LogImage::FillTrack(QRgb* pixels, int tick) const
{
    QRgb* track = pixels + kTrackLeft;
    for (int x = 0; x < kTrackColumns; ++x) {
        if (labelRows_ > 0 && x >= labelMargin_ && x < kTrackColumns - labelMargin_) {
            continue;
        }
        // A tick of 6 inks columns 2 to 5 on the left, and from kTrackColumns - 6 up to 41 on the
        // right.
        const bool ink = tick != 0 && ((x >= 2 && x < tick) || (x >= kTrackColumns - tick && x <= 41));
        track[x] = ink ? kInk : kTrackBackground;
    }
}

void LogImage::DrawMarkLine(QRgb* pixels, bool solid) const
{
    for (int x = 0; x < kCurveColumns; ++x) {
        pixels[x] = solid || x % 2 == 0 ? kInk : kCurveBackground;
    }
}

void LogImage::DrawLabel(int row, std::int64_t valueCm, bool negative)
{
    char buffer[24];
    const QString text = QString::fromLatin1(MetreLabel(valueCm, buffer));
    const QFontMetrics metrics(labelFont_);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    // The box is centred on the row, so half of the label reaches into rows not drawn yet.
    // labelRows_ and labelMargin_ tell FillTrack which columns to spare there.
    const QRect box(kLabelCentre - width / 2, row - (height - 1) / 2, width, height);
    QPainter painter(&image_);
    painter.setClipRect(QRect(kTrackLeft, 0, kTrackColumns, kHeight));
    painter.fillRect(box, QColor::fromRgb(kTrackBackground));
    painter.setFont(labelFont_);
    painter.setPen(negative ? QColor(255, 0, 0) : QColor(0, 0, 0));
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
    labelRows_ = (height - 1) / 2;
    labelMargin_ = std::max(0, (kTrackColumns - (width - 1)) / 2);
}

void LogImage::DrawCurve(int row, double count, int fullScale)
{
    double x = 0.0;
    if (fullScale > 0) {
        // Counts are limited to 0 up to full scale, and full scale itself lands in the last
        // column. Without a positive full scale the curve stays at column 0.
        x = std::min(std::min(std::max(count, 0.0), static_cast<double>(fullScale)) * kCurveColumns /
                         fullScale,
                     static_cast<double>(kCurveColumns - 1));
    }
    const QPoint end(static_cast<int>(x), row);
    // After Clear() there is no previous end, and the line shrinks to a single dot.
    PlotCurveLine(curveEnd_.value_or(end), end);
    curveEnd_ = end;
}

void LogImage::PlotCurveLine(QPoint from, QPoint to)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // Stepping along the longer distance leaves no gaps. Half a step is added for rounding, with
    // the sign of the distance because division truncates towards zero: from (0,0) to (4,1) the
    // rows are 0, 0, 1, 1, 1.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i <= steps; ++i) {
        const int x = from.x() + (steps == 0 ? 0 : (dx * i + (dx >= 0 ? steps / 2 : -steps / 2)) / steps);
        const int y = from.y() + (steps == 0 ? 0 : (dy * i + (dy >= 0 ? steps / 2 : -steps / 2)) / steps);
        if (x >= 0 && x < kCurveColumns && y >= 0 && y < kHeight) {
            Row(image_, y)[x] = kCurveInk;
        }
    }
}

LogImage::Visible LogImage::VisibleRows(int height) const
{
    Visible visible;
    visible.rows = std::clamp(height, 0, kRowsPerScreen);
    // Growing down, the newest row is the last of the screen, so a low window skips rows at the
    // top. Otherwise the newest row is ring_ itself.
    visible.top = growsDown_ ? ring_ + kRowsPerScreen - visible.rows : ring_;
    // A window taller than the screen keeps a downward log at its bottom edge.
    visible.windowRow = growsDown_ ? std::max(0, height - visible.rows) : 0;
    return visible;
}
