#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "app/SharedBlocks.h"
#include "app/WellHeaderBlock.h"

// The blocks that the receive thread or the replay player writes while a
// window reads them, taken whole under their lock. A window draws from its
// copy and never holds the lock while it draws, so that neither side waits
// on the other for longer than a copy.
AcquisitionState SnapshotAcqState();
AcquisitionParams SnapshotParams();
SampleBlock SnapshotSample();
SondeTable SnapshotSondes();
WellHeaderBlock SnapshotWellHeader();
int CurrentSondeIndex();
std::vector<std::uint8_t> SnapshotEhtOffsets();
SentCommands SnapshotLastSent();

// An edit of a whole block under its lock, for a caller that holds none; the
// same rules as for the paths below hold.
void UpdateAcqState(const std::function<void(AcquisitionState&)>& edit);
void UpdateParams(const std::function<void(AcquisitionParams&)>& edit);
void UpdateSample(const std::function<void(SampleBlock&)>& edit);
void UpdateSondes(const std::function<void(SondeTable&)>& edit);
void UpdateWellHeader(const std::function<void(WellHeaderBlock&)>& edit);

// The three blocks below have no other way in. A write is an edit of the
// whole block under the lock: whoever reads next sees all of its changes or
// none, and two writers that each change a few fields never lose each
// other's. The edit must not keep the reference it is given, nor wait on
// another thread. A caller that already holds the lock (a decoder that
// also fills the sample and the spectrum buffers from the same frame) may
// read and edit here too: the lock is recursive, so that the whole frame
// lands at once.
PathSettings SnapshotPaths();
void UpdatePaths(const std::function<void(PathSettings&)>& edit);
LoggerReadback SnapshotReadback();
void UpdateReadback(const std::function<void(LoggerReadback&)>& edit);
// Set whole when the link opens a logger.
DeviceIdentity SnapshotDeviceIdentity();
void ReplaceDeviceIdentity(const DeviceIdentity& identity);

// The replayed record's depth, set by the player while the panels read it.
void SetReplayDepth(double depth);

// Tables the receive thread reads go in whole: an EHT offset table shorter
// than all the slots is padded with zeros, so that no temperature byte can
// index past it.
void ReplaceEhtOffsets(std::vector<std::uint8_t> tables);
void ReplaceSondeTable(const SondeTable& sondes);
