#pragma once
#include <string>

// The header file of a recorded run with the keys a replay or an export reads
// to know how the run was taken. A test sets the few it is about; a key whose
// text is empty is left out of the file.
struct RunHeaderFixture
{
    int recMode = 11;
    int scale = 100;
    int sondeLength = 204;
    int offsetGamma = 180;
    std::string highTemp{}; // empty ones stay out of the file
    int logMode = 11;
    std::string step = "10"; // text, so that a test can give a damaged one
    int startDepthMm = 10000;
    std::string company{};
    std::string date{};
    std::string wellName = "Test well";

    // The file's bytes, lines ended by CR LF as the recorder writes them.
    std::string Text() const;
};
