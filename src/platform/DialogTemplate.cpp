/*
 * Searches controls in order, so the first of duplicate ids wins; the result points into that
 * vector.
 */
#include "platform/DialogTemplate.h"

const ControlTemplate* DialogTemplate::FindControl(int controlId) const
{
    for (const auto& control : controls) {
        if (control.id == controlId) {
            return &control;
        }
    }
    return nullptr;
}
