/*
 * Gives the rest of the program copies of the shared blocks and lets it edit them in place, with a
 * BlocksLock held around each access. Snapshot functions return by value, Update functions run the
 * caller's edit on the live block, and Replace functions put in a whole new value. Since the lock
 * covers one call only, a snapshot changed and written back later can overwrite an edit made in
 * between; a change that depends on the current value belongs inside one Update call.
 */
#include "app/BlockSnapshots.h"

#include "app/ZEV.h"

namespace {

// The caller passes a reference without reading through it, so the block is first read here, under
// the lock. The returned copy is complete before the lock's destructor runs.
template <typename Block> Block CopyLocked(const Block& block)
{
    const BlocksLock lock;
    return block;
}

} // namespace

AcquisitionState SnapshotAcqState()
{
    const BlocksLock lock;
    return theApp.AcqState(lock);
}

AcquisitionParams SnapshotParams()
{
    const BlocksLock lock;
    return theApp.Params(lock);
}

SampleBlock SnapshotSample()
{
    const BlocksLock lock;
    return theApp.Sample(lock);
}

SondeTable SnapshotSondes()
{
    const BlocksLock lock;
    return theApp.Sondes(lock);
}

WellHeaderBlock SnapshotWellHeader()
{
    const BlocksLock lock;
    return theApp.WellHeader(lock);
}

void UpdateAcqState(const std::function<void(AcquisitionState&)>& edit)
{
    const BlocksLock lock;
    // The edit works on the live block, not a copy: if it throws, the lock is released but the
    // fields already changed stay changed.
    edit(theApp.AcqState(lock));
}

void UpdateParams(const std::function<void(AcquisitionParams&)>& edit)
{
    const BlocksLock lock;
    edit(theApp.Params(lock));
}

void UpdateSample(const std::function<void(SampleBlock&)>& edit)
{
    const BlocksLock lock;
    edit(theApp.Sample(lock));
}

void UpdateSondes(const std::function<void(SondeTable&)>& edit)
{
    const BlocksLock lock;
    edit(theApp.Sondes(lock));
}

void UpdateWellHeader(const std::function<void(WellHeaderBlock&)>& edit)
{
    const BlocksLock lock;
    edit(theApp.WellHeader(lock));
}

PathSettings SnapshotPaths()
{
    return CopyLocked(theApp.blocks_.paths);
}

void UpdatePaths(const std::function<void(PathSettings&)>& edit)
{
    const BlocksLock lock;
    edit(theApp.blocks_.paths);
}

LoggerReadback SnapshotReadback()
{
    return CopyLocked(theApp.blocks_.readback);
}

void UpdateReadback(const std::function<void(LoggerReadback&)>& edit)
{
    const BlocksLock lock;
    edit(theApp.blocks_.readback);
}

DeviceIdentity SnapshotDeviceIdentity()
{
    return CopyLocked(theApp.blocks_.deviceIdentity);
}

void ReplaceDeviceIdentity(const DeviceIdentity& identity)
{
    const BlocksLock lock;
    theApp.blocks_.deviceIdentity = identity;
}

int CurrentSondeIndex()
{
    const BlocksLock lock;
    // Reads one field under the lock, which spares the caller a copy of the whole sonde table.
    return theApp.Sondes(lock).currentIndex;
}

std::vector<std::uint8_t> SnapshotEhtOffsets()
{
    const BlocksLock lock;
    return theApp.EhtOffsets(lock);
}

SentCommands SnapshotLastSent()
{
    const BlocksLock lock;
    return theApp.LastSent(lock);
}

void SetReplayDepth(double depth)
{
    const BlocksLock lock;
    theApp.AcqState(lock).replayDepth = depth;
}

void ReplaceEhtOffsets(std::vector<std::uint8_t> tables)
{
    // The size is brought to 20 * 256 = 5120 bytes before locking, so readers don't wait for the
    // allocation; a longer table is cut.
    tables.resize(static_cast<std::size_t>(kEhtTables) * kEhtTableSize, 0);
    const BlocksLock lock;
    // The swap leaves the old table in the parameter, which outlives the lock, so its memory is
    // freed after unlocking.
    theApp.EhtOffsets(lock).swap(tables);
}

void ReplaceSondeTable(const SondeTable& sondes)
{
    const BlocksLock lock;
    theApp.Sondes(lock) = sondes;
}
