#pragma once

// The well header of the current run, one field per key of the header file.
struct WellHeaderBlock
{
};
