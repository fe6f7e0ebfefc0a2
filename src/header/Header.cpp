#include "header/Header.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include "app/ZEV.h"
#include "header/HeaderFileReader.h"
#include "header/HeaderFileText.h"
#include "platform/FileTroubleText.h"
#include "platform/MessageBox.h"
#include "settings/WholeFileWriter.h"

namespace {

std::tm Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The header a read starts from, and the step a file without one gets.
WellHeaderBlock CurrentHeader(std::int32_t& defaultStep)
{
    const BlocksLock lock;
    defaultStep = theApp.Params(lock).depthInterval;
    return theApp.WellHeader(lock);
}

// The workers that read the block see the old header or the new one, never a
// mixture.
void PublishHeader(const WellHeaderBlock& block)
{
    const BlocksLock lock;
    theApp.WellHeader(lock) = block;
}

} // namespace

CHeader::~CHeader() = default;

void CHeader::InitHeader()
{
    const std::tm today = Today();
    const BlocksLock lock;
    ResetWellHeader(theApp.WellHeader(lock), today);
}

void CHeader::ResetHeader()
{
    InitHeader();
}

bool CHeader::WriteHeaderFile(std::string headerPath)
{
    CIni::MakeFullPath(headerPath, 1);
    HeaderRunSettings run;
    {
        const BlocksLock lock;
        run = CurrentRunSettings(theApp.Sondes(lock), theApp.Params(lock), SnapshotPaths());
    }

    WholeFileWriter writer;
    if (!writer.Open(headerPath)) {
        // The block keeps the values of the last header that was written.
        AfxMessageBox(FileTroubleText("Trouble opening file.", headerPath, std::strerror(errno)),
                      MB_ICONSTOP);
        return false;
    }

    WellHeaderBlock written;
    {
        const BlocksLock lock;
        written = theApp.WellHeader(lock);
    }
    ApplyRunSettings(written, run);
    writer.Write(HeaderFileText(written, run));
    if (writer.Commit() != WholeFileWriter::Result::Written) {
        const int reason = errno;
        // A run recorded without its header could not be replayed or exported.
        // The block keeps the values of the last header that was written.
        AfxMessageBox(FileTroubleText("Trouble writing file.", headerPath, std::strerror(reason)),
                      MB_ICONSTOP);
        return false;
    }
    const BlocksLock lock;
    ApplyRunSettings(theApp.WellHeader(lock), run);
    return true;
}

bool CHeader::ReadHeaderFile(std::string headerPath)
{
    CIni file(headerPath, 1);
    // A refused file leaves the header as it was: the next log must not
    // inherit defaults from a file that was not a header.
    if (InspectHeaderFile(file) != HeaderFileState::Complete) {
        return true;
    }
    std::int32_t defaultStep = 0;
    WellHeaderBlock block = CurrentHeader(defaultStep);
    ReadGeneralSection(file, block);
    ReadWellInfoSection(file, block, defaultStep);
    PublishHeader(block);
    return false;
}

bool CHeader::ReadWellInfo(std::string headerPath)
{
    CIni file(headerPath, 1);
    const HeaderFileState state = InspectHeaderFile(file);
    if (state != HeaderFileState::Complete && state != HeaderFileState::NoGeneral) {
        return true;
    }
    std::int32_t defaultStep = 0;
    WellHeaderBlock block = CurrentHeader(defaultStep);
    ReadWellInfoSection(file, block, defaultStep);
    PublishHeader(block);
    return false;
}
