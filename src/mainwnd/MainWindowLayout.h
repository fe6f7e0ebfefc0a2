/*
 * Ids of two dialog templates and their controls; separate namespaces keep the two kTemplateId
 * values, 522 and 151, apart.
 */
#pragma once

namespace MainWindowLayout {
constexpr int kTemplateId = 522;
constexpr int kLogFrame = 1017;
constexpr int kProgressBar = 1597;
constexpr int kStatusBar = 1036;
} // namespace MainWindowLayout

namespace AboutBoxLayout {
constexpr int kTemplateId = 151;
constexpr int kVersion = 1640;
constexpr int kFixedLine = 1641;
constexpr int kOperatingSystem = 1031;
constexpr int kLoggerSerial = 1403;
} // namespace AboutBoxLayout
