#pragma once
#include "platform/DialogTemplate.h"

// The template of a window by its id, or null when there is none. Each
// window's template is a table in this folder, listed in DialogTemplates.cpp.
const DialogTemplate* FindDialogTemplate(int id);
