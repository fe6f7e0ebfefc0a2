/*
 * Checks how palette texts are parsed and how a load merges Palette.ini into the palette table.
 * Parsing turns sixteen numbers into four sorted and possibly stretched colour points. A load then
 * fills the table, checks the palette in use against it and calls the builder for the colour
 * table. The tests seed the shared table and g_settings first, because the outcome depends on what
 * was there before the load.
 */
#include "PreferencesTestSupport.h"
#include "settings/SettingsGlobals.h"

namespace {

using PaletteFileTest = PreferencesTest;

// Writes each point as position:red,green,blue and a blank, so the expected texts end in a blank
// too.
std::string Points(const PaletteDefinition& p)
{
    std::string out;
    for (const auto& pt : p.points) {
        out += std::to_string(pt.position) + ":" + std::to_string(pt.red) + "," + std::to_string(pt.green) +
               "," + std::to_string(pt.blue) + " ";
    }
    return out;
}

TEST(PaletteText, ParsesSortsAndScales)
{
    struct Case
    {
        const char* text;
        bool parsed;
        // Compared only when the text parses; the rejected cases leave it empty.
        const char* points;
    } cases[] = {
        // Sorted by position, each point with its own colour.
        {"200,1,2,3,0,4,5,6,100,7,8,9,50,10,11,12", true, "0:4,5,6 50:10,11,12 100:7,8,9 200:1,2,3 "},
        // White last point: positions stretched by 255 / 100 = 2.
        {"0,0,0,0,40,1,1,1,80,2,2,2,100,255,255,255", true, "0:0,0,0 80:1,1,1 160:2,2,2 200:255,255,255 "},
        // Last position 200: factor 1, nothing changes.
        {"0,0,0,0,40,1,1,1,80,2,2,2,200,255,255,255", true, "0:0,0,0 40:1,1,1 80:2,2,2 200:255,255,255 "},
        // Every position 0 with a white end: no factor, left unscaled.
        {"0,255,255,255,0,1,1,1,0,2,2,2,0,3,3,3", true,
         "0:255,255,255 0:255,255,255 0:255,255,255 0:255,255,255 "},
        // Equal positions repeat the first group of that position.
        {"10,1,1,1,10,2,2,2,5,3,3,3,20,4,4,4", true, "5:3,3,3 10:1,1,1 10:1,1,1 20:4,4,4 "},
        // Modulo 256, blanks before numbers, text after the sixteenth ignored.
        {" 256, 257,-1,3, 1,2,3,4,2,2,2,2,3,3,3,3,99,junk", true, "0:1,255,3 1:2,3,4 2:2,2,2 3:3,3,3 "},
        {"0,0,0,0,1,1,1,1,2,2,2,2,3,3,3", false, ""},
        {"0,0,0,0,1,1,1,1,2,2,2,2,3,3,3 ,3", false, ""}, // a blank before a comma
        {"0;0,0,0,1,1,1,1,2,2,2,2,3,3,3,3", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        PaletteDefinition palette;
        // A marker value: a rejected text must leave the caller's palette as it was, so 42 has to
        // survive.
        palette.points[0].red = 42;
        EXPECT_EQ(ParsePaletteText(c.text, palette), c.parsed) << c.text;
        if (c.parsed) {
            EXPECT_EQ(Points(palette), c.points) << c.text;
            EXPECT_EQ(palette.defined, 1);
        } else {
            EXPECT_EQ(palette.points[0].red, 42) << c.text;
        }
    }
}

// Lives outside the test so that the builder lambda can count without capturing anything.
int g_builderCalls = 0;

TEST_F(PaletteFileTest, LoadKeepsBuiltInsValidatesTheChoiceAndRebuildsTheColourTable)
{
    // Palettes 1 and 5 defined from before; the file empties both.
    PaletteDefinition before;
    before.defined = 1;
    before.points[3].position = 77;
    PaletteTable earlier{};
    earlier[1] = before;
    earlier[5] = before;
    // Slots 1 and 5 start out identical, so any difference after the load comes from how the slots
    // themselves are treated.
    ReplacePalettes(earlier);
    WriteFile(ProgramPath("Palette.ini"), "[color]\r\nPalette1=empty\r\nPalette5=empty\r\n"
                                          "Palette7=0,0,0,0,40,1,1,1,80,2,2,2,100,255,255,255\r\n"
                                          "Palette8=1,2,3\r\n");
    g_builderCalls = 0;
    SetLogPaletteBuilder([] { ++g_builderCalls; });
    // Chosen before the load, while slot 7 is still undefined. It survives because the choice is
    // checked after the file has filled that slot.
    g_settings.paletteInUse = 7;
    CPreferences prefs;
    prefs.LoadPalettes();
    // The builder is taken out again so that loads in later tests do not reach this counter.
    SetLogPaletteBuilder(nullptr);

    const PaletteTable loaded = SnapshotPalettes();
    // The file has no entry for palette 0, so these four points come from the program.
    EXPECT_EQ(Points(loaded[0]), "0:0,0,0 44:0,0,128 128:128,0,0 255:255,255,0 ");
    EXPECT_EQ(loaded[0].defined, 1);
    EXPECT_EQ(loaded[1].defined, 1);
    // "empty" leaves slot 1 with its earlier points, 77 among them, whereas the same word clears
    // slot 5.
    EXPECT_EQ(loaded[1].points[3].position, 77);
    EXPECT_EQ(loaded[5].defined, 0);
    EXPECT_EQ(Points(loaded[7]), "0:0,0,0 80:1,1,1 160:2,2,2 200:255,255,255 ");
    // Three numbers are too few for four points, so the slot stays undefined.
    EXPECT_EQ(loaded[8].defined, 0);
    EXPECT_EQ(g_settings.paletteInUse, 7);
    // One call for the whole load, not one for each palette read.
    EXPECT_EQ(g_builderCalls, 1);
}

TEST_F(PaletteFileTest, AChoiceOfAnUndefinedOrUnknownPaletteFallsBackToTheFirst)
{
    for (int choice : {3, 10, 255, 8}) {
        // Clears the table each round, so that palette 8 is defined by this round's file and not
        // left over from the round before.
        ReplacePalettes({});
        WriteFile(ProgramPath("Palette.ini"), "[color]\r\nPalette8=0,0,0,0,1,1,1,1,2,2,2,2,3,3,3,3\r\n");
        g_settings.paletteInUse = static_cast<std::uint8_t>(choice);
        CPreferences prefs;
        prefs.LoadPalettes();
        // Only 8 has a definition in the file; 3, 10 and 255 have none and end at palette 0.
        EXPECT_EQ(g_settings.paletteInUse, choice == 8 ? 8 : 0) << choice;
    }
}

TEST_F(PaletteFileTest, PaletteInUseIsCutTo8BitsAtLoad)
{
    // Palette 2 has to be defined, or the check of the choice would turn the cut value into 0 and
    // hide it.
    WriteFile(ProgramPath("Palette.ini"), "[color]\r\nPalette2=0,0,0,0,1,1,1,1,2,2,2,2,3,3,3,3\r\n");
    WriteFile(ProgramPath("OvZEV.cfg"), "[uDrelLogger]\r\nFileName=x\r\nPaletteInUse=258\r\n");
    CPreferences prefs;
    prefs.Load();
    // 258 - 256 = 2. The result also shows that Load reads the palette file, since nothing else
    // defines palette 2.
    EXPECT_EQ(g_settings.paletteInUse, 2);
}

} // namespace
