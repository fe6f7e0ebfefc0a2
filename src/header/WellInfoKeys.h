#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "app/WellHeaderBlock.h"

enum class HeaderValueKind
{
    Text,
    Integer,
    Real
};

// One key of the [WellInfo] section and the field it stores. Exactly one of
// the three field pointers is set, the one that `kind` names.
struct WellInfoKey
{
    const char* name;
    HeaderValueKind kind;
    std::string WellHeaderBlock::*text;
    std::int32_t WellHeaderBlock::*integer;
    double WellHeaderBlock::*real;
};

// The 109 keys of [WellInfo] in the order the header file lists them.
std::span<const WellInfoKey> WellInfoKeys();
