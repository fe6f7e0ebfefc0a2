/*
 * Builds the text of a run's header file from the fixture's fields, one key=value line each under
 * two section headings.
 */
#include "support/RunHeaderFixture.h"

namespace {

void AddKey(std::string& text, const char* key, const std::string& value)
{
    // Leaves out just empty texts: a number of 0 arrives as "0", which is not empty, and is
    // written.
    if (!value.empty()) {
        text.append(key).append("=").append(value).append("\r\n");
    }
}

} // namespace

std::string RunHeaderFixture::Text() const
{
    std::string text = "[General]\r\n";
    AddKey(text, "RecMode", std::to_string(recMode));
    AddKey(text, "Scale", std::to_string(scale));
    AddKey(text, "SondeLength", std::to_string(sondeLength));
    AddKey(text, "OffsetGamma", std::to_string(offsetGamma));
    AddKey(text, "HighTemp", highTemp);
    text += "[WellInfo]\r\n";
    AddKey(text, "LogMode", std::to_string(logMode));
    AddKey(text, "step", step);
    AddKey(text, "Startdepth", std::to_string(startDepthMm));
    AddKey(text, "Company", company);
    AddKey(text, "Date", date);
    AddKey(text, "Wellname", wellName);
    return text;
}
