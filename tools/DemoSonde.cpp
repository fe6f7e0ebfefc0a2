/*
 * Writes a text import file with the demo sonde's constants, followed by a table of zero offsets,
 * one per index.
 */
#include "DemoSonde.h"

#include <fstream>

#include "DemoWell.h"
#include "app/AcquisitionBlocks.h"

bool WriteDemoSondeFile(const std::string& path)
{
    std::ofstream out(path, std::ios::trunc);
    out << "[Sonde]\r\n"
        << "SerialNumber=" << kDemoSondeSerial << "\r\n"
        << "SondeLength=" << kDemoSondeLength << "\r\n"
        << "GammaOffset=" << static_cast<int>(kDemoGammaOffset) << "\r\n"
        << "GammaCoef=1.0\r\n"
        << "UseRangCoef=no\r\n"
        << "HighTemp=no\r\n"
        << "\r\n"
        << "~A EHT offsets by temperature byte\r\n";
    // The emulator's detector does not drift with temperature.
    for (int index = 0; index < kEhtTableSize; ++index) {
        out << index << ",0\r\n";
    }
    // Closing here flushes the buffer, so a full disk, like a failed open, still shows in the
    // result.
    out.close();
    return static_cast<bool>(out);
}
