#pragma once
#include <cstdint>
#include <vector>

#include "app/AcquisitionBlocks.h"
#include "app/SharedBlocks.h"

// The blocks that the receive thread or the replay player writes while a
// window reads them, taken whole under blocksMutex. A window draws from its
// copy and never holds the lock while it draws, so that neither side waits
// on the other for longer than a copy.
AcquisitionState SnapshotAcqState();
LoggerReadback SnapshotReadback();
AcquisitionParams SnapshotParams();
SampleBlock SnapshotSample();
PathSettings SnapshotPaths();
SondeTable SnapshotSondes();
int CurrentSondeIndex();
std::vector<std::uint8_t> SnapshotEhtOffsets();

// The replayed record's depth, set by the player while the panels read it.
void SetReplayDepth(double depth);

// Tables the receive thread reads go in whole: an EHT offset table shorter
// than all the slots is padded with zeros, so that no temperature byte can
// index past it.
void ReplaceEhtOffsets(std::vector<std::uint8_t> tables);
void ReplaceSondeTable(const SondeTable& sondes);
