#pragma once
#include <cstdint>
#include <string>

// The key the record writer patches into the run's header file when the first
// record of a run is written.
class HeaderPatchSink
{
public:
    virtual ~HeaderPatchSink() = default;
    // "Startdepth" of section "WellInfo", in millimetres.
    virtual void WriteStartDepth(const std::string& headerPath, std::int32_t startDepthMm) = 0;
};

// The program's sink: one INI key write into the header file.
class IniHeaderPatcher : public HeaderPatchSink
{
public:
    void WriteStartDepth(const std::string& headerPath, std::int32_t startDepthMm) override;
};
