/*
 * Reads the shared link state afresh on each call, caching nothing.
 */
#include "setup/PageServices.h"

#include "app/ZEV.h"

bool LinkedAndPowered()
{
    return theApp.link.linkState >= 16 && theApp.link.sondePowered;
}
