#pragma once
#include <string>

// The program folder: the executable's folder with a trailing "/". Relative
// settings file names are completed against it. Tests point it at a temporary
// folder so that nothing they write lands beside the test binaries.
std::string ProgramFolder();
std::string ExecutablePath();
std::string ExecutableBaseName();
void SetProgramFolder(const std::string& folder);
