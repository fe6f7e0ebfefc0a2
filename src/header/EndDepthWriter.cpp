/*
 * Start sets the path and clock against which Offer checks each depth before it patches the
 * header.
 */
#include "header/EndDepthWriter.h"

#include "header/HeaderPatches.h"
#include "stream/DataRecord.h"

void EndDepthWriter::Start(const std::string& headerPath, Clock::time_point now)
{
    headerPath_ = headerPath;
    writtenMm_.reset();
    lastWrite_ = now;
}

void EndDepthWriter::Offer(const std::string& headerPath, double depthMetres, Clock::time_point now)
{
    if (headerPath != headerPath_) {
        Start(headerPath, now);
        return;
    }
    const std::int32_t millimetres = DepthMillimetres(depthMetres);
    // After Start the optional is empty and equals no depth, so only the interval holds back the
    // first write.
    if (writtenMm_ == millimetres || now - lastWrite_ < interval_) {
        return;
    }
    PatchHeaderEndDepth(headerPath_, depthMetres);
    writtenMm_ = millimetres;
    lastWrite_ = now;
}
