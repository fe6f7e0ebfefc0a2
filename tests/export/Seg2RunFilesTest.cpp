/*
 * Tests the steps around the SEG-2 export that do not touch the records: deriving the header and
 * output paths from the run's path, checking the input with the message it yields, and reading the
 * header keys. The keys pass from the header file into Seg2HeaderKeys and from there into a
 * WellHeaderBlock. Files live in temporary folders, a new one for each case.
 */
#include <gtest/gtest.h>

#include "Seg2TestSupport.h"
#include "app/WellHeaderBlock.h"
#include "export/Seg2HeaderKeys.h"
#include "export/Seg2Messages.h"

using namespace seg2_test;

TEST(Seg2RunFiles, EveryFileIsNamedAfterTheRun)
{
    const Seg2RunFiles files = Seg2FilesFor("/data/runs/Well 7.QVD");
    EXPECT_EQ(files.title, "Well 7");
    EXPECT_EQ(files.headerPath, "/data/runs/Well 7.hed");
    EXPECT_EQ(files.outputPath, "/data/runs/SEG2/Well 7.sg2");
}

TEST(Seg2RunFiles, TheInputIsCheckedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* what;
        const char* dataName;
        bool data;
        bool header;
        std::size_t bytes;
        Seg2InputCheck check;
        const char* message;
    };
    // Order matters when several things are wrong: a missing run is reported before a missing
    // header. A run named run.dat gives NoHeader even though run.hed lies beside it. 540 bytes,
    // one record with a 512-byte block, is long enough, while 499 is not.
    const Case cases[] = {
        {"a run with its header", "run.qvd", true, true, 540, Seg2InputCheck::Ok, ""},
        {"any case of the extension", "run.QVD", true, true, 540, Seg2InputCheck::Ok, ""},
        {"no header", "run.qvd", true, false, 540, Seg2InputCheck::NoHeader,
         "I not find header file : run.hed !!!"},
        {"another extension", "run.dat", true, true, 540, Seg2InputCheck::NoHeader,
         "I not find header file : run.hed !!!"},
        {"no run", "run.qvd", false, false, 0, Seg2InputCheck::NoDataFile, "Data file not present."},
        {"no run beside a header", "run.qvd", false, true, 0, Seg2InputCheck::NoDataFile,
         "Data file not present."},
        {"too short", "run.qvd", true, true, 499, Seg2InputCheck::TooShort,
         "The file must be contain minimal one record for export !!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        header_test::TempFolder folder;
        const Seg2RunFiles files = Seg2FilesFor(folder.File(c.dataName));
        if (c.data) {
            // The content is zero bytes and still passes as Ok, so the check goes by names,
            // presence and length and does not verify records.
            header_test::WriteAll(files.dataPath, std::string(c.bytes, '\0'));
        }
        if (c.header) {
            header_test::WriteAll(files.headerPath, "[General]\r\n");
        }
        const Seg2InputCheck check = CheckSeg2Input(files);
        EXPECT_EQ(check, c.check);
        EXPECT_EQ(Seg2InputMessage(check, files), c.message);
        // The output folder must not appear as a side effect of checking, whatever the result.
        EXPECT_FALSE(std::filesystem::exists(folder.path / "SEG2"));
    }
}

TEST(Seg2HeaderKeys, MissingKeysTakeTheExportsOwnDefaults)
{
    header_test::TempFolder folder;
    // The file is never created, so an absent header reads the same as one without keys: no error,
    // just the defaults.
    const Seg2HeaderKeys keys = ReadSeg2HeaderKeys(folder.File("absent.hed"));
    EXPECT_EQ(keys.SondeLength, 193);
    // The gamma offset is the one the LAS export and the image take.
    EXPECT_EQ(keys.OffsetGamma, 180);
    EXPECT_EQ(keys.RecMode, 10);
    EXPECT_EQ(keys.HighTemp, 0);
    EXPECT_EQ(keys.LogMode, 10);
    EXPECT_EQ(keys.step, 10);
    EXPECT_EQ(keys.Company, "");
    EXPECT_EQ(keys.Date, "");
}

TEST(Seg2HeaderKeys, TheRunsKeysAreReadAndLeftInTheWellHeader)
{
    header_test::TempFolder folder;
    const std::string path = folder.File("run.hed");
    header_test::WriteAll(path,
                          "[General]\r\nRecMode=22\r\nSondeLength=204\r\nHighTemp=YES\r\n"
                          "OffsetGamma =180\r\n\r\n[WellInfo]\r\nCompany=Acme\r\nDate=14 December 2026\r\n"
                          "LogMode=10\r\nstep=250\r\nProject=North\r\n");
    const Seg2HeaderKeys keys = ReadSeg2HeaderKeys(path);
    WellHeaderBlock block;
    // The header file has no such key, so the value must survive the store, which shows that the
    // block is updated and not replaced.
    block.Wellname = "kept";
    StoreSeg2HeaderKeys(keys, block);
    // 22, 204, 1 and 250 for RecMode, SondeLength, HighTemp and step differ from the defaults 10,
    // 193, 0 and 10, so these values must come from the file. HighTemp also shows that YES in
    // capitals becomes 1.
    EXPECT_EQ(block.RecMode, 22);
    EXPECT_EQ(block.SondeLength, 204);
    EXPECT_EQ(block.HighTemp, 1);
    EXPECT_EQ(block.OffsetGamma, 180); // the key written with a trailing blank
    EXPECT_EQ(block.LogMode, 10);
    EXPECT_EQ(block.step, 250);
    EXPECT_EQ(block.Company, "Acme");
    EXPECT_EQ(block.Date, "14 December 2026");
    EXPECT_EQ(block.Project, "North");
    EXPECT_EQ(block.Wellname, "kept");
}
