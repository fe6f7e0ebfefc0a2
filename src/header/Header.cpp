#include "header/Header.h"

#include <ctime>
#include <mutex>

#include "app/ZEV.h"
#include "header/HeaderFileReader.h"
#include "header/HeaderFileText.h"
#include "header/WholeFileWriter.h"
#include "platform/MessageBox.h"

namespace {

std::tm Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

CHeader::~CHeader() = default;

void CHeader::InitHeader()
{
    const std::tm today = Today();
    std::lock_guard lock(theApp.blocksMutex);
    ResetWellHeader(*theApp.pWellHeader, today);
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
        std::lock_guard lock(theApp.blocksMutex);
        run = CurrentRunSettings(*theApp.pSondes, *theApp.pParams, *theApp.pPaths);
    }

    WholeFileWriter writer;
    if (!writer.Open(headerPath)) {
        // The block keeps the values of the last header that was written.
        AfxMessageBox("Trouble opening file.", MB_ICONSTOP);
        return false;
    }

    WellHeaderBlock written;
    {
        std::lock_guard lock(theApp.blocksMutex);
        ApplyRunSettings(*theApp.pWellHeader, run);
        written = *theApp.pWellHeader;
    }
    writer.Write(HeaderFileText(written, run));
    if (writer.Commit() != WholeFileWriter::Result::Written) {
        // A run recorded without its header could not be replayed or exported.
        AfxMessageBox("Trouble writing file.", MB_ICONSTOP);
        return false;
    }
    return true;
}

bool CHeader::ReadHeaderFile(std::string headerPath)
{
    const HeaderFileState state = InspectHeaderFile(headerPath);
    if (state == HeaderFileState::Missing) {
        return true;
    }
    // Read into a copy: the file is read key by key, and the workers that
    // read the block must see the old header or the new one, not a mixture.
    WellHeaderBlock block;
    std::int32_t defaultStep = 0;
    {
        std::lock_guard lock(theApp.blocksMutex);
        block = *theApp.pWellHeader;
        defaultStep = theApp.pParams->depthInterval;
    }
    const bool generalFailed = ReadGeneralSection(headerPath, block);
    const bool wellInfoFailed = ReadWellInfoSection(headerPath, block, defaultStep);
    {
        std::lock_guard lock(theApp.blocksMutex);
        *theApp.pWellHeader = block;
    }
    return generalFailed || wellInfoFailed || state != HeaderFileState::Complete;
}

bool CHeader::ReadWellInfo(std::string headerPath)
{
    WellHeaderBlock block;
    std::int32_t defaultStep = 0;
    {
        std::lock_guard lock(theApp.blocksMutex);
        block = *theApp.pWellHeader;
        defaultStep = theApp.pParams->depthInterval;
    }
    const bool failed = ReadWellInfoSection(headerPath, block, defaultStep);
    std::lock_guard lock(theApp.blocksMutex);
    *theApp.pWellHeader = block;
    return failed;
}
