#pragma once
#include "app/WellHeaderBlock.h"

class CIni;

// Reads the well description of an earlier run's header file into the block:
// every [WellInfo] key but the run's own values (depths, times, mode, step,
// unit, sonde). A key the file lacks gives an empty text or zero.
void ImportWellDescription(CIni& file, WellHeaderBlock& block);
