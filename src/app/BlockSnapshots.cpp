#include "app/BlockSnapshots.h"

#include <mutex>

#include "app/ZEV.h"

namespace {

template <typename Block> Block CopyLocked(const Block& block)
{
    std::lock_guard lock(theApp.blocksMutex);
    return block;
}

} // namespace

AcquisitionState SnapshotAcqState()
{
    return CopyLocked(*theApp.pAcqState);
}

AcquisitionParams SnapshotParams()
{
    return CopyLocked(*theApp.pParams);
}

SampleBlock SnapshotSample()
{
    return CopyLocked(*theApp.pSample);
}

PathSettings SnapshotPaths()
{
    return CopyLocked(*theApp.pPaths);
}

void UpdatePaths(const std::function<void(PathSettings&)>& edit)
{
    std::lock_guard lock(theApp.blocksMutex);
    edit(*theApp.pPaths);
}

LoggerReadback SnapshotReadback()
{
    return CopyLocked(*theApp.pReadback);
}

void UpdateReadback(const std::function<void(LoggerReadback&)>& edit)
{
    std::lock_guard lock(theApp.blocksMutex);
    edit(*theApp.pReadback);
}

DeviceIdentity SnapshotDeviceIdentity()
{
    return CopyLocked(theApp.deviceIdentity);
}

void ReplaceDeviceIdentity(const DeviceIdentity& identity)
{
    std::lock_guard lock(theApp.blocksMutex);
    theApp.deviceIdentity = identity;
}

SondeTable SnapshotSondes()
{
    return CopyLocked(*theApp.pSondes);
}

int CurrentSondeIndex()
{
    std::lock_guard lock(theApp.blocksMutex);
    return theApp.pSondes->currentIndex;
}

std::vector<std::uint8_t> SnapshotEhtOffsets()
{
    return CopyLocked(theApp.buffers.ehtOffsets);
}

void SetReplayDepth(double depth)
{
    std::lock_guard lock(theApp.blocksMutex);
    theApp.pAcqState->replayDepth = depth;
}

void ReplaceEhtOffsets(std::vector<std::uint8_t> tables)
{
    tables.resize(static_cast<std::size_t>(kEhtTables) * kEhtTableSize, 0);
    std::lock_guard lock(theApp.blocksMutex);
    theApp.buffers.ehtOffsets.swap(tables);
}

void ReplaceSondeTable(const SondeTable& sondes)
{
    std::lock_guard lock(theApp.blocksMutex);
    *theApp.pSondes = sondes;
}
