#pragma once
#include <QApplication>

// The application object of a test process, made at the first call when the
// process has none: every test that needs widgets, timers or calls queued for
// the GUI thread calls this first.
void EnsureTestApplication();
