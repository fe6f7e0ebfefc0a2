/*
 * Fills a well header for tests: fixed values for the sonde, and counted ones for the keys of
 * WellInfoKeys().
 */
#include "support/WellHeaderFixture.h"

#include <string>

#include "header/WellInfoKeys.h"

WellHeaderBlock FilledWellHeader()
{
    WellHeaderBlock block;
    block.SerialNumber = 4711;
    block.RecMode = HeaderModeDown;
    block.Scale = 200;
    block.SondeLength = 193;
    block.HighTemp = 1;
    block.OffsetGamma = 150;
    // Counts on over all kinds of key, so a key's value follows from its place in the list: the
    // third, if an integer, gets 21.
    int serial = 1;
    for (const WellInfoKey& key : WellInfoKeys()) {
        switch (key.kind) {
        case HeaderValueKind::Text:
            block.*key.text = std::string(key.name) + " text " + std::to_string(serial);
            break;
        case HeaderValueKind::Integer:
            block.*key.integer = serial * 7;
            break;
        case HeaderValueKind::Real:
            block.*key.real = serial * 1.25 - 100.0 + 0.0000004;
            break;
        }
        ++serial;
    }
    // A mode code the header file knows, and not the time mode a reset gives.
    block.LogMode = HeaderModeDown;
    return block;
}
