/*
 * Ties the application's blocks mutex to a scope: locked on construction, unlocked on destruction.
 */
#include "app/BlocksLock.h"

#include "app/ZEV.h"

BlocksLock::BlocksLock()
{
    theApp.blocksMutex.lock();
}

BlocksLock::~BlocksLock()
{
    theApp.blocksMutex.unlock();
}
