#pragma once
#include <string>

#include "settings/Preferences.h"

// Reader and writer of a run's header file, working on the application's
// shared well header.
class CHeader : public CPreferences
{
public:
    CHeader() = default;
    ~CHeader() override;

    // Empty the description and zero the run values of the well header;
    // today's date goes into `Date`.
    void InitHeader();
    void ResetHeader();

    // Writes the header file whole from the well header and the current
    // sonde and acquisition settings. True when the file was written. When
    // not, the operator has been told, and a file of that name written
    // earlier and the well header are left as they were: never half a header.
    bool WriteHeaderFile(std::string headerPath);

    // Replaces the well header with the file's content; keys that are missing
    // get their defaults. True when the read failed: the file, its [General]
    // or its [WellInfo] section is missing, or the file is far too large to be
    // a header (the operator is told). A failed read leaves the well header as
    // it was.
    bool ReadHeaderFile(std::string headerPath);
    // The [WellInfo] part of ReadHeaderFile; true, with the well header left
    // as it was, when the file or the section is missing or refused.
    bool ReadWellInfo(std::string headerPath);
};
