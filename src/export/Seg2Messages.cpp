/*
 * Turns the results of the input check, the scan and the export into texts for the operator; an
 * empty string means there is nothing to show.
 */
#include "export/Seg2Messages.h"

#include <filesystem>

const char* const g_seg2StatusChecking = "Check file - wait...";
const char* const g_seg2StatusExported = "File exported in SEG-2 format...";
const char* const g_seg2StatusFailed = "export file failled...";

// The path is made absolute against the current directory, without needing the file to exist. If
// that fails, the path is shown as it was given.
std::string Seg2ExportedStatus(const std::string& outputPath)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(outputPath, error);
    std::string status = g_seg2StatusExported;
    status.append(" ").append(error ? outputPath : full.string());
    return status;
}

// Only the missing header is reported with a file name, built from the run's title without its
// folder.
std::string Seg2InputMessage(Seg2InputCheck check, const Seg2RunFiles& files)
{
    switch (check) {
    case Seg2InputCheck::NoHeader:
        return "I not find header file : " + files.title + ".hed !!!";
    case Seg2InputCheck::NoDataFile:
        return "Data file not present.";
    case Seg2InputCheck::TooShort:
        return "The file must be contain minimal one record for export !!!";
    case Seg2InputCheck::Ok:
        break;
    }
    return {};
}

std::string Seg2OutcomeMessage(Seg2Outcome outcome)
{
    switch (outcome) {
    case Seg2Outcome::NoRecord:
        return "The first record of the file cannot be read: nothing exported.";
    case Seg2Outcome::NoSpectrum:
        return "No record of the file holds a spectrum: nothing exported.";
    case Seg2Outcome::CannotCreate:
        return "Trouble opening file.";
    case Seg2Outcome::WriteFailed:
        return "The SEG-2 file could not be written: nothing exported.";
    case Seg2Outcome::RunChanged:
        return "The run file changed during the export: nothing exported.";
    case Seg2Outcome::Exported:
        break;
    }
    return {};
}

// The scan counts only readable records, so after 41 of them the text names record 42. Records
// without a spectrum count too, so this is not a trace number. A run that could not be rewound is
// reported as record 1 that cannot be read.
std::string Seg2DamageWarning(const Seg2RunScan& scan)
{
    if (!scan.Damaged()) {
        return {};
    }
    const char* why = scan.stop == RunRead::Cut           ? "is cut"
                      : scan.stop == RunRead::BadChecksum ? "has a wrong checksum"
                                                          : "cannot be read";
    return "Record " + std::to_string(scan.records + 1) + " of the run " + why +
           ": the export ends before it.";
}
