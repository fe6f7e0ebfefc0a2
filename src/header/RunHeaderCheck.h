#pragma once
#include <string>

// A header that does not say how its run was recorded would have the run
// replayed or exported as something it was not (a depth run as a time run,
// on the current settings' step). The replay and both exports refuse such a
// header before anything else: the message for the header file at
// `headerPath`, naming the first of "RecMode", "LogMode" and "step" that has
// no value in its section; empty when the header gives all three, or when it
// cannot be read at all (what the callers' own checks report).
std::string RunHeaderRefusal(std::string headerPath);
