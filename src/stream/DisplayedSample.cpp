/*
 * Takes a snapshot of the shared spectrum buffers for drawing, each brought to one fixed block
 * size.
 */
#include "stream/DisplayedSample.h"

#include <algorithm>
#include <mutex>

#include "app/ZEV.h"

namespace {

std::vector<std::uint8_t> Head(const std::vector<std::uint8_t>& buffer)
{
    // A longer buffer is cut and a shorter one padded with zeros, so an empty buffer still yields
    // a full-size block.
    const auto n = static_cast<std::ptrdiff_t>(std::min(buffer.size(), kDisplayedBlockBytes));
    std::vector<std::uint8_t> block(buffer.begin(), buffer.begin() + n);
    block.resize(kDisplayedBlockBytes, 0);
    return block;
}

} // namespace

DisplayedSamplePtr CopyDisplayedSample(double depth)
{
    auto sample = std::make_shared<DisplayedSample>();
    sample->depth = depth;
    // Held until the function returns, so that all three blocks are copied under one lock.
    const BlocksLock lock;
    const SpectrumBuffers& spectra = theApp.Spectra(lock);
    sample->block1 = Head(spectra.pSpectrumBuf1);
    sample->block2 = Head(spectra.pSpectrumBuf2);
    sample->block3 = Head(spectra.pSpectrumBuf3);
    return sample;
}
