#pragma once
#include <string>

// A "Trouble ..." message as the operator reads it: the program's own words,
// then the file and the system's reason, each on a line of its own, so that
// the operator knows which file to look at and what to mend.
std::string FileTroubleText(const std::string& trouble, const std::string& path, const std::string& reason);
