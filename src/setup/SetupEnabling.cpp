/*
 * Picks one fixed set of enable flags, the first matching case winning.
 */
#include "setup/SetupEnabling.h"

SetupEnabling EnablingFor(bool sondePowered, bool recording, int linkState)
{
    if (sondePowered && recording) {
        return {};
    }
    if (sondePowered) {
        // Values follow the field order: only winch and probeSet are off.
        return {false, false, true, true, true, true};
    }
    const bool framesArrive = linkState >= 16;
    return {framesArrive, framesArrive, true, true, false, false};
}
