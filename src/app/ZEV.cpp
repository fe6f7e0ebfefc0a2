#include "app/ZEV.h"

#include <QApplication>
#include <cstdio>

CZEV_App theApp;

std::vector<std::uint8_t> g_rxBuffer;
std::vector<std::uint32_t> g_stackAccumulator;
std::vector<std::uint8_t> g_ehtOffsets;
std::vector<std::uint8_t> g_importBuffer;

const char* const g_msgBadSondeFile = "Bad sonde file";
const char* const g_msgMaxSondes = "The maximum of storable sonde is reached.";
const char* const g_msgSondeExists =
    "A sonde with the same serial number is already stored in dbase. Overwrite?";
const char* const g_msgRemoveSonde = "Do you want remove this sonde from dbase ?";
const char* const g_msgSondeRemoved = "Sonde removed.\nDo not forget to select another sonde";
const char* const g_msgBadEhtFile = "Bad EHT Offset file";
const char* const g_scopeTitle = "Gamma spectral";
const char* const g_appTitle = "ZEV Acquisition software";
const char* const g_versionText = "2.30";
const char* const g_aboutLine = "Surface acquisition for natural gamma spectral logging";
const char* const g_msgBadWinchDirection = "Bad Winch Direction !!!";
const char* const g_msgWaitLastDepth = "Wait last valid depth...";
const char* const g_msgNoSonde = "No sondes selected ...";
std::string g_appDirectory = "c:";
std::string g_bkgZ1Label = "1";
std::string g_bkgZ2Label = "2";
std::string g_bkgZ3Label = "3";

CZEV_App::CZEV_App()
{
    ResetToStartValues();
}

CZEV_App::~CZEV_App() = default;

void CZEV_App::ResetToStartValues()
{
    pStateFlags = std::make_unique<AppStateFlags>();
    pPaths = std::make_unique<PathSettings>();
    pWindowStates = std::make_unique<WindowStates>();
    pWellHeader = std::make_unique<WellHeaderBlock>();
    pSample = std::make_unique<SampleBlock>();
    pReadback = std::make_unique<LoggerReadback>();
    pAcqState = std::make_unique<AcquisitionState>();
    pParams = std::make_unique<AcquisitionParams>();
    pSondes = std::make_unique<SondeTable>();
    pCmd1Buffer = {};
    pCmd2Buffer = {};
    pCmd3Buffer = {};
    pCmd0Buffer = {};
    pCmd8Buffer = {};
    pCmd9Buffer = {};
    pCmd10Buffer = {};
    pStatusFrame = {};
    pDepthFrame = {};
    pSpectrumHeader = {};
    pSpectrumTrailer = {};
    pFrameBuffer.assign(128 * 1024, 0);
    pSpectrumBuf1.assign(16 * 1024, 0);
    pSpectrumBuf2.assign(16 * 1024, 0);
    pSpectrumBuf3.assign(16 * 1024, 0);
    g_rxBuffer.assign(128 * 1024, 0);
    g_stackAccumulator.assign(2048, 0);
    g_ehtOffsets.assign(kEhtTables * kEhtTableSize, 0);
    g_importBuffer.assign(512, 0);

    pParams->recordingMode = RecModeTime;
    directionDown = false;
    powerOffDone = true;
    pStateFlags->recordingSuspended = false;
    g_lastWrittenDepth = kNoDepthWritten;
    g_lastLogPointDepth = 0.0;
}

int RunApplication(int argc, char* argv[])
{
    QApplication app(argc, argv);
    std::fprintf(stderr, "%s %s\n", g_appTitle, g_versionText);
    return 0;
}
