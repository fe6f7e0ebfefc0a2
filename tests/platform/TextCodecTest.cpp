#include <gtest/gtest.h>

#include "platform/TextCodec.h"

namespace {

struct Decoding
{
    const char* label;
    std::string bytes;
    QString shown;
};

// A shown text mixes the program's code-page words with names as the file
// system holds them; each part reads as it was written.
TEST(TextCodecTest, AShownTextReadsItsNamesAsUtf8AndEverythingElseInTheCodePage)
{
    const Decoding cases[] = {
        {"ASCII", "Data file : well.qvd", QStringLiteral("Data file : well.qvd")},
        {"UTF-8 name", "Data file : Brunnen \xc3\xb6lberg.qvd",
         QString::fromUtf16(u"Data file : Brunnen \u00f6lberg.qvd")},
        {"code-page name", "Data file : Br\xfcnnen.qvd", QString::fromUtf16(u"Data file : Br\u00fcnnen.qvd")},
        {"code-page words, UTF-8 name",
         "Fichier de donn\xe9"
         "e : \xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80.qvd",
         QString::fromUtf16(u"Fichier de donn\u00e9e : \u00e4\u20ac\U0001F600.qvd")},
        {"UTF-8 folder, code-page name",
         "/Mes donn\xc3\xa9"
         "es/Br\xfcnnen \x80.qvd",
         QString::fromUtf16(u"/Mes donn\u00e9es/Br\u00fcnnen \u20ac.qvd")},
        // The program's own texts.
        {"degree sign", "T\xb0 Compensation", QString::fromUtf16(u"T\u00b0 Compensation")},
        {"umlaut",
         "&\xdc"
         "ber uDrelLogger...",
         QString::fromUtf16(u"&\u00dcber uDrelLogger...")},
        {"no-break space",
         "ZEV version\xa0"
         "1.2",
         QString::fromUtf16(u"ZEV version\u00a0"
                            "1.2")},
        // Byte runs that only look like UTF-8 read in the code page.
        {"cut sequence at the end", "run \xc3", QString::fromUtf16(u"run \u00c3")},
        {"cut sequence inside", "\xe2\x82 x", QString::fromUtf16(u"\u00e2\u201a x")},
        {"overlong form", "\xc0\xaf\xe0\x80\xaf", QString::fromUtf16(u"\u00c0\u00af\u00e0\u20ac\u00af")},
        {"surrogate", "\xed\xa0\x80", QString::fromUtf16(u"\u00ed\u00a0\u20ac")},
        {"past U+10FFFF", "\xf4\x90\x80\x80", QString::fromUtf16(u"\u00f4\u0090\u20ac\u20ac")},
        {"unassigned code-page bytes", "\x81\x8d\x8f\x90\x9d",
         QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d")},
    };
    for (const Decoding& c : cases) {
        EXPECT_EQ(FromProgramText(c.bytes), c.shown) << c.label;
    }
}

TEST(TextCodecTest, ATextWithoutUtf8ReadsAsTheCodePageReadsIt)
{
    std::string every;
    for (int byte = 1; byte < 256; ++byte) {
        every.push_back(static_cast<char>(byte));
    }
    // No two neighbours form a sequence: every high byte is followed by ASCII.
    std::string apart;
    for (char c : every) {
        apart += c;
        apart += ' ';
    }
    EXPECT_EQ(FromProgramText(apart), FromCodePage(apart));
    EXPECT_EQ(ToCodePage(FromCodePage(every)), every);
}

} // namespace
