#include "resources/DialogTemplates.h"

#include <vector>

namespace {

const std::vector<DialogTemplate>& AllTemplates()
{
    // Windows add their template here as they are built.
    static const std::vector<DialogTemplate> all = {};
    return all;
}

} // namespace

const DialogTemplate* FindDialogTemplate(int id)
{
    for (const auto& candidate : AllTemplates()) {
        if (candidate.id == id) {
            return &candidate;
        }
    }
    return nullptr;
}
