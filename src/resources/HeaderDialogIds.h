#pragma once

// The header dialog's template and the ids of its controls.
constexpr int kHeaderDialogTemplateId = 159;

namespace HeaderDialogId {
constexpr int Tabs = 1174;
constexpr int PageFrame = 1175;
constexpr int Load = 1409;
constexpr int Reset = 1404;
constexpr int Cancel = 1405;
constexpr int Save = 1407;
} // namespace HeaderDialogId
