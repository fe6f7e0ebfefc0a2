// The probe page's "Add" and "Remove": sonde import and removal.
#include <filesystem>
#include <mutex>

#include "app/BlockSnapshots.h"
#include "app/ZEV.h"
#include "platform/FileChooser.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "resources/ProbePageIds.h"
#include "settings/Preferences.h"
#include "setup/PProbeDlg.h"
#include "setup/SondeImport.h"

namespace {

const char* const kImportFilter =
    "ZEV importation sonde File (*.qvk)|*.QVK|ZEV importation sonde File (*.txt)|*.TXT|| ";

// Returns the lowest slot whose serial number is below 1, or -1 when all slots are taken.
int FirstFreeSlot(const SondeTable& sondes)
{
    for (int slot = 0; slot < kSondeSlots; ++slot) {
        if (sondes.records[slot].SerialNumber < 1) {
            return slot;
        }
    }
    return -1;
}

// Returns the first slot holding this serial number, or -1 when there is none.
int SlotWithSerial(const SondeTable& sondes, int serial)
{
    for (int slot = 0; slot < kSondeSlots; ++slot) {
        if (sondes.records[slot].SerialNumber == serial) {
            return slot;
        }
    }
    return -1;
}

// The import goes on only for a file that exists as ".qvk" or ".txt".
bool HasImportExtension(const std::string& path)
{
    std::filesystem::path stem(path);
    stem.replace_extension();
    std::error_code error;
    // With the error_code overload, a lookup that fails counts as "not there" instead of throwing.
    return std::filesystem::exists(stem.string() + ".qvk", error) ||
           std::filesystem::exists(stem.string() + ".txt", error);
}

std::string ChooseImportFile()
{
    CFileDialog chooser(true, ".qvk", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kImportFilter);
    chooser.SetInitialFolder(SnapshotPaths().programFolder);
    // An empty string stands for a cancelled dialog, and OnBnClickedAdd then stops without a
    // message.
    return chooser.DoModal() == IDOK ? chooser.GetPathName() : std::string();
}

std::vector<std::uint8_t> OffsetFileWith(int slot, const EhtOffsetTable& table)
{
    // Works on a copy, so the offsets in memory stay as they are until the files have been
    // written. The copy is first padded with zeros so that the slot's table fits, even when no
    // offsets were loaded yet. Slot 2, for example, starts at byte 2 * kEhtTableSize. The result
    // is then sized to one table per sonde slot.
    std::vector<std::uint8_t> all = SnapshotEhtOffsets();
    all.resize(kEhtTables * kEhtTableSize, 0);
    std::copy(table.begin(), table.end(), all.begin() + slot * kEhtTableSize);
    all.resize(kSondeSlots * kEhtTableSize);
    return all;
}

void StoreImported(int slot, const SondeRecord& imported, const EhtOffsetTable& table)
{
    const BlocksLock lock;
    SondeTable& sondes = theApp.Sondes(lock);
    SondeRecord& record = sondes.records[slot];
    // The import replaces the whole record, so the slot's previous voltage and link settings are
    // saved first and put back afterwards. A link field added to SondeRecord needs the same
    // treatment, or an import will overwrite it.
    const SondeRecord kept = record;
    record = imported;
    record.Voltage = kept.Voltage;
    record.UpGain = kept.UpGain;
    record.UpBaudDivisor = kept.UpBaudDivisor;
    record.DownholeComDataDrv = kept.DownholeComDataDrv;
    record.UpholePulseWidth = kept.UpholePulseWidth;
    // The imported sonde becomes the current one. The table's working copies of its length, gamma,
    // range and temperature values must change with the index, or they would still describe the
    // previous sonde.
    sondes.currentIndex = slot;
    sondes.sondeLength = imported.SondeLength;
    sondes.gammaOffset = imported.GammaOffset;
    sondes.gammaCoef = imported.GammaCoef;
    sondes.useRangCoef = imported.UseRangCoef;
    sondes.rangeCoef = {imported.RangeCoef0, imported.RangeCoef1, imported.RangeCoef2, imported.RangeCoef3};
    sondes.highTemp = imported.HighTemp;
    // The vector may be shorter than the full set of tables; without this resize, the copy below
    // could write past its end.
    if (theApp.EhtOffsets(lock).size() < static_cast<std::size_t>(kEhtTables * kEhtTableSize)) {
        theApp.EhtOffsets(lock).resize(kEhtTables * kEhtTableSize, 0);
    }
    std::copy(table.begin(), table.end(), theApp.EhtOffsets(lock).begin() + slot * kEhtTableSize);
}

void StoreRemoved(int slot)
{
    const BlocksLock lock;
    SondeTable& sondes = theApp.Sondes(lock);
    SondeRecord& record = sondes.records[slot];
    // Serial number 0 is what marks the slot as free. Calibration goes back to neutral defaults,
    // while the voltage and link fields of the record are left alone.
    record.SerialNumber = 0;
    record.SondeLength = 300;
    record.GammaOffset = 150.0;
    record.GammaCoef = 1.0;
    record.UseRangCoef = 0;
    record.HighTemp = 0;
    // The working copies get the same defaults, since the caller removes the current sonde.
    sondes.sondeLength = 300;
    sondes.gammaOffset = 150.0;
    sondes.gammaCoef = 1.0;
    sondes.useRangCoef = 0;
    sondes.highTemp = 0;
    // A freed slot is no sonde: the power button and the run header refuse
    // serial number 0 until another sonde is chosen.
    if (sondes.currentIndex == slot) {
        sondes.serialNumber = 0;
    }
}

} // namespace

void CPProbeDlg::OnBnClickedRemove()
{
    if (AfxMessageBox(g_msgRemoveSonde, MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON1) != IDYES) {
        return;
    }
    const int slot = CurrentSondeIndex();
    if (slot < 0 || slot >= kSondeSlots) {
        return;
    }
    std::string failure;
    // The files are written before the memory changes, so a failed write leaves the sonde in place
    // on the page. The null argument means that no offset tables are passed for a removal.
    if (!WriteSondeFiles(SondeFilesIn(SnapshotPaths().programFolder), slot, RemovedSondeKeys(), nullptr,
                         &failure)) {
        AfxMessageBox(failure, MB_ICONSTOP);
        return;
    }
    StoreRemoved(slot);
    FillSondeList();
    SendCommand(g_published.hwndDepthPanel, Notify::SondeChanged);
    AfxMessageBox(g_msgSondeRemoved, MB_ICONINFORMATION);
    // FillSondeList can only disable this button, so it is enabled here, now that a slot is free.
    EnableDlgItem(ProbePageId::Add, true);
}

void CPProbeDlg::OnBnClickedAdd()
{
    // Free slot and duplicate search both use this one snapshot, so they agree with each other.
    const SondeTable sondes = SnapshotSondes();
    int slot = FirstFreeSlot(sondes);
    if (slot < 0) {
        AfxMessageBox(g_msgMaxSondes);
        return;
    }
    const std::string path = ChooseImportFile();
    if (path.empty() || RefuseSpecialFile(path)) {
        return;
    }
    // A wrong extension and an unreadable record both end as an empty optional and share one
    // message.
    const std::optional<SondeRecord> imported =
        HasImportExtension(path) ? ReadSondeImport(path) : std::nullopt;
    if (!imported) {
        AfxMessageBox(g_msgBadSondeFile);
        return;
    }
    // A known serial number reuses its own slot once the user agrees. If slot 4 is free but the
    // serial is in slot 1, slot 1 is overwritten and slot 4 stays free, so the serial is not
    // listed twice.
    if (const int same = SlotWithSerial(sondes, imported->SerialNumber); same >= 0) {
        if (AfxMessageBox(g_msgSondeExists, MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON1) != IDYES) {
            return;
        }
        slot = same;
    }
    EhtOffsetTable table{};
    // The offsets come from the same file as the record. Nothing has been written or stored yet,
    // so a bad table leaves the existing sonde untouched.
    if (ReadOffsetTable(path, table, "~A") != OffsetTableOk) {
        AfxMessageBox(g_msgBadEhtFile);
        return;
    }
    const std::vector<std::uint8_t> offsets = OffsetFileWith(slot, table);
    // The slot takes the link values in use with the sonde, so that their
    // save below finds them in the table: one replacement of the table, which
    // a program stopped meanwhile cannot leave with the sonde alone.
    SondeKeys keys = ImportedSondeKeys(*imported);
    const SondeKeys link = SondeLinkKeys(SnapshotParams(), sondes.voltage);
    keys.insert(keys.end(), link.begin(), link.end());
    std::string failure;
    if (!WriteSondeFiles(SondeFilesIn(SnapshotPaths().programFolder), slot, keys, &offsets, &failure)) {
        AfxMessageBox(failure, MB_ICONSTOP);
        return;
    }
    // A true result with text in failure is a warning: it is shown, and the import still goes on.
    if (!failure.empty()) {
        AfxMessageBox(failure, MB_ICONSTOP);
    }
    // Memory follows only after the files were written. It has to precede SaveParameters and
    // FillSondeList, which work from the stored state.
    StoreImported(slot, *imported, table);
    prefs_.SaveParameters();
    FillSondeList();
    SendCommand(g_published.hwndDepthPanel, Notify::SondeChanged);
}
