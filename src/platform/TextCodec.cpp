/*
 * Converts between Windows-1252 bytes and Unicode strings. FromCodePage and ToCodePage share one
 * table, so bytes read by the first come back unchanged from the second. FromProgramText tries a
 * UTF-8 sequence at each position and falls back to the code page for one byte, so its result may
 * not convert back to the same bytes.
 */
#include "platform/TextCodec.h"

#include <array>

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes, kept as the
// C1 control of the same number so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QChar FromCodePageByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) {
        return QChar(kHighControls[byte - 0x80]);
    }
    return QChar(static_cast<char16_t>(byte));
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at `at`; 0 where none starts there (ASCII included). Overlong forms,
// surrogates and code points past U+10FFFF are not well formed.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // The range allowed for the second byte; the lead narrows it where a wider one would admit a
    // malformed sequence. After E0 it starts at A0, since E0 80 80 would be overlong; after ED it
    // ends at 9F, before the surrogates; after F4 it ends at 8F, which stops at U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Callers pass `at` below the size, so the subtraction cannot wrap. A sequence cut off by the
    // end of the text counts as none.
    if (text.size() - at < length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(text[at + k]))) {
            return 0;
        }
    }
    return length;
}

} // namespace

QString FromCodePage(const std::string& text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        out.append(FromCodePageByte(static_cast<unsigned char>(c)));
    }
    return out;
}

QString FromProgramText(const std::string& text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length == 0) {
            out.append(FromCodePageByte(static_cast<unsigned char>(text[at])));
            // Only one byte is passed over, so a valid sequence right after a stray byte is still
            // found.
            ++at;
            continue;
        }
        out.append(QString::fromUtf8(text.data() + at, static_cast<qsizetype>(length)));
        at += length;
    }
    return out;
}

std::string ToCodePage(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            // U+20AC matches slot 0 and gives 0x80; U+0081 matches the unassigned slot 1 and gives
            // 0x81. U+0080 stays '?', because its slot belongs to U+20AC. A character outside the
            // BMP is two UTF-16 units and so becomes two '?'.
            if ((kHighControls[i] != 0 && kHighControls[i] == u) ||
                (kHighControls[i] == 0 && u == 0x80 + i)) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}
