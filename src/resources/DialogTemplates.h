#pragma once
#include "platform/DialogTemplate.h"

// The template of a window by its id, or null when there is none.
const DialogTemplate* FindDialogTemplate(int id);

// Each window's template lives in a file of its own in this folder, next to a
// header with its control ids, and registers itself with one of these at
// start-up. The library is linked whole, so that a template no code names
// directly is still found by its id.
class DialogTemplateRegistration
{
public:
    explicit DialogTemplateRegistration(const DialogTemplate& dialogTemplate);
};
