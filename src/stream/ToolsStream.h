#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "app/BlocksLock.h"
#include "stream/DataRecord.h"
#include "stream/RecordDecoder.h"
#include "stream/ReplayedValues.h"

class AcquisitionDisplay;
class CommandSender;
class HeaderPatchSink;
class NotificationSink;

// Where the decoders and the record writer send what they find. Any of them
// may be null: that kind of call is then skipped. The program passes the main
// window, the command queue, a PostCommandNotifier and an IniHeaderPatcher.
struct ToolsStreamSinks
{
    AcquisitionDisplay* display = nullptr;
    CommandSender* commands = nullptr;
    NotificationSink* notifications = nullptr;
    HeaderPatchSink* header = nullptr;
};

// Shown by the GUI thread when the 1660 notice of a finished stacking run arrives.
extern const char* const g_msgEndOfRecord;

// Fills the replay fields and the shown sample from a record read back;
// under the blocks' lock, from the player or the GUI thread. Gives what it
// set, for the displays.
ReplayedValues ShowReplayRecord(const DataRecord& record);

// The frame decoders, the run data record writer and the record readers. The
// decoders run on the receive thread and work on the shared blocks of theApp;
// the decoder state below is what must survive from one frame to the next.
class CToolsStream : public RecordDecoder
{
public:
    explicit CToolsStream(ToolsStreamSinks sinks = {});

    // The three decoders take the record as the frame reassembly found it:
    // 20, 16 and 27 + 512*k bytes. They return false in every case.
    bool DecodeStatusFrame(std::span<const std::uint8_t> record) override;
    bool DecodeDepthFrame(std::span<const std::uint8_t> record) override;
    bool DecodeSpectrumFrame(std::span<const std::uint8_t> record) override;

    // Appends the current sample as one record at `depth` metres (rewrites the
    // single record of a stacking run). Always false, as the decoders expect.
    bool WriteDataFile(double depth);

    // Reads the record at the file's current position. Gives the record's
    // length, or -1 at the end of the file, for a cut record, a failed read or a
    // wrong checksum; readPos is left behind the record whenever its head was read.
    int ReadRecord(std::FILE* file, DataRecord& record, std::span<std::uint8_t> block1,
                   std::span<std::uint8_t> block2);
    // Opens the run data file, reads the record at `position` into the replay
    // fields and the buffers, and closes the file. True when a record was
    // read; then `shown`, when given, gets what the replay fields got.
    bool ReadDataLineInFileZEV(std::int64_t position, std::span<std::uint8_t> buffer1,
                               std::span<std::uint8_t> buffer2, std::span<std::uint8_t> buffer3,
                               ReplayedValues* shown = nullptr);
    // Sets the sample's elapsed-time text from a live elapsed time.
    void FormatElapsedTime(std::uint32_t ms);

    // Linearises a spectrum block in place when the current sonde asks for it.
    void RebinSpectrum(std::uint8_t spectrumMode, std::span<std::uint8_t> block);

    // Forgets the depths of the previous frames, for a new connection or run.
    void ResetFrameDepths();
    double PreviousFrameDepth() const { return prevFrameDepth_; }

private:
    struct Decision;
    struct DataFrame;
    struct SpectrumBlock;
    struct SampleAction;

    // Each takes the lock for the record's copies, read-back, state and sample.
    bool TakeStatusFrame(std::span<const std::uint8_t> record, bool& echoDiffers, std::uint8_t& status);
    bool TakeDepthFrame(std::span<const std::uint8_t> record, DataFrame& frame);
    bool TakeSpectrumBlock(std::span<const std::uint8_t> record, SpectrumBlock& block);
    DataFrame TakeSpectrumFrame(std::span<const std::uint8_t> record);
    DataFrame ReadDataFrame(const BlocksLock& lock, std::span<const std::uint8_t> record,
                            std::uint8_t frameStatus, bool spectrumFrame);
    void StoreSpectrum(std::span<const std::uint8_t> block);

    // The recording decision, then what is shown and written.
    Decision Accept(const BlocksLock& lock, int modeNibble, bool goingDown, double speed,
                    bool matchMode) const;
    SampleAction DecideRepairedSample(double previous, int nibble) const;
    bool FillFromDepthFrame(const DataFrame& frame);
    void ShowRepairedSample(double previous, int nibble);
    double ShowSpectrumFrame(std::span<const std::uint8_t> record, std::span<std::uint8_t> block,
                             double previous, bool& validFrame);
    void ShowDamagedSpectrum(const DataFrame& frame);
    double ShowGoodSpectrum(const DataFrame& frame, std::span<const std::uint8_t> block, std::uint8_t hvRaw,
                            double previous, bool& validFrame);
    void SendEhtValue();
    void FillDepthSteps(int modeNibble, double step, int count, double liveDepth, bool fromDepthFrame);

    void ShowSample(double depth);
    void Refresh(int event);
    void RaiseAlarms(std::uint8_t status);
    void NotifyCommPage(int id);
    bool RecordingOn() const;

    ToolsStreamSinks sinks_;
    // Depth of the previous depth or spectrum frame, or the grid depth that
    // the last spectrum frame's own sample took.
    double prevFrameDepth_ = 0.0;
    // Grid steps beyond prevFrameDepth_ that depth frames have already shown,
    // so that neither a later depth frame nor the next spectrum frame shows or
    // records them a second time.
    int filledSteps_ = 0;
    // The mode of the spectrum frame whose step count the depth frames repeat.
    int stepsMode_ = 0;
    bool stackEndPosted_ = false;
    bool writeFailureReported_ = false;
    std::array<std::uint8_t, kLargeBlockBytes> block_{};
    std::array<std::uint8_t, kMaxRecordBytes> recordBytes_{};
};
