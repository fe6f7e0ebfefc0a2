#pragma once

// The main window's template and the ids of its controls.
constexpr int kMainWindowTemplateId = 522;

namespace MainWindowId {
constexpr int LogImageFrame = 1017; // the frame the depth-log image is created over
constexpr int Progress = 1597;      // the export's progress bar, hidden
constexpr int HiddenOk = 1;
constexpr int StatusBar = 1036; // created by the window, not by the template
} // namespace MainWindowId
