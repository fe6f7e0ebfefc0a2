#pragma once
#include "app/WellHeaderBlock.h"

// A well header in which every field holds a value of its own, so that a
// field read, written or cleared in place of another shows. No value is one
// the program fills in by itself (zero, empty, a reader's default), so a key
// that is not read or not reset shows too. A test assigns the few fields it
// is about.
//   Sonde values: SerialNumber 4711, RecMode and LogMode 12 (a down run),
//   Scale 200, SondeLength 193, HighTemp 1, OffsetGamma 150.
//   The n-th key of [WellInfo]: text "<key> text n", integer 7 n, real
//   1.25 n - 100 + 0.0000004 (a seventh decimal, which a file of six rounds).
WellHeaderBlock FilledWellHeader();
