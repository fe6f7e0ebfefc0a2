#include "export/LasExportOptions.h"

#include <algorithm>

bool LasExportOptions::AnyCurve() const
{
    return useSpeed || useNaturalGamma || useTemp ||
           std::any_of(useWindCps.begin(), useWindCps.end(), [](bool on) { return on; });
}
