#pragma once
#include <string>

// The files of one SEG-2 export, all named after the chosen run data file.
struct Seg2RunFiles
{
    std::string dataPath;
    std::string title;      // the run's file name without its extension
    std::string headerPath; // the run's path with the extension "hed"
    std::string outputPath; // "SEG2/" + title + ".sg2" beside the run
};

Seg2RunFiles Seg2FilesFor(const std::string& dataPath);

enum class Seg2InputCheck
{
    Ok,
    NoHeader,   // the run exists, its header file does not (or it is no ".qvd")
    NoDataFile, // neither
    TooShort,   // fewer bytes than the smallest record with a spectrum
};

// Nothing is written or removed by the check.
Seg2InputCheck CheckSeg2Input(const Seg2RunFiles& files);
