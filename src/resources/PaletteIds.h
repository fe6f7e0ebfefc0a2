#pragma once

// The palette dialog's template and the ids of its controls.
constexpr int kPaletteTemplateId = 936;

namespace PaletteId {
constexpr int Ok = 1;
constexpr int List = 1754;
constexpr int Note = 1755;
} // namespace PaletteId
