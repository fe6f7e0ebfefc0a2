#include "setup/PageServices.h"

#include "app/ZEV.h"

bool LinkedAndPowered()
{
    return theApp.linkState >= 16 && theApp.sondePowered;
}
