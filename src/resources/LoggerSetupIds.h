#pragma once

// The Logger Setup window's template and the ids of its controls.
constexpr int kLoggerSetupTemplateId = 501;

namespace LoggerSetupId {
constexpr int Tabs = 1202;
constexpr int PageFrame = 1201;
} // namespace LoggerSetupId
