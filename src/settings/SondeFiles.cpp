// The sonde table, the EHT offset tables and the palettes of CPreferences.
#include <algorithm>
#include <mutex>

#include "app/ZEV.h"
#include "platform/RegularFile.h"
#include "settings/AtomicFile.h"
#include "settings/Palettes.h"
#include "settings/Preferences.h"
#include "settings/SettingsGlobals.h"
#include "settings/SondeLinkKeys.h"

namespace {

// The most that is taken from the offset file; bytes beyond it are ignored.
constexpr int kEhtFileBytes = kSondeSlots * kEhtTableSize;

std::string SondeSection(int slot)
{
    return "Sonde" + std::to_string(slot);
}

SondeRecord ReadSondeSlot(CIni& table, int slot)
{
    const std::string section = SondeSection(slot);
    SondeRecord r;
    // Only this read names the section. Those after it pass none and rely on the section it made
    // current, so it has to stay first.
    r.SerialNumber = table.GetInt("SerialNumber", 0, section.c_str());
    r.SondeLength = table.GetInt("SondeLength", 300);
    // Read as an integer: a written 15.5 loads as 15.
    r.GammaOffset = table.GetInt("GammaOffset ", 180);
    r.GammaCoef = table.GetFloat("GammaCoef", 1.0f);
    r.UseRangCoef = table.GetBool("UseRangCoef", false) ? 1 : 0;
    r.RangeCoef0 = table.GetFloat("RangeCoef0", 0.0f);
    r.RangeCoef1 = table.GetFloat("RangeCoef1", 1.0f);
    r.RangeCoef2 = table.GetFloat("RangeCoef2", 0.0f);
    r.RangeCoef3 = table.GetFloat("RangeCoef3", 0.0f);
    r.HighTemp = table.GetBool("HighTemp", false) ? 1 : 0;
    r.Voltage = table.GetInt("Voltage", 90);
    r.UpGain = table.GetInt("UpGain", 5);
    r.UpBaudDivisor = table.GetInt("UpBaudDivisor", 20);
    r.UpholePulseWidth = table.GetInt("UpholePulseWidth", 6);
    r.DownholeComDataDrv = table.GetInt("DownholeComDataDrv", 6);
    return r;
}

// Compared as unsigned, so a negative voltage counts as too high.
std::int32_t LimitedVoltage(std::int32_t voltage)
{
    // For example, -1 becomes 4294967295 and is limited to 100, while 0 is raised to 80.
    const auto v = static_cast<std::uint32_t>(voltage);
    if (v < 80) {
        return 80;
    }
    if (v > 100) {
        return 100;
    }
    return voltage;
}

} // namespace

void CPreferences::LoadSondes()
{
    // The reads below go through this object's own file name and section, so both are put back at
    // the end. A return in between would leave later calls on the sonde table.
    const std::string previousFile = fileName;
    const std::string previousSection = section;
    SetFileName(Folder() + kSondeTableFileName);

    // Both files are read before the lock is taken, so the receive thread does not wait for the
    // disk.
    std::array<SondeRecord, kSondeSlots> slots{};
    for (int i = 0; i < kSondeSlots; ++i) {
        slots[i] = ReadSondeSlot(*this, i);
    }

    std::string offsets;
    const bool offsetsRead = ReadWholeFile(Folder() + kEhtOffsetFileName, offsets) == FileReadResult::Ok;

    {
        // The receive thread reads the current sonde and the offset tables.
        const BlocksLock lock;
        SondeTable& sondes = theApp.Sondes(lock);
        AcquisitionParams& params = theApp.Params(lock);
        std::copy(slots.begin(), slots.end(), sondes.records.begin());
        // Checked before the index selects a slot and an offset table.
        if (sondes.currentIndex < 0 || sondes.currentIndex >= kSondeSlots) {
            sondes.currentIndex = 0;
        }
        SelectSondeSlot(sondes, params, sondes.currentIndex);
        sondes.voltage = LimitedVoltage(sondes.voltage);

        // A short file fills only the tables its bytes cover.
        if (offsetsRead) {
            const std::size_t n = std::min<std::size_t>(offsets.size(), kEhtFileBytes);
            // Grown before the copy, which does not enlarge the block itself. The copy fits as
            // long as kEhtTables is not less than kSondeSlots.
            if (theApp.EhtOffsets(lock).size() < static_cast<std::size_t>(kEhtTables * kEhtTableSize)) {
                theApp.EhtOffsets(lock).resize(kEhtTables * kEhtTableSize, 0);
            }
            std::copy_n(reinterpret_cast<const std::uint8_t*>(offsets.data()), n,
                        theApp.EhtOffsets(lock).begin());
        }
        // Set even when the offset file was not read, from the tables already in memory, or to 0
        // when there are none.
        params.ehtValue = theApp.EhtOffsets(lock).empty()
                              ? 0
                              : theApp.EhtOffsets(lock)[EhtOffsetIndex(sondes.currentIndex, 127)];
    }

    fileName = previousFile;
    section = previousSection;
}

void CPreferences::SaveSondeComm()
{
    const std::string previousFile = fileName;
    const std::string previousSection = section;
    SetFileName(Folder() + kSondeTableFileName);
    int index = 0;
    SondeKeys keys;
    {
        // The index and the link values are taken under one lock, so they belong to the same
        // sonde; the file is written after its release.
        const BlocksLock lock;
        index = theApp.Sondes(lock).currentIndex;
        keys = SondeLinkKeys(theApp.Params(lock), theApp.Sondes(lock).voltage);
    }
    const std::string slot = SondeSection(index);
    IniSave save(*this);
    for (const auto& [key, value] : keys) {
        WriteString(slot, key, value);
    }
    save.Commit();
    // Has to run before the file name is put back, because the message names the file this object
    // points to.
    ReportIfNotSaved(*this);
    fileName = previousFile;
    section = previousSection;
}

void CPreferences::LoadPalettes()
{
    const std::string path = Folder() + kPaletteFileName;
    // Named to the operator, a pipe or a device in its place then reads as
    // no file at all.
    RefuseSpecialFile(path);
    // A separate CIni, so this object's own file name and section stay as they are.
    CIni file(path, "color", 1);
    // Starts from the palettes in use, so an entry whose text cannot be parsed keeps its colours.
    // Entry 0 is first set to the built-in palette, which a valid "Palette0" may still replace.
    PaletteTable palettes = SnapshotPalettes();
    palettes[0] = BuiltInPalette();
    for (int i = 0; i < kPaletteCount; ++i) {
        const std::string text = file.GetString("Palette" + std::to_string(i), "empty");
        if (text == "empty") {
            // A missing key reads as "empty" too. From index 2 on this makes the palette
            // undefined; 0 stays built-in and 1 stays as it was.
            if (i >= 2) {
                palettes[i].defined = 0;
            }
            continue;
        }
        PaletteDefinition parsed;
        if (ParsePaletteText(text, parsed)) {
            palettes[i] = parsed;
        }
    }
    ReplacePalettes(palettes);
    const std::uint8_t inUse = g_settings.paletteInUse;
    // The range test comes first, since the number is then used as an index. A choice that this
    // load left undefined falls back to palette 0.
    if (inUse >= kPaletteCount || !palettes[inUse].defined) {
        g_settings.paletteInUse = 0;
    }
    // Called last, once the table and the choice are both settled.
    CallLogPaletteBuilder();
}
