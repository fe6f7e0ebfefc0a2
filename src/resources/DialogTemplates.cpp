#include "resources/DialogTemplates.h"

#include <map>

namespace {

// Built on first use, so registrations from any file's static start-up find it.
std::map<int, const DialogTemplate*>& Registry()
{
    static std::map<int, const DialogTemplate*> byId;
    return byId;
}

} // namespace

DialogTemplateRegistration::DialogTemplateRegistration(const DialogTemplate& dialogTemplate)
{
    Registry()[dialogTemplate.id] = &dialogTemplate;
}

const DialogTemplate* FindDialogTemplate(int id)
{
    const auto found = Registry().find(id);
    return found == Registry().end() ? nullptr : found->second;
}
