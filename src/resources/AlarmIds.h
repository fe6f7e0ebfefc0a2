#pragma once

// The alarm window's template and the ids of its controls.
constexpr int kAlarmTemplateId = 237;

namespace AlarmId {
constexpr int Message = 238;
constexpr int Ok = 1;
// The alarm icon has no id of its own in the window; this one lets the
// window give it icon 239.
constexpr int Icon = 1299;
} // namespace AlarmId
