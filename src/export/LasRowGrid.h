#pragma once
#include <cstdint>

#include "export/LasExportOptions.h"

// Where the rows of an up or down run lie: a row a step, in the direction of
// the run, from one step before the first record. A record gives as many rows
// as it lies steps from the last row, rounded; the last of them lands on the
// record's own depth, so that the grid runs through the depths the records
// hold wherever they lie off the centimetre. A record that lies behind the
// grid (the sonde went back) moves the grid on all the same. A record closer
// than half a step to the last one used gives no row.
class LasRowGrid
{
public:
    // `stepMm` is signed: deeper along a down run, shallower along an up run.
    LasRowGrid(std::int32_t firstDepthMm, std::int32_t stepMm);

    // The rows the record at `depthMm` gives; each is then taken by NextRowMm
    // or all of them by LastRowMm.
    std::int64_t RowsFor(std::int32_t depthMm);
    // The depth of the record's next row.
    std::int32_t NextRowMm();
    // The depth of the record's last row, its rows taken all at once.
    std::int32_t LastRowMm();

private:
    std::int64_t stepMm;
    std::int64_t gridMm;
    std::int64_t lastUsedMm;
    std::int64_t recordMm = 0;
    std::int64_t rowsLeft = 0;
    bool recordAhead = false;
};

// The signed step of the grid of a run (mm).
std::int32_t LasGridStepMm(const LasRunInfo& info);
