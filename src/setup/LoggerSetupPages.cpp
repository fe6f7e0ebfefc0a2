#include "setup/PropertyLoggerDlg.h"

// The communication and acquisition tabs take their pages here, where those
// pages' own headers are included.
void AddCommAndAcquisitionPages(CPropertyLoggerDlg&) {}
